#include "oidsmith/namerules.h"

#include <QFile>

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

namespace {

bool IsAsciiLower(QChar c)
{
    return c >= QLatin1Char('a') && c <= QLatin1Char('z');
}

bool IsAsciiUpper(QChar c)
{
    return c >= QLatin1Char('A') && c <= QLatin1Char('Z');
}

bool IsWordBreak(QChar c)
{
    // Every character of every description passes here: a table, not a search.
    static const auto breaks = [] {
        std::array<bool, 128> table{};
        for (int i = 0; i <= 32; ++i)
            table[size_t(i)] = true;
        for (const char b : std::string_view("!\"()*+,-./:;<=>?[\\]^{|}"))
            table[size_t(b)] = true;
        return table;
    }();
    const ushort u = c.unicode();
    return u < 128 && breaks[u];
}

// Puts a blank before and after every occurrence of the word, searching on
// after each word found; false when it does not occur.
bool SpaceOutWord(QString& text, QStringView word)
{
    qsizetype at = text.indexOf(word, 0, Qt::CaseSensitive);
    if (at < 0)
        return false;
    while (at >= 0) {
        text.insert(at + word.size(), QLatin1Char(' '));
        text.insert(at, QLatin1Char(' '));
        at = text.indexOf(word, at + word.size() + 2, Qt::CaseSensitive);
    }
    return true;
}

// toLower().simplified() in one pass for the usual ASCII name.
QString LowerSimplified(const QString& text)
{
    QString out(text.size(), Qt::Uninitialized);
    char16_t* const begin = reinterpret_cast<char16_t*>(out.data());
    char16_t* put = begin;
    bool blank = false;
    for (const QChar c : text) {
        char16_t u = c.unicode();
        if (u >= 128)
            return text.toLower().simplified();
        if (u == ' ' || (u >= 9 && u <= 13)) {
            blank = put != begin;
            continue;
        }
        if (blank) {
            *put++ = u' ';
            blank = false;
        }
        if (u >= 'A' && u <= 'Z')
            u = char16_t(u + ('a' - 'A'));
        *put++ = u;
    }
    out.truncate(put - begin);
    return out;
}

// A blank between a small letter and a capital followed by a small letter,
// in one pass: a blank put in never makes or breaks another such place.
void SplitCamelCase(QString& text)
{
    const qsizetype n = text.size();
    qsizetype places = 0;
    for (qsizetype i = 0; i + 2 < n; ++i)
        places += IsAsciiLower(text.at(i)) && IsAsciiUpper(text.at(i + 1)) &&
                  IsAsciiLower(text.at(i + 2));
    if (places == 0)
        return;
    QString out(n + places, Qt::Uninitialized);
    QChar* put = out.data();
    for (qsizetype i = 0; i < n; ++i) {
        *put++ = text.at(i);
        if (i + 2 < n && IsAsciiLower(text.at(i)) && IsAsciiUpper(text.at(i + 1)) &&
            IsAsciiLower(text.at(i + 2)))
            *put++ = QLatin1Char(' ');
    }
    text = out;
}

// Equal without regard to case, for two texts of one length: ASCII compared
// in place, anything else by Qt's case folding.
bool EqualNoCase(QStringView a, QStringView b)
{
    for (qsizetype i = 0; i < a.size(); ++i) {
        const char16_t ca = a[i].unicode();
        const char16_t cb = b[i].unicode();
        if (ca == cb)
            continue;
        if (ca >= 128 || cb >= 128)
            return a.compare(b, Qt::CaseInsensitive) == 0;
        const char16_t fold = ca | 0x20;
        if (fold != (cb | 0x20) || fold < u'a' || fold > u'z')
            return false;
    }
    return true;
}

// First occurrence of the name as a whole word (between blanks or at either
// end), without regard to case; -1 when there is none.
qsizetype FindWholeWord(const QString& text, const QString& name)
{
    if (name.isEmpty())
        return -1;
    if (!name.contains(QLatin1Char(' '))) {
        // A name of one word: compare the blank-separated words in place
        // (a search without case folds every character of the text).
        const QChar* const chars = text.constData();
        const qsizetype n = text.size();
        qsizetype start = 0;
        while (start <= n) {
            qsizetype end = start;
            while (end < n && chars[end] != QLatin1Char(' '))
                ++end;
            if (end - start == name.size() &&
                EqualNoCase(QStringView(chars + start, end - start), name))
                return start;
            start = end + 1;
        }
        return -1;
    }
    qsizetype at = text.indexOf(name, 0, Qt::CaseInsensitive);
    while (at >= 0) {
        const qsizetype end = at + name.size();
        const bool startOk = at == 0 || text.at(at - 1) == QLatin1Char(' ');
        const bool endOk = end == text.size() || text.at(end) == QLatin1Char(' ');
        if (startOk && endOk)
            return at;
        at = text.indexOf(name, at + 1, Qt::CaseInsensitive);
    }
    return -1;
}

} // namespace

void timportnames::LoadReplaceList(const QString& fileName)
{
    ReplaceList.clear();
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // A line without a name is no rule: it would match nothing sensible.
        if (eq <= 0)
            continue;
        ReplaceList.append({line.left(eq).trimmed(), line.mid(eq + 1).trimmed()});
    }
}

void timportnames::CollectCapitalWords(const QString& text)
{
    DescriptionWords.clear();
    // Words are views into the text until the few kept ones are copied.
    std::vector<QStringView> words;
    qsizetype start = 0;
    int capitals = 0;
    const qsizetype n = text.size();
    const QChar* const chars = text.constData();
    for (qsizetype i = 0; i <= n; ++i) {
        if (i < n && !IsWordBreak(chars[i])) {
            capitals += IsAsciiUpper(chars[i]) ? 1 : 0;
            continue;
        }
        if (capitals >= 2)
            words.push_back(QStringView(chars + start, i - start));
        capitals = 0;
        start = i + 1;
    }
    std::stable_sort(words.begin(), words.end(), [](QStringView a, QStringView b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    QStringView last;
    for (const QStringView word : words) {
        if (DescriptionWords.isEmpty() || last.compare(word, Qt::CaseInsensitive) != 0) {
            DescriptionWords.append(word.toString());
            last = word;
        }
    }
}

QString timportnames::MakeReadableName(const QString& text, bool useWords) const
{
    QString result = text;
    if (useWords) {
        for (const QString& word : DescriptionWords) {
            if (word.size() > result.size() + 1)
                continue; // neither the word nor the word without its "s" fits
            if (!SpaceOutWord(result, word) && word.endsWith(QLatin1Char('s')))
                SpaceOutWord(result, QStringView(word).chopped(1));
        }
    }
    SplitCamelCase(result);
    if (result.size() > 4 && result.at(1) == QLatin1Char(' ') && IsAsciiLower(result.at(0)))
        result.remove(0, 2);
    for (const auto& [name, value] : ReplaceList) {
        const qsizetype at = FindWholeWord(result, name);
        if (at >= 0)
            result.replace(at, name.size(), value);
    }
    // The blanks put around description words may double up or stand at
    // the ends; a display name keeps single blanks between its words.
    return LowerSimplified(result);
}

QString CutDescription(const QString& description)
{
    if (description.size() <= 4096)
        return description;
    return description.left(3800) +
           QStringLiteral(" ###### This description is too long, entry was truncated. Please "
                          "refer to the MIB file for more information!");
}

const QList<tunitword>& UnitWords()
{
    static const QList<tunitword> words = {
        {QStringLiteral("MBytes"), sutBytes, QStringLiteral("bytes"), true,
         QStringLiteral("1048576"), true},
        {QStringLiteral("Megabytes"), sutBytes, QStringLiteral("bytes"), true,
         QStringLiteral("1048576"), true},
        {QStringLiteral("KBytes"), sutBytes, QStringLiteral("bytes"), true, QStringLiteral("1024"),
         true},
        {QStringLiteral("Kilobytes"), sutBytes, QStringLiteral("bytes"), true,
         QStringLiteral("1024"), true},
        {QStringLiteral("Bytes"), sutBytes, QStringLiteral("bytes"), true, QStringLiteral("1"),
         false},
        {QStringLiteral("Length"), sutCustom, QStringLiteral("length"), true, QStringLiteral("1"),
         false},
        {QStringLiteral("SecPer"), sutCustom, QStringLiteral("seconds"), false, QStringLiteral("1"),
         false},
        {QStringLiteral("Percent"), sutPercent, QStringLiteral("%"), true, QStringLiteral("1"),
         false},
        {QStringLiteral("KBPerSec"), sutCustom, QStringLiteral("kbytes/sec"), false,
         QStringLiteral("1"), false},
    };
    return words;
}

tunitchoice ChooseUnit(const QString& objectName)
{
    tunitchoice choice;
    choice.caption = objectName;
    const tunitword* found = nullptr;
    for (const tunitword& row : UnitWords()) {
        const qsizetype at = objectName.indexOf(row.word, 0, Qt::CaseSensitive);
        if (at >= 0) {
            found = &row;
            choice.caption.remove(at, row.word.size());
            break;
        }
    }
    const bool perSecond = (found == nullptr || found->perSecond) &&
                           choice.caption.contains(QLatin1String("PerSec"), Qt::CaseSensitive);
    if (found == nullptr) {
        choice.unittype = sutCustom;
        choice.units = QStringLiteral("#");
    } else {
        choice.unittype = found->unittype;
        choice.units = found->units;
        choice.scale = found->scale;
        choice.multiply = found->multiply;
        if (perSecond && found->unittype == sutBytes)
            choice.unittype = sutCustom;
    }
    if (perSecond)
        choice.units += QStringLiteral("/second");
    return choice;
}
