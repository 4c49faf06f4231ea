#include "oidsmith/modulesearch.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <dirent.h>

#include <algorithm>

namespace {

bool IsNameSeparator(QChar c)
{
    // Blank, line feed, carriage return, backspace; a tab separates words
    // in hand-written headers too.
    return c == QLatin1Char(' ') || c == QLatin1Char('\n') || c == QLatin1Char('\r') ||
           c == QChar(8) || c == QLatin1Char('\t');
}

QString JoinPath(const QString& folder, const QString& name)
{
    if (folder.isEmpty() || folder.endsWith(QLatin1Char('/')))
        return folder + name;
    return folder + QLatin1Char('/') + name;
}

bool IsPlainFile(const QFileInfo& info)
{
    // The tool skipped hidden and system files; a dot file is the hidden one here.
    return info.isFile() && !info.isHidden() && info.isReadable();
}

// The file's text up to its first "DEFINITIONS" and at least three
// characters after it: all a module header needs, without reading whole
// modules while a folder is searched.
QString ReadModuleHeader(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    QString text;
    qsizetype from = 0;
    while (!file.atEnd()) {
        text += QString::fromLatin1(file.read(16384));
        const qsizetype at = text.indexOf(QLatin1String("DEFINITIONS"), from, Qt::CaseInsensitive);
        if (at < 0) {
            from = qMax<qsizetype>(0, text.size() - 10); // the word may span two reads
            continue;
        }
        // Three characters after it decide: a "::=" may be cut by a piece's end.
        if (QStringView(text).mid(at + 11).trimmed().size() >= 3)
            return text;
        from = at;
    }
    return text;
}

} // namespace

bool TextDefinesModule(const QString& text, const QString& moduleName)
{
    const qsizetype at = text.indexOf(QLatin1String("DEFINITIONS"), 0, Qt::CaseInsensitive);
    if (at < 0)
        return false;
    const QString before = text.left(at).trimmed();
    qsizetype start = before.size();
    while (start > 0 && !IsNameSeparator(before.at(start - 1)))
        --start;
    if (before.mid(start).compare(moduleName, Qt::CaseInsensitive) != 0)
        return false;
    return QStringView(text).mid(at + 11).trimmed().startsWith(QLatin1String("::="));
}

// The names in the folder ending in the suffix (any case), in name order:
// what QDir lists for a "*.ext" mask, read straight from the directory (a
// QDir listing costs a large share of a small import).
QStringList NamesWithSuffix(const QString& folder, QStringView suffix)
{
    QStringList names;
    DIR* dir = opendir(QFile::encodeName(folder.isEmpty() ? QStringLiteral(".") : folder));
    if (dir == nullptr)
        return names;
    while (const dirent* entry = readdir(dir)) {
        const QString name = QFile::decodeName(entry->d_name);
        if (name.size() > suffix.size() && name.endsWith(suffix, Qt::CaseInsensitive))
            names.append(name);
    }
    closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

// The file names a mask matches, in name order; plain files are picked by
// the caller.
QStringList NamesMatching(const QString& folder, const QString& wildcard)
{
    // "*.mib" and the like, the masks the module search uses.
    if (wildcard.startsWith(QLatin1String("*.")) && wildcard.indexOf(QLatin1Char('*'), 1) < 0 &&
        wildcard.indexOf(QLatin1Char('?')) < 0 && wildcard.indexOf(QLatin1Char('[')) < 0)
        return NamesWithSuffix(folder, QStringView(wildcard).mid(1));
    // Windows lists a folder in name order and matches masks without case.
    return QDir(folder).entryList({wildcard}, QDir::Files | QDir::Readable, QDir::Name);
}

QString FindModuleFileByMask(const QString& moduleName, const QString& mask,
                             const tmodulesearchevent& onSearch)
{
    const QFileInfo maskInfo(mask);
    const QDir dir(maskInfo.path());
    const QStringList names = NamesMatching(maskInfo.path(), maskInfo.fileName());
    const QString upper = moduleName.toUpper();
    for (const QString& name : names) {
        const QFileInfo info(dir, name);
        if (!IsPlainFile(info))
            continue;
        if (onSearch)
            onSearch(upper, info.fileName());
        if (TextDefinesModule(ReadModuleHeader(info.filePath()), moduleName))
            return JoinPath(maskInfo.path(), info.fileName());
    }
    return QString();
}

QString FindModuleInFolder(const QString& folder, const QString& moduleName,
                           const tmodulesearchevent& onSearch)
{
    QStringList names = {moduleName + QLatin1String(".mib"), moduleName + QLatin1String(".my"),
                         moduleName + QLatin1String("SMI.mib"),
                         moduleName + QLatin1String("SMI.my"),
                         moduleName + QLatin1String("-V1SMI.my")};
    qsizetype dash = moduleName.indexOf(QLatin1String("-MIB"));
    if (dash < 0)
        dash = moduleName.indexOf(QLatin1String("-mib"));
    if (dash >= 0)
        names.append(QString(moduleName).remove(dash, 4) + QLatin1String(".mib"));
    for (const QString& name : names) {
        const QString path = JoinPath(folder, name);
        if (IsPlainFile(QFileInfo(path)))
            return path;
    }
    QString path =
        FindModuleFileByMask(moduleName, JoinPath(folder, QStringLiteral("*.mib")), onSearch);
    if (path.isEmpty())
        path = FindModuleFileByMask(moduleName, JoinPath(folder, QStringLiteral("*.my")), onSearch);
    return path;
}
