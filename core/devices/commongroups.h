// Objects every device of the subtree 1.3.6.1.4.1.39652.1 answers whatever
// its family: identity, the admin, backoff and RF groups, the trap receiver
// and multicast tables, and the transmitter's three count scalars.
#pragma once

#include "core/snmp/devicebase.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace devices {

// The six identity objects, in the order the identity read returns them:
// logical id, vendor, model, serial number, device type OID, device id.
QStringList IdentityOids();
// The sixteen admin group instances, position = line number of the result.
QStringList AdminGroupOids();
QStringList BackoffGroupOids(); // six
QStringList RfGroupOids();      // five

// A GetRequest of oids (Null values), values appended by the access layer's
// result mode (one per line unless told otherwise).
bool ReadScalarList(const QStringList& oids, const QString& community, const QString& host,
                    QStringList& lines, int mode = ResultLinePerValue);

// Follows column 1 of the table whose entry is tableOid + ".1" (up to
// MaxDeviceRows rows), calling readRow with each row's index: the arcs after
// the column, as the device numbers the row. False when a get-next or a
// readRow fails, or when the table has no row.
bool WalkFirstColumn(const QString& tableOid, const QString& community, const QString& host,
                     const std::function<bool(const QString& index)>& readRow);

// Walks column 1 of a table whose entry is tableOid + ".1" and reads columns
// 1..columns of every row found, one value per line, the row addressed by the
// index the device gives it. False when a request fails or the table has no
// row; the lines of the rows before stay.
bool WalkCommonTable(const QString& tableOid, int columns, const QString& community,
                     const QString& host, QStringList& lines);

} // namespace devices

class TFrmCommonIdent : public TDeviceBase
{
public:
    // Clears lines, then the six identity values in one request.
    bool ReadIdent(const QString& community, const QString& host, QStringList& lines);
};

// Append to lines (the job step clears them).
bool ReadCommonAdminGroup(const QString& community, const QString& host, QStringList& lines);
bool ReadCommonBackoffGroup(const QString& community, const QString& host, QStringList& lines);
bool ReadCommonRfGroup(const QString& community, const QString& host, QStringList& lines);

// Trap receivers E.3.3.1.7: index, address, community, status per row.
class TCommonAgentTrapTable : public TDeviceBase
{
public:
    bool Read(const QString& community, const QString& host, QStringList& lines);
    bool WalkTable(const QString& community, const QString& host, QStringList& lines);
};

// Multicast addresses E.3.2.1.1.3: index and address per row.
class TCommonMulticastAddressTable : public TDeviceBase
{
public:
    bool Read(const QString& community, const QString& host, QStringList& lines);
    bool WalkTable(const QString& community, const QString& host, QStringList& lines);
};

// The transmitter's count scalars, read without a ping (up to three tries).
class TFrmOtdIdent : public TDeviceBase
{
public:
    bool GetOptDeviceNumber(const QString& community, const QString& host, QString& value);
    bool GetFansNumber(const QString& community, const QString& host, QString& value);
    bool GetDCPowerNumber(const QString& community, const QString& host, QString& value);
};
