// The station's reader of OID library files (".oidlib", written by the MIB
// import tool). It follows the tool's own reading rules, so a file the tool
// opens reads the same here:
// - the file starts with "<?xml"; its texts are single-byte characters;
// - elements are found by name without case, the first of a name counts,
//   a missing one reads as empty, unknown ones are ignored;
// - system/version must read "1";
// - every child element of list is one entry, in file order;
// - a text loses blanks and control characters at both ends, line breaks
//   inside it, and runs of blanks shrink to one; "&lt;", "&gt;", "&quot;"
//   and, last, "&amp;" are decoded; a child element between two segments of
//   text (the "<br/>" written for a line break) joins them with CR LF.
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
    bool Multiply = false;
    qint64 Max = 0;
    bool UseGetNext = false;
    bool Is64Bit = false;
    bool IsUnsigned = true;
    bool IsFloat = false;
    QString Description;
};

enum class TOidLibStatus {
    Ok,
    NotFound,     // no such file
    Unreadable,   // the file could not be read
    NotLibrary,   // does not start with "<?xml" (the tool's encrypted files)
    Malformed,    // not well-formed XML
    WrongVersion, // system/version is not "1"
};

struct TOidLibFile
{
    TOidLibStatus Status = TOidLibStatus::Ok;
    QString Version; // as read
    QString Detail;  // the file system's or the XML reader's own text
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
