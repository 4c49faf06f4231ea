/*
 * Supplies, for a printed column, the sample texts the print sheet widens that column to before
 * any row arrives. Column 3 gets the widest dotted IPv4 text, 5 and 6 the state and content labels
 * in the interface language, 8 the units as ShownUnit shows them, and 9 one time in the rows' own
 * format.
 */
#include "notify/sheets/alarmsamples.h"

#include "core/alarm/alarmunit.h"
#include "core/base/convert.h"

#include <QDateTime>

namespace {

// The state texts the lists show (the reference rows' and the history's text
// of a return to normal), and the longest content labels of the reference
// rows, as the test beside the print reads them from the reference files.
const char16_t* const StatesZh[] = {u"正常",     u"极高告警",   u"高告警",     u"低告警",
                                    u"极低告警", u"高离散告警", u"低离散告警", u"连接正常",
                                    u"断开连接", u"恢复正常"};
const char16_t* const StatesEn[] = {u"Normal",
                                    u"HIHI alarm",
                                    u"HI alarm",
                                    u"LO alarm",
                                    u"LOLO alarm",
                                    u"Major discrete alarm",
                                    u"Minor discrete alarm",
                                    u"Discrete major alarm",
                                    u"Discrete minor alarm",
                                    u"Connected",
                                    u"Disconnected",
                                    u"Resume"};
const char16_t* const ContentsZh[] = {u"MAC层最大重试次数", u"最大变量绑定数", u"Trap接收序号",
                                      u"Trap接收地址", u"Trap接收状态"};
const char16_t* const ContentsEn[] = {
    u"Provisioned return power level", u"Number of multicast addresses",
    u"Forward path receive level",     u"Number of receiver modules",
    u"Output attenuation setting",     u"Maximum variable bindings"};
// The stored forms of the units; AlarmPrintSamples passes each through ShownUnit, so the printed
// forms are what get measured.
const char16_t* const Units[] = {u"dBuV", u"dBm", u"rpm", u"kHz",   u"mW",
                                 u"mA",   u"nm",  u"dB",  u"摄氏度"};

// Turns a fixed array of UTF-16 literals into a QStringList in array order; N comes from the array
// itself, so an entry can be added without changing any count.
template <std::size_t N> QStringList Texts(const char16_t* const (&texts)[N])
{
    QStringList out;
    for (const char16_t* t : texts)
        out << QString::fromUtf16(t);
    return out;
}

} // namespace

// column is 1-based, matching the sheet's columns A to I.
QStringList AlarmPrintSamples(int column, bool english)
{
    switch (column) {
    case 3:
        return {QStringLiteral("255.255.255.255")};
    case 5:
        return english ? Texts(StatesEn) : Texts(StatesZh);
    case 6:
        return english ? Texts(ContentsEn) : Texts(ContentsZh);
    case 8: {
        QStringList out;
        for (const QString& unit : Texts(Units))
            out << ShownUnit(unit);
        return out;
    }
    case 9:
        // A fixed time whose every field has two digits, formatted with DateTimeFormat as printed
        // times are, so its width equals that of any printed time.
        return {QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59)).toString(DateTimeFormat)};
    default:
        // Columns 1, 2, 4 and 7, and any number outside 1 to 9, get no samples.
        return {};
    }
}
