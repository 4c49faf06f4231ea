/*
 * Turns the raw admin values a device answered into the text each item of the common parameter
 * views shows, or nullopt to hide the item, depending on the device class. Coded values are parsed
 * as integers and mapped to translated message texts that fall back to Chinese defaults. Status
 * values become binary text and the device type is looked up by name. Two small helpers place the
 * shown items three to a row.
 */
#include "panels/settings/commonitems.h"

#include "core/base/texts.h"
#include "core/devices/deviceinfo.h"
#include "core/ui/stationutils.h"

#include <QStringList>

namespace settings {

namespace {

// Trims before parsing, so " 2 " gives 2; a non-number such as "x" gives nullopt, which hides a
// coded item.
std::optional<int> Integer(const QString& value)
{
    bool ok = false;
    const int n = value.trimmed().toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

// A coded item's text by its message key; both classes share the keys, only
// the class-one tamper text has its own Chinese.
QString CodedText(int position, int n, int deviceClass)
{
    // Codes count from 1. An out-of-range code returns an empty string, which AdminItemText passes
    // on as shown but empty text, not as a hidden item.
    switch (position) {
    case AdminAlarmDetection: {
        static const QStringList texts{QStringLiteral("停止告警检测"),
                                       QStringLiteral("允许告警检测"),
                                       QStringLiteral("复位并允许告警检测")};
        if (n < 1 || n > 3)
            return {};
        // For example, n = 2 uses the key ending "_alarmdection_2" with the second default text.
        return GetUserMessage(QStringLiteral("cs_configcommontwo_alarmdection_%1").arg(n),
                              texts[n - 1]);
    }
    case AdminTamper:
        if (n == 1)
            return GetUserMessage(QStringLiteral("cs_configcommontwo_TamperStatus_1"),
                                  QStringLiteral("正常"));
        if (n == 2)
            return deviceClass == 2
                       ? GetUserMessage(QStringLiteral("cs_configcommontwo_TamperStatus_2"),
                                        QStringLiteral("异常('机盖被打开')"))
                       : GetUserMessage(QStringLiteral("cs_configcommonone_TamperStatus_2"),
                                        QStringLiteral("异常(机盖被打开)"));
        return {};
    case AdminResetCause: {
        static const QStringList texts{QStringLiteral("其他原因"), QStringLiteral("电源原因"),
                                       QStringLiteral("命令原因"), QStringLiteral("看门狗原因"),
                                       QStringLiteral("手动原因")};
        if (n < 1 || n > 5)
            return {};
        return GetUserMessage(QStringLiteral("cs_configcommontwo_ResetCause_%1").arg(n),
                              texts[n - 1]);
    }
    // Only 1 picks the first text; every other number, 0 or 7 included, gets the second.
    case AdminCraftStatus:
        return n == 1 ? GetUserMessage(QStringLiteral("cs_configcommontwo_CraftStatus_1"),
                                       QStringLiteral("设备不支持本地接口"))
                      : GetUserMessage(QStringLiteral("cs_configcommontwo_CraftStatus_2"),
                                       QStringLiteral("设备支持本地接口"));
    default:
        return {};
    }
}

} // namespace

std::optional<QString> AdminItemText(int position, const QString& value, int deviceClass)
{
    // An empty value hides every item, whatever its position or class.
    if (value.isEmpty())
        return std::nullopt;
    switch (position) {
    case AdminVendor:
    case AdminVendorInfo:
        // Class two also hides whitespace-only vendor values; class one shows them untrimmed.
        if (deviceClass == 2 && value.trimmed().isEmpty())
            return std::nullopt;
        return value;
    case AdminTemperature:
        if (deviceClass == 2)
            return std::nullopt;
        return value;
    case AdminAlarmDetection:
    case AdminTamper:
    case AdminResetCause:
    case AdminCraftStatus: {
        const std::optional<int> n = Integer(value);
        if (!n)
            return std::nullopt;
        return CodedText(position, *n, deviceClass);
    }
    case AdminStatus: {
        // Class one hands the raw text to CharToBinText with 8. Class two parses an integer, and a
        // negative or non-numeric value shows as empty text rather than hiding the item.
        if (deviceClass != 2)
            return CharToBinText(value, 8);
        const std::optional<int> n = Integer(value);
        return n && *n >= 0 ? IntToBinText(*n) : QString();
    }
    case AdminDeviceType: {
        // Shows whatever GetDeviceTypeName leaves in name for the trimmed value; its return value
        // is not consulted.
        QString name;
        GetDeviceTypeName(value.trimmed(), name);
        return name;
    }
    default:
        return value;
    }
}

bool MacItemShown(const QString& community, int deviceClass)
{
    // Class one always shows the MAC item; class two only when the community has a non-space
    // character.
    return deviceClass != 2 || !community.trimmed().isEmpty();
}

TItemPlace ItemPlace(int k)
{
    // For example, k = 4 gives row 1, column 0, and k = 3 gives row 0, column 2.
    return TItemPlace{(k - 1) / 3, (k - 1) % 3};
}

int RowsOf(int count)
{
    // Rounds up: 7 items give (7 + 2) / 3 = 3 rows, and 0 items give 0 rows.
    return (count + 2) / 3;
}

} // namespace settings
