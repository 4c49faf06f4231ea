// Device rows for the panels' shots: a device under room 1 of the gallery
// database and the analog thresholds its panel colours its readings by.
#pragma once

#include "core/base/globals.h"

#include <QString>

#include <vector>

// A device of kind at ip (community "public", mode 2, its model as the
// device id); front: the head-end text stored with it, none when empty.
TMainNode AddPanelDevice(int kind, const QString& model, const QString& ip,
                         const QString& front = {});

// Threshold rows: E tail, HIHI, HI, LO, LOLO, module (-99 device level).
struct TThresholdRow
{
    QString tail;
    int hihi, hi, lo, lolo, module;
};
void AddThresholdRows(const TMainNode& node, const std::vector<TThresholdRow>& rows);
