/*
 * Maps the fields of history rows and current-alarm rows to their column names, and builds from
 * those names the column lists the alarm windows use. Names that both row shapes carry are written
 * once in Shared, and each switch returns either a shared name or a literal of its own. Each full
 * field list is built once in enum order, so a field's position in the list equals its enum value,
 * and HistoryFieldNamed depends on that.
 */
#include "core/alarm/alarmcolumns.h"

#include <QLatin1StringView>

namespace {

// The names both lists carry.
namespace Shared {
constexpr QLatin1StringView DeviceId{"id"};
constexpr QLatin1StringView Address{"address"};
constexpr QLatin1StringView DeviceName{"name"};
constexpr QLatin1StringView Ip{"ip"};
constexpr QLatin1StringView Module{"mdname"};
constexpr QLatin1StringView ModuleEnglish{"mdnamee"};
constexpr QLatin1StringView Content{"lalbel"};
constexpr QLatin1StringView ContentEnglish{"lalbele"};
constexpr QLatin1StringView Value{"currentAlarmvalue"};
constexpr QLatin1StringView Unit{"basalunit"};
} // namespace Shared

} // namespace

QString HistoryFieldName(HistoryField field)
{
    switch (field) {
    case HistoryField::DeviceId:
        return Shared::DeviceId;
    // This differs in case from the current-alarm list's "currentAlarmOid", so neither can come
    // from Shared.
    case HistoryField::Oid:
        return QStringLiteral("currentAlarmOID");
    case HistoryField::ObjectOid:
        return QStringLiteral("MIBPOID");
    case HistoryField::Address:
        return Shared::Address;
    case HistoryField::Name:
        return Shared::DeviceName;
    case HistoryField::Ip:
        return Shared::Ip;
    case HistoryField::Module:
        return Shared::Module;
    case HistoryField::ModuleEnglish:
        return Shared::ModuleEnglish;
    // In history rows "currentAlarmState" is the state code, whereas the current-alarm list uses
    // the same name for the shown state text. The same name therefore means different fields in
    // the two lists.
    case HistoryField::State:
        return QStringLiteral("currentAlarmState");
    case HistoryField::StateText:
        return QStringLiteral("currentAlarmStateValue");
    case HistoryField::StateTextEnglish:
        return QStringLiteral("currentAlarmStateValuee");
    case HistoryField::ModuleIndex:
        return QStringLiteral("moduleid");
    case HistoryField::Content:
        return Shared::Content;
    case HistoryField::ContentEnglish:
        return Shared::ContentEnglish;
    case HistoryField::Value:
        return Shared::Value;
    case HistoryField::Unit:
        return Shared::Unit;
    case HistoryField::Divisor:
        return QStringLiteral("divisionvalue");
    case HistoryField::Time:
        return QStringLiteral("happendate");
    case HistoryField::RowKey:
        return QStringLiteral("rowkey");
    }
    // Reached only for a value outside the enum, such as HistoryField(42). The empty name then
    // matches no column.
    return {};
}

const QStringList& HistoryListFields()
{
    // Built on the first call by walking 0 to HistoryFieldCount − 1. A member added to the enum
    // shifts every later index, and it gets an empty name unless the switch lists it.
    static const QStringList fields = [] {
        QStringList names;
        for (int i = 0; i < HistoryFieldCount; ++i)
            names << HistoryFieldName(HistoryField(i));
        return names;
    }();
    return fields;
}

std::optional<HistoryField> HistoryFieldNamed(const QString& name)
{
    // The list is in enum order, so the index found converts straight to the field. For example,
    // "happendate" is at index 17 and gives HistoryField::Time. indexOf compares case-sensitively,
    // so "HappenDate" gives none.
    const qsizetype i = HistoryListFields().indexOf(name);
    if (i < 0)
        return std::nullopt;
    return HistoryField(i);
}

QString CurrentAlarmFieldName(CurrentAlarmField field)
{
    switch (field) {
    case CurrentAlarmField::DeviceId:
        return Shared::DeviceId;
    case CurrentAlarmField::Oid:
        return QStringLiteral("currentAlarmOid");
    case CurrentAlarmField::Address:
        return Shared::Address;
    case CurrentAlarmField::Name:
        return Shared::DeviceName;
    case CurrentAlarmField::Ip:
        return Shared::Ip;
    case CurrentAlarmField::Module:
        return Shared::Module;
    case CurrentAlarmField::ModuleEnglish:
        return Shared::ModuleEnglish;
    case CurrentAlarmField::StateText:
        return QStringLiteral("currentAlarmState");
    case CurrentAlarmField::StateTextEnglish:
        return QStringLiteral("currentAlarmStatee");
    case CurrentAlarmField::ModuleIndex:
        return QStringLiteral("mdindex");
    case CurrentAlarmField::Content:
        return Shared::Content;
    case CurrentAlarmField::ContentEnglish:
        return Shared::ContentEnglish;
    case CurrentAlarmField::Value:
        return Shared::Value;
    case CurrentAlarmField::Unit:
        return Shared::Unit;
    case CurrentAlarmField::Time:
        return QStringLiteral("happentime");
    case CurrentAlarmField::RowId:
        return QStringLiteral("currentAlarmTbID");
    }
    return {};
}

const QStringList& CurrentAlarmFields()
{
    // Built the same way as the history list, in CurrentAlarmField order. There is no lookup by
    // name for this list.
    static const QStringList fields = [] {
        QStringList names;
        for (int i = 0; i < CurrentAlarmFieldCount; ++i)
            names << CurrentAlarmFieldName(CurrentAlarmField(i));
        return names;
    }();
    return fields;
}

QStringList AlarmShownFields(AlarmList list, bool english)
{
    const bool history = list == AlarmList::History;
    // Picks either the history name or the current-alarm name for each column, so both lists yield
    // entries in the same order.
    const auto name = [history](HistoryField h, CurrentAlarmField c) {
        return history ? HistoryFieldName(h) : CurrentAlarmFieldName(c);
    };
    // The order has to match AlarmExportField and AlarmExportHeadings. Only the module, state and
    // content columns change with the language; for example, the current-alarm list in English
    // gives "currentAlarmStatee" for the state column.
    return {name(HistoryField::Address, CurrentAlarmField::Address),
            name(HistoryField::Name, CurrentAlarmField::Name),
            name(HistoryField::Ip, CurrentAlarmField::Ip),
            english ? name(HistoryField::ModuleEnglish, CurrentAlarmField::ModuleEnglish)
                    : name(HistoryField::Module, CurrentAlarmField::Module),
            english ? name(HistoryField::StateTextEnglish, CurrentAlarmField::StateTextEnglish)
                    : name(HistoryField::StateText, CurrentAlarmField::StateText),
            english ? name(HistoryField::ContentEnglish, CurrentAlarmField::ContentEnglish)
                    : name(HistoryField::Content, CurrentAlarmField::Content),
            name(HistoryField::Value, CurrentAlarmField::Value),
            name(HistoryField::Unit, CurrentAlarmField::Unit),
            name(HistoryField::Time, CurrentAlarmField::Time)};
}

QStringList AlarmExportHeadings(bool english)
{
    // Nine headings in either language, one for each AlarmExportField and in the same order, so
    // the headings line up with AlarmShownFields.
    if (english)
        return {
            QStringLiteral("Address"),     QStringLiteral("Caption"), QStringLiteral("IP"),
            QStringLiteral("AlarmModule"), QStringLiteral("Status"),  QStringLiteral("Content"),
            QStringLiteral("AlarmValue"),  QStringLiteral("Unit"),    QStringLiteral("AlarmTime")};
    return {QStringLiteral("设备地址"), QStringLiteral("设备名称"), QStringLiteral("IP地址"),
            QStringLiteral("模块名称"), QStringLiteral("告警状态"), QStringLiteral("告警内容"),
            QStringLiteral("告警值"),   QStringLiteral("单位"),     QStringLiteral("告警时间")};
}
