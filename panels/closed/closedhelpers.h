// Small reads and placements shared by the chassis families' frames.
#pragma once

#include "core/base/globals.h"
#include "core/ui/bframe.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QString>

#include <algorithm>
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

// The caption row over a panel's table of rows. Fit measures the group's
// captions (its visible labels, translated and placed by design, one per
// column): a column whose caption is wider than the designed room moves the
// columns right of it, and the row goes below the group's title. Rows made by
// design afterwards are moved to match with PlaceRow.
class TTableHeads
{
public:
    void Fit(QGroupBox* group);
    // How far rows go down and how much wider the table is than designed.
    int Down() const { return DownBy; }
    int Wider() const { return Columns.isEmpty() ? 0 : Columns.last().Shift; }
    // Where the first row goes: its designed top moved down, and below every
    // caption.
    int FirstRowTop(int designed) const { return std::max(designed + DownBy, Bottom); }
    // Moves the cells of a row placed at designed left rowLeft in the group
    // with the columns (once per row).
    void PlaceRow(QWidget* row, int rowLeft) const;

private:
    struct Column
    {
        int DesignLeft = 0, Shift = 0;
    };
    QList<Column> Columns;
    int DownBy = 0;
    int Bottom = 0;
};

// Moves a group's children (placed by design) below its title when the
// title's font needs more room than designed, growing the group and, when
// the group fills it, its frame by as much.
// Returns how far they went down.
int KeepBelowTitle(QGroupBox* group);

// Moves a group's controls (placed by design) right where a caption beside
// them is wider than designed, keeping what lies in one column aligned, and
// widens the group and, when the group fills it, its frame by as much.
void ClearCaptions(QGroupBox* group);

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
