// Every message box and question of the station goes through one prompter,
// so tests can answer them.
#pragma once

#include <QList>
#include <QString>

#include <memory>
#include <mutex>

// Box flags and results as the station's callers pass and test them.
constexpr int MB_OK = 0;
constexpr int MB_OKCANCEL = 1;
constexpr int MB_YESNOCANCEL = 3;
constexpr int MB_YESNO = 4;
constexpr int MB_ICONERROR = 16;
constexpr int MB_ICONQUESTION = 32;
constexpr int MB_ICONWARNING = 48;
constexpr int MB_ICONINFORMATION = 64;

constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

class IPrompter
{
public:
    virtual ~IPrompter() = default;
    // Called on the user-interface thread only; returns IDOK, IDYES, ...
    virtual int Show(const QString& text, const QString& caption, int flags) = 0;
};

// Installs the prompter and returns the one it replaces. Posted boxes still
// queued are dropped with the old one. Until one is installed (and after
// nullptr) a box is written to stderr and given the neutral answer; a program
// with windows installs the Qt message boxes (core/ui/qtprompter.h) at start.
std::shared_ptr<IPrompter> SetPrompter(std::shared_ptr<IPrompter> prompter);
std::shared_ptr<IPrompter> CurrentPrompter();

// Shows a box through the current prompter. On the user-interface thread it
// waits for the answer. On any other thread it posts the box (PostBox, keyed
// by caption and text, so the same box is not queued twice), does not wait,
// and returns the neutral answer (IDOK for an OK box, IDNO or IDCANCEL for a
// question).
int PromptBox(const QString& text, const QString& caption, int flags);

// A box nobody waits for, from any thread. It is shown on the user-interface
// thread when no other box is open there: at once when called there with no
// box open, else queued; queued boxes come one after another, never inside
// another box's event loop. While a box of the same non-empty key is open or
// queued, nothing is shown or queued and the result is false (the caller
// counts the repeat); true when the box was shown or queued.
bool PostBox(const QString& text, const QString& caption, int flags, const QString& key);

// How many posted boxes wait for their turn (not counting an open one).
int QueuedBoxCount();

// The answer given when a box cannot be waited for.
int NeutralAnswer(int flags);

// A prompter for tests: records every box and answers from a script
// (IDOK for OK boxes and IDNO for questions once the script runs out).
class ScriptedPrompter : public IPrompter
{
public:
    struct Box
    {
        QString Text;
        QString Caption;
        int Flags = 0;
    };

    void Answer(int result);
    int Show(const QString& text, const QString& caption, int flags) override;
    QList<Box> Boxes() const;
    int Count() const;

private:
    mutable std::mutex Mutex;
    QList<Box> Shown;
    QList<int> Script;
};

// A box's text that may break anywhere it must: a path or another run with no
// blank is given break chances (zero-width spaces) after its separators and
// every `run` characters, so a long one wraps inside the box instead of
// running off it. Other text is unchanged.
QString WrappableText(const QString& text, int run = 40);
