/*
 * Runs a modal wait window on the user-interface thread while workers report through a shared
 * THintHandle. A handle call from any thread is queued onto the window under the handle's mutex,
 * and the window clears its pointer under the same mutex in its destructor, so later calls find no
 * window. A ticker thread posts progress while the window shows, and a timed-notice thread posts a
 * done message once time is up. ShowWait runs the dialog and, until a done message has come, inner
 * event loops that hold back user input, reopening the window when an operator part ends.
 */
#include "core/ui/hintfrm.h"

#include "core/base/logfile.h"
#include "core/base/texts.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>

std::shared_ptr<IClock> DefaultClock()
{
    // One SystemClock shared by all callers, built on first use.
    static const auto clock = std::make_shared<SystemClock>();
    return clock;
}

// ---- THintHandle ----

template <class F> void THintHandle::Post(F&& call)
{
    // The window unhooks itself under this lock before it goes; a call
    // already queued for it is dropped with it.
    std::lock_guard lock(Mutex);
    // Window is null outside the window's lifetime, so a post then does nothing; the queued lambda
    // runs on w's own thread.
    if (TFrmHint* w = Window)
        QMetaObject::invokeMethod(
            w, [w, call = std::forward<F>(call)] { call(w); }, Qt::QueuedConnection);
}

void THintHandle::Progress(int count, int maximum)
{
    Post([count, maximum](TFrmHint* w) { w->HandleProgress(count, maximum); });
}

void THintHandle::JobDone()
{
    Post([](TFrmHint* w) { w->HandleJobDone(); });
}

void THintHandle::SpreadsheetDone()
{
    JobDone();
}

void THintHandle::Interactive()
{
    Post([](TFrmHint* w) { w->HandleInteractive(); });
}

void THintHandle::InteractiveOver()
{
    Post([](TFrmHint* w) { w->HandleInteractiveOver(); });
}

int ProgressPosition(int count, int maximum)
{
    // The bar wraps: with maximum 100, count 0 shows 1 and count 99 shows 0; a maximum of 0 or
    // less shows 0.
    return maximum > 0 ? (count + 1) % maximum : 0;
}

// ---- TMyThread ----

TMyThread::TMyThread(HintHandle handle, std::chrono::milliseconds interval)
    : Handle(std::move(handle)), Interval(interval)
{
    Thread = std::jthread([this](std::stop_token stop) {
        int count = 0;
        while (true) {
            {
                std::unique_lock lock(Mutex);
                // The predicate never holds, so the wait is a sleep of Interval cut short by a
                // stop request; stop_requested is what ends the loop.
                if (Wake.wait_for(lock, stop, Interval, [] { return false; }) ||
                    stop.stop_requested())
                    return;
            }
            if (Handle)
                Handle->Progress(count, Maximum);
            ++count;
        }
    });
}

TMyThread::~TMyThread()
{
    Stop();
}

void TMyThread::Stop()
{
    Thread.request_stop();
    // Joining from the ticker's own thread would throw, so only another thread joins.
    if (Thread.joinable() && Thread.get_id() != std::this_thread::get_id())
        Thread.join();
}

// ---- TTimeThread ----

bool TimeNoticeDue(const QDateTime& start, const QDateTime& now, int timeoutSeconds)
{
    // Whole seconds, made positive so a clock set back still counts: started 10:00:00, now
    // 10:00:31, timeout 60 gives 31, past the 30-second cap, so due.
    const qint64 elapsed = std::abs(start.secsTo(now));
    return elapsed >= MaxNoticeSeconds || elapsed >= timeoutSeconds;
}

TTimeThread::TTimeThread(HintHandle handle, int timeoutSeconds, const QDateTime& start,
                         std::shared_ptr<IClock> clock)
    : Handle(std::move(handle)), Timeout(timeoutSeconds), Start(start), Clock(std::move(clock))
{
    Thread = std::jthread([this](std::stop_token stop) {
        while (!stop.stop_requested()) {
            // Checked before the first wait, so a timeout of zero or less sends done at once.
            if (TimeNoticeDue(Start, Clock->Now(), Timeout)) {
                Handle->JobDone();
                return;
            }
            std::unique_lock lock(Mutex);
            Wake.wait_for(lock, stop, std::chrono::milliseconds(100), [] { return false; });
        }
    });
}

TTimeThread::~TTimeThread()
{
    // The jthread's own destructor then joins, which takes at most about one 100 ms wait.
    Thread.request_stop();
}

// ---- TFrmHint ----

TFrmHint::TFrmHint(QWidget* owner) : TbForm(owner, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("FrmHint"));
    // No title bar shows it, but window lists and task bars name it.
    setWindowTitle(ProgramTitle);
    setModal(true);
    setFixedSize(342, 56);

    const QColor light(227, 227, 227);
    pnlHint = new QFrame(this);
    pnlHint->setObjectName(QStringLiteral("pnlHint"));
    pnlHint->setGeometry(0, 0, 342, 56);
    pnlHint->setFrameShape(QFrame::Box);
    pnlHint->setAutoFillBackground(true);
    QPalette pal = pnlHint->palette();
    pal.setColor(QPalette::Window, light);
    pnlHint->setPalette(pal);

    pnlMsg = new QLabel(QStringLiteral("系统正在处理，请稍候..."), pnlHint);
    pnlMsg->setObjectName(QStringLiteral("pnlMsg"));
    pnlMsg->setGeometry(20, 6, 302, 20);
    pnlMsg->setAlignment(Qt::AlignCenter);

    pbHint = new QProgressBar(pnlHint);
    pbHint->setObjectName(QStringLiteral("pbHint"));
    pbHint->setGeometry(1, 32, 336, 19);
    pbHint->setTextVisible(false);
    pbHint->setRange(0, TMyThread::Maximum);
    pbHint->setValue(0);

    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    std::lock_guard lock(Link->Mutex);
    Link->Window = this;
    FormCreate();
}

TFrmHint::~TFrmHint()
{
    // The ticker is stopped and joined before the window unhooks from the handle.
    Ticker.reset();
    std::lock_guard lock(Link->Mutex);
    Link->Window = nullptr;
}

QString TFrmHint::Message() const
{
    return pnlMsg->text();
}

int TFrmHint::Position() const
{
    return pbHint->value();
}

void TFrmHint::HandleProgress(int count, int maximum)
{
    // Ticks still queued after done or during closing leave the bar as it is.
    if (!Ticker || Closing)
        return; // nothing moves once the window is done
    pbHint->setMaximum(maximum);
    pbHint->setMinimum(0);
    pbHint->setValue(ProgressPosition(count, maximum));
}

void TFrmHint::HandleJobDone()
{
    // A done message that arrives before ShowWait has started a ticker sets the flag without a
    // beep.
    if (Ticker || InteractiveReceived) {
        Ticker.reset();
        QApplication::beep();
    }
    DoneReceived = true;
    if (Waiting)
        Waiting->quit();
    if (isVisible()) {
        Closing = true;
        // Closing is set first so reject and closeEvent let this close through.
        done(QDialog::Accepted);
    }
}

void TFrmHint::HandleInteractive()
{
    if (DoneReceived || InteractiveReceived)
        return;
    InteractiveReceived = true;
    ShowAgain = false;
    Ticker.reset();
    if (isVisible()) {
        Closing = true;
        done(QDialog::Accepted);
    }
}

void TFrmHint::HandleInteractiveOver()
{
    // Only after Interactive: ShowAgain plus quitting the inner loop makes ShowWait reopen the
    // window with a new ticker.
    if (DoneReceived || !InteractiveReceived)
        return;
    InteractiveReceived = false;
    ShowAgain = true;
    if (Waiting)
        Waiting->quit();
}

void TFrmHint::ShowWait(const QString& text)
{
    Closing = false;
    Ticker = std::make_unique<TMyThread>(Link, TickInterval);
    pnlMsg->setText(text);
    pnlMsg->repaint();
    if (!DoneReceived && !InteractiveReceived)
        exec();
    // Closed for the job's part with the operator: the wait goes on, the
    // job's own dialog (with an event loop of its own) being what the
    // operator sees; other input waits for the job as under the window.
    while (!DoneReceived) {
        if (ShowAgain) {
            ShowAgain = false;
            Closing = false;
            Ticker = std::make_unique<TMyThread>(Link, TickInterval);
            exec();
            continue;
        }
        QEventLoop loop;
        Waiting = &loop;
        loop.exec(QEventLoop::ExcludeUserInputEvents);
        // Cleared straight after, so a later quit never reaches a loop that is gone.
        Waiting = nullptr;
    }
    // A done message that came before the window was shown ends the wait too.
    Ticker.reset();
    // Flags are reset so the same window can serve another ShowWait.
    DoneReceived = false;
    InteractiveReceived = false;
    ShowAgain = false;
    Closing = false;
}

void TFrmHint::reject()
{
    if (Closing)
        TbForm::reject(); // Escape and the window manager do not end a wait
}

void TFrmHint::closeEvent(QCloseEvent* event)
{
    // Only a close started by a handler (Closing set) goes through.
    if (!Closing) {
        event->ignore();
        return;
    }
    TbForm::closeEvent(event);
}

void RunJobBehindWait(const QString& text, std::function<void()> job)
{
    RunJobBehindWait(text, [job = std::move(job)](const HintHandle&) { job(); });
}

void RunJobBehindWait(const QString& text, std::function<void(const HintHandle&)> job)
{
    TFrmHint hint;
    // The worker is declared after hint, so it is joined before hint is destroyed; by then its
    // last act, JobDone, has been posted.
    std::jthread worker([handle = hint.Handle(), job = std::move(job)] {
        try {
            job(handle);
        } catch (const std::exception& e) {
            LogException(e, QStringLiteral("RunJobBehindWait"));
        } catch (...) {
        }
        // Posted after the job in every case, including after an exception, so ShowWait always
        // ends.
        handle->JobDone();
    });
    hint.ShowWait(text);
}
