/*
 * Stateless helpers of the station: text and number conversions, colours and slots of the chassis
 * picture, and list reshaping; only CheckIPRange shows a box, RingNetExists reads the database and
 * GetLocalIPList asks the network interfaces.
 */
#include "core/ui/stationutils.h"

#include "core/base/texts.h"
#include "core/db/queries.h"

#include <QHostAddress>
#include <QNetworkInterface>

int OidIndexLength(const QString& oid)
{
    QString text = oid.trimmed();
    if (text.startsWith(u'.'))
        text.remove(0, 1);
    const QStringList parts = text.split(u'.');
    std::vector<quint64> arcs;
    for (const QString& p : parts) {
        bool ok = false;
        const quint64 v = p.toULongLong(&ok);
        // Empty arcs ("1..3"), signs and other non-digits make the text no OID.
        if (!ok || p.isEmpty() || !p[0].isDigit())
            return -1;
        arcs.push_back(v);
    }
    if (arcs.empty())
        return -1;
    // Counts the base-128 digits of v: 127 takes 1, 128 takes 2.
    auto octets = [](quint64 v) {
        int n = 1;
        while (v >>= 7)
            ++n;
        return n;
    };
    // The first two arcs share one sub-identifier.
    int length = octets(arcs[0] * 40 + (arcs.size() > 1 ? arcs[1] : 0));
    for (size_t i = 2; i < arcs.size(); ++i)
        length += octets(arcs[i]);
    return length - 1;
}

QString IntToBinText(std::int64_t n)
{
    if (n <= 0)
        return QStringLiteral("0");
    return QString::number(quint64(n), 2);
}

QString CharToBinText(const QString& character, int width)
{
    if (character.size() != 1 || (width != 4 && width != 8))
        return {};
    // Padding to 16 digits keeps the cut at full width: 'A' is 1000001, so width 8 gives
    // "01000001" and width 4 "0001".
    const QString bits = QString::number(character[0].unicode(), 2).rightJustified(16, u'0');
    return bits.right(width);
}

int BinTextToInt(const QString& text)
{
    // Accumulates in 32 unsigned bits, so "101" gives 5 and long texts wrap before the cast to
    // int.
    quint32 result = 0;
    for (QChar c : text.toUpper())
        result = result * 2 + quint32(int(c.unicode()) - 48);
    return int(result);
}

QString OctetsToHexText(const QByteArray& octets)
{
    return QString::fromLatin1(octets.toHex()).toUpper();
}

QString ReverseText(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = text.size() - 1; i >= 0; --i)
        out += text[i];
    return out;
}

std::int64_t DateTimeToUnixSeconds(const QDateTime& local)
{
    // Negative for dates before 1970, so the result is too.
    const std::int64_t days = QDate(1970, 1, 1).daysTo(local.date());
    const QTime t = local.time();
    return days * 86400 + t.hour() * 3600 + t.minute() * 60 + t.second();
}

bool CheckIPRange(const QString& first, const QString& last)
{
    QString text;
    // Each of the three codes CompareIP gives here has its own message; any other result counts as
    // a usable range.
    switch (CompareIP(first, last)) {
    case -100:
        text = GetUserMessage(QStringLiteral("INPUT_A_PROPER_IP"),
                              QStringLiteral("请输入正确的IP地址"));
        break;
    case -55:
        text = GetUserMessage(QStringLiteral("IP_SHOUD_IN_SAME_SEGMENT"),
                              QStringLiteral("'起始IP地址'、'终止IP地址'必须在同一网段"));
        break;
    case 1:
        text = GetUserMessage(QStringLiteral("FIRST_IP_SHOULD_LESS"),
                              QStringLiteral("'起始IP地址'必须不大于'终止IP地址'"));
        break;
    default:
        return true;
    }
    ShowUserMessage(text, ProgramTitle, MB_OK);
    return false;
}

QStringList GetLocalIPList()
{
    QStringList list, loopback;
    for (const QNetworkInterface& nic : QNetworkInterface::allInterfaces()) {
        // Interfaces that are down and addresses other than IPv4 are skipped.
        if (!(nic.flags() & QNetworkInterface::IsUp))
            continue;
        for (const QNetworkAddressEntry& entry : nic.addressEntries()) {
            const QHostAddress ip = entry.ip();
            if (ip.protocol() != QAbstractSocket::IPv4Protocol)
                continue;
            (ip.isLoopback() ? loopback : list).append(ip.toString());
        }
    }
    // Duplicates are removed from the non-loopback list only.
    list.removeDuplicates();
    return list.isEmpty() ? loopback : list;
}

QColor AlarmStateColor(int state)
{
    switch (state) {
    case 2:
        return QColor(255, 255, 0);
    case 3:
        return QColor(255, 0, 0);
    default:
        return QColor(0, 0, 0);
    }
}

QColor LedStateColor(int state)
{
    // A lamp shows the alarm colours, and green where there is no alarm.
    return state == 2 || state == 3 ? AlarmStateColor(state) : QColor(0, 255, 0);
}

int PlatformSlotIndex(int platformKind, int slot)
{
    // Kind 1 moves the slot up by 2 (slot 3 gives 5); every other kind keeps it.
    return platformKind == 1 ? slot + 2 : slot;
}

namespace {
QString LastField(const QString& line)
{
    const qsizetype comma = line.lastIndexOf(u',');
    // The field keeps its comma: "a,b" gives ",b".
    return comma < 0 ? line : line.mid(comma);
}
} // namespace

bool RingNetExists()
{
    DataSet groups;
    // A failed read gives false rather than a count.
    if (!ReopenDataSet(
            groups,
            SqlStatement(QStringLiteral("SELECT COUNT(*) AS groups FROM ringnettb WHERE del = 0")),
            false))
        return false;
    return groups.Int(QStringLiteral("groups")) > 0;
}

bool SameLastField(const QStringList& lines)
{
    if (lines.size() < 2)
        return false;
    return LastField(lines[0]).compare(LastField(lines[1]), Qt::CaseInsensitive) == 0;
}

bool TransposeList(int columns, QStringList& list)
{
    if (columns < 1 || list.size() % columns != 0)
        return false;
    const qsizetype rows = list.size() / columns;
    QStringList out;
    out.reserve(list.size());
    // Item (r, c) is read from c * rows + r: columns 2 and a,b,c,d,e,f (rows 3) give a,d,b,e,c,f.
    for (qsizetype r = 0; r < rows; ++r)
        for (qsizetype c = 0; c < columns; ++c)
            out.append(list[c * rows + r]);
    list = out;
    return true;
}
