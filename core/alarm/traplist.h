// The pending alarm notices: appended on the alarm's own thread, worked off
// once a second by the trap-check thread.
#pragma once

#include "core/alarm/alarmstate.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

struct TRecPhone
{
    QString Phone;
    QString Name;               // the recipient's OpeTrueName
    std::int32_t PhoneType = 0; // 0 mobile number, 1 PHS number
    QString MessageText;
};

// The alarm itself, its composed lines and who is told of it.
struct TTrapData : TAlarmEvent
{
    QString LineCn;
    QString LineEn;
    QList<TRecPhone> Recipients;
    bool Handled = false;
};

// The list and its lock. No statement, line or send runs under the lock.
class TTrapList
{
public:
    void Append(TTrapData notice);
    // The entries not yet handled, in list order. They stay in the list until
    // MarkHandled, so a pass that fails loses nothing.
    std::vector<std::shared_ptr<TTrapData>> TakeNew() const;
    void MarkHandled(const std::shared_ptr<TTrapData>& entry);
    // Drops every handled entry.
    void RemoveHandled();
    int Count() const;
    void Clear();

private:
    mutable std::mutex Lock;
    std::vector<std::shared_ptr<TTrapData>> Entries;
};

// The station's trap list.
extern TTrapList TrapList;
