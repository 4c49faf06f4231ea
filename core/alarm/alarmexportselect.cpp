/*
 * Builds the SELECT list for one part of an alarm export. Each AlarmExportField, in enum order,
 * becomes an SQL expression aliased with its heading from AlarmExportHeadings. Device columns come
 * from d, the module name from m, and label and unit from n. A list's own columns come from
 * TAlarmExportOwn. A column that a part lacks is filled with an empty string literal, so every
 * UNION ALL part has the same columns. AlarmExportOrder sorts by the Time column's position.
 */
#include "core/alarm/alarmexportselect.h"

#include "core/alarm/alarmcolumns.h"

#include <QStringList>

QString AlarmExportSelect(AlarmPart part, const TAlarmExportOwn& own, bool english)
{
    // Appended to a column name to pick its English column, such as m.mdnamee or n.lalbele.
    const QString e = english ? QStringLiteral("e") : QString();
    const QString empty = QStringLiteral("''");
    const bool connection = part == AlarmPart::Connection;
    const auto value = [&](AlarmExportField field) -> QString {
        switch (field) {
        case AlarmExportField::Address:
            return QStringLiteral("d.address");
        case AlarmExportField::Name:
            return QStringLiteral("d.name");
        case AlarmExportField::Ip:
            return own.Ip;
        case AlarmExportField::Module:
            return part == AlarmPart::Module ? QStringLiteral("m.mdname") + e : empty;
        case AlarmExportField::State:
            return own.State;
        case AlarmExportField::Content:
            return connection ? empty : QStringLiteral("n.lalbel") + e;
        case AlarmExportField::Value:
            return own.Value;
        case AlarmExportField::Unit:
            return connection ? empty : QStringLiteral("n.basalunit");
        case AlarmExportField::Time:
            return own.Time;
        }
        return {};
    };
    const QStringList names = AlarmExportHeadings(english);
    QStringList items;
    for (int i = 0; i < AlarmExportFieldCount; ++i)
        items << value(AlarmExportField(i)) + QStringLiteral(" AS \"") + names[i] + u'"';
    return QStringLiteral("SELECT ") + items.join(QStringLiteral(", "));
}

QString AlarmExportOrder()
{
    // ORDER BY positions count from 1, so the Time column is ordered by its index plus 1.
    return QStringLiteral(" ORDER BY %1").arg(int(AlarmExportField::Time) + 1);
}
