// The device's alarm properties of one parameter as the threshold form edits
// them: read from the station's copy, written to the device in one request
// and, once the device accepted it, to the copy in one transaction.
#pragma once

#include "core/base/globals.h"

#include <QList>
#include <QString>

#include <optional>

namespace settings {

// An analog row in device units. Enable: four "0"/"1" in the order LOLO, LO,
// HI, HIHI.
struct TAnalogProperty
{
    int Id = 0; // analogPropertyTb.id; 0 when the station holds no row
    QString Enable = QStringLiteral("0000");
    qint64 Hihi = 0, Hi = 0, Lo = 0, Lolo = 0, Deadband = 0;
    bool Stored() const { return Id > 0; }
};

struct TDiscreteProperty
{
    int Id = 0;
    QString ParameterOid; // full OID with instance
    int AlarmValue = 0;
    int Level = 1; // 1 no alarm, 2 high, 3 low
};

// The station's row of the full parameter OID; nullopt when it has none.
std::optional<TAnalogProperty> LoadAnalogProperty(int stationId, const QString& fullOid);
QList<TDiscreteProperty> LoadDiscreteProperties(int stationId, const QString& fullOid);

enum class TSaveResult { Ok, SetFailed, TableFailed };

// Six bindings in one SetRequest (enable octet, HIHI, HI, LO, LOLO, deadband),
// sent behind the wait window; then the station's row updated, or inserted
// for moduleId when it held none. The row id of a new row is set in p.
TSaveResult SaveAnalogProperty(const TMainNode& node, const QString& fullOid, int moduleId,
                               TAnalogProperty& p, QString* error = nullptr);
// One binding per row (the level of each alarm value), then the rows' levels.
TSaveResult SaveDiscreteProperties(const TMainNode& node, const QList<TDiscreteProperty>& rows,
                                   QString* error = nullptr);

// The level of a pick-list position (0-based) and back.
int LevelOfPosition(int position);
int PositionOfLevel(int level);

} // namespace settings
