#include "platform/filedialog/filedialog.h"

#include "core/base/heldfile.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QPrintDialog>
#include <QScrollBar>
#include <QSplitter>
#include <QTimer>

#include <algorithm>

namespace filedialog {
namespace {

const char* const GuardName = "filedialog.guard";
const char* const PrintGuardName = "filedialog.printGuard";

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
    TUnguardedPrint UnguardedPrint;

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

namespace {

const TListingGuard* InstalledGuard()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return app ? app->findChild<TListingGuard*>(GuardName, Qt::FindDirectChildrenOnly) : nullptr;
}

// Tells the program once for this dialog what the guard lacks; the text of
// the box that refuses printing to a file.
QString UnguardedText(QDialog& print, const QString& missing)
{
    const char* const told = "filedialog.printUnguardedTold";
    const TListingGuard* guard = InstalledGuard();
    const bool first = !print.property(told).toBool();
    print.setProperty(told, true);
    if (guard && guard->UnguardedPrint)
        return guard->UnguardedPrint(first ? missing : QString());
    if (first)
        qWarning("printing to a file refused: %s", qUtf8Printable(missing));
    return QStringLiteral("Printing to a file is not available: the check that keeps the "
                          "program's own files from being overwritten could not be set up.");
}

// Printing to a file turned off where the guard cannot stand in front of
// Qt's check of the file.
void TurnOffFileOutput(QDialog& print)
{
    if (auto* dialog = qobject_cast<QPrintDialog*>(&print))
        dialog->setOption(QAbstractPrintDialog::PrintToFile, false);
}

} // namespace

void GuardPrintToFile(QWidget& window, const TPrintDialogParts& parts)
{
    auto* print = qobject_cast<QDialog*>(&window);
    if (print == nullptr || !print->inherits("QPrintDialog") ||
        print->property(PrintGuardName).toBool())
        return;
    print->setProperty(PrintGuardName, true);
    // Qt's check is a private slot of the dialog, fed by its button box's
    // accepted (the Print button and Enter both end there).
    const bool canCheck = print->metaObject()->indexOfSlot(parts.Check) >= 0;
    auto* buttons = print->findChild<QDialogButtonBox*>(QString(), Qt::FindDirectChildrenOnly);
    if (buttons == nullptr) {
        // No press can be seen: file output goes, and the operator is told
        // once the dialog is up.
        TurnOffFileOutput(*print);
        const QString text =
            UnguardedText(*print, QStringLiteral("Qt's print dialog has no button box"));
        QTimer::singleShot(
            0, print, [print, text] { QMessageBox::warning(print, print->windowTitle(), text); });
        return;
    }
    const QString lacks =
        QStringLiteral("Qt's print dialog has no %1 %2")
            .arg(canCheck ? QStringLiteral("file-name box") : QStringLiteral("check slot"),
                 QLatin1String(canCheck ? parts.FileBox : parts.Check));
    if (!canCheck) {
        TurnOffFileOutput(*print);
        UnguardedText(*print, lacks);
    }
    QObject::disconnect(buttons, &QDialogButtonBox::accepted, print, nullptr);
    const QByteArray check = QByteArray(parts.Check).chopped(2); // without "()"
    const QString fileBox = QString::fromLatin1(parts.FileBox);
    QObject::connect(
        buttons, &QDialogButtonBox::accepted, print, [print, canCheck, check, fileBox, lacks] {
            // The name Qt would open: its file box, when printing to a file.
            const auto* name = print->findChild<QLineEdit*>(fileBox);
            const bool toFile = name == nullptr || name->isEnabled();
            QString refusal;
            if (toFile && (name == nullptr || !canCheck))
                refusal = UnguardedText(*print, lacks);
            else if (toFile)
                refusal = RefusalFor(name->text());
            if (!refusal.isEmpty()) {
                QMessageBox::warning(print, print->windowTitle(), refusal);
                return;
            }
            if (canCheck)
                QMetaObject::invokeMethod(print, check.constData(), Qt::DirectConnection);
            else
                print->accept(); // what Qt's check ends in; no file is opened
        });
}

void GuardFileListings(std::function<QString()> heldText, TUnguardedPrint unguardedPrint)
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
    if (unguardedPrint && !guard->UnguardedPrint)
        guard->UnguardedPrint = std::move(unguardedPrint);
}

QString RefusalFor(const QString& path)
{
    if (!heldfile::HeldByThisProgram(path))
        return QString();
    const TListingGuard* guard = InstalledGuard();
    if (guard && guard->HeldText)
        return guard->HeldText();
    return QStringLiteral("This file is in use by the program and cannot be chosen. "
                          "Please choose another file.");
}

namespace {

// Keeps the dialog open, with a word why, when the file chosen is one the
// program holds (see heldfile::HeldByThisProgram).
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
