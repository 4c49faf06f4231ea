// The background threads of generic devices: TregThread registers a device
// from its OID library file, TgetothThread reads its current values. Each is
// created suspended, given its inputs, then resumed; it reports once through
// OnFinished on the user-interface thread. Its owner keeps it and destroys
// it when done with it; destroying a running thread asks it to stop and
// waits for it (an SNMP request under way ends at once).
#pragma once

#include "core/generic/oidwalk.h"

#include <QPointer>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <stop_token>
#include <thread>

class QObject;
class TDbConnection;

// result code (0 success, -1 failure), text.
using TFinishedCallback = std::function<void(int, const QString&)>;

class TGenericThread
{
public:
    virtual ~TGenericThread();
    TGenericThread(const TGenericThread&) = delete;
    TGenericThread& operator=(const TGenericThread&) = delete;

    // Inputs, set before Resume and left alone afterwards.
    TDbConnection* Connection = nullptr; // the connoth role (DMConnect's when left empty)
    std::shared_ptr<IOidAgent> Agent;    // the station's SNMP client when left empty
    // The completion, called on the user-interface thread. With a receiver
    // it is dropped when the receiver is gone by then.
    void SetOnFinished(TFinishedCallback callback, QObject* receiver = nullptr);

    // Starts the thread (once).
    void Resume();
    // Asks the thread to stop; an SNMP request under way ends at once.
    void Terminate();
    // Waits until the thread has ended (at once when it never started).
    void WaitFor();
    bool Started() const { return Worker.joinable(); }
    bool Finished() const { return Done.load(); }

    // -1 until the work succeeded, then 0.
    int ResultCode() const { return Result.load(); }
    // Why it failed (empty on success); read once Finished.
    QString ErrorText() const;

protected:
    TGenericThread() = default;
    // The work; true on success, else error says why. A failure that is part
    // of normal running (no need for a log line) clears logFailure.
    virtual bool Execute(TDbConnection& connection, IOidAgent& agent, std::stop_token stop,
                         QString& error, bool& logFailure) = 0;
    // The text given to OnFinished.
    virtual QString FinishedText() const = 0;
    // The daily log's source for failures.
    virtual QString LogSource() const = 0;

private:
    void Run(std::stop_token stop);

    TFinishedCallback OnFinished;
    QPointer<QObject> Receiver;
    bool HasReceiver = false;
    std::atomic<int> Result{-1};
    std::atomic<bool> Done{false};
    mutable std::mutex ErrorLock;
    QString Error;
    std::jthread Worker;
};

// Registration of a generic device (completion text "finnished").
class TregThread : public TGenericThread
{
public:
    TregThread() = default;
    ~TregThread() override;

    QString DeviceName;
    QString LibraryFile; // full path of the OID library file
    QString Host;
    QString Community;

protected:
    bool Execute(TDbConnection& connection, IOidAgent& agent, std::stop_token stop, QString& error,
                 bool& logFailure) override;
    QString FinishedText() const override { return QStringLiteral("finnished"); }
    QString LogSource() const override { return QStringLiteral("TregThread"); }
};

// Lookup of a generic device's values (completion text "successful").
class TgetothThread : public TGenericThread
{
public:
    TgetothThread() = default;
    ~TgetothThread() override;

    QString DeviceName; // set by the creator
    // Filled by the thread from othdevlist; read once Finished.
    QString Host;
    QString Community;

protected:
    bool Execute(TDbConnection& connection, IOidAgent& agent, std::stop_token stop, QString& error,
                 bool& logFailure) override;
    QString FinishedText() const override { return QStringLiteral("successful"); }
    QString LogSource() const override { return QStringLiteral("TgetothThread"); }
};

// The generic device opened last in the plant tree (user-interface thread).
extern QString OtherDeviceName;
