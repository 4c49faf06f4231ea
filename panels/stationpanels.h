// The station's device panels by family: the table the main window opens
// panels from (see panels/common/panelfactory.h for the opening sequence).
#pragma once

#include "panels/common/panelfactory.h"

// Kinds 6, 7, 9, 11 (when their family tests answer yes), -2, the switches
// (15 by model code, 16), and the chassis families 6, 8, 10, 12 when their
// support tests answer yes (panels/closed/closedfamilies.h).
const panels::TPanelFactory& StationPanels();
