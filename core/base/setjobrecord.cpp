/*
 * Reads a set job's type as a number and joins its fields into one line for display.
 */
#include "core/base/setjobrecord.h"

#include <QStringList>

int TSetJob::ValueType() const
{
    const QString text = Type.trimmed();
    bool ok = false;
    int value = -1;
    // A leading "$" means hexadecimal, so "$40" reads as 64.
    if (text.startsWith(u'$'))
        value = text.mid(1).toInt(&ok, 16);
    else
        value = text.toInt(&ok, 10);
    return ok ? value : -1;
}

QString TSetJob::Line() const
{
    return QStringList{Oid, Community, Host, Value, Type}.join(u',');
}
