#include "console/main/languages.h"

#include "core/base/heldfile.h"
#include "core/base/inifile.h"
#include "platform/filedialog/filedialog.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

std::vector<TLanguageItem> ListLanguageFiles(const QString& folder)
{
    std::vector<TLanguageItem> items;
    // Only language files: the folder also holds standard.ini, the reference
    // the language editor compares with, which is no language to choose.
    const QFileInfoList files = QDir(folder).entryInfoList(
        {QStringLiteral("*.lng"), QStringLiteral("*.LNG"), QStringLiteral("*.Lng")},
        QDir::Files | QDir::Hidden, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& file : files) {
        const IniFile ini(file.absoluteFilePath());
        const QString name = file.fileName();
        items.push_back({ini.ReadString(QStringLiteral("Glob"), QStringLiteral("caption"), name),
                         name.left(qMax(0, int(name.size()) - 4))});
    }
    return items;
}

TLanguageCopy CopyLanguageFile(const QString& file, const QString& folder,
                               const std::function<bool()>& overwrite, QString* refusal)
{
    const QFileInfo source(file);
    const QString target = QDir(folder).filePath(source.fileName());
    if (QFileInfo::exists(target)) {
        if (!overwrite())
            return TLanguageCopy::Declined;
        if (QFileInfo(target).canonicalFilePath() == source.canonicalFilePath())
            return TLanguageCopy::Copied;
    }
    // Judged right before each file is opened: opening and closing a file
    // the program holds would drop its locks, writing it would ruin it.
    const auto refused = [refusal](const QString& path) {
        const QString text = filedialog::RefusalFor(path);
        if (refusal != nullptr)
            *refusal = text;
        return !text.isEmpty();
    };
    if (refused(file))
        return TLanguageCopy::Refused;
    // Read without blocking, and only a regular file: a FIFO would hold the
    // window until someone wrote to it, a device would never end.
    const heldfile::TFileRead in = heldfile::ReadWholeFile(file);
    if (in.Refusal != heldfile::TRefusal::None) {
        if (refusal != nullptr)
            *refusal = heldfile::RefusalText(in.Refusal, file);
        return TLanguageCopy::Refused;
    }
    if (!in.Ok || !QDir().mkpath(folder))
        return TLanguageCopy::Failed;
    if (refused(target))
        return TLanguageCopy::Refused;
    if (const auto to = heldfile::RefusalOf(target); to != heldfile::TRefusal::None) {
        if (refusal != nullptr)
            *refusal = heldfile::RefusalText(to, target);
        return TLanguageCopy::Refused;
    }
    // Written whole or not at all, so a failed copy keeps the old file.
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly) || out.write(in.Bytes) < 0)
        return TLanguageCopy::Failed;
    if (refused(target)) {
        out.cancelWriting();
        return TLanguageCopy::Refused;
    }
    if (!out.commit())
        return TLanguageCopy::Failed;
    return TLanguageCopy::Copied;
}
