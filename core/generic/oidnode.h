// One OID entry of a generic device (an entry of an OID library file, or a
// row copy of a table column found on the device), and the small helpers the
// generic-device view shares.
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

// The kind text of a table column ("mkDirect" marks a plain object).
inline const QString KindTable = QStringLiteral("mkTable");
inline const QString KindDirect = QStringLiteral("mkDirect");

struct toidnod
{
    std::int32_t Position = 0; // place in the file, 0 first (xmlindex)
    QString Agent;
    QString Group; // _group
    QString Name;
    QString Kind;       // "mkTable" for a table column
    QString Type;       // "vmAbsolute" or "vmDiff"
    QString Pid;        // the OID of the file
    QString Oid;        // the file's OID, or the instance found for a row copy
    QString Is64Bit;    // "1" or "0"
    QString IsUnsigned; // "1" or "0"
    QString IsFloat;    // "1" or "0"
    QString Caption;
    QString Unit; // "#" means no unit
    QString Scale = QStringLiteral("1");
    std::int32_t GroupIndex = 0; // gpindex, 1 for the first group
    std::int32_t Column = 0;     // col, 1-based inside the group
    std::int32_t Index = 0;      // _index: 0 for a file entry, 1.. for row copies
    QString DspValue;            // the last value read from the device

    bool IsTable() const { return Kind == KindTable; }
    // A table column's own entry (not one of its rows).
    bool IsTableColumn() const { return IsTable() && Index == 0; }
};

// Sort order of a device's entries: by position, then by index.
// 1 when a sorts after b, -1 before, 0 equal.
int CompareOidPosition(const toidnod& a, const toidnod& b);

// The value as the operator sees it: the display value times the scale (a
// scale of 1 keeps the text as read), then a blank and the unit ("#" shows
// no unit). A value that is not a number, or none at all, is shown as it
// stands: multiplying it would show a made-up 0.
QString ValueText(const toidnod& entry);

// Decimal text of a number: up to 15 significant digits, no exponent for
// everyday magnitudes, "." as the decimal point whatever the locale.
QString DecimalText(double value);

// The number in the text (blanks around it allowed, "." or the locale's point);
// 0 with ok false when it is not one.
double NumberOfText(const QString& text, bool* ok);

// Clears list, then adds the parts of text between the delimiters, empty
// parts included.
void SplitByDelimiter(const QString& text, QChar delimiter, QStringList& list);

// prefix + the trimmed value with ".", " ", "#", ":", "[" and "]" made "_".
QString ControlName(const QString& prefix, const QString& value);

// True when oid lies below parent by whole arcs ("1.2.20.1" is not below
// "1.2.2").
bool IsOidBelow(const QString& oid, const QString& parent);
