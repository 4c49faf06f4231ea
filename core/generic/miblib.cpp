/*
 * Maps model names that the operator picks or types to OID library files in the station's miblib
 * folder, and checks paths against that folder. A model name must pass IsPlainFileName before it
 * is joined to the folder. IsMibLibraryPath compares canonical parent folders, so neither a typed
 * name nor a picked path reaches a file outside the folder. MibLibraryModels lists the folder's
 * readable .oidlib files for the operator to pick from.
 */
#include "core/generic/miblib.h"

#include "core/base/stationpath.h"
#include "core/base/texts.h"

#include <QDir>
#include <QFileInfo>

namespace {

QString BadNameText(const QString& name)
{
    return GetUserMessage(QStringLiteral("toidlist_BAD_FILE_NAME"),
                          QStringLiteral("OID库文件名“%s”无效"), {name});
}

// Rejects any name that would leave the folder or name the folder itself: an empty name, "." or
// "..", any slash or backslash, and any character below 32. For example "a/b" and "x<tab>y" are
// refused, while "Switch 24" passes.
bool IsPlainFileName(const QString& name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (const QChar c : name)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 32)
            return false;
    return true;
}

} // namespace

QString MibLibraryFolder()
{
    const QString folder = StationFile(QStringLiteral("miblib"));
    // An empty StationFile result means there is no folder; no slash is added then, so callers get
    // an empty string rather than "/".
    return folder.isEmpty() ? QString() : folder + QLatin1Char('/');
}

QString MibLibraryFile(const QString& model, QString* error)
{
    // The name is trimmed before the check, so " core " and "core" name the same file.
    const QString name = model.trimmed();
    if (!IsPlainFileName(name)) {
        if (error)
            *error = BadNameText(name);
        return QString();
    }
    // Found without case, like the listing that offered the model.
    return StationFile(QStringLiteral("miblib/") + name + OidLibSuffix);
}

bool IsMibLibraryPath(const QString& path, QString* error)
{
    const QFileInfo file(path);
    const QString name = file.fileName();
    // The name must be longer than the suffix, so a bare ".oidlib" is refused, and the part before
    // the suffix must itself be a plain name.
    const bool named = name.size() > OidLibSuffix.size() &&
                       name.endsWith(OidLibSuffix, Qt::CaseInsensitive) &&
                       IsPlainFileName(name.chopped(OidLibSuffix.size()).trimmed());
    // Canonical paths resolve links and ".." segments before the comparison. canonicalFilePath is
    // empty for a path that does not exist, so a missing folder never matches.
    const QString folder = QFileInfo(MibLibraryFolder()).canonicalFilePath();
    const QString parent = QFileInfo(file.absolutePath()).canonicalFilePath();
    if (named && !folder.isEmpty() && parent == folder)
        return true;
    if (error) {
        // A well-formed name with no folder is reported as a missing file; any other mismatch
        // reports the whole path as a bad name.
        if (named && folder.isEmpty())
            *error = GetUserMessage(QStringLiteral("toidlist_FILE_NOT_FOUND"),
                                    QStringLiteral("OID库文件%s不存在"), {path});
        else
            *error = BadNameText(path);
    }
    return false;
}

QStringList MibLibraryModels()
{
    const QDir dir(MibLibraryFolder());
    if (!dir.exists())
        return {};
    QStringList models;
    // The pattern matches the suffix in any case because QDir::CaseSensitive is not given.
    // Chopping by the suffix's length works for every spelling, since the spellings differ only in
    // case.
    const QStringList files =
        dir.entryList({QStringLiteral("*.oidlib")}, QDir::Files | QDir::Readable, QDir::Name);
    for (const QString& f : files)
        models.append(f.chopped(OidLibSuffix.size()));
    return models;
}
