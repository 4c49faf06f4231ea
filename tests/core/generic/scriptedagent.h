// An IOidAgent for tests: a sorted MIB of OID -> value answered in memory,
// with hooks for agents that misbehave.
#pragma once

#include "core/generic/oidwalk.h"
#include "core/snmp/snmpsend.h"

#include <atomic>
#include <functional>
#include <map>
#include <mutex>

class TScriptedAgent : public IOidAgent
{
public:
    std::map<QString, QString, std::function<bool(const QString&, const QString&)>> Mib{
        [](const QString& a, const QString& b) { return CompareOids(a, b) < 0; }};
    // When set, answers every get-next in place of the MIB.
    std::function<bool(QString& oid, QString& value)> NextHook;
    // Get-nexts that fail before the MIB answers.
    std::atomic<int> FailNext{0};
    std::atomic<bool> Silent{false};
    std::atomic<int> Gets{0};
    std::atomic<int> Nexts{0};

    bool Get(const QString& oid, const QString&, const QString&, QString& value) override
    {
        ++Gets;
        value.clear();
        if (Silent)
            return false;
        std::lock_guard lock(Mutex);
        const auto it = Mib.find(oid);
        if (it != Mib.end())
            value = it->second;
        return true;
    }
    bool GetNext(QString& oid, const QString&, const QString&, QString& value) override
    {
        ++Nexts;
        value.clear();
        if (Silent)
            return false;
        if (FailNext > 0) {
            --FailNext;
            return false;
        }
        if (NextHook)
            return NextHook(oid, value);
        std::lock_guard lock(Mutex);
        const auto it = Mib.upper_bound(oid);
        if (it == Mib.end()) {
            oid = EndOfWalkOid;
            return true;
        }
        oid = it->first;
        value = it->second;
        return true;
    }

private:
    std::mutex Mutex;
};
