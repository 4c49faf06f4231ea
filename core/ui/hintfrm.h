// The wait window: a message line and a moving progress bar, shown modally
// while a worker runs, closed when the worker says it is done (or, for a timed
// notice, when the time is up).
//
// Workers never touch the window: they hold a THintHandle (in place of a
// window handle) and post through it; posts to a window that has gone are
// dropped.
//
//   TFrmHint hint;
//   std::jthread worker([h = hint.Handle()] { ...; h->JobDone(); });
//   hint.ShowWait(text); // returns once the job is done
#pragma once

#include "core/ui/bform.h"

#include <QDateTime>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class QEventLoop;
class QLabel;
class QFrame;
class QProgressBar;
class TFrmHint;

// The local clock, replaceable in tests.
class IClock
{
public:
    virtual ~IClock() = default;
    virtual QDateTime Now() const = 0;
};
class SystemClock : public IClock
{
public:
    QDateTime Now() const override { return QDateTime::currentDateTime(); }
};
std::shared_ptr<IClock> DefaultClock();

// What a worker holds of the wait window. Safe from any thread, also after
// the window is gone.
class THintHandle
{
public:
    // Progress (count, maximum): the bar shows (count + 1) mod maximum.
    void Progress(int count, int maximum);
    // The job is done: stop the ticker, beep, close.
    void JobDone();
    // A spreadsheet job is done: the same.
    void SpreadsheetDone();
    // The job's part with the operator starts now (a save dialog, a print
    // preview): the window closes before it opens; the wait goes on until
    // JobDone, the operator's input held back outside the job's dialog.
    void Interactive();
    // That part is over and the job goes on: the window shows again.
    void InteractiveOver();

private:
    friend class TFrmHint;
    template <class F> void Post(F&& call);
    std::mutex Mutex;
    TFrmHint* Window = nullptr;
};
using HintHandle = std::shared_ptr<THintHandle>;

// The bar position of a progress message.
int ProgressPosition(int count, int maximum);

// The ticker: every interval it posts the progress (count, 100) and counts
// on. It stops when told to or when destroyed.
class TMyThread
{
public:
    explicit TMyThread(HintHandle handle,
                       std::chrono::milliseconds interval = std::chrono::milliseconds(100));
    ~TMyThread();
    void Stop();
    static constexpr int Maximum = 100;

private:
    HintHandle Handle;
    std::chrono::milliseconds Interval;
    std::mutex Mutex;
    std::condition_variable_any Wake;
    std::jthread Thread;
};

// Whether a timed notice started at start with timeout seconds is due: whole
// seconds elapsed >= timeout, and never later than 30 seconds.
bool TimeNoticeDue(const QDateTime& start, const QDateTime& now, int timeoutSeconds);
constexpr int MaxNoticeSeconds = 30;

// The timer of a timed notice: checks the clock every 100 ms and sends the
// window its done message when the notice is due. Stops when destroyed.
class TTimeThread
{
public:
    TTimeThread(HintHandle handle, int timeoutSeconds, const QDateTime& start,
                std::shared_ptr<IClock> clock = DefaultClock());
    ~TTimeThread();

private:
    HintHandle Handle;
    int Timeout;
    QDateTime Start;
    std::shared_ptr<IClock> Clock;
    std::mutex Mutex;
    std::condition_variable_any Wake;
    std::jthread Thread;
};

class TFrmHint : public TbForm
{
    Q_OBJECT
public:
    explicit TFrmHint(QWidget* owner = nullptr);
    ~TFrmHint() override;

    HintHandle Handle() const { return Link; }

    // Starts a ticker, shows text and waits modally until a done message
    // closes the window (at once when it came before the window was shown).
    void ShowWait(const QString& text);

    QString Message() const;
    int Position() const;
    // The ticker's interval (tests).
    void SetTickInterval(std::chrono::milliseconds interval) { TickInterval = interval; }

    // The messages, on the user-interface thread.
    void HandleProgress(int count, int maximum);
    void HandleJobDone();
    void HandleInteractive();
    void HandleInteractiveOver();

public:
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QFrame* pnlHint;
    QLabel* pnlMsg;
    QProgressBar* pbHint;
    HintHandle Link = std::make_shared<THintHandle>();
    std::unique_ptr<TMyThread> Ticker;
    std::chrono::milliseconds TickInterval{100};
    bool DoneReceived = false;
    bool Closing = false;
    bool InteractiveReceived = false;
    bool ShowAgain = false;
    QEventLoop* Waiting = nullptr; // the wait after the window has closed early
};

// Runs job on a worker thread behind the wait window with text; returns when
// the job has ended (its done message is sent also when it throws). The
// second form hands the job the window's handle, so it can close the window
// when its part with the operator starts.
void RunJobBehindWait(const QString& text, std::function<void()> job);
void RunJobBehindWait(const QString& text, std::function<void(const HintHandle&)> job);
