// Text, number and date conversions. None of them raises: a failure maps to
// the result documented beside each function.
#pragma once

#include <QDateTime>
#include <QString>

#include <cstdint>

// Trimmed of blanks and control characters at both ends, cut before the
// first remaining character below code 32, trimmed again (SNMP octet strings).
QString CleanText(const QString& text);

// The integer value of the trimmed text, or def when it is empty or not a
// whole number.
int StrToIntDefTrim(const QString& text, int def);

// The date-time of the trimmed text; 1900-01-01 00:00:00 when it is empty or
// cannot be read.
QDateTime StrToDateTimeDef(const QString& text);

QString SafeIntToStr(std::int64_t value);
QString IntToText(std::int64_t value);

// SQL string literal: trimmed, every ' doubled, wrapped in '.
QString QuoteSql(const QString& text);

// The station's date-and-time text, as the database's time columns, the
// lists, the logs and the workbooks write it.
inline const QString DateTimeFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");

// "yyyy-mm-dd hh:mm:ss"; empty for an invalid date-time.
QString DateTimeToSqlText(const QDateTime& value);
// DateTimeToSqlText wrapped in '.
QString QuotedDateTimeText(const QDateTime& value);
// "yyyy-mm-dd"; "00:00:00" for an invalid date-time.
QString DateToText(const QDateTime& value);
// General format, up to 15 significant digits, the system's decimal separator.
QString FloatToText(double value);

// The date-time 1900-01-01 00:00:00 that stands for "no date".
QDateTime NullDateTime();
