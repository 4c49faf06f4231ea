#include "core/generic/genericthreads.h"

#include "core/base/logfile.h"
#include "core/db/dmconnect.h"
#include "core/generic/genericdevice.h"
#include "core/snmp/snmpstop.h"

#include <QCoreApplication>
#include <QMetaObject>

QString OtherDeviceName;

TGenericThread::~TGenericThread()
{
    // Derived threads stop and join in their own destructors, while their
    // fields still exist; this is the last line of defence.
    Terminate();
    WaitFor();
}

void TGenericThread::SetOnFinished(TFinishedCallback callback, QObject* receiver)
{
    OnFinished = std::move(callback);
    Receiver = receiver;
    HasReceiver = receiver != nullptr;
}

void TGenericThread::Resume()
{
    if (Worker.joinable())
        return;
    Worker = std::jthread([this](std::stop_token stop) { Run(stop); });
}

void TGenericThread::Terminate()
{
    Worker.request_stop();
}

void TGenericThread::WaitFor()
{
    if (Worker.joinable() && Worker.get_id() != std::this_thread::get_id())
        Worker.join();
}

QString TGenericThread::ErrorText() const
{
    std::lock_guard lock(ErrorLock);
    return Error;
}

void TGenericThread::Run(std::stop_token stop)
{
    // The station's agent takes its stop from the thread (IOidAgent has none).
    const TSnmpStopScope snmpStop(stop);
    QString error;
    bool ok = false;
    bool logFailure = true;
    try {
        TDbConnection* connection =
            Connection ? Connection : (DMConnect ? &DMConnect->connoth : nullptr);
        std::shared_ptr<IOidAgent> agent = Agent ? Agent : DefaultOidAgent();
        if (!connection)
            error = QStringLiteral("no database");
        else
            ok = Execute(*connection, *agent, stop, error, logFailure);
    } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());
        ok = false;
    }
    if (!ok && logFailure)
        WriteLog(error, LogSource());
    {
        std::lock_guard lock(ErrorLock);
        Error = ok ? QString() : error;
    }
    Result.store(ok ? 0 : -1);

    // Everything the completion needs is taken now: once Done is set the
    // owner may destroy this object (its destructor still joins).
    TFinishedCallback callback = OnFinished;
    const QPointer<QObject> receiver = Receiver;
    const bool needsReceiver = HasReceiver;
    const QString text = FinishedText();
    const int code = ok ? 0 : -1;
    Done.store(true);
    if (callback && QCoreApplication::instance()) {
        // Posted to the application object and checked there, on the
        // user-interface thread, so a receiver that has gone is never called.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [callback = std::move(callback), receiver, needsReceiver, code, text] {
                if (needsReceiver && !receiver)
                    return;
                callback(code, text);
            },
            Qt::QueuedConnection);
    }
}

TregThread::~TregThread()
{
    Terminate();
    WaitFor();
}

bool TregThread::Execute(TDbConnection& connection, IOidAgent& agent, std::stop_token stop,
                         QString& error, bool&)
{
    const TGenericRegistration device{DeviceName, LibraryFile, Host, Community};
    return RegisterGenericDevice(device, agent, connection, error, stop);
}

TgetothThread::~TgetothThread()
{
    Terminate();
    WaitFor();
}

bool TgetothThread::Execute(TDbConnection& connection, IOidAgent& agent, std::stop_token stop,
                            QString& error, bool& logFailure)
{
    const TLookupResult result =
        LookupGenericValues(DeviceName, agent, connection, Host, Community, error, stop);
    // The main window looks up once a second, also before any device was
    // opened: a missing device is reported, not logged every second.
    logFailure = result == TLookupResult::DbFailed;
    return result == TLookupResult::Done;
}
