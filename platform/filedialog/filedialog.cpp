#include "platform/filedialog/filedialog.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLineEdit>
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
const char* const PrintGuardName = "filedialog.printGuard";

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
            if (widget->isWindow()) {
                GiveNameOnlyIcons(*widget);
                GuardPrintToFile(*widget);
            }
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
    GuardPrintToFile(window);
}

void GuardPrintToFile(QWidget& window)
{
    // Qt's check is a private slot of the dialog, fed by its button box's
    // accepted (the Print button and Enter both end there).
    const char* const check = "_q_checkFields";
    auto* print = qobject_cast<QDialog*>(&window);
    if (print == nullptr || !print->inherits("QPrintDialog") ||
        print->property(PrintGuardName).toBool() ||
        print->metaObject()->indexOfSlot("_q_checkFields()") < 0)
        return;
    auto* buttons = print->findChild<QDialogButtonBox*>(QString(), Qt::FindDirectChildrenOnly);
    if (buttons == nullptr)
        return;
    print->setProperty(PrintGuardName, true);
    QObject::disconnect(buttons, &QDialogButtonBox::accepted, print, nullptr);
    QObject::connect(buttons, &QDialogButtonBox::accepted, print, [print, check] {
        // The name Qt would open: its file box, when printing to a file.
        const auto* name = print->findChild<QLineEdit*>(QStringLiteral("filename"));
        if (name != nullptr && name->isEnabled()) {
            const QString refusal = RefusalFor(name->text());
            if (!refusal.isEmpty()) {
                QMessageBox::warning(print, print->windowTitle(), refusal);
                return;
            }
        }
        QMetaObject::invokeMethod(print, check, Qt::DirectConnection);
    });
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

QString ReachedFile(const QString& path)
{
    if (path.isEmpty())
        return QString();
    QFileInfo current(path);
    // As far as the kernel follows a chain of links (ELOOP after 40).
    QString file;
    for (int hop = 0; hop <= 40; ++hop) {
        // The folder in its own form: another spelling of it (a link, "..")
        // names the same files.
        const QString folder = current.absoluteDir().canonicalPath();
        if (folder.isEmpty() || current.fileName().isEmpty())
            return QString();
        file = QDir(folder).filePath(current.fileName());
        const QByteArray name = QFile::encodeName(file);
        TFileStatus status{};
        if (::lstat(name.constData(), &status) != 0 || !S_ISLNK(status.st_mode))
            return file;
        // A link, maybe to a file not there yet that a write would create.
        char target[PATH_MAX];
        const ssize_t length = ::readlink(name.constData(), target, sizeof target);
        if (length <= 0 || length >= ssize_t(sizeof target))
            return file;
        current = QFileInfo(QDir(folder), QFile::decodeName(QByteArray(target, length)));
    }
    return file;
}

bool HeldByThisProgram(const QString& path)
{
    const QString reached = ReachedFile(path);
    if (reached.isEmpty())
        return false;
    const QByteArray name = QFile::encodeName(reached);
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
    TGuardedDialog(QWidget* parent, const QString& caption, const QString& path,
                   const QString& filter, TWrittenName written)
        : QFileDialog(parent, caption, path, filter), Written(std::move(written))
    {
    }

    void accept() override
    {
        for (const QString& file : selectedFiles()) {
            const QString refusal = RefusalFor(Written ? Written(file) : file);
            if (!refusal.isEmpty()) {
                QMessageBox::warning(this, windowTitle(), refusal);
                return;
            }
        }
        QFileDialog::accept();
    }

private:
    TWrittenName Written;
};

std::unique_ptr<QFileDialog> MakeDialog(QWidget* parent, const QString& caption,
                                        const QString& path, const QString& filter,
                                        QFileDialog::FileMode mode, QFileDialog::AcceptMode accept,
                                        TWrittenName written = {})
{
    auto dialog =
        std::make_unique<TGuardedDialog>(parent, caption, path, filter, std::move(written));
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
                                            const QString& proposed, const QString& filter,
                                            const TWrittenName& written)
{
    auto dialog = MakeDialog(parent, caption, proposed, filter, QFileDialog::AnyFile,
                             QFileDialog::AcceptSave, written);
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
                       const QString& filter, const TWrittenName& written)
{
    return Chosen(*MakeSaveDialog(parent, caption, proposed, filter, written));
}

} // namespace filedialog
