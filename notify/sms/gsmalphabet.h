// The GSM 7-bit default alphabet and its extension table: a text as the
// septet codes it travels as (a character of the extension table takes two,
// the escape code 27 first) and back.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The septets of text; none when a character is in neither table.
std::optional<QByteArray> ToGsmSeptets(const QString& text);
// Septets one character takes: 1, 2 (extension table) or 0 (not in the alphabet).
int GsmSeptetCount(QChar c);
// The text of septet codes (only the low seven bits of each are read). An
// escape before a code the extension table lacks gives that code's default
// character; an escape at the end gives a blank.
QString FromGsmSeptets(const QByteArray& septets);
