// The station's one rule for the numbers short messages go to, shared by the
// modem's sending path and the recipient forms. A number is digits with at
// most one leading "+". A mobile number goes out as 86 followed by exactly 11
// digits, so a country code "+86", "0086" or "86" before 11 digits is
// removed, and any other mobile number is refused: padding or cutting it
// would send the message to someone else. A special (PHS) number goes out as
// its digits.
#pragma once

#include "notify/sms/smstypes.h"

#include <QString>

enum class TPhoneFault {
    None,
    Empty,
    Characters,  // not digits with at most one leading "+"
    CountryCode, // a country code other than 86, or one on a special number
    Length,      // a mobile number that is not 11 digits; a special one over 20
};

struct TPhoneCheck
{
    TPhoneFault Fault = TPhoneFault::None;
    QString Number; // the digits the modem is given (empty when refused)
    bool Ok() const { return Fault == TPhoneFault::None; }
};

// The longest special number the modem is given.
constexpr int MaxSpecialPhoneDigits = 20;
// The length of a mobile number without its country code.
constexpr int MobilePhoneDigits = 11;

// The trimmed number with a "+86", "0086" or "86" before 11 digits removed;
// otherwise the trimmed number unchanged.
QString WithoutCountryCode(const QString& phone);

TPhoneCheck CheckPhoneNumber(const QString& phone, TPhoneStyle style);
