/*
 * Helpers for OID entries: ordering, number parsing and formatting, display text, control names
 * and OID prefix checks. ValueText uses NumberOfText and DecimalText to apply an entry's scale to
 * its display value before the unit is added.
 */
#include "core/generic/oidnode.h"

#include <QLocale>

#include <cmath>

// Orders by Position first and by Index second, and gives -1, 0 or 1.
int CompareOidPosition(const toidnod& a, const toidnod& b)
{
    if (a.Position != b.Position)
        return a.Position > b.Position ? 1 : -1;
    if (a.Index != b.Index)
        return a.Index > b.Index ? 1 : -1;
    return 0;
}

double NumberOfText(const QString& text, bool* ok)
{
    const QString t = text.trimmed();
    bool good = false;
    // The C locale is tried first and then the system locale, so "1.5" parses everywhere and "1,5"
    // parses where the comma is the decimal mark. Infinite or NaN results count as failures and
    // give 0.
    double v = t.isEmpty() ? 0.0 : t.toDouble(&good);
    if (!good && !t.isEmpty())
        v = QLocale::system().toDouble(t, &good);
    if (good && !std::isfinite(v))
        good = false;
    if (ok)
        *ok = good;
    return good ? v : 0.0;
}

QString DecimalText(double value)
{
    if (!std::isfinite(value))
        return QString::number(value);
    if (value == 0.0)
        return QStringLiteral("0"); // also for -0
    // Large counters are shown in full rather than as 1.2e+15.
    if (std::abs(value) >= 1e15 && std::abs(value) < 1e21)
        return QString::number(value, 'f', 0);
    return QString::number(value, 'g', 15);
}

QString ValueText(const toidnod& entry)
{
    QString text = entry.DspValue;
    bool scaleOk = false;
    const double scale = NumberOfText(entry.Scale, &scaleOk);
    // A scale of "1", an unparsable scale, or one equal to 1 leaves the stored text unchanged, and
    // so does a value that is not a number. For example, value "2048" with scale "0.5" shows
    // "1024".
    const bool unscaled = entry.Scale.trimmed() == QLatin1String("1") || !scaleOk || scale == 1.0;
    if (!unscaled) {
        bool valueOk = false;
        const double value = NumberOfText(entry.DspValue, &valueOk);
        if (valueOk)
            text = DecimalText(value * scale);
    }
    // A unit of "#" means no unit. The space is still appended, so "5" with no unit gives "5 ".
    const QString unit = entry.Unit == QLatin1String("#") ? QString() : entry.Unit;
    return text + QLatin1Char(' ') + unit;
}

void SplitByDelimiter(const QString& text, QChar delimiter, QStringList& list)
{
    // Empty parts are kept, so "a||b" gives three parts.
    list = text.split(delimiter, Qt::KeepEmptyParts);
}

QString ControlName(const QString& prefix, const QString& value)
{
    // Dots, spaces, '#', ':' and square brackets become underscores, so "1.3.6 #1" gives the
    // prefix followed by "1_3_6__1".
    QString v = value.trimmed();
    for (QChar& c : v) {
        switch (c.unicode()) {
        case '.':
        case ' ':
        case '#':
        case ':':
        case '[':
        case ']':
            c = QLatin1Char('_');
            break;
        default:
            break;
        }
    }
    return prefix + v;
}

bool IsOidBelow(const QString& oid, const QString& parent)
{
    const QString p = parent.trimmed();
    if (p.isEmpty())
        return false;
    const QString o = oid.trimmed();
    return o.size() > p.size() + 1 && o.startsWith(p) && o.at(p.size()) == QLatin1Char('.');
}
