// Writes OID library files for the tests, byte for byte as the MIB import
// tool lays them out: declaration, two-blank indentation per level, CR LF
// line ends, the fifteen elements of every entry, single-byte texts with
// "&", "<", ">", '"' escaped and line breaks written as "<br/>".
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <vector>

// The defaults are what gets written when a test leaves a field out, so a test sets only the
// fields it checks; unittype, max and usegetnext are not fields and are written with fixed texts.
struct TLibEntry
{
    QString Name{};
    QString Oid{};
    QString Kind = "mkDirect";
    QString Units{};
    QString Indicator{};
    QString Scale = "1";
    QString Multiply = "no";
    QString Type = "vmAbsolute";
    QString Is64Bit = "no";
    QString IsUnsigned = "yes";
    QString IsFloat = "no";
    QString Description{};
};

inline QByteArray LibText(const QString& text)
{
    QString t = text;
    // The ampersand is replaced first so the entities made by the later replacements are not
    // escaped again.
    t.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;").replace("\"", "&quot;");
    // Only CR LF pairs become "<br/>"; a lone LF or CR is written as it is.
    t.replace("\r\n", "<br/>");
    QByteArray out;
    for (const QChar c : t) {
        // Characters above 255 become decimal character references, so "℃" (U+2103) is written as
        // "&#8451;".
        if (c.unicode() < 256)
            out += char(c.unicode());
        else
            out += "&#" + QByteArray::number(c.unicode()) + ';';
    }
    return out;
}

inline QByteArray LibElement(int depth, const char* name, const QString& text)
{
    // Depth 3, used for entry fields, puts the tag at eight blanks and its text at ten.
    const QByteArray indent(2 * (depth + 1), ' ');
    // Blank text, including spaces only, gives a self-closing element, so such a value reads back
    // as empty.
    if (text.trimmed().isEmpty())
        return indent + '<' + name + "/>\r\n";
    return indent + '<' + name + ">\r\n" + QByteArray(2 * (depth + 2), ' ') + LibText(text) +
           "\r\n" + indent + "</" + name + ">\r\n";
}

inline QByteArray LibDocument(const std::vector<TLibEntry>& entries, const QString& version = "1")
{
    QByteArray out = "<?xml version=\"1.0\" encoding=\"ISO8859-1\" ?>\r\n";
    out +=
        "  <oidlist>\r\n    <system>\r\n" + LibElement(2, "version", version) + "    </system>\r\n";
    if (entries.empty()) {
        // An empty entry list is written self-closing rather than as an open and close pair.
        out += "    <list/>\r\n";
    } else {
        out += "    <list>\r\n";
        for (const TLibEntry& e : entries) {
            out += "      <entry>\r\n";
            out += LibElement(3, "name", e.Name);
            out += LibElement(3, "oid", e.Oid);
            out += LibElement(3, "type", e.Type);
            out += LibElement(3, "kind", e.Kind);
            out += LibElement(3, "unittype", "sutCustom");
            out += LibElement(3, "units", e.Units);
            out += LibElement(3, "indicator", e.Indicator);
            out += LibElement(3, "scale", e.Scale);
            out += LibElement(3, "multiply", e.Multiply);
            out += LibElement(3, "max", "0");
            out += LibElement(3, "usegetnext", "no");
            out += LibElement(3, "is64bit", e.Is64Bit);
            out += LibElement(3, "isunsigned", e.IsUnsigned);
            out += LibElement(3, "isfloat", e.IsFloat);
            out += LibElement(3, "description", e.Description);
            out += "      </entry>\r\n";
        }
        out += "    </list>\r\n";
    }
    out += "  </oidlist>\r\n";
    return out;
}

inline bool WriteLibrary(const QString& path, const std::vector<TLibEntry>& entries,
                         const QString& version = "1")
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QByteArray bytes = LibDocument(entries, version);
    // True only when every byte was written.
    return f.write(bytes) == bytes.size();
}
