#include "platform/filedialog/filedialog.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QListView>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QScrollBar>
#include <QSplitter>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace filedialog {
namespace {

const char* const GuardName = "filedialog.guard";

using TFileStatus = struct stat;

// Icons and type names from a file's name and its stat data, never from its
// contents. Owned by the window whose listings use it, made after them, so it
// outlives them.
class TNameOnlyIcons final : public QObject, public QFileIconProvider
{
public:
    explicit TNameOnlyIcons(QObject* owner) : QObject(owner) {}

    using QFileIconProvider::icon;
    QIcon icon(const QFileInfo& info) const override
    {
        if (info.isRoot())
            return icon(Drive);
        return icon(info.isDir() ? Folder : File);
    }

    QString type(const QFileInfo& info) const override
    {
        if (info.isRoot())
            return QCoreApplication::translate("QAbstractFileIconProvider", "Drive");
        if (info.isDir())
            return QCoreApplication::translate("QAbstractFileIconProvider", "Folder");
        const QMimeType mime =
            QMimeDatabase().mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
        return mime.comment().isEmpty() ? mime.name() : mime.comment();
    }
};

bool ListsByNames(const QFileSystemModel& model)
{
    return dynamic_cast<const TNameOnlyIcons*>(model.iconProvider()) != nullptr;
}

void GiveNameOnlyIcons(QWidget& window)
{
    for (QFileSystemModel* model : window.findChildren<QFileSystemModel*>()) {
        if (ListsByNames(*model))
            continue;
        auto* icons = new TNameOnlyIcons(&window);
        // The dialog's own setter also redraws its side bar with them.
        if (auto* dialog = qobject_cast<QFileDialog*>(model->parent()))
            dialog->setIconProvider(icons);
        else
            model->setIconProvider(icons);
    }
}

// A listing's types are asked for on the window's thread when the listing
// thread's results arrive, which is after the window is polished and shown:
// giving the provider then is in time.
class TListingGuard final : public QObject
{
public:
    explicit TListingGuard(QObject* app) : QObject(app) { setObjectName(GuardName); }

    std::function<QString()> HeldText;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if ((event->type() == QEvent::Polish || event->type() == QEvent::Show) &&
            watched->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(watched);
            if (widget->isWindow())
                GiveNameOnlyIcons(*widget);
        }
        return false;
    }
};

} // namespace

void ListByNames(QFileDialog& dialog)
{
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    GiveNameOnlyIcons(dialog);
    // Qt's side bar opens narrower than its places' names ("Computer"), and
    // its size grip sits on the buttons' corner.
    dialog.setSizeGripEnabled(false);
    auto* splitter = dialog.findChild<QSplitter*>(QStringLiteral("splitter"));
    auto* places = dialog.findChild<QListView*>(QStringLiteral("sidebar"));
    if (splitter && places && splitter->count() == 2) {
        places->ensurePolished();
        const int need = places->sizeHintForColumn(0) + 2 * places->frameWidth() +
                         places->verticalScrollBar()->sizeHint().width();
        const QList<int> sizes = splitter->sizes();
        if (sizes.value(0) < need)
            splitter->setSizes({need, std::max(sizes.value(1), 300)});
    }
}

void ListByNamesWithin(QWidget& window)
{
    GuardFileListings();
    GiveNameOnlyIcons(window);
}

void GuardFileListings(std::function<QString()> heldText)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr)
        return;
    auto* guard = app->findChild<TListingGuard*>(GuardName, Qt::FindDirectChildrenOnly);
    if (guard == nullptr) {
        QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
        guard = new TListingGuard(app);
        app->installEventFilter(guard);
    }
    if (heldText && !guard->HeldText)
        guard->HeldText = std::move(heldText);
}

bool HeldByThisProgram(const QString& path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo chosen(path);
    // The folder in its own form: another spelling of it (a link, "..")
    // names the same files.
    const QString folder = chosen.absoluteDir().canonicalPath();
    if (folder.isEmpty() || chosen.fileName().isEmpty())
        return false;
    const QByteArray name = QFile::encodeName(QDir(folder).filePath(chosen.fileName()));
    TFileStatus file{};
    const bool exists = ::stat(name.constData(), &file) == 0;
    DIR* descriptors = ::opendir("/proc/self/fd");
    if (descriptors == nullptr)
        return false;
    bool held = false;
    while (!held) {
        const dirent* entry = ::readdir(descriptors);
        if (entry == nullptr)
            break;
        char* end = nullptr;
        const long fd = std::strtol(entry->d_name, &end, 10);
        TFileStatus open{};
        if (end == entry->d_name || *end != '\0' || fd == ::dirfd(descriptors) ||
            ::fstat(int(fd), &open) != 0 || !S_ISREG(open.st_mode))
            continue;
        if (exists && open.st_dev == file.st_dev && open.st_ino == file.st_ino) {
            held = true;
            break;
        }
        // The engine's companions by name: a rollback journal comes and goes.
        char target[PATH_MAX];
        const QByteArray link = "/proc/self/fd/" + QByteArray(entry->d_name);
        const ssize_t length = ::readlink(link.constData(), target, sizeof target);
        if (length <= 0 || length >= ssize_t(sizeof target))
            continue;
        const QByteArray heldPath(target, length);
        for (const char* suffix : {"-wal", "-shm", "-journal"})
            held = held || name == heldPath + suffix;
    }
    ::closedir(descriptors);
    return held;
}

QString RefusalFor(const QString& path)
{
    if (!HeldByThisProgram(path))
        return QString();
    const QCoreApplication* app = QCoreApplication::instance();
    const auto* guard =
        app ? app->findChild<TListingGuard*>(GuardName, Qt::FindDirectChildrenOnly) : nullptr;
    if (guard && guard->HeldText)
        return guard->HeldText();
    return QStringLiteral("This file is in use by the program and cannot be chosen. "
                          "Please choose another file.");
}

namespace {

// Keeps the dialog open, with a word why, when the file chosen is one the
// program holds (see HeldByThisProgram).
class TGuardedDialog final : public QFileDialog
{
public:
    using QFileDialog::QFileDialog;

    void accept() override
    {
        for (const QString& file : selectedFiles()) {
            const QString refusal = RefusalFor(file);
            if (!refusal.isEmpty()) {
                QMessageBox::warning(this, windowTitle(), refusal);
                return;
            }
        }
        QFileDialog::accept();
    }
};

std::unique_ptr<QFileDialog> MakeDialog(QWidget* parent, const QString& caption,
                                        const QString& path, const QString& filter,
                                        QFileDialog::FileMode mode, QFileDialog::AcceptMode accept)
{
    auto dialog = std::make_unique<TGuardedDialog>(parent, caption, path, filter);
    ListByNames(*dialog);
    dialog->setFileMode(mode);
    dialog->setAcceptMode(accept);
    return dialog;
}

} // namespace

std::unique_ptr<QFileDialog> MakeOpenDialog(QWidget* parent, const QString& caption,
                                            const QString& folder, const QString& filter)
{
    return MakeDialog(parent, caption, folder, filter, QFileDialog::ExistingFile,
                      QFileDialog::AcceptOpen);
}

std::unique_ptr<QFileDialog> MakeSaveDialog(QWidget* parent, const QString& caption,
                                            const QString& proposed, const QString& filter)
{
    auto dialog = MakeDialog(parent, caption, proposed, filter, QFileDialog::AnyFile,
                             QFileDialog::AcceptSave);
    dialog->setOption(QFileDialog::DontConfirmOverwrite);
    return dialog;
}

namespace {

QString Chosen(QFileDialog& dialog)
{
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    return dialog.selectedFiles().value(0);
}

} // namespace

QString ChooseOpenFile(QWidget* parent, const QString& caption, const QString& folder,
                       const QString& filter)
{
    return Chosen(*MakeOpenDialog(parent, caption, folder, filter));
}

QString ChooseSaveFile(QWidget* parent, const QString& caption, const QString& proposed,
                       const QString& filter)
{
    return Chosen(*MakeSaveDialog(parent, caption, proposed, filter));
}

} // namespace filedialog
