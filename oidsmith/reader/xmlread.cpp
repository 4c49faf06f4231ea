// Reading the OID library file's XML with its tolerance rules. The writer and
// the element tree are in the import library; only reading needs Qt's XML
// reader, so only the windows link this.
#include "oidsmith/oidfile.h"
#include "oidsmith/xmltree.h"

#include <QStringList>
#include <QXmlStreamReader>

namespace {

bool IsBlankOrControl(QChar c)
{
    return c.unicode() <= 32;
}

// Line breaks written by the tool's own files come in CR LF / LF CR pairs; in
// character data the reading rules drop them. Dropping them before the XML
// reader sees the text keeps its own line-end handling out of the way.
// Control characters that XML does not allow become blanks.
QString PrepareForReader(const std::string& data)
{
    const QString text = QString::fromLatin1(data.data(), qsizetype(data.size()));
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
                            .arg(reader.errorString())
                            .toStdString());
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
                                .arg(MaxElementDepth)
                                .toStdString());
    QStringList pieces{QString()};
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            ReadElement(reader, element.AddChild(reader.name().toString().toStdString()),
                        depth + 1);
            pieces << QString();
            break;
        case QXmlStreamReader::EndElement:
            element.Text = JoinPieces(pieces).toStdString();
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

std::unique_ptr<txmlelement> ReadXmlDocument(const std::string& data)
{
    // Texts are single-byte characters whatever the declaration names, so the
    // reader gets decoded text (it then ignores the declared encoding).
    QXmlStreamReader reader(PrepareForReader(data));
    std::unique_ptr<txmlelement> root;
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement) {
            root = std::make_unique<txmlelement>(reader.name().toString().toStdString());
            ReadElement(reader, *root, 0);
        }
    }
    if (reader.hasError())
        ThrowReaderError(reader);
    return root;
}
