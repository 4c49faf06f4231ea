#include "console/alarms/historyreads.h"

#include "console/alarms/threadreturn.h"
#include "core/base/logfile.h"
#include "core/db/dmconnect.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>

THistoryReads::Shared::Shared(QObject* owner) : Return(std::make_unique<TThreadReturn>(owner)) {}

THistoryReads::THistoryReads(QObject* parent)
    : QObject(parent), State(std::make_shared<Shared>(this)), Thread(std::make_unique<QThread>()),
      Context(std::make_unique<QObject>()), Stop(std::make_shared<std::atomic<bool>>(false))
{
    Thread->setObjectName(QStringLiteral("HistoryReads"));
    Context->moveToThread(Thread.get());
    Thread->start();
}

THistoryReads::~THistoryReads()
{
    // No result comes back any more; the statement under way is interrupted
    // and the reads still queued return at once.
    State->Return->Cut();
    Cancel();
    // The context goes with the thread's end, the thread once it has ended.
    Context.release()->deleteLater();
    QThread* thread = Thread.release();
    LeaveToEnd(thread);
    thread->quit();
}

void THistoryReads::Run(Job job, Done done)
{
    const int generation = Generation;
    const std::shared_ptr<std::atomic<bool>> stop = Stop;
    if (Pending++ == 0)
        emit BusyChanged(true);
    QMetaObject::invokeMethod(
        Context.get(),
        [this, state = State, job = std::move(job), done = std::move(done), generation, stop] {
            if (stop->load())
                return; // cancelled before it began; its result is not awaited
            TStatementBreaker& breaker = state->Breaker;
            DataSet rows;
            bool ok = false;
            QString error;
            // A statement that began just as an interrupt meant for the read
            // before it arrived fails once without cause: it is read again.
            for (int attempt = 0; attempt < 2; ++attempt) {
                try {
                    if (!DMConnect)
                        throw DbError(QStringLiteral("the data module is not created"));
                    breaker.Attach(DMConnect->connHFC);
                    ok = job(DMConnect->connHFC, *stop, rows);
                    error.clear();
                } catch (const DbError& e) {
                    ok = false;
                    error = e.text();
                }
                breaker.Detach();
                if (ok || stop->load() || !error.contains(QStringLiteral("interrupt")))
                    break;
            }
            if (stop->load())
                return;
            if (!ok && !error.isEmpty())
                WriteLog(error, QStringLiteral("OpenDataSet"));
            // this is only reached on its own thread, through the return path.
            state->Return->Post([this, generation, done, ok, rows, error] {
                Deliver(generation, done, ok, rows, error);
            });
        },
        Qt::QueuedConnection);
}

void THistoryReads::Deliver(int generation, const Done& done, bool ok, const DataSet& rows,
                            const QString& error)
{
    if (generation != Generation)
        return;
    done(ok, rows, error);
    // The result may have started the next read, or cancelled all.
    if (generation == Generation && Pending > 0 && --Pending == 0)
        emit BusyChanged(false);
}

void THistoryReads::Cancel()
{
    ++Generation;
    Stop->store(true);
    Stop = std::make_shared<std::atomic<bool>>(false);
    State->Breaker.Interrupt();
    if (Pending > 0) {
        Pending = 0;
        emit BusyChanged(false);
    }
}

bool THistoryReads::Wait(int milliseconds)
{
    QDeadlineTimer deadline(milliseconds);
    while (Busy() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    return !Busy();
}
