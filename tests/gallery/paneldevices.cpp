/*
 * Writes device rows and their analog thresholds into the open gallery database for the panel
 * shots. AddPanelDevice inserts one Devicestation row under parent 1 and returns a TMainNode
 * filled from the same values and the new id. AddThresholdRows then uses that node's Id to tie
 * each threshold row to the device, so it needs the node AddPanelDevice returned.
 */
#include "tests/gallery/paneldevices.h"

#include "core/db/queries.h"
#include "core/devices/familytables.h"

// kind goes in as SORT_INDEX and into the node's SortIndex. An empty front is written as NULL, not
// as an empty string.
TMainNode AddPanelDevice(int kind, const QString& model, const QString& ip, const QString& front)
{
    TQuery q;
    qint64 id = 0;
    InsertAndGetId(
        q,
        SqlStatement("insert into Devicestation (parentid, SORT_INDEX, Devtype, ip, "
                     "mac, name, model, del, mode, devidstr, DeviceFront) values (1, "
                     "?, 1, ?, 'public', 'gallery', ?, 0, 2, ?, ?)",
                     {kind, ip, model, model, front.isEmpty() ? QVariant() : QVariant(front)}),
        id, false);
    TMainNode node;
    node.Id = int(id);
    node.IP = ip;
    node.Mac = QStringLiteral("public");
    node.SortIndex = kind;
    node.Model = model;
    node.DevIdStr = model;
    return node;
}

void AddThresholdRows(const TMainNode& node, const std::vector<TThresholdRow>& rows)
{
    TQuery q;
    for (const TThresholdRow& r : rows)
        ExcuteQuery(
            q,
            SqlStatement("insert into analogPropertyTb (StationID, analogParameterOID, "
                         "alarmEnable, analogAlarmHIHI, analogAlarmHI, analogAlarmLO, "
                         "analogAlarmLOLO, MODULEID) values (?, ?, '1111', ?, ?, ?, ?, ?)",
                         {node.Id, devices::EOid(r.tail), r.hihi, r.hi, r.lo, r.lolo, r.module}),
            false);
}
