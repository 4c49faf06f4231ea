/*
 * Loads an INI file into an ordered list of sections, each a list of lines that keeps the text as
 * read, so a save writes comments, blank lines and key spellings back as they were. Load gets the
 * bytes through heldfile and decodes them as UTF-8 without a BOM, or as GBK when they are not
 * valid UTF-8. Parse then builds the sections, with the lines before any header in section 0.
 * Lookups compare section and key without case, WriteString edits or inserts lines, and ToText
 * rebuilds the text that Save writes through QSaveFile. The free helpers each load a fresh
 * IniFile, and UpdateIniFileItem runs load, change and save under one process-wide mutex.
 */
#include "core/base/inifile.h"

#include "core/base/heldfile.h"
#include "core/base/logfile.h"
#include "core/base/syserror.h"

#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

#include <iconv.h>

#include <mutex>

namespace {

bool Same(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QString DecodeGbk(const QByteArray& bytes)
{
    // The decoder is invalid when Qt has no GBK codec; the C library's iconv is used then.
    QStringDecoder decoder("GBK");
    if (decoder.isValid())
        return decoder.decode(bytes);
    // Without ICU: the C library's converter.
    iconv_t cd = iconv_open("UTF-8", "GBK");
    // When iconv cannot convert either, each byte becomes one character.
    if (cd == iconv_t(-1))
        return QString::fromLatin1(bytes);
    QByteArray in = bytes;
    // A two-byte GBK character becomes at most three UTF-8 bytes, within the four allotted to it.
    QByteArray out(bytes.size() * 2 + 4, '\0');
    char* inPtr = in.data();
    size_t inLeft = size_t(in.size());
    char* outPtr = out.data();
    size_t outLeft = size_t(out.size());
    while (inLeft > 0) {
        if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == size_t(-1)) {
            // A byte that cannot be converted, or an incomplete sequence at the end, is dropped
            // and conversion goes on; any other error stops it, and the text converted so far is
            // kept.
            if (errno == EILSEQ || errno == EINVAL) { // skip a bad byte
                ++inPtr;
                --inLeft;
            } else {
                break;
            }
        }
    }
    iconv_close(cd);
    // outLeft is the unused tail of the buffer.
    out.truncate(out.size() - qsizetype(outLeft));
    return QString::fromUtf8(out);
}

QString Decode(QByteArray bytes, bool* fromGbk)
{
    *fromGbk = false;
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    // A stateless decoder sees the whole buffer at once, so one invalid sequence anywhere sends
    // the whole file to GBK; plain ASCII stays UTF-8.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    *fromGbk = true;
    return DecodeGbk(bytes);
}

// The value as the format reads it: trimmed, one pair of enclosing quotes removed.
QString Unquote(QString value)
{
    value = value.trimmed();
    // Only a matching pair is removed: "'abc'" gives abc, while "'abc\"" and a lone quote stay as
    // they are.
    if (value.size() >= 2 &&
        ((value.front() == QLatin1Char('"') && value.back() == QLatin1Char('"')) ||
         (value.front() == QLatin1Char('\'') && value.back() == QLatin1Char('\''))))
        value = value.mid(1, value.size() - 2);
    return value;
}

bool HasLineBreak(const QString& s)
{
    return s.contains(QLatin1Char('\n')) || s.contains(QLatin1Char('\r'));
}

bool ValidSection(const QString& s)
{
    // A "]" would end the header early when the file is read again.
    return !s.trimmed().isEmpty() && !HasLineBreak(s) && !s.contains(QLatin1Char(']'));
}

bool ValidKey(const QString& k)
{
    // On reading back, "=" would split the key, and a leading "[" or ";" would make the line a
    // header or a comment.
    const QString t = k.trimmed();
    return !t.isEmpty() && !HasLineBreak(t) && !t.contains(QLatin1Char('=')) &&
           !t.startsWith(QLatin1Char('[')) && !t.startsWith(QLatin1Char(';'));
}

} // namespace

bool IniFile::Load(const QString& fileName, QString* error)
{
    // Cleared first, so a failed Load leaves no earlier content behind.
    Sections_.clear();
    FromGbk = false;
    // Judged before it is opened: the name may lead to a file the station
    // holds (closing it would drop the database's locks) or to a FIFO.
    const heldfile::TFileRead read = heldfile::ReadWholeFile(fileName);
    if (!read.Ok) {
        // Parsing empty text still creates the lead-in section, so index 0 exists even after a
        // failure.
        Parse(QString());
        if (read.Missing)
            return true; // a file that is not there reads as empty
        if (error)
            *error = heldfile::ReadFailureLogText(read, fileName);
        return false;
    }
    bool gbk = false;
    Parse(Decode(read.Bytes, &gbk));
    FromGbk = gbk;
    return true;
}

void IniFile::Parse(const QString& text)
{
    Sections_.clear();
    // Index 0 is the lead-in; FindSection never matches it.
    Sections_.push_back(Section{});
    Section* current = &Sections_.front();
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString raw = lines.at(i);
        if (raw.endsWith(QLatin1Char('\r')))
            raw.chop(1);
        // Text ending in a line break splits with a last empty item: "a=1\n" gives ["a=1", ""] and
        // one line, so ToText, which ends every line, writes back the same text.
        if (i == lines.size() - 1 && raw.isEmpty())
            break; // the line end of the last line
        const QString t = raw.trimmed();
        if (t.startsWith(QLatin1Char('['))) {
            const qsizetype close = t.indexOf(QLatin1Char(']'));
            // The name lies between "[" and the first "]", or runs to the end when there is none:
            // "[ Main ] ; x" gives Main.
            const QString name = (close < 0 ? t.mid(1) : t.mid(1, close - 1)).trimmed();
            // A section named twice: its keys join the first one.
            current = FindSection(name);
            if (!current) {
                Sections_.push_back(Section{name, raw, {}});
                current = &Sections_.back();
            }
            continue;
        }
        Line line;
        line.Raw = raw;
        const qsizetype eq = t.indexOf(QLatin1Char('='));
        // A line starting with "=", without "=", or starting with ";" gets no key and is kept only
        // as raw text.
        if (!t.startsWith(QLatin1Char(';')) && eq > 0) {
            line.Key = t.left(eq).trimmed();
            line.Value = Unquote(t.mid(eq + 1));
        }
        current->Lines.push_back(std::move(line));
    }
}

QString IniFile::ToText() const
{
    QString out;
    for (std::size_t s = 0; s < Sections_.size(); ++s) {
        const Section& sec = Sections_[s];
        // The lead-in has no header; a section created by WriteString has no raw header, so one is
        // built from its name.
        if (s > 0)
            out += (sec.Header.isEmpty() ? QLatin1Char('[') + sec.Name + QLatin1Char(']')
                                         : sec.Header) +
                   QLatin1Char('\n');
        for (const Line& line : sec.Lines)
            out += line.Raw + QLatin1Char('\n');
    }
    return out;
}

bool IniFile::Save(const QString& fileName, QString* error) const
{
    const QFileInfo info(fileName);
    // A read-only file stays as it is, even where the folder would allow a rename.
    if (info.exists() &&
        (!info.isWritable() ||
         !(info.permissions() &
           (QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther)))) {
        if (error)
            *error = QStringLiteral("%1 is read-only").arg(fileName);
        return false;
    }
    // The save replaces the file a link leads to: never one the station
    // holds, nor a FIFO or device. Asked again right before the rename.
    const auto refused = [&fileName, error] {
        const heldfile::TRefusal refusal = heldfile::RefusalOf(fileName);
        if (refusal != heldfile::TRefusal::None && error)
            *error = heldfile::RefusalLogText(refusal, fileName);
        return refusal != heldfile::TRefusal::None;
    };
    if (refused())
        return false;
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    const QByteArray bytes = ToText().toUtf8();
    // A short write counts as failure and discards the temporary file.
    const bool written = file.write(bytes) == bytes.size();
    if (written && refused()) {
        // The original file is left untouched.
        file.cancelWriting();
        return false;
    }
    if (!written || !file.commit()) {
        if (error)
            *error = file.errorString();
        file.cancelWriting();
        return false;
    }
    return true;
}

IniFile::Section* IniFile::FindSection(const QString& name)
{
    // The first match wins; Parse and WriteString never create a second section with the same
    // name.
    for (std::size_t i = 1; i < Sections_.size(); ++i)
        if (Same(Sections_[i].Name, name))
            return &Sections_[i];
    return nullptr;
}

const IniFile::Section* IniFile::FindSection(const QString& name) const
{
    // The non-const search changes nothing, so the const overload reuses it.
    return const_cast<IniFile*>(this)->FindSection(name);
}

QString IniFile::ReadString(const QString& section, const QString& key, const QString& def) const
{
    const Section* sec = FindSection(section.trimmed());
    if (!sec)
        return def;
    const QString k = key.trimmed();
    for (const Line& line : sec->Lines)
        if (!line.Key.isEmpty() && Same(line.Key, k))
            return line.Value.left(MaxValueLength);
    return def;
}

bool IniFile::WriteString(const QString& section, const QString& key, const QString& value)
{
    // A line break in the value would split the stored line in two.
    if (!ValidSection(section) || !ValidKey(key) || HasLineBreak(value))
        return false;
    // Sections_ is empty only in an IniFile that was never loaded or parsed; the lead-in keeps
    // index 0 for lines without a section.
    if (Sections_.empty())
        Sections_.push_back(Section{});
    const QString name = section.trimmed();
    const QString k = key.trimmed();
    Section* sec = FindSection(name);
    if (!sec) {
        Sections_.push_back(Section{name, QString(), {}});
        sec = &Sections_.back();
    }
    // Raw keeps the value as given, quotes included, while Value is unquoted to match what a
    // reread would give: the value "x" in quotes is stored as k="x" with Value x.
    const QString raw = k + QLatin1Char('=') + value;
    // Only the first matching line changes; any later duplicates keep their lines.
    for (Line& line : sec->Lines) {
        if (!line.Key.isEmpty() && Same(line.Key, k)) {
            // The key keeps the spelling the file gave it.
            line.Value = Unquote(value);
            line.Raw = line.Key + QLatin1Char('=') + value;
            return true;
        }
    }
    // New keys go after the section's last key, before trailing blank lines.
    auto pos = sec->Lines.end();
    // With lines [a=1, "; c", "", ""], pos steps back over the two blank lines and stops at the
    // comment, so the new key goes after "; c".
    while (pos != sec->Lines.begin() && std::prev(pos)->Key.isEmpty() &&
           std::prev(pos)->Raw.trimmed().isEmpty())
        --pos;
    sec->Lines.insert(pos, Line{k, Unquote(value), raw});
    return true;
}

bool IniFile::SectionExists(const QString& section) const
{
    return FindSection(section.trimmed()) != nullptr;
}

bool IniFile::ValueExists(const QString& section, const QString& key) const
{
    const Section* sec = FindSection(section.trimmed());
    if (!sec)
        return false;
    for (const Line& line : sec->Lines)
        if (!line.Key.isEmpty() && Same(line.Key, key.trimmed()))
            return true;
    return false;
}

QStringList IniFile::Sections() const
{
    QStringList names;
    // The lead-in is left out; names come in file order.
    for (std::size_t i = 1; i < Sections_.size(); ++i)
        names << Sections_[i].Name;
    return names;
}

QStringList IniFile::Keys(const QString& section) const
{
    QStringList keys;
    const Section* sec = FindSection(section.trimmed());
    if (!sec)
        return keys;
    for (const Line& line : sec->Lines)
        if (!line.Key.isEmpty() && std::none_of(keys.begin(), keys.end(), [&](const QString& k) {
                return Same(k, line.Key);
            }))
            keys << line.Key;
    return keys;
}

bool IniFile::DeleteKey(const QString& section, const QString& key)
{
    Section* sec = FindSection(section.trimmed());
    if (!sec)
        return false;
    const auto before = sec->Lines.size();
    // Every line with the key goes, duplicates included; the result is true when at least one did.
    std::erase_if(sec->Lines,
                  [&](const Line& l) { return !l.Key.isEmpty() && Same(l.Key, key.trimmed()); });
    return sec->Lines.size() != before;
}

bool IniFile::EraseSection(const QString& section)
{
    Section* sec = FindSection(section.trimmed());
    if (!sec)
        return false;
    // The pointer is turned into an index; the lead-in can never be erased, since FindSection
    // skips it.
    Sections_.erase(Sections_.begin() + (sec - Sections_.data()));
    return true;
}

bool IniReadBool(const QString& file, const QString& section, const QString& key, bool def)
{
    // Only decimal integers count: "0" is false and "2" is true, while "yes", "true" or a missing
    // key give def.
    const QString value = IniReadString(file, section, key, QString()).trimmed();
    bool ok = false;
    const int n = value.toInt(&ok, 10);
    return ok ? n != 0 : def;
}

int IniReadInteger(const QString& file, const QString& section, const QString& key, int def)
{
    const QString value = IniReadString(file, section, key, QString()).trimmed();
    bool ok = false;
    // Text such as "12abc" fails toInt and gives def.
    const int n = value.toInt(&ok, 10);
    return ok ? n : def;
}

QString IniReadString(const QString& file, const QString& section, const QString& key,
                      const QString& def)
{
    IniFile ini;
    // A missing file loads as empty, so ReadString returns def.
    if (!ini.Load(file))
        return def;
    return ini.ReadString(section, key, def);
}

bool UpdateIniFileItem(const QString& file, const QString& section, const QString& key,
                       const QString& value)
{
    // Read, change and write back as one step: two threads writing keys of
    // the same file (the input-level watch and the operator's switches in
    // Message.ini) would otherwise each write back a copy without the
    // other's change.
    static std::mutex writeLock;
    // The lock covers only callers of this function in this process.
    std::unique_lock lock(writeLock);
    IniFile ini;
    QString error;
    bool ok = ini.Load(file, &error);
    if (ok && !ini.WriteString(section, key, value)) {
        ok = false;
        error = QStringLiteral("cannot store [%1] %2 in an INI file").arg(section, key);
    }
    if (ok)
        ok = ini.Save(file, &error);
    // Released before logging, so other writers do not wait on the log.
    lock.unlock();
    if (!ok)
        WriteLog(QStringLiteral("%1: %2").arg(file, SystemErrorLogText(error)),
                 QStringLiteral("UpdateIniFileItem"));
    return ok;
}
