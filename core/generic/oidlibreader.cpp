/*
 * Turns the bytes of an OID library file into a list of entries. PrepareText reads the bytes as
 * Latin-1 and tidies line breaks and control characters. ParseDocument then builds a shallow
 * TXmlNode tree with QXmlStreamReader. ReadOidLibData walks the root's list elements and turns
 * each child into a TOidLibEntry through ReadEntry. The value helpers normalise enumerated names,
 * yes/no flags and integers; anything they do not recognise gives the first name, false or 0.
 */
#include "core/generic/oidlibreader.h"

#include "core/base/heldfile.h"

#include <QStringList>
#include <QXmlStreamReader>

#include <memory>

namespace {

// Below list/entry/field/<br/> nothing of a library is read; deeper elements
// are passed over without being kept, so a hostile file cannot nest us into
// the ground.
constexpr int KeptDepth = 5;

// A kept element holds its name, its kept child elements, and its own character data in Segments.
// Each child adds a segment, so the text before a child and the text after it stay apart.
struct TXmlNode
{
    QString Name;
    QStringList Segments{QString()}; // own text, split where a child element stood
    std::vector<std::unique_ptr<TXmlNode>> Children;

    // The first child of that name in any case wins, so a repeated element counts only once.
    const TXmlNode* Child(QLatin1String name) const
    {
        for (const auto& c : Children)
            if (c->Name.compare(name, Qt::CaseInsensitive) == 0)
                return c.get();
        return nullptr;
    }
    QString ChildText(QLatin1String name) const;
};

// Everything up to and including the space counts here, so tabs, line feeds and other control
// characters are trimmed along with blanks.
bool IsBlankOrControl(QChar c)
{
    return c.unicode() <= 32;
}

QString TXmlNode::ChildText(QLatin1String name) const
{
    const TXmlNode* c = Child(name);
    if (!c)
        return QString();
    // Text that a child element split is joined back before trimming. For example, "<oid>
    // 1.3<x/>.6 </oid>" has the segments " 1.3" and ".6 " and reads "1.3.6".
    const QString text = c->Segments.join(QString());
    qsizetype b = 0;
    qsizetype e = text.size();
    while (b < e && IsBlankOrControl(text.at(b)))
        ++b;
    while (e > b && IsBlankOrControl(text.at(e - 1)))
        --e;
    return text.mid(b, e - b);
}

// The bytes as single-byte characters. Line-break pairs in character data
// are dropped here, before the XML reader folds them into plain line feeds
// and they can no longer be told from anything else; control characters
// XML does not allow become blanks.
QString PrepareText(const QByteArray& data)
{
    // fromLatin1 maps each byte to exactly one character, so no byte sequence can fail to decode.
    const QString text = QString::fromLatin1(data);
    QString out;
    out.reserve(text.size());
    bool inMarkup = false;
    const qsizetype n = text.size();
    // inMarkup is set on '<' and cleared on '>', so line breaks inside tags, such as those between
    // attributes, are kept as they are.
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = text.at(i).unicode();
        if (u == u'<')
            inMarkup = true;
        else if (u == u'>')
            inMarkup = false;
        // A CR LF or LF CR pair outside markup disappears entirely, so "a\r\nb" becomes "ab". A
        // lone CR or LF, or one that is the last character of the data, is kept.
        if (!inMarkup && (u == u'\r' || u == u'\n') && i + 1 < n) {
            const char16_t next = text.at(i + 1).unicode();
            if ((u == u'\r' && next == u'\n') || (u == u'\n' && next == u'\r')) {
                ++i;
                continue;
            }
        }
        // Any other character below 32 becomes a space; tab, CR and LF are allowed in XML and pass
        // through unchanged.
        if (u < 32 && u != u'\t' && u != u'\r' && u != u'\n')
            out += QLatin1Char(' ');
        else
            out += QChar(u);
    }
    return out;
}

// The document's root element, or nullptr with the reader's error.
std::unique_ptr<TXmlNode> ParseDocument(const QString& text, QString& error)
{
    QXmlStreamReader reader(text);
    std::unique_ptr<TXmlNode> root;
    // open holds only the kept elements, while depth counts every open element. open.size() ==
    // depth means the innermost element is kept, so the text of deeper elements is dropped.
    std::vector<TXmlNode*> open; // kept elements from the root down
    int depth = 0;               // every open element
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement: {
            if (depth == 0) {
                root = std::make_unique<TXmlNode>();
                root->Name = reader.name().toString();
                open.push_back(root.get());
            } else if (depth < KeptDepth && int(open.size()) == depth) {
                TXmlNode* parent = open.back();
                auto child = std::make_unique<TXmlNode>();
                child->Name = reader.name().toString();
                TXmlNode* raw = child.get();
                parent->Children.push_back(std::move(child));
                parent->Segments.append(QString());
                open.push_back(raw);
            } else if (int(open.size()) == depth) {
                // Too deep to keep, but it still splits its parent's text.
                open.back()->Segments.append(QString());
            }
            ++depth;
            break;
        }
        case QXmlStreamReader::EndElement:
            // Only kept elements were pushed, so only their ends pop, while depth drops at every
            // end.
            if (int(open.size()) == depth)
                open.pop_back();
            --depth;
            break;
        case QXmlStreamReader::Characters:
            if (depth > 0 && int(open.size()) == depth)
                open.back()->Segments.last() += reader.text();
            break;
        default: // declaration, processing instructions, comments, DTD
            break;
        }
    }
    // A reader error discards the partial tree, so a truncated file gives no entries at all; the
    // line and column become Detail.
    if (reader.hasError()) {
        error = QStringLiteral("line %1, column %2: %3")
                    .arg(reader.lineNumber())
                    .arg(reader.columnNumber())
                    .arg(reader.errorString());
        return nullptr;
    }
    // Without any start element root stays null, and the caller treats that like a reader error.
    if (!root)
        error = QStringLiteral("no root element");
    return root;
}

TOidLibEntry ReadEntry(const TXmlNode& node)
{
    TOidLibEntry e;
    const auto text = [&node](const char* name) { return node.ChildText(QLatin1String(name)); };
    e.Name = text("name");
    e.Oid = text("oid");
    e.Type = OidLibValueMode(text("type"));
    e.Kind = OidLibDataKind(text("kind"));
    e.UnitType = OidLibUnitType(text("unittype"));
    e.Units = text("units");
    e.Indicator = text("indicator");
    const QString scale = text("scale");
    // An empty scale keeps the default "1"; any other text is stored unchecked and parsed only
    // when used.
    if (!scale.isEmpty())
        e.Scale = scale;
    // Only the word "no", in any case, turns Multiply off; an empty or misspelt value keeps
    // multiplying.
    e.Multiply = text("multiply").compare(QLatin1String("no"), Qt::CaseInsensitive) != 0;
    e.Max = OidLibInt64(text("max"));
    e.UseGetNext = OidLibYesNo(text("usegetnext"));
    e.Is64Bit = OidLibYesNo(text("is64bit"));
    e.IsUnsigned = OidLibYesNo(text("isunsigned"));
    e.IsFloat = OidLibYesNo(text("isfloat"));
    e.Description = text("description");
    return e;
}

QString MatchName(const QString& text, std::initializer_list<const char*> names)
{
    for (const char* n : names)
        if (text.compare(QLatin1String(n), Qt::CaseInsensitive) == 0)
            return QLatin1String(n);
    // The first name is the fallback: "VMDIFF" gives "vmDiff", but "diff" or an empty text gives
    // "vmAbsolute".
    return QLatin1String(*names.begin());
}

} // namespace

QString OidLibValueMode(const QString& text)
{
    return MatchName(text, {"vmAbsolute", "vmDiff"});
}

QString OidLibDataKind(const QString& text)
{
    return MatchName(text, {"mkDirect", "mkTable"});
}

QString OidLibUnitType(const QString& text)
{
    return MatchName(text, {"sutBytes", "sutPercent", "sutCustom"});
}

bool OidLibYesNo(const QString& text)
{
    return text.compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0;
}

qint64 OidLibInt64(const QString& text)
{
    bool ok = false;
    const qint64 v = text.toLongLong(&ok);
    // A text that is not a whole integer, such as "12.5" or "", gives 0.
    return ok ? v : 0;
}

TOidLibFile ReadOidLibData(const QByteArray& data)
{
    TOidLibFile result;
    const std::unique_ptr<TXmlNode> root = ParseDocument(PrepareText(data), result.Detail);
    if (!root) {
        result.Status = TOidLibStatus::Malformed;
        return result;
    }
    // Only the root's direct children named list are read, and each child of a list becomes one
    // entry whatever its name. The result can therefore be Ok with no entries at all.
    for (const auto& list : root->Children)
        if (list->Name.compare(QLatin1String("list"), Qt::CaseInsensitive) == 0)
            for (const auto& child : list->Children)
                result.Entries.push_back(ReadEntry(*child));
    return result;
}

TOidLibFile ReadOidLibFile(const QString& path)
{
    const heldfile::TFileRead read = heldfile::ReadWholeFile(path);
    TOidLibFile refused;
    // Missing is tested before Ok, so an absent file is reported as NotFound rather than
    // Unreadable.
    if (read.Missing) {
        refused.Status = TOidLibStatus::NotFound;
        return refused;
    }
    if (!read.Ok) {
        refused.Status = TOidLibStatus::Unreadable;
        refused.Detail = heldfile::ReadFailureText(read, path);
        return refused;
    }
    return ReadOidLibData(read.Bytes);
}
