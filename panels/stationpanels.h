// The station's device panels by family: the table the main window opens
// panels from (see panels/common/panelfactory.h for the opening sequence).
#pragma once

#include "panels/common/panelfactory.h"

// Kinds 6, 7, 9, 11 (when their family tests answer yes), -2, and the
// switches: 15 by model code, 16.
const panels::TPanelFactory& StationPanels();
