/*
 * Builds the OIDs of the analog and discrete alarm property tables and reads both tables row by
 * row. Each ReadAll walks column 1 with get-next to learn which indexes exist. It strips the
 * length arc from each index and hands the rest to its ReadRow, which asks for every column of
 * that row in one ReadScalarList request. The enable helpers convert between the analog enable
 * value and a four-character bit string.
 */
#include "core/devices/propertytables.h"

#include "core/devices/commongroups.h"
#include "core/devices/familytables.h"
#include "core/snmp/ber.h"

namespace devices {

QString AnalogPropertyEntry()
{
    return EOid(QStringLiteral("1.1.1"));
}

QString DiscretePropertyEntry()
{
    return EOid(QStringLiteral("1.2.1"));
}

int PropertyIndexLength(const QString& parameterOid)
{
    // The length comes from the size of OidToBer's encoding, not from counting dots, so an arc
    // that encodes in several bytes counts once for each of its bytes.
    return int(OidToBer(parameterOid).size()) - 1;
}

QString AnalogPropertyCell(int column, const QString& parameterOid)
{
    return AnalogPropertyEntry() +
           QStringLiteral(".%1.%2.").arg(column).arg(PropertyIndexLength(parameterOid)) +
           parameterOid;
}

QString DiscretePropertyCell(int column, const QString& parameterOid, const QString& discreteValue)
{
    return DiscretePropertyEntry() +
           QStringLiteral(".%1.%2.").arg(column).arg(PropertyIndexLength(parameterOid)) +
           parameterOid + QLatin1Char('.') + discreteValue;
}

QString EnableOctetToBits(int octet)
{
    // Only the low four bits survive, and the text is zero-padded to four digits with the most
    // significant first: 5 gives "0101", and 0x1A gives "1010".
    return QStringLiteral("%1").arg(octet & 0x0F, 4, 2, QLatin1Char('0'));
}

int EnableBitsToOctet(const QString& bits)
{
    int octet = 0;
    // At most the first four characters are read, the first being the most significant. Any
    // character but '1' counts as 0, and a shorter text is not padded, so "1010" gives 10 but "11"
    // gives 3.
    for (QChar c : bits.left(4))
        octet = octet * 2 + (c == QLatin1Char('1') ? 1 : 0);
    return octet;
}

namespace {

// The index text after a column-1 prefix without its length arc: "n.P" -> "P".
QString IndexAfterLength(const QString& oid, const QString& prefix)
{
    const QString rest = oid.mid(prefix.size());
    const qsizetype dot = rest.indexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : rest.mid(dot + 1);
}

// Follows column 1 of a property table, calling readRow with each row's
// index (without the length arc). Ends with true when the walk leaves the
// column, false when a get-next fails.
template <typename ReadRowFn>
bool WalkColumnOne(TDeviceBase& device, const QString& entry, const QString& community,
                   const QString& host, ReadRowFn readRow)
{
    const QString prefix = entry + QStringLiteral(".1.");
    QString oid = entry + QStringLiteral(".1");
    QString value;
    // GetNextWithRetry replaces oid with the OID it reached, so each loop test sees where the walk
    // now stands. The first OID past prefix ends the walk with ok still true.
    bool ok = device.GetNextWithRetry(oid, community, host, value);
    // Reaching MaxDeviceRows also ends the walk with ok true, so a longer table is cut short
    // without failing.
    for (int rows = 0; ok && oid.startsWith(prefix) && rows < MaxDeviceRows; ++rows) {
        const QString index = IndexAfterLength(oid, prefix);
        // readRow returns nothing, so a row whose request fails neither stops the walk nor changes
        // its result.
        if (!index.isEmpty())
            readRow(index);
        ok = device.GetNextWithRetry(oid, community, host, value);
    }
    return ok;
}

} // namespace

} // namespace devices

using namespace devices;

bool TAnalogPropertyTable::ReadAll(const QString& community, const QString& host,
                                   QStringList& lines)
{
    lines.clear();
    return WalkColumnOne(
        *this, AnalogPropertyEntry(), community, host,
        [&](const QString& parameterOid) { ReadRow(parameterOid, community, lines, host); });
}

bool TAnalogPropertyTable::ReadRow(const QString& parameterOid, const QString& community,
                                   QStringList& lines, const QString& host)
{
    QStringList cells;
    for (int column = 1; column <= AnalogPropertyColumns; ++column)
        cells << AnalogPropertyCell(column, parameterOid);
    return ReadScalarList(cells, community, host, lines);
}

bool TDiscretePropertyTable::ReadAll(const QString& community, const QString& host,
                                     QStringList& lines)
{
    lines.clear();
    return WalkColumnOne(
        *this, DiscretePropertyEntry(), community, host, [&](const QString& index) {
            // The index after the length arc is P.V: the last arc is the discrete value and the
            // rest is the parameter OID. "1.3.6.1.2.5" gives "1.3.6.1.2" and "5". An index without
            // an inner dot is skipped.
            const qsizetype dot = index.lastIndexOf(QLatin1Char('.'));
            if (dot > 0)
                ReadRow(index.left(dot), index.mid(dot + 1), lines, host, community);
        });
}

bool TDiscretePropertyTable::ReadRow(const QString& parameterOid, const QString& discreteValue,
                                     QStringList& lines, const QString& host,
                                     const QString& community)
{
    QStringList cells;
    for (int column = 1; column <= DiscretePropertyColumns; ++column)
        cells << DiscretePropertyCell(column, parameterOid, discreteValue);
    return ReadScalarList(cells, community, host, lines);
}
