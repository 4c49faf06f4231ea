// The station's number rule: every number is either sent to exactly the
// person it names or refused; nothing is padded, cut or given a second
// country code.
#include "notify/sms/pducodec.h"
#include "notify/sms/phonenumber.h"
#include "tests/support/fakemodem.h"

#include <gtest/gtest.h>

namespace {

// One row of the table: the raw input, its style, the fault CheckPhoneNumber must report, and the
// two expected forms of an accepted number. Refused rows leave both strings empty, because a
// failed check's Number is compared as well.
struct NumberCase
{
    const char* name;
    QString phone;
    TPhoneStyle style;
    TPhoneFault fault;
    QString number; // given to the modem
    // Accepted mobile rows decode with a leading +86, since their PDU carries the country code.
    // Special-style rows decode to exactly the digits given.
    QString gammu;  // the destination gammu reads from the PDU
};

// An +86, 0086 or bare 86 prefix is dropped only when eleven digits follow it: 8613812345678
// becomes 13812345678. Yet 86123456789 is itself eleven digits and is kept whole. Any other digit
// count is a Length fault, never padded or cut. Special style keeps an 86 prefix but refuses a
// plus sign.
std::vector<NumberCase> NumberCases()
{
    const TPhoneFault ok = TPhoneFault::None;
    return {
        {"plain mobile", " 13812345678 ", psMobilePhone, ok, "13812345678", "+8613812345678"},
        {"plus 86", "+8613812345678", psMobilePhone, ok, "13812345678", "+8613812345678"},
        {"0086", "008613812345678", psMobilePhone, ok, "13812345678", "+8613812345678"},
        // Sent as +8686... before: the country code was added a second time.
        {"86 without plus", "8613812345678", psMobilePhone, ok, "13812345678", "+8613812345678"},
        {"eleven digits starting 86", "86123456789", psMobilePhone, ok, "86123456789",
         "+8686123456789"},
        // Nine digits were padded with "00", twelve cut: another person's number.
        {"nine digits", "138123456", psMobilePhone, TPhoneFault::Length, "", ""},
        {"twelve digits", "138123456789", psMobilePhone, TPhoneFault::Length, "", ""},
        {"86 before ten digits", "861381234567", psMobilePhone, TPhoneFault::Length, "", ""},
        {"other country", "+4915112345678", psMobilePhone, TPhoneFault::CountryCode, "", ""},
        {"plus before 0086", "+008613812345678", psMobilePhone, TPhoneFault::CountryCode, "", ""},
        {"two plus signs", "++8613812345678", psMobilePhone, TPhoneFault::Characters, "", ""},
        {"plus inside", "138+12345678", psMobilePhone, TPhoneFault::Characters, "", ""},
        {"dashes", "138-1234-5678", psMobilePhone, TPhoneFault::Characters, "", ""},
        {"modem command", "138\r\nAT+CMGD=1", psMobilePhone, TPhoneFault::Characters, "", ""},
        {"full-width digits", QStringLiteral("１３８１２３４５６７８"), psMobilePhone,
         TPhoneFault::Characters, "", ""},
        {"only plus", "+", psMobilePhone, TPhoneFault::Characters, "", ""},
        {"empty", "  ", psMobilePhone, TPhoneFault::Empty, "", ""},
        {"PHS number", "01057112345", psSpecialPhone, ok, "01057112345", "01057112345"},
        {"PHS keeps an 86", "8601057112345", psSpecialPhone, ok, "8601057112345", "8601057112345"},
        {"PHS with plus", "+8601057112345", psSpecialPhone, TPhoneFault::CountryCode, "", ""},
        {"PHS of 21 digits", QString(21, QLatin1Char('1')), psSpecialPhone, TPhoneFault::Length, "",
         ""},
    };
}

TEST(PhoneNumber, EveryNumberIsSentUnchangedOrRefused)
{
    // SCOPED_TRACE tags every failure inside the loop with the row's name.
    for (const NumberCase& c : NumberCases()) {
        SCOPED_TRACE(c.name);
        const TPhoneCheck check = CheckPhoneNumber(c.phone, c.style);
        // The enum is cast to int so that a mismatch prints as plain numbers.
        EXPECT_EQ(int(check.Fault), int(c.fault));
        EXPECT_EQ(check.Number, c.number);
        // Refused rows stop here, so no PDU is built from an empty number.
        if (!check.Ok())
            continue;
        // Each accepted number is encoded into a real submit PDU and decoded by gammu. This checks
        // the destination the network would read, not only the string handed to the modem.
        const TSubmitPdu pdu = BuildSubmitPdu(check.Number, "abc", c.style, esSevenBit);
        auto decoded = GammuDecodePdu(pdu.Pdu);
        // ASSERT returns from the whole test, so a PDU that gammu rejects also skips the remaining
        // rows.
        ASSERT_EQ(decoded.count("Error"), 0u) << decoded["Error"].toStdString();
        EXPECT_EQ(decoded["Number"], c.gammu);
    }
}

// The prefix is removed only from a trimmed +86 followed by exactly eleven digits. 0086 before
// twelve digits, 86 before nine digits, and a tail holding letters all come back unchanged.
TEST(PhoneNumber, CountryCodeIsRemovedOnlyBeforeElevenDigits)
{
    EXPECT_EQ(WithoutCountryCode(" +8613812345678"), "13812345678");
    EXPECT_EQ(WithoutCountryCode("0086138123456789"), "0086138123456789");
    EXPECT_EQ(WithoutCountryCode("86138123456"), "86138123456");
    EXPECT_EQ(WithoutCountryCode("+86138123456ab"), "+86138123456ab");
}

} // namespace
