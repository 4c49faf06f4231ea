// Row readers of the family tables: one GetRequest per table row holding all
// the row's requested columns, one text line per row (values joined by ",").
// Every reader clears its output list first; after a failure the lines of
// the rows read before stay and the result is false.
#pragma once

#include "core/devices/familytables.h"
#include "core/snmp/devicebase.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace devices {

// Reads the given rows of table, stopping at the first failed request. mode
// is the access layer's result mode (2: one line per row). The result is that
// of the last request sent; false when rows is empty.
bool ReadRows(const TFamilyTable& table, const QList<int>& rows, const QString& community,
              const QString& host, QStringList& lines, int mode = ResultOneLine);
// Rows 1..count (nothing and false when count <= 0).
bool ReadCountedRows(const QString& tableName, int count, const QString& community,
                     const QString& host, QStringList& lines);
// The rows a slot mask names.
bool ReadMaskedRows(const QString& tableName, qint64 mask, const QString& community,
                    const QString& host, QStringList& lines, int mode = ResultOneLine);

} // namespace devices

// The transmitter family's readers (and its admin group, see commongroups.h).
class TOtd_JBM_2400 : public TDeviceBase
{
public:
    bool ReadOptDeviceRows(qint64 mask, const QString& community, const QString& host,
                           QStringList& lines);
    // One line per row holding the single power set value (column 2 of E.6.10).
    bool ReadPowerSetValues(qint64 mask, const QString& community, const QString& host,
                            QStringList& lines);
    bool ReadFansRows(int count, const QString& community, const QString& host, QStringList& lines);
    bool ReadDCPowerRows(int count, const QString& community, const QString& host,
                         QStringList& lines);
    // The sixteen admin values, positions 0..7 then 8..15 in two requests;
    // appends (its job step clears the list).
    bool ReadAdminGroup(const QString& community, const QString& host, QStringList& lines);
};

bool ReadOtxModuleRows(int count, const QString& community, const QString& host,
                       QStringList& lines);
bool ReadOtxFansRows(int count, const QString& community, const QString& host, QStringList& lines);
bool ReadOtxDCPowerRows(int count, const QString& community, const QString& host,
                        QStringList& lines);
// Always rows 1 to 16.
bool ReadUporDeviceRows(const QString& community, const QString& host, QStringList& lines);
bool ReadUporDCPowerRows(int count, const QString& community, const QString& host,
                         QStringList& lines);
bool ReadOpRxInputRows(int count, const QString& community, const QString& host,
                       QStringList& lines);
bool ReadOpRxOutputRows(int count, const QString& community, const QString& host,
                        QStringList& lines);
bool ReadDorDCPowerRows(int count, const QString& community, const QString& host,
                        QStringList& lines);
bool ReadOpRxReturnRows(int count, const QString& community, const QString& host,
                        QStringList& lines);
bool ReadFnReturnLaserRows(int count, const QString& community, const QString& host,
                           QStringList& lines);
bool ReadFnOpticalReceiverRows(int count, const QString& community, const QString& host,
                               QStringList& lines);
bool ReadFnRFActiveRows(int count, const QString& community, const QString& host,
                        QStringList& lines);
bool ReadFnRFPortRows(int count, const QString& community, const QString& host, QStringList& lines);
bool ReadFnABSwitchRows(int count, const QString& community, const QString& host,
                        QStringList& lines);
bool ReadFnDCPowerRows(int count, const QString& community, const QString& host,
                       QStringList& lines);
bool ReadOaPumpRows(qint64 mask, const QString& community, const QString& host, QStringList& lines);
bool ReadOaDCPowerRows(int count, const QString& community, const QString& host,
                       QStringList& lines);
bool ReadAddRFPortRows(int count, const QString& community, const QString& host,
                       QStringList& lines);
bool ReadAddDCPowerRows(int count, const QString& community, const QString& host,
                        QStringList& lines);
bool ReadOcInputRows(int count, const QString& community, const QString& host, QStringList& lines);
bool ReadOcOutputRows(int count, const QString& community, const QString& host, QStringList& lines);
bool ReadOcSwitchRows(int count, const QString& community, const QString& host, QStringList& lines);
bool ReadOcDCPowerRows(int count, const QString& community, const QString& host,
                       QStringList& lines);
