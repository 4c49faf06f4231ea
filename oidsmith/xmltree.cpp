#include "oidsmith/xmltree.h"

#include "oidsmith/oidfile.h"

#include <QXmlStreamReader>

txmlelement& txmlelement::AddChild(const QString& name, const QString& text)
{
    Children.push_back(std::make_unique<txmlelement>(name));
    Children.back()->Text = text;
    return *Children.back();
}

const txmlelement* txmlelement::FindChild(const QString& name) const
{
    for (const auto& child : Children)
        if (child->Name.compare(name, Qt::CaseInsensitive) == 0)
            return child.get();
    return nullptr;
}

QString txmlelement::ChildText(const QString& name) const
{
    const txmlelement* child = FindChild(name);
    return child ? child->Text : QString();
}

namespace {

bool IsBlankOrControl(QChar c)
{
    return c.unicode() <= 32;
}

bool IsEmptyText(const QString& text)
{
    for (const QChar c : text)
        if (!IsBlankOrControl(c))
            return false;
    return true;
}

void WriteElement(const txmlelement& element, int depth, QString& out)
{
    const QString indent(2 * (depth + 1), QLatin1Char(' '));
    const bool hasText = !IsEmptyText(element.Text);
    if (!hasText && element.Children.empty()) {
        out += indent + QLatin1Char('<') + element.Name + QLatin1String("/>\r\n");
        return;
    }
    out += indent + QLatin1Char('<') + element.Name + QLatin1String(">\r\n");
    if (hasText)
        out += QString(2 * (depth + 2), QLatin1Char(' ')) + EscapeXmlText(element.Text) +
               QLatin1String("\r\n");
    for (const auto& child : element.Children)
        WriteElement(*child, depth + 1, out);
    out += indent + QLatin1String("</") + element.Name + QLatin1String(">\r\n");
}

// Single-byte characters go out as they are; anything a single byte cannot
// hold becomes a character reference rather than being lost.
QByteArray ToSingleByte(const QString& text)
{
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.unicode() < 256) {
            out += char(c.unicode());
            continue;
        }
        char32_t code = c.unicode();
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            code = QChar::surrogateToUcs4(c, text[i + 1]);
            ++i;
        }
        out += "&#" + QByteArray::number(quint32(code)) + ';';
    }
    return out;
}

// Line breaks written by the tool's own files come in CR LF / LF CR pairs; in
// character data the reading rules drop them. Dropping them before the XML
// reader sees the text keeps its own line-end handling out of the way.
// Control characters that XML does not allow become blanks.
QString PrepareForReader(const QByteArray& data)
{
    const QString text = QString::fromLatin1(data);
    QString out;
    out.reserve(text.size());
    bool inTag = false;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        const ushort u = c.unicode();
        if (u == '<')
            inTag = true;
        else if (u == '>')
            inTag = false;
        if (!inTag && (u == '\r' || u == '\n') && i + 1 < n) {
            const ushort next = text[i + 1].unicode();
            if ((u == '\r' && next == '\n') || (u == '\n' && next == '\r')) {
                ++i;
                continue;
            }
        }
        if (u < 32 && u != '\t' && u != '\r' && u != '\n')
            out += QLatin1Char(' ');
        else
            out += c;
    }
    return out;
}

// Inside a piece of text runs of blanks shrink to one blank.
QString ShrinkBlanks(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c == QLatin1Char(' ') && out.endsWith(QLatin1Char(' ')))
            continue;
        out += c;
    }
    return out;
}

QString JoinPieces(QStringList pieces)
{
    // The text as a whole loses leading and trailing blanks and controls.
    QString& first = pieces.first();
    qsizetype b = 0;
    while (b < first.size() && IsBlankOrControl(first[b]))
        ++b;
    first.remove(0, b);
    QString& last = pieces.last();
    qsizetype e = last.size();
    while (e > 0 && IsBlankOrControl(last[e - 1]))
        --e;
    last.truncate(e);
    for (QString& piece : pieces)
        piece = ShrinkBlanks(piece);
    // Pieces that a child element (the written "<br/>") separates were one
    // text with a line break.
    return pieces.join(QLatin1String("\r\n"));
}

[[noreturn]] void ThrowReaderError(const QXmlStreamReader& reader)
{
    throw eoidfileerror(QStringLiteral("XML error in line %1, column %2: %3")
                            .arg(reader.lineNumber())
                            .arg(reader.columnNumber())
                            .arg(reader.errorString()));
}

// A library nests four levels; a file nesting far deeper is damaged or
// hostile, and following it would exhaust the stack.
constexpr int MaxElementDepth = 64;

void ReadElement(QXmlStreamReader& reader, txmlelement& element, int depth)
{
    if (depth > MaxElementDepth)
        throw eoidfileerror(QStringLiteral("XML error in line %1, column %2: elements nested "
                                           "deeper than %3 levels")
                                .arg(reader.lineNumber())
                                .arg(reader.columnNumber())
                                .arg(MaxElementDepth));
    QStringList pieces{QString()};
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            ReadElement(reader, element.AddChild(reader.name().toString()), depth + 1);
            pieces << QString();
            break;
        case QXmlStreamReader::EndElement:
            element.Text = JoinPieces(pieces);
            return;
        case QXmlStreamReader::Characters:
            pieces.last() += reader.text();
            break;
        case QXmlStreamReader::EntityReference:
            // An entity the reader does not know stays as it was written.
            pieces.last() += QLatin1Char('&') + reader.name().toString() + QLatin1Char(';');
            break;
        default:
            break; // comments, processing instructions
        }
    }
    ThrowReaderError(reader);
}

} // namespace

QString EscapeXmlText(const QString& text)
{
    QString out = text;
    out.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    out.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    out.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    out.replace(QLatin1Char('"'), QLatin1String("&quot;"));
    out.replace(QLatin1String("\r\n"), QLatin1String("<br/>"));
    return out;
}

QByteArray WriteXmlDocument(const txmlelement& root)
{
    QString out = QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO8859-1\" ?>\r\n");
    WriteElement(root, 0, out);
    return ToSingleByte(out);
}

std::unique_ptr<txmlelement> ReadXmlDocument(const QByteArray& data)
{
    // Texts are single-byte characters whatever the declaration names, so the
    // reader gets decoded text (it then ignores the declared encoding).
    QXmlStreamReader reader(PrepareForReader(data));
    std::unique_ptr<txmlelement> root;
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement) {
            root = std::make_unique<txmlelement>(reader.name().toString());
            ReadElement(reader, *root, 0);
        }
    }
    if (reader.hasError())
        ThrowReaderError(reader);
    return root;
}
