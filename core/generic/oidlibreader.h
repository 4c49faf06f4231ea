// The station's reader of OID library files (".oidlib", written by the MIB
// import tool), as lenient as the station has always been with them:
// - no XML declaration or version element is needed; the texts are
//   single-byte characters;
// - every element named "list" (without case) directly under the document
//   element is read, each child element of it one entry, in file order;
// - an entry's values are found by element name without case, the first of a
//   name counts, a missing one reads as empty, unknown ones are ignored;
// - a text loses blanks and control characters at both ends.
#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

// An entry as its elements read (the tool's defaults for what is missing).
struct TOidLibEntry
{
    QString Name;
    QString Oid;
    QString Type = QStringLiteral("vmAbsolute");
    QString Kind = QStringLiteral("mkDirect");
    QString UnitType = QStringLiteral("sutBytes");
    QString Units;
    QString Indicator;
    QString Scale = QStringLiteral("1");
    bool Multiply = true; // only "no" divides
    qint64 Max = 0;
    bool UseGetNext = false;
    bool Is64Bit = false;
    bool IsUnsigned = false;
    bool IsFloat = false;
    QString Description;
};

enum class TOidLibStatus {
    Ok,
    NotFound,   // no such file
    Unreadable, // the file could not be read
    Malformed,  // not well-formed XML (the tool's encrypted files among them)
};

struct TOidLibFile
{
    TOidLibStatus Status = TOidLibStatus::Ok;
    QString Detail; // the file system's or the XML reader's own text
    std::vector<TOidLibEntry> Entries;
};

TOidLibFile ReadOidLibFile(const QString& path);
TOidLibFile ReadOidLibData(const QByteArray& data);

// Value names and Booleans as the file spells them (without case); an empty
// or unknown name gives the first value.
QString OidLibValueMode(const QString& text); // "vmAbsolute" / "vmDiff"
QString OidLibDataKind(const QString& text);  // "mkDirect" / "mkTable"
QString OidLibUnitType(const QString& text);  // "sutBytes" / "sutPercent" / "sutCustom"
bool OidLibYesNo(const QString& text);
qint64 OidLibInt64(const QString& text);
