/*
 * Finds the station folder and files inside it. GetExePath takes $HALVEX_HOME or else the
 * executable's folder, and adds a trailing slash. ResolvePathNoCase walks a relative path part by
 * part and swaps each name that does not exist as spelt for a case-insensitive match from its
 * folder. StationFile joins the two and is empty when the folder is unknown.
 */
#include "core/base/stationpath.h"

#include "core/base/prompter.h"
#include "core/base/texts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

QString ExecutableFolder()
{
    // applicationDirPath needs a QCoreApplication; before one exists, the /proc/self/exe link
    // gives the executable's path.
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    const QFileInfo self(QStringLiteral("/proc/self/exe"));
    const QString target = self.symLinkTarget();
    return target.isEmpty() ? QString() : QFileInfo(target).absolutePath();
}

} // namespace

QString GetExePath()
{
    QString folder = qEnvironmentVariable("HALVEX_HOME");
    if (folder.isEmpty())
        folder = ExecutableFolder();
    if (folder.isEmpty()) {
        // No text look-up here: the language files live in this very folder.
        PromptBox(QStringLiteral("无法取得程序文件夹"), ProgramTitle, MB_OK);
        return QString();
    }
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

QString ResolvePathNoCase(const QString& folder, const QString& relative)
{
    QString current = folder;
    if (!current.isEmpty() && !current.endsWith(QLatin1Char('/')))
        current += QLatin1Char('/');
    // Empty parts are skipped, so a leading "/" or a "//" in relative still stays below folder.
    const QStringList parts = relative.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    bool searching = true;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        QString name = parts.at(i);
        // The folder is listed only when the name as given is missing, and the first case variant
        // in name order wins. For "Language/zh.lng" under a folder holding "language", the result
        // ends in "language/zh.lng".
        if (searching && !QFileInfo::exists(current + name)) {
            const QStringList entries =
                QDir(current.isEmpty() ? QStringLiteral(".") : current)
                    .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
            auto it = std::find_if(entries.begin(), entries.end(), [&](const QString& e) {
                return e.compare(name, Qt::CaseInsensitive) == 0;
            });
            if (it != entries.end())
                name = *it;
            else
                searching = false; // nothing below a missing folder can exist
        }
        current += name;
        // A trailing slash on relative is kept after its last part.
        if (i + 1 < parts.size() || relative.endsWith(QLatin1Char('/')))
            current += QLatin1Char('/');
    }
    return current;
}

QString StationFile(const QString& relative)
{
    const QString base = GetExePath();
    if (base.isEmpty())
        return QString();
    return ResolvePathNoCase(base, relative);
}
