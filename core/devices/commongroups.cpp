/*
 * Builds the instance OIDs of the groups every family shares under kE and reads them from a
 * device. Scalar lists go out as one GetRequest each through ReadScalarList. Tables are walked by
 * get-next on column 1 in WalkFirstColumn, and WalkCommonTable then sends one GetRequest per row
 * for that row's columns. Results are appended to the caller's lines, and only ReadIdent clears
 * them first. The class methods are thin wrappers that pass a fixed table OID and column count, or
 * do a single GetWithRetry on one scalar.
 */
#include "core/devices/commongroups.h"

#include "core/devices/familytables.h"
#include "core/devices/rowreaders.h"

namespace devices {

namespace {

// Turns each arc into the scalar instance E.3.1.<arc>.0, keeping the order given, so arc 18 gives
// E.3.1.18.0.
QStringList AdminOids(std::initializer_list<int> arcs)
{
    QStringList out;
    for (int arc : arcs)
        out << EOid(QStringLiteral("3.1.%1.0").arg(arc));
    return out;
}

} // namespace

QStringList IdentityOids()
{
    // Arcs 18 and 19 are also the last two admin arcs, so the last two identity lines and the last
    // two admin lines come from the same objects.
    return AdminOids({1, 2, 3, 4, 18, 19});
}

QStringList AdminGroupOids()
{
    // Arcs 7, 10 and 14 are not asked for. The sixteen OIDs are later sent as two requests of
    // eight.
    return AdminOids({1, 2, 3, 4, 5, 6, 8, 9, 11, 12, 13, 15, 16, 17, 18, 19});
}

QStringList BackoffGroupOids()
{
    QStringList out;
    // Arcs 1 to 6 of E.3.2.1.2, each as its .0 instance, in ascending order.
    for (int arc = 1; arc <= 6; ++arc)
        out << EOid(QStringLiteral("3.2.1.2.%1.0").arg(arc));
    return out;
}

QStringList RfGroupOids()
{
    QStringList out;
    for (int arc = 1; arc <= 5; ++arc)
        out << EOid(QStringLiteral("3.2.2.%1.0").arg(arc));
    return out;
}

bool ReadScalarList(const QStringList& oids, const QString& community, const QString& host,
                    QStringList& lines, int mode)
{
    // Every oid becomes one varbind with an empty value, in list order. An empty oids list still
    // reaches SendGetRequest, with no varbind.
    TSNMPRec request;
    request.Community = community;
    for (const QString& oid : oids)
        request.AddVarbind(oid, QString(), 0x05);
    return SendGetRequest(host, request, lines, mode);
}

bool WalkFirstColumn(const QString& tableOid, const QString& community, const QString& host,
                     const std::function<bool(const QString& index)>& readRow)
{
    TDeviceBase device;
    // The trailing "." keeps columns 10 to 19 out.
    const QString prefix = tableOid + QStringLiteral(".1.1.");
    // Starting from the bare table OID, the first get-next lands on the table's first cell. A
    // table with no rows returns an OID outside the prefix, so the loop never runs and the result
    // is false.
    QString oid = tableOid;
    QString value;
    if (!device.GetNextWithRetry(oid, community, host, value))
        return false;
    bool found = false;
    // Stops at the first OID outside column 1 or after MaxDeviceRows rows, whichever comes first.
    // The cap bounds a device that keeps returning column-1 OIDs.
    for (int rows = 0; oid.startsWith(prefix) && rows < MaxDeviceRows; ++rows) {
        // The index is everything after the prefix: E.3.3.1.7.1.1.3 gives "3", and a multi-arc
        // index such as "2.5" is passed whole.
        if (!readRow(oid.mid(prefix.size())))
            return false;
        found = true;
        // GetNextWithRetry advances oid in place, so the next loop test checks the OID just
        // returned. A failed step fails the walk even after rows were read.
        if (!device.GetNextWithRetry(oid, community, host, value))
            return false;
    }
    return found;
}

bool WalkCommonTable(const QString& tableOid, int columns, const QString& community,
                     const QString& host, QStringList& lines)
{
    return WalkFirstColumn(tableOid, community, host, [&](const QString& index) {
        // The row's index as the device numbers it: a table whose rows are
        // 3 and 7 is read at 3 and 7, not at 1 and 2.
        QStringList cells;
        // With tableOid E.3.2.1.1.3, 2 columns and index 4, this asks for E.3.2.1.1.3.1.1.4 and
        // E.3.2.1.1.3.1.2.4 in one request.
        for (int column = 1; column <= columns; ++column)
            cells << tableOid + QStringLiteral(".1.%1.").arg(column) + index;
        return ReadScalarList(cells, community, host, lines);
    });
}

} // namespace devices

using namespace devices;

bool TFrmCommonIdent::ReadIdent(const QString& community, const QString& host, QStringList& lines)
{
    // Only this reader clears lines; every other reader here appends.
    lines.clear();
    return ReadScalarList(IdentityOids(), community, host, lines);
}

bool ReadCommonAdminGroup(const QString& community, const QString& host, QStringList& lines)
{
    const QStringList oids = AdminGroupOids();
    // The && skips the second request of eight when the first fails, and the first eight lines
    // stay in lines.
    return ReadScalarList(oids.mid(0, 8), community, host, lines) &&
           ReadScalarList(oids.mid(8), community, host, lines);
}

bool TOtd_JBM_2400::ReadAdminGroup(const QString& community, const QString& host,
                                   QStringList& lines)
{
    return ReadCommonAdminGroup(community, host, lines);
}

bool ReadCommonBackoffGroup(const QString& community, const QString& host, QStringList& lines)
{
    return ReadScalarList(BackoffGroupOids(), community, host, lines);
}

bool ReadCommonRfGroup(const QString& community, const QString& host, QStringList& lines)
{
    return ReadScalarList(RfGroupOids(), community, host, lines);
}

bool TCommonAgentTrapTable::Read(const QString& community, const QString& host, QStringList& lines)
{
    return WalkTable(community, host, lines);
}

bool TCommonAgentTrapTable::WalkTable(const QString& community, const QString& host,
                                      QStringList& lines)
{
    return WalkCommonTable(EOid(QStringLiteral("3.3.1.7")), 4, community, host, lines);
}

bool TCommonMulticastAddressTable::Read(const QString& community, const QString& host,
                                        QStringList& lines)
{
    return WalkTable(community, host, lines);
}

bool TCommonMulticastAddressTable::WalkTable(const QString& community, const QString& host,
                                             QStringList& lines)
{
    return WalkCommonTable(EOid(QStringLiteral("3.2.1.1.3")), 2, community, host, lines);
}

bool TFrmOtdIdent::GetOptDeviceNumber(const QString& community, const QString& host, QString& value)
{
    // Each count scalar is one instance read through the inherited GetWithRetry: E.6.2.0 here,
    // E.6.4.0 and E.6.6.0 below.
    return GetWithRetry(EOid(QStringLiteral("6.2.0")), community, host, value);
}

bool TFrmOtdIdent::GetFansNumber(const QString& community, const QString& host, QString& value)
{
    return GetWithRetry(EOid(QStringLiteral("6.4.0")), community, host, value);
}

bool TFrmOtdIdent::GetDCPowerNumber(const QString& community, const QString& host, QString& value)
{
    return GetWithRetry(EOid(QStringLiteral("6.6.0")), community, host, value);
}
