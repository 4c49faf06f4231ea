// A datagram link on the test's clock: every request sent is kept with the
// time it went out, and the test's script says whether and when the device
// answers it. Waiting moves the clock on to the next answer or deadline, so
// a pass over silent devices takes no real time. Times are kept in
// microseconds, the spacing of the first requests being finer than a
// millisecond.
#pragma once

#include "alarm_fixture.h"

#include "core/snmp/ber.h"
#include "core/snmp/datagramlink.h"
#include "core/snmp/snmprec.h"

#include <QHostAddress>

#include <map>
#include <optional>
#include <utility>
#include <vector>

struct TScriptedReply
{
    std::chrono::microseconds Delay{0};
    std::int32_t IdShift = 0; // answers another request id
    quint32 From = 0;         // another source address (0: the device's)
};

class TScriptedLink : public IDatagramLink
{
public:
    // nth: how many requests this peer has been sent, this one included.
    using Script = std::function<std::optional<TScriptedReply>(const QString& host, int nth)>;
    struct TSent
    {
        QString Host;
        TSNMPRec Request;
        std::chrono::microseconds At; // since the link was made
    };

    TScriptedLink(std::shared_ptr<TFakeClock> clock, Script script)
        : Clock(std::move(clock)), Answer(std::move(script)), Origin(Clock->Steady())
    {
    }
    static QString HostOf(const TDatagramPeer& p) { return QHostAddress(p.Address).toString(); }

    bool Send(const TDatagramPeer& to, const QByteArray& datagram) override
    {
        std::lock_guard lock(Mutex);
        TSent sent{HostOf(to), TSNMPRec(), Elapsed()};
        sent.Request.Decode(datagram);
        Log.push_back(sent);
        const std::optional<TScriptedReply> reply = Answer(sent.Host, ++Count[sent.Host]);
        if (reply) {
            TSNMPRec answer = sent.Request;
            answer.PduType = Asn1::GetResponse;
            answer.RequestId += reply->IdShift;
            answer.Varbinds[0].Oid += QStringLiteral(".1.0");
            TDatagramPeer from = to;
            if (reply->From)
                from.Address = reply->From;
            Pending.emplace(Clock->Steady() + reply->Delay, std::make_pair(from, answer.Encode()));
        }
        return true;
    }
    bool Receive(TDatagramPeer& from, QByteArray& datagram) override
    {
        std::lock_guard lock(Mutex);
        if (Pending.empty() || Pending.begin()->first > Clock->Steady())
            return false;
        from = Pending.begin()->second.first;
        datagram = Pending.begin()->second.second;
        Pending.erase(Pending.begin());
        return true;
    }
    void Wait(Monotonic deadline) override
    {
        std::lock_guard lock(Mutex);
        if (std::exchange(Woken, false))
            return;
        if (!Pending.empty())
            deadline = std::min(deadline, Pending.begin()->first);
        const auto now = Clock->Steady();
        if (deadline <= now)
            return;
        Clock->Advance(std::chrono::ceil<std::chrono::microseconds>(deadline - now));
        // A thread that wakes late: the clock moves on past the deadline.
        if (Late)
            Clock->Advance(Late());
    }
    // How late each wait ends (nothing by default).
    void SetLateness(std::function<std::chrono::microseconds()> late)
    {
        std::lock_guard lock(Mutex);
        Late = std::move(late);
    }
    void Wake() override
    {
        std::lock_guard lock(Mutex);
        Woken = true;
    }

    std::vector<TSent> Sent() const
    {
        std::lock_guard lock(Mutex);
        return Log;
    }
    // The times a host was sent requests, in microseconds.
    std::vector<long long> TimesOf(const QString& host) const
    {
        std::vector<long long> t;
        for (const TSent& s : Sent())
            if (s.Host == host)
                t.push_back(s.At.count());
        return t;
    }
    std::chrono::microseconds Elapsed() const
    {
        return std::chrono::duration_cast<std::chrono::microseconds>(Clock->Steady() - Origin);
    }

private:
    mutable std::mutex Mutex;
    std::shared_ptr<TFakeClock> Clock;
    Script Answer;
    std::function<std::chrono::microseconds()> Late;
    bool Woken = false;
    Monotonic Origin;
    std::map<QString, int> Count;
    std::vector<TSent> Log;
    std::multimap<Monotonic, std::pair<TDatagramPeer, QByteArray>> Pending;
};

// Each pass's link: a handle on the one scripted link the test looks at.
inline std::function<std::unique_ptr<IDatagramLink>()>
LinkMaker(std::shared_ptr<TScriptedLink> link)
{
    class THandle : public IDatagramLink
    {
    public:
        explicit THandle(std::shared_ptr<TScriptedLink> l) : L(std::move(l)) {}
        bool Send(const TDatagramPeer& to, const QByteArray& d) override { return L->Send(to, d); }
        bool Receive(TDatagramPeer& from, QByteArray& d) override { return L->Receive(from, d); }
        void Wait(Monotonic deadline) override { L->Wait(deadline); }
        void Wake() override { L->Wake(); }

    private:
        std::shared_ptr<TScriptedLink> L;
    };
    return [link] { return std::unique_ptr<IDatagramLink>(std::make_unique<THandle>(link)); };
}
