#include "core/base/prompter.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QThread>

#include <cstdio>

namespace {

constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;

// The program's prompter: a modal Qt message box owned by the application.
class QtPrompter : public IPrompter
{
public:
    int Show(const QString& text, const QString& caption, int flags) override
    {
        if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
            std::fprintf(stderr, "%s: %s\n", qUtf8Printable(caption), qUtf8Printable(text));
            return NeutralAnswer(flags);
        }
        QMessageBox box;
        box.setWindowTitle(caption);
        box.setText(text);
        switch (flags & 0xF0) {
        case MB_ICONERROR:
            box.setIcon(QMessageBox::Critical);
            break;
        case MB_ICONQUESTION:
            box.setIcon(QMessageBox::Question);
            break;
        case MB_ICONWARNING:
            box.setIcon(QMessageBox::Warning);
            break;
        case MB_ICONINFORMATION:
            box.setIcon(QMessageBox::Information);
            break;
        default:
            break;
        }
        using B = QMessageBox::StandardButton;
        QMessageBox::StandardButtons buttons;
        switch (flags & 0x0F) {
        case MB_OKCANCEL:
            buttons = B::Ok | B::Cancel;
            break;
        case 2:
            buttons = B::Abort | B::Retry | B::Ignore;
            break;
        case MB_YESNOCANCEL:
            buttons = B::Yes | B::No | B::Cancel;
            break;
        case MB_YESNO:
            buttons = B::Yes | B::No;
            break;
        case 5:
            buttons = B::Retry | B::Cancel;
            break;
        default:
            buttons = B::Ok;
            break;
        }
        box.setStandardButtons(buttons);
        if ((flags & 0x0F) == MB_YESNO)
            box.setEscapeButton(B::No);
        switch (box.exec()) {
        case B::Ok:
            return IDOK;
        case B::Cancel:
            return IDCANCEL;
        case B::Abort:
            return IDABORT;
        case B::Retry:
            return IDRETRY;
        case B::Ignore:
            return IDIGNORE;
        case B::Yes:
            return IDYES;
        case B::No:
            return IDNO;
        default:
            return NeutralAnswer(flags);
        }
    }
};

std::mutex& PrompterMutex()
{
    static std::mutex m;
    return m;
}

std::shared_ptr<IPrompter>& Installed()
{
    static std::shared_ptr<IPrompter> p;
    return p;
}

bool OnUiThread()
{
    QCoreApplication* app = QCoreApplication::instance();
    return !app || QThread::currentThread() == app->thread();
}

} // namespace

std::shared_ptr<IPrompter> SetPrompter(std::shared_ptr<IPrompter> prompter)
{
    std::lock_guard lock(PrompterMutex());
    std::shared_ptr<IPrompter> old = std::move(Installed());
    Installed() = std::move(prompter);
    return old;
}

std::shared_ptr<IPrompter> CurrentPrompter()
{
    std::lock_guard lock(PrompterMutex());
    if (!Installed())
        Installed() = std::make_shared<QtPrompter>();
    return Installed();
}

int NeutralAnswer(int flags)
{
    switch (flags & 0x0F) {
    case MB_OK:
        return IDOK;
    case MB_YESNO:
        return IDNO;
    case 2:
        return IDABORT;
    default:
        return IDCANCEL;
    }
}

int PromptBox(const QString& text, const QString& caption, int flags)
{
    if (OnUiThread())
        return CurrentPrompter()->Show(text, caption, flags);
    // A worker never waits for a box: it goes to the user-interface thread.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [text, caption, flags] { CurrentPrompter()->Show(text, caption, flags); },
        Qt::QueuedConnection);
    return NeutralAnswer(flags);
}

void ScriptedPrompter::Answer(int result)
{
    std::lock_guard lock(Mutex);
    Script.append(result);
}

int ScriptedPrompter::Show(const QString& text, const QString& caption, int flags)
{
    std::lock_guard lock(Mutex);
    Shown.append(Box{text, caption, flags});
    if (!Script.isEmpty())
        return Script.takeFirst();
    return NeutralAnswer(flags);
}

QList<ScriptedPrompter::Box> ScriptedPrompter::Boxes() const
{
    std::lock_guard lock(Mutex);
    return Shown;
}

int ScriptedPrompter::Count() const
{
    std::lock_guard lock(Mutex);
    return int(Shown.size());
}
