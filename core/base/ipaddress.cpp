/*
 * Parses dotted IPv4 text into four numbers and compares two addresses. Both public functions go
 * through ParseIP. CompareIP also compares the text before the last dot, so it orders only
 * addresses whose leading text is the same.
 */
#include "core/base/ipaddress.h"

#include <QStringList>

namespace {
bool ParseIP(const QString& text, int numbers[4])
{
    const QStringList parts = text.split(u'.');
    if (parts.size() != 4)
        return false;
    for (int i = 0; i < 4; ++i) {
        const QString p = parts[i].trimmed();
        // Up to three digits, leading zeros allowed: "010" reads as 10.
        if (p.isEmpty() || p.size() > 3)
            return false;
        for (QChar c : p)
            if (c < u'0' || c > u'9')
                return false;
        numbers[i] = p.toInt();
        if (numbers[i] > 255)
            return false;
    }
    return true;
}
} // namespace

bool IsValidIP(const QString& text)
{
    int n[4];
    return ParseIP(text, n);
}

int CompareIP(const QString& first, const QString& second)
{
    int a[4], b[4];
    if (!ParseIP(first, a) || !ParseIP(second, b))
        return -100;
    const QString netA = first.left(first.lastIndexOf(u'.'));
    const QString netB = second.left(second.lastIndexOf(u'.'));
    if (netA.compare(netB, Qt::CaseInsensitive) != 0)
        return -55;
    return a[3] > b[3] ? 1 : (a[3] == b[3] ? 0 : -1);
}
