#include "core/base/prompter.h"

#include <QCoreApplication>
#include <QSet>
#include <QThread>

#include <deque>

#include <cstdio>

namespace {

// The default prompter: the box goes to stderr and the neutral answer is
// given, as a program without windows wants it.
class StderrPrompter : public IPrompter
{
public:
    int Show(const QString& text, const QString& caption, int flags) override
    {
        std::fprintf(stderr, "%s: %s\n", qUtf8Printable(caption), qUtf8Printable(text));
        return NeutralAnswer(flags);
    }
};

struct PostedBox
{
    QString Text;
    QString Caption;
    int Flags = 0;
    QString Key;
};

// The installed prompter and the boxes posted to the user-interface thread.
struct PrompterState
{
    std::mutex Mutex;
    std::shared_ptr<IPrompter> Installed;
    std::deque<PostedBox> Queue;
    QSet<QString> Keys; // of the boxes queued or open
    int OpenBoxes = 0;  // boxes open on the user-interface thread
    bool DrainScheduled = false;
};

PrompterState& State()
{
    static PrompterState s;
    return s;
}

std::shared_ptr<IPrompter> InstalledLocked(PrompterState& s)
{
    if (!s.Installed)
        s.Installed = std::make_shared<StderrPrompter>();
    return s.Installed;
}

bool OnUiThread()
{
    QCoreApplication* app = QCoreApplication::instance();
    return !app || QThread::currentThread() == app->thread();
}

void DrainPosted();

// With the state's mutex held.
void ScheduleDrainLocked(PrompterState& s)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (s.DrainScheduled || s.Queue.empty() || !app)
        return;
    s.DrainScheduled = true;
    QMetaObject::invokeMethod(app, &DrainPosted, Qt::QueuedConnection);
}

// Shows a box on the user-interface thread, counted as open while it is, so
// posted boxes wait for it instead of opening inside its event loop.
int ShowCounted(const QString& text, const QString& caption, int flags, const QString& key)
{
    PrompterState& s = State();
    std::shared_ptr<IPrompter> prompter;
    {
        std::lock_guard lock(s.Mutex);
        prompter = InstalledLocked(s);
        ++s.OpenBoxes;
    }
    struct Closed
    {
        PrompterState& S;
        const QString& Key;
        ~Closed()
        {
            std::lock_guard lock(S.Mutex);
            --S.OpenBoxes;
            if (!Key.isEmpty())
                S.Keys.remove(Key);
            if (S.OpenBoxes == 0)
                ScheduleDrainLocked(S);
        }
    } closed{s, key};
    return prompter->Show(text, caption, flags);
}

// Runs on the user-interface thread: opens the posted boxes one after
// another, unless a box is open (its closing schedules this again).
void DrainPosted()
{
    PrompterState& s = State();
    for (;;) {
        PostedBox box;
        {
            std::lock_guard lock(s.Mutex);
            s.DrainScheduled = false;
            if (s.OpenBoxes > 0 || s.Queue.empty())
                return;
            box = std::move(s.Queue.front());
            s.Queue.pop_front();
        }
        ShowCounted(box.Text, box.Caption, box.Flags, box.Key);
    }
}

} // namespace

std::shared_ptr<IPrompter> SetPrompter(std::shared_ptr<IPrompter> prompter)
{
    PrompterState& s = State();
    std::lock_guard lock(s.Mutex);
    std::shared_ptr<IPrompter> old = std::move(s.Installed);
    s.Installed = std::move(prompter);
    for (const PostedBox& box : s.Queue)
        s.Keys.remove(box.Key);
    s.Queue.clear();
    return old;
}

std::shared_ptr<IPrompter> CurrentPrompter()
{
    PrompterState& s = State();
    std::lock_guard lock(s.Mutex);
    return InstalledLocked(s);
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
        return ShowCounted(text, caption, flags, QString());
    // A worker never waits for a box: it goes to the user-interface thread,
    // and the same box is not queued again while it waits there.
    PostBox(text, caption, flags, caption + QLatin1Char('\n') + text);
    return NeutralAnswer(flags);
}

bool PostBox(const QString& text, const QString& caption, int flags, const QString& key)
{
    PrompterState& s = State();
    {
        std::lock_guard lock(s.Mutex);
        if (!key.isEmpty() && s.Keys.contains(key))
            return false;
        // Without an application there is no event loop to wait for.
        const bool showNow =
            !QCoreApplication::instance() || (OnUiThread() && s.OpenBoxes == 0 && s.Queue.empty());
        if (!key.isEmpty())
            s.Keys.insert(key);
        if (!showNow) {
            s.Queue.push_back(PostedBox{text, caption, flags, key});
            ScheduleDrainLocked(s);
            return true;
        }
    }
    ShowCounted(text, caption, flags, key);
    return true;
}

int QueuedBoxCount()
{
    PrompterState& s = State();
    std::lock_guard lock(s.Mutex);
    return int(s.Queue.size());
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

QString WrappableText(const QString& text, int run)
{
    constexpr QChar Chance(0x200B);
    QString out;
    out.reserve(text.size() + text.size() / 8);
    int sinceBreak = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isSpace() || c == Chance || c.script() == QChar::Script_Han) {
            out += c;
            sinceBreak = 0;
            continue;
        }
        if (sinceBreak >= run && !c.isLowSurrogate()) {
            out += Chance;
            sinceBreak = 0;
        }
        out += c;
        ++sinceBreak;
        if ((c == u'/' || c == u'\\') && i + 1 < text.size()) {
            out += Chance;
            sinceBreak = 0;
        }
    }
    return out;
}
