// Readable Qt values in test failure messages.
#pragma once

#include <QString>
#include <QStringList>

#include <ostream>

// One definition for both printers of test values.
#ifndef HALVEX_QSTRING_PRINTTO
#define HALVEX_QSTRING_PRINTTO
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}
#endif
inline void PrintTo(const QStringList& l, std::ostream* os)
{
    *os << '[' << l.join("|").toStdString() << ']';
}
