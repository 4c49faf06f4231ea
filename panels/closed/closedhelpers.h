// Small reads and placements shared by the chassis families' frames.
#pragma once

#include "core/base/globals.h"
#include "core/ui/bframe.h"

#include <QLabel>
#include <QLineEdit>
#include <QString>

#include <optional>

class QWidget;

namespace panels {

// The note column of the moduleinfo row of (station, module index, table);
// empty when there is none or the read failed (reported by the query
// function).
QString ModuleNote(int stationId, int moduleIndex, const QString& table, const QString& column);

// A read-only edit / caption at a designed place.
QLineEdit* PlacedEdit(QWidget* parent, const char* name, int left, int top, int width,
                      int height = 19);
QLabel* PlacedCaption(QWidget* parent, const char* name, const QString& text, int left, int top);

// Opens the module note editor modally for a row of the node's device.
void OpenNoteEditor(QWidget* row, const TMainNode& node, const QString& title, int moduleIndex,
                    int noteKind);

// The discreteAlarmValue of the device's first (lowest id) discrete row of
// table row `row` (parameter OID = object OID + "." + row, the object's
// mibnote row belonging to table); nullopt without one or when the read
// failed (reported by the query function).
std::optional<int> FirstDiscreteAlarmValue(int stationId, int row, const QString& table);

// Translates frame now (once) and then appends a line break and its unit to
// each label, so a translated caption keeps its unit.
void TranslateThenAppendUnits(TbFrame& frame, const QList<QPair<QLabel*, QString>>& units);

// 3 for a class sum of at least 100, 2 above 0, else 1.
int StateOfClassSum(int sum);

} // namespace panels
