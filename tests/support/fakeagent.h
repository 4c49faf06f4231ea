// A small SNMPv1 agent on our own codec, on its own thread and a loopback
// UDP port, for what real agents won't do: stay silent, answer with another
// request id, drop variables, answer late, send stray datagrams. It records
// every request it receives.
#pragma once

#include "core/snmp/snmprec.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

struct TFakeRequest
{
    TSNMPRec Message;
    QByteArray Raw;
    QString From; // source address
    quint16 FromPort = 0;
    std::chrono::steady_clock::time_point At;
};

// A datagram the agent sends in answer, DelayMs after the request came.
struct TFakeReply
{
    QByteArray Datagram;
    int DelayMs = 0;
};

class TFakeAgent
{
public:
    // request, its 0-based number -> the datagrams to send back.
    using Responder = std::function<std::vector<TFakeReply>(const TSNMPRec&, int)>;

    // Listens on address with a free port.
    explicit TFakeAgent(const QString& address = QStringLiteral("127.0.0.1"));
    ~TFakeAgent();
    TFakeAgent(const TFakeAgent&) = delete;
    TFakeAgent& operator=(const TFakeAgent&) = delete;

    QString Address() const { return ListenAddress; }
    quint16 Port() const { return ListenPort; }
    // "address:port", usable as a host by the client.
    QString Target() const;

    // Objects of the agent's MIB (any community is accepted).
    void SetValue(const QString& oid, const QString& value, int type);
    QString ValueOf(const QString& oid) const;
    // Sets to oid are answered with this error status (and its index).
    void RefuseSet(const QString& oid, int errorStatus);

    // Replaces the normal behaviour; nullptr puts it back.
    void SetResponder(Responder responder);
    // Ready-made behaviours for SetResponder.
    static Responder Silent();
    // Answers normally, with the request id moved by offset.
    Responder WrongRequestId(int offset = 1);
    // Answers normally, leaving out the last count variables.
    Responder FewerVarbinds(int count = 1);
    // Answers normally, delayMs after the request.
    Responder Late(int delayMs);

    // The answer a well-behaved agent gives (gets, get-nexts and sets
    // against the MIB; a set is applied). Usable inside a responder.
    TSNMPRec Answer(const TSNMPRec& request);

    std::vector<TFakeRequest> Requests() const;
    int RequestCount() const;
    // Waits until count requests arrived or timeoutMs passed.
    bool WaitForRequests(int count, int timeoutMs) const;
    void ClearRequests();

private:
    struct Pending
    {
        std::chrono::steady_clock::time_point Due;
        QByteArray Datagram;
        QByteArray Peer; // sockaddr_in
    };
    void Run();

    QString ListenAddress;
    quint16 ListenPort = 0;
    int Socket = -1;
    int WakePipe[2] = {-1, -1};
    std::atomic<bool> Stopping{false};
    mutable std::mutex Lock;
    mutable std::condition_variable Arrived;
    std::map<QString, TSNMPMib, std::function<bool(const QString&, const QString&)>> Mib;
    std::map<QString, int> Refused;
    Responder Custom;
    std::vector<TFakeRequest> Received;
    std::vector<Pending> Queue;
    std::thread Worker;
};
