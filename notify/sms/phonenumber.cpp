/*
 * Checks a number short messages go to against its phone style and returns either the digits the
 * modem is given or the first fault found. Both functions trim first, so surrounding spaces never
 * count against a number.
 */
#include "notify/sms/phonenumber.h"

namespace {

bool AllDigits(QStringView text)
{
    if (text.isEmpty())
        return false;
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

} // namespace

QString WithoutCountryCode(const QString& phone)
{
    const QString n = phone.trimmed();
    for (const char* prefix : {"+86", "0086", "86"}) {
        const QLatin1String p(prefix);
        // The size test leaves an 11-digit local number that merely begins with 86 alone:
        // "86123456789" has 11 characters, not 2 + 11, so it comes back unchanged, while
        // "8613912345678" loses its prefix.
        if (n.startsWith(p) && n.size() == p.size() + MobilePhoneDigits &&
            AllDigits(QStringView(n).mid(p.size())))
            return n.mid(p.size());
    }
    return n;
}

TPhoneCheck CheckPhoneNumber(const QString& phone, TPhoneStyle style)
{
    const QString n = phone.trimmed();
    if (n.isEmpty())
        return {TPhoneFault::Empty, {}};
    const bool plus = n.startsWith(QLatin1Char('+'));
    if (!AllDigits(QStringView(n).mid(plus ? 1 : 0)))
        return {TPhoneFault::Characters, {}};
    if (style == psSpecialPhone) {
        // The special form carries no type of number, so a "+" would be lost.
        if (plus)
            return {TPhoneFault::CountryCode, {}};
        if (n.size() > MaxSpecialPhoneDigits)
            return {TPhoneFault::Length, {}};
        return {TPhoneFault::None, n};
    }
    const QString local = WithoutCountryCode(n);
    // A "+" survives the stripping only when the code after it is not 86.
    if (local.startsWith(QLatin1Char('+')))
        return {TPhoneFault::CountryCode, {}};
    if (local.size() != MobilePhoneDigits)
        return {TPhoneFault::Length, {}};
    return {TPhoneFault::None, local};
}
