#include "oidsmith/mibfile.h"

#include "oidsmith/modulecache.h"

#include <QFile>
#include <QSet>

#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

eparseexception::eparseexception(const QString& message, const QString& fileName,
                                 qsizetype position)
    : std::runtime_error(message.toStdString()), FMessage(message), FFileName(fileName),
      FPosition(position)
{
}

namespace {

// The part of a "name=value" line before its first "=" (the whole line
// without one), viewed in place: entries are asked for clauses many times.
QStringView NamePart(QStringView line)
{
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    return eq < 0 ? line : line.left(eq);
}

bool HasName(QStringView line, QStringView name)
{
    return line.startsWith(name) && NamePart(line) == name;
}

QString ValuePart(const QString& line)
{
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    return eq < 0 ? QString() : line.mid(eq + 1);
}

} // namespace

int tasntype::IndexOfMember(const QString& name) const
{
    for (int i = 0; i < Members.size(); ++i)
        if (HasName(Members[i], name))
            return i;
    return -1;
}

QString tasntype::MemberName(int index) const
{
    return index >= 0 && index < Members.size() ? NamePart(Members[index]).toString() : QString();
}

QString tasntype::MemberType(int index) const
{
    return index >= 0 && index < Members.size() ? ValuePart(Members[index]) : QString();
}

QString tmibentry::Clause(const QString& name) const
{
    for (const QString& line : Clauses)
        if (HasName(line, name))
            return ValuePart(line);
    return {};
}

bool tmibentry::HasClause(const QString& name) const
{
    for (const QString& line : Clauses)
        if (HasName(line, name))
            return true;
    return false;
}

tmibfile::tmibfile() = default;
tmibfile::~tmibfile() = default;

void tmibfile::LoadFromFile(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("Cannot open file \"%1\". %2")
                                     .arg(fileName, file.errorString())
                                     .toStdString());
    QByteArray bytes = file.readAll();
    // Modules saved by Windows editors may start with a UTF-8 byte-order
    // mark, which is no part of the module.
    qsizetype from = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    // MIB files are single-byte text: every byte becomes one character
    // (Latin-1), and every line (ended by CR LF, LF or a lone CR) ends in
    // CR LF. Line ends are found with memchr and the lines widened whole.
    const qsizetype n = bytes.size();
    const char* const in = bytes.constData();
    const auto find = [in, n](qsizetype at, char c) {
        const void* hit = std::memchr(in + at, c, size_t(n - at));
        return hit == nullptr ? n : static_cast<const char*>(hit) - in;
    };
    // Each CR or LF byte becomes at most two characters, every other byte
    // one: the buffer is sized to that, not to twice the file. The text of
    // the module read before lends its buffer: its pages are already in
    // memory, and a first touch of fresh pages costs more than the copy.
    qsizetype lineEnds = 0;
    for (qsizetype i = find(from, '\n'); i < n; i = find(i + 1, '\n'))
        ++lineEnds;
    for (qsizetype i = find(from, '\r'); i < n; i = find(i + 1, '\r'))
        ++lineEnds;
    const qsizetype most = n - from + lineEnds + 2;
    QString out;
    if (!ModuleText.isDetached() || ModuleText.capacity() < most)
        out = QString(most, Qt::Uninitialized);
    else {
        out.swap(ModuleText);
        out.resize(most);
    }
    char16_t* const begin = reinterpret_cast<char16_t*>(out.data());
    char16_t* put = begin;
    qsizetype nextLf = -1;
    qsizetype nextCr = -1;
    qsizetype i = from;
    while (i < n) {
        if (nextLf < i)
            nextLf = find(i, '\n');
        if (nextCr < i)
            nextCr = find(i, '\r');
        const qsizetype end = std::min(nextLf, nextCr);
#ifdef __SSE2__
        // Sixteen bytes at a time: every character of every module passes here.
        const __m128i zero = _mm_setzero_si128();
        for (; i + 16 <= end; i += 16, put += 16) {
            const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(put), _mm_unpacklo_epi8(chunk, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(put + 8), _mm_unpackhi_epi8(chunk, zero));
        }
#endif
        for (; i < end; ++i)
            *put++ = char16_t(uchar(in[i]));
        *put++ = u'\r'; // the last line gets a line end too
        *put++ = u'\n';
        i = end + 1;
        if (end < n && in[end] == '\r' && i < n && in[i] == '\n')
            ++i;
    }
    out.truncate(put - begin);
    bytes.clear();
    SetText(std::move(out), fileName);
}

void tmibfile::LoadFromText(const QString& text, const QString& fileName)
{
    // Every line ends in CR LF whatever the file used, the last one included.
    QString out;
    out.reserve(text.size() + text.size() / 16 + 2);
    qsizetype lineStart = 0;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = text[i];
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            out += QStringView(text).mid(lineStart, i - lineStart);
            out += QLatin1String("\r\n");
            if (c == QLatin1Char('\r') && i + 1 < n && text[i + 1] == QLatin1Char('\n'))
                ++i;
            ++i;
            lineStart = i;
        } else {
            ++i;
        }
    }
    if (lineStart < n) {
        out += QStringView(text).mid(lineStart);
        out += QLatin1String("\r\n");
    }
    SetText(std::move(out), fileName);
}

void tmibfile::SetText(QString&& text, const QString& fileName)
{
    ModuleText = std::move(text);
    Position = 1;
    FileName = fileName;
    // A module that failed half-way may have left the parser's modes set.
    NameExpected = false;
    InSequenceBody = false;
    InIndexList = false;
}

void tmibfile::RaiseError(const QString& message) const
{
    throw eparseexception(message, FileName, Position);
}

tasntype* tmibfile::TypeAt(int index) const
{
    return index >= 0 && index < TypeCount() ? FTypes[size_t(index)].get() : nullptr;
}

tmibentry* tmibfile::EntryAt(int index) const
{
    return index >= 0 && index < EntryCount() ? FEntries[size_t(index)].get() : nullptr;
}

int tmibfile::IndexOfType(const QString& name) const
{
    if (const auto it = FTypeExactIndex.constFind(name); it != FTypeExactIndex.cend())
        return it.value();
    return FTypeIndex.value(tnocasekey{name}, -1);
}

int tmibfile::IndexOfEntry(const QString& name) const
{
    if (const auto it = FEntryExactIndex.constFind(name); it != FEntryExactIndex.cend())
        return it.value();
    return FEntryIndex.value(tnocasekey{name}, -1);
}

tmibentry* tmibfile::FindEntry(const QString& name) const
{
    return EntryAt(FEntryExactIndex.value(name, -1));
}

QString tmibfile::ResolveSyntax(const tmibentry& entry) const
{
    QString value = entry.Clause(QStringLiteral("SYNTAX"));
    QSet<int> seen;
    while (!value.isEmpty() && !value.startsWith(QLatin1Char('@'))) {
        const int index = IndexOfType(value);
        if (index < 0)
            break;
        if (seen.contains(index))
            break; // a cycle of type names: stop at the name met again
        seen.insert(index);
        value = FTypes[size_t(index)]->BaseType;
    }
    return value;
}

void tmibfile::Log(const QString& text)
{
    if (OnLog)
        OnLog(*this, text);
}

void tmibfile::AddType(std::unique_ptr<tasntype> type)
{
    // Look-ups find the first definition of a name.
    if (const tnocasekey key{type->TypeName}; !FTypeIndex.contains(key))
        FTypeIndex.insert(key, TypeCount());
    if (!FTypeExactIndex.contains(type->TypeName))
        FTypeExactIndex.insert(type->TypeName, TypeCount());
    FTypes.push_back(std::move(type));
}

void tmibfile::AddEntry(std::unique_ptr<tmibentry> entry)
{
    if (const tnocasekey key{entry->EntryName}; !FEntryIndex.contains(key))
        FEntryIndex.insert(key, EntryCount());
    if (!FEntryExactIndex.contains(entry->EntryName))
        FEntryExactIndex.insert(entry->EntryName, EntryCount());
    FEntries.push_back(std::move(entry));
}

tparsedmodule tmibfile::ModuleSince(int firstType, int firstEntry, qsizetype firstImport) const
{
    tparsedmodule module;
    module.moduleName = ModuleName;
    module.imports = Imports.mid(firstImport);
    module.importPositions = ImportPositions.mid(firstImport);
    module.importFiles = ImportFiles.mid(firstImport);
    module.types.reserve(size_t(std::max(0, TypeCount() - firstType)));
    for (int i = firstType; i < TypeCount(); ++i)
        module.types.push_back(*FTypes[size_t(i)]);
    module.entries.reserve(size_t(std::max(0, EntryCount() - firstEntry)));
    for (int i = firstEntry; i < EntryCount(); ++i)
        module.entries.push_back(*FEntries[size_t(i)]);
    return module;
}

void tmibfile::AppendModule(const tparsedmodule& module, const QString& fileName)
{
    ModuleText.truncate(0); // keeps the buffer for the next module read
    Position = 1;
    FileName = fileName;
    ModuleName = module.moduleName;
    Imports += module.imports;
    ImportPositions += module.importPositions;
    ImportFiles += module.importFiles;
    // The indexes grow once rather than rehashing as the names come in.
    const qsizetype types = TypeCount() + qsizetype(module.types.size());
    const qsizetype entries = EntryCount() + qsizetype(module.entries.size());
    FTypeIndex.reserve(types);
    FTypeExactIndex.reserve(types);
    FEntryIndex.reserve(entries);
    FEntryExactIndex.reserve(entries);
    for (const tasntype& type : module.types)
        AddType(std::make_unique<tasntype>(type));
    for (const tmibentry& entry : module.entries) {
        auto copy = std::make_unique<tmibentry>(entry);
        copy->FromImport = FromImport;
        AddEntry(std::move(copy));
    }
}
