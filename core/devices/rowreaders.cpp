/*
 * Reads chosen rows of family tables named by text, one request per row holding the table's
 * columns in their listed order. ReadCountedRows and ReadMaskedRows look the table up by name and
 * turn a count or a slot mask into row numbers for ReadRows. The transmitter family's members and
 * the free readers below only bind a table name, and sometimes a mode, to one of these two.
 */
#include "core/devices/rowreaders.h"

#include "core/devices/commongroups.h"

namespace devices {

bool ReadRows(const TFamilyTable& table, const QList<int>& rows, const QString& community,
              const QString& host, QStringList& lines, int mode)
{
    lines.clear();
    // Starting false makes an empty row list fail. After that the result is the last request's,
    // and the loop leaves at the first false, so later rows are never asked.
    bool ok = false;
    for (int row : rows) {
        QStringList cells;
        // Cells follow the order of table.columns, so each line's values keep that order.
        for (int column : table.columns)
            cells << table.CellOid(column, row);
        ok = ReadScalarList(cells, community, host, lines, mode);
        if (!ok)
            break;
    }
    return ok;
}

bool ReadCountedRows(const QString& tableName, int count, const QString& community,
                     const QString& host, QStringList& lines)
{
    const TFamilyTable* table = FindFamilyTable(tableName);
    // An unknown table name also clears lines, so the caller never keeps the lines of an earlier
    // call.
    if (!table) {
        lines.clear();
        return false;
    }
    return ReadRows(*table, RowsUpTo(CapRowCount(count)), community, host, lines);
}

bool ReadMaskedRows(const QString& tableName, qint64 mask, const QString& community,
                    const QString& host, QStringList& lines, int mode)
{
    const TFamilyTable* table = FindFamilyTable(tableName);
    if (!table) {
        lines.clear();
        return false;
    }
    return ReadRows(*table, RowsFromMask(mask), community, host, lines, mode);
}

} // namespace devices

using devices::ReadCountedRows;
using devices::ReadMaskedRows;

bool TOtd_JBM_2400::ReadOptDeviceRows(qint64 mask, const QString& community, const QString& host,
                                      QStringList& lines)
{
    return ReadMaskedRows(QStringLiteral("otdOptDeviceTable"), mask, community, host, lines);
}

bool TOtd_JBM_2400::ReadPowerSetValues(qint64 mask, const QString& community, const QString& host,
                                       QStringList& lines)
{
    // This is the only reader here that passes ResultLinePerValue; the others keep the default
    // ResultOneLine.
    return ReadMaskedRows(QStringLiteral("OtdSetPowerTable"), mask, community, host, lines,
                          ResultLinePerValue);
}

bool TOtd_JBM_2400::ReadFansRows(int count, const QString& community, const QString& host,
                                 QStringList& lines)
{
    return ReadCountedRows(QStringLiteral("otdFansTable"), count, community, host, lines);
}

bool TOtd_JBM_2400::ReadDCPowerRows(int count, const QString& community, const QString& host,
                                    QStringList& lines)
{
    return ReadCountedRows(QStringLiteral("otdDCPowerTable"), count, community, host, lines);
}

// Each use defines a free function, not a member of TOtd_JBM_2400, that reads rows 1..count of the
// quoted table.
#define HALVEX_COUNTED_READER(function, table)                                                     \
    bool function(int count, const QString& community, const QString& host, QStringList& lines)    \
    {                                                                                              \
        return ReadCountedRows(QStringLiteral(table), count, community, host, lines);              \
    }

HALVEX_COUNTED_READER(ReadOtxModuleRows, "otxModuleTable")
HALVEX_COUNTED_READER(ReadOtxFansRows, "otxFansTable")
HALVEX_COUNTED_READER(ReadOtxDCPowerRows, "otxDCPowerTable")
HALVEX_COUNTED_READER(ReadUporDCPowerRows, "uporDCPowerTable")
HALVEX_COUNTED_READER(ReadOpRxInputRows, "opRxInputTable")
HALVEX_COUNTED_READER(ReadOpRxOutputRows, "opRxOutputTable")
HALVEX_COUNTED_READER(ReadDorDCPowerRows, "dorDCPowerTable")
HALVEX_COUNTED_READER(ReadOpRxReturnRows, "opRxreturnTable")
HALVEX_COUNTED_READER(ReadFnReturnLaserRows, "fnReturnLaserTable")
HALVEX_COUNTED_READER(ReadFnOpticalReceiverRows, "fnOpticalReceiverTable")
HALVEX_COUNTED_READER(ReadFnRFActiveRows, "fnRFActiveTable")
HALVEX_COUNTED_READER(ReadFnRFPortRows, "fnRFPortTable")
HALVEX_COUNTED_READER(ReadFnABSwitchRows, "fnABSwitchTable")
HALVEX_COUNTED_READER(ReadFnDCPowerRows, "fnDCPowerTable")
HALVEX_COUNTED_READER(ReadOaDCPowerRows, "OaDCPowerTable")
HALVEX_COUNTED_READER(ReadAddRFPortRows, "addRFPortTable")
HALVEX_COUNTED_READER(ReadAddDCPowerRows, "addDCPowerTable")
HALVEX_COUNTED_READER(ReadOcInputRows, "OcInputTable")
HALVEX_COUNTED_READER(ReadOcOutputRows, "OcOutputTable")
HALVEX_COUNTED_READER(ReadOcSwitchRows, "OcSwitchTable")
HALVEX_COUNTED_READER(ReadOcDCPowerRows, "OcDCPowerTable")

#undef HALVEX_COUNTED_READER

bool ReadUporDeviceRows(const QString& community, const QString& host, QStringList& lines)
{
    // The count is fixed at 16 instead of being taken from the caller.
    return ReadCountedRows(QStringLiteral("uporDeviceTable"), 16, community, host, lines);
}

bool ReadOaPumpRows(qint64 mask, const QString& community, const QString& host, QStringList& lines)
{
    // Like the transmitter's optical-device rows, this takes a slot mask instead of a count and
    // keeps the default one-line mode.
    return ReadMaskedRows(QStringLiteral("OaPumpTable"), mask, community, host, lines);
}
