// The file dialogs over a station folder, as the export and the note editor
// open them: folders and files listed by their names.
#include "tests/gallery/gallery.h"

#include "core/base/texts.h"
#include "platform/filedialog/filedialog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdio>
#include <iterator>

namespace {

// The gallery's own station folder is a temporary one, whose name and times
// change from run to run. The dialogs list one laid out as a station's
// instead, made beside the program with fixed times, so every run shows the
// same listing.
const QDateTime FolderTime(QDate(2026, 12, 14), QTime(8, 0));

const struct
{
    const char* Name;
    qint64 Size; // -1: a folder
} Entries[] = {{"language", -1},       {"LogFiles", -1},    {"miblib", -1},
               {"resource", -1},       {"dat.mdb", 311296}, {"dat.mdb-shm", 32768},
               {"dat.mdb-wal", 65536}, {"Message.ini", 32}, {"standard.ini", 63488}};

bool SetFolderTime(const QString& path)
{
    const timespec t{FolderTime.toSecsSinceEpoch(), 0};
    const timespec times[2] = {t, t};
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0;
}

bool Matches(const QString& folder)
{
    const QDir dir(folder);
    if (!dir.exists() ||
        dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
                .size() != qsizetype(std::size(Entries)))
        return false;
    for (const auto& e : Entries) {
        const QFileInfo fi(dir.filePath(QString::fromLatin1(e.Name)));
        if (!fi.exists() || fi.isDir() != (e.Size < 0) || (e.Size >= 0 && fi.size() != e.Size) ||
            fi.lastModified().toSecsSinceEpoch() != FolderTime.toSecsSinceEpoch())
            return false;
    }
    return true;
}

bool Make(const QString& folder)
{
    if (!QDir().mkpath(folder))
        return false;
    for (const auto& e : Entries) {
        const QString path = folder + u'/' + QString::fromLatin1(e.Name);
        if (e.Size < 0) {
            if (!QDir().mkpath(path))
                return false;
        } else {
            QFile f(path);
            if (!f.open(QIODevice::WriteOnly) || !f.resize(e.Size))
                return false;
        }
        if (!SetFolderTime(path))
            return false;
    }
    return true;
}

// The folder, made in a working folder of its own and moved into place whole:
// the gallery's tests run side by side, and one may be photographing it.
QString StationFolder()
{
    const QString base = QCoreApplication::applicationDirPath();
    const QString folder = base + QStringLiteral("/filedialog-station");
    if (Matches(folder))
        return folder;
    QTemporaryDir work(base + QStringLiteral("/filedialog-station-XXXXXX"));
    const QString made = work.path() + QStringLiteral("/station");
    if (!work.isValid() || !Make(made)) {
        std::fprintf(stderr, "cannot make %s\n", qPrintable(made));
        return {};
    }
    // One of another layout is moved away; another run may have put its own
    // in place meanwhile.
    if (QFileInfo::exists(folder) && !Matches(folder))
        std::rename(QFile::encodeName(folder).constData(),
                    QFile::encodeName(work.path() + QStringLiteral("/stale")).constData());
    std::rename(QFile::encodeName(made).constData(), QFile::encodeName(folder).constData());
    if (!Matches(folder)) {
        std::fprintf(stderr, "cannot put %s in place\n", qPrintable(folder));
        return {};
    }
    return folder;
}

} // namespace

static GalleryShot shotExportDialog("filedialog-export", [](const GalleryEnv&) {
    const QString folder = StationFolder();
    if (folder.isEmpty())
        return std::unique_ptr<QWidget>();
    std::unique_ptr<QFileDialog> dialog = filedialog::MakeSaveDialog(
        nullptr, GetUserMessage(QStringLiteral("cs_SaveExcel_export"), QStringLiteral("文件导出")),
        folder + u'/',
        GetUserMessage(QStringLiteral("cs_SaveExcel_filter"),
                       QStringLiteral("Microsoft Excel 工作薄(*.xlsx)")));
    return std::unique_ptr<QWidget>(std::move(dialog));
});

static GalleryShot shotOpenDialog("filedialog-open", [](const GalleryEnv&) {
    const QString folder = StationFolder();
    if (folder.isEmpty())
        return std::unique_ptr<QWidget>();
    return std::unique_ptr<QWidget>(
        filedialog::MakeOpenDialog(nullptr, QString(), folder + u'/', QStringLiteral("*")));
});
