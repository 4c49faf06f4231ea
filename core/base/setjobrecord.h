// One SNMP set of a SET job, carried as a record from the form that prepares
// it to the job that sends it. The comma-separated line
// "oid,community,host,value,type" is only its display and log form: a line
// cannot carry a "," inside a field, so a community or value holding one
// would move the other fields (even the host) along.
#pragma once

#include <QList>
#include <QString>

struct TSetJob
{
    QString Oid;
    QString Community;
    QString Host;
    QString Value;
    QString Type; // decimal, or "$" + hexadecimal ("$02", "$04", "$40")

    // The value type: Type read trimmed; -1 when it is not a number.
    int ValueType() const;
    // "oid,community,host,value,type" for display and the log.
    QString Line() const;
};
using TSetJobList = QList<TSetJob>;
