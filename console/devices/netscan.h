// The address-range scanner of the device search: a NetBIOS node-status
// query to UDP port 137 of every address of a range, one at a time. A host
// that is up but runs no name service answers with an ICMP port-unreachable;
// Linux hands that to an unconnected socket only through IP_RECVERR and the
// error queue, which also names the address the query went to, so each such
// host is reported by that address even when the answer comes late. A host
// that answers the query (it runs a name service) is not reported.
//
// The callbacks run on the thread of the scanner's owner (the user-interface
// thread), queued. The destructor stops and joins the sending thread; no
// callback comes after it.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

// The 50-byte node-status query for the name "*".
QByteArray NodeStatusQuery();

// The addresses a scan of first..last queries, in order: .0 and .255 are
// skipped; nothing when last is below first or either is not an address.
QStringList ScanAddresses(const QString& first, const QString& last);

class TNbt
{
public:
    TNbt();
    ~TNbt();
    TNbt(const TNbt&) = delete;
    TNbt& operator=(const TNbt&) = delete;

    // Why the socket could not be set up (empty when it is usable).
    QString SocketError() const { return SetupError; }

    QString FirstAddress;
    QString LastAddress;
    int Interval = 100; // milliseconds, the longest wait per address
    int Tag = 0;        // 1 while the owner considers a scan running

    std::function<void()> OnScanProgress; // CurrentAddress() is the next one queried
    std::function<void(const QString&)> OnHostFound;
    std::function<void()> OnScanFinished;
    // A failed send: true stops the scan (the owner asks the operator).
    std::function<bool(const QString& error)> OnSendFailed;

    QString CurrentAddress() const { return Current; }
    bool Running() const { return Thread.joinable() && !Ended; }
    // How many addresses of the latest scan waited out their whole interval
    // (a wait a reaction or a stop ends is not counted).
    int WaitsRunOut() const { return RunOut; }

    // Starts a scan of the range (after a previous one has ended).
    bool Start();
    // The thread ends before its next address and reports the end once.
    void Stop();

    // One query to port 137 of address; false when the send failed.
    bool SendQuery(const QString& address);

private:
    void Run(QStringList addresses, int interval);
    // Reads what arrived within ms: a reply or an error for an address.
    // True when the address being queried reacted.
    bool Await(const QString& current, int ms);
    void Post(std::function<void()> call);

    int Socket = -1;
    int Wake = -1; // written by Stop: ends the wait for an address
    QString SetupError;
    QString Current;
    std::atomic<bool> StopFlag{false};
    std::atomic<bool> Ended{true};
    std::atomic<int> RunOut{0};
    // The progress of an address is handed over before it is queried.
    std::mutex HandOver;
    std::condition_variable_any HandedOver;
    quint64 Announced = 0;
    // Queued calls go through this object; destroyed first, it drops calls
    // still queued.
    std::unique_ptr<QObject> Context;
    std::thread Thread;
};
