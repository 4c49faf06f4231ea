// The alarm thresholds the station keeps for a device, read for one table
// row (or for the device-level values) so a panel can scale and colour what
// the device reports. Rows come with their mibnote name and divisor.
//
// The queries join the parameter OID as mibnote.oid + "." + row through the
// dialect helper: on the embedded database "+" adds numbers, so a text join
// written with it would match no row and every value would stay raw and
// black without a word.
#pragma once

#include <QColor>
#include <QList>
#include <QString>

#include <optional>

class QLineEdit;

namespace panels {

struct TThresholdRow
{
    QString Name; // mibnote name, e.g. "otdLaserTemp"
    QString Oid;  // analogParameterOID
    QString Hihi, Hi, Lo, Lolo;
    int Divisor = 0; // mibnote divisionvalue; 0 when missing
};

class TThresholdSet
{
public:
    QList<TThresholdRow> Rows;
    // False when the query failed: logged, no rows, Error the engine's text.
    bool Ok = true;
    QString Error;

    bool Empty() const { return Rows.isEmpty(); }
    // The first row of that name / parameter OID (without case); nullptr.
    const TThresholdRow* ByName(const QString& name) const;
    const TThresholdRow* ByOid(const QString& oid) const;
};

// The rows of one row of a family table: parameter OID = object OID + "." +
// row, the object's mibnote row belonging to table.
TThresholdSet TableThresholds(int stationId, int row, const QString& table);
// The device-level rows (module -99) of the objects with row suffix "." + row.
TThresholdSet DeviceLevelThresholds(int stationId, int row);
// Every row of the device with module 0 or less, each with the divisor of
// the mibnote row of its OID without the instance (".0" or the last arc).
TThresholdSet DeviceRowsByOid(int stationId);

// Writes raw scaled by the row's divisor into edit and paints it in the class
// colour. False, changing nothing, when the row has no usable divisor.
bool ShowScaled(QLineEdit* edit, const TThresholdRow& row, qint64 raw);
// Paints the edit's text in the class colour of raw against the row.
void PaintClass(QLineEdit* edit, const TThresholdRow& row, qint64 raw);
void PaintColour(QLineEdit* edit, int alarmClass);
// The colour the edit's text is painted in.
QColor TextColour(const QLineEdit* edit);

} // namespace panels

namespace panels {
// ShowScaled with the row of that name, when both it and the reading exist.
bool ShowNamed(QLineEdit* edit, const TThresholdSet& rows, const QString& name,
               const std::optional<qint64>& raw);
} // namespace panels

namespace panels {
// A discrete row of one table row: the state that raises the alarm.
struct TDiscreteRow
{
    QString Name; // mibnote name, e.g. "dorInputStatus"
    QString AlarmValue;
};
struct TDiscreteSet
{
    QList<TDiscreteRow> Rows;
    bool Ok = true;
    QString Error;
    const TDiscreteRow* ByName(const QString& name) const;
};
// The discrete rows of one row of a family table (parameter OID = object
// OID + "." + row, the object's mibnote row belonging to table).
TDiscreteSet DiscreteThresholds(int stationId, int row, const QString& table);
} // namespace panels
