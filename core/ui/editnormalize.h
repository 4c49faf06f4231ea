// The normalisers of the typed edit box: short forms of dates, times,
// year-months and numbers become their full forms when Enter is pressed.
// Plain functions, so they can be checked without a widget; "today" is passed
// in. Dates are read year-month-day with "-" between the parts, a one- or
// two-digit year falling in the hundred years that start 50 years before the
// current year.
#pragma once

#include <QDate>
#include <QLocale>
#include <QString>

#include <optional>

// A year given with one or two digits, placed in the hundred years that start
// 50 years before today's year.
int ExpandShortYear(int year, const QDate& today);

// "YYYY-MM-DD", or empty when the text makes no date.
QString NormalizeDateText(const QString& text, const QDate& today);
// "HH:NN:SS", or empty when the text makes no time.
QString NormalizeTimeText(const QString& text);
// "YYYY-MM-DD HH:NN:SS": the text before the first blank as a date, the rest
// as a time ("00:00:00" when it gives none); empty when the date gives none.
QString NormalizeDateTimeText(const QString& text, const QDate& today);
// "YYYYMM", or empty.
QString NormalizeYearMonthText(const QString& text, const QDate& today);

// The text as a whole number in decimal form: "0" for an empty text; a text
// that is not a whole number gives the value of its leading digits, unsigned.
QString NormalizeIntegerText(const QString& text);

// The text read as a decimal number in the locale's format, written with
// `precision` significant digits and `decimals` decimals (12.5 -> "12.50");
// nullopt when the text is empty or not a number.
std::optional<QString> NormalizeFloatText(const QString& text, int precision, int decimals,
                                          const QLocale& locale = QLocale());
