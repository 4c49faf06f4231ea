#include "console/alarms/historyreads.h"

#include "core/base/logfile.h"
#include "core/db/dmconnect.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>

THistoryReads::THistoryReads(QObject* parent)
    : QObject(parent), Context(std::make_unique<QObject>()),
      Stop(std::make_shared<std::atomic<bool>>(false))
{
    Thread.setObjectName(QStringLiteral("HistoryReads"));
    Context->moveToThread(&Thread);
    Thread.start();
}

THistoryReads::~THistoryReads()
{
    Cancel();
    Thread.quit();
    Thread.wait();
}

void THistoryReads::Run(Job job, Done done)
{
    const int generation = Generation;
    const std::shared_ptr<std::atomic<bool>> stop = Stop;
    if (Pending++ == 0)
        emit BusyChanged(true);
    QMetaObject::invokeMethod(
        Context.get(),
        [this, job = std::move(job), done = std::move(done), generation, stop] {
            if (stop->load())
                return; // cancelled before it began; its result is not awaited
            DataSet rows;
            bool ok = false;
            QString error;
            // A statement that began just as an interrupt meant for the read
            // before it arrived fails once without cause: it is read again.
            for (int attempt = 0; attempt < 2; ++attempt) {
                try {
                    if (!DMConnect)
                        throw DbError(QStringLiteral("the data module is not created"));
                    Breaker.Attach(DMConnect->connHFC);
                    ok = job(DMConnect->connHFC, *stop, rows);
                    error.clear();
                } catch (const DbError& e) {
                    ok = false;
                    error = e.text();
                }
                Breaker.Detach();
                if (ok || stop->load() || !error.contains(QStringLiteral("interrupt")))
                    break;
            }
            if (stop->load())
                return;
            if (!ok && !error.isEmpty())
                WriteLog(error, QStringLiteral("OpenDataSet"));
            QMetaObject::invokeMethod(
                this,
                [this, generation, done, ok, rows, error] {
                    Deliver(generation, done, ok, rows, error);
                },
                Qt::QueuedConnection);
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
    Breaker.Interrupt();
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
