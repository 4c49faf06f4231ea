#include "oidsmith/modulesearch.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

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

QString FindModuleFileByMask(const QString& moduleName, const QString& mask,
                             const tmodulesearchevent& onSearch)
{
    const QFileInfo maskInfo(mask);
    QDir dir(maskInfo.path());
    // Windows lists a folder in name order and matches masks without case.
    const QFileInfoList files =
        dir.entryInfoList({maskInfo.fileName()}, QDir::Files | QDir::Readable, QDir::Name);
    const QString upper = moduleName.toUpper();
    for (const QFileInfo& info : files) {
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
