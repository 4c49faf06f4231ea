// A speech that only records what it was asked to say (tests).
#pragma once

#include "platform/speech.h"

#include <QList>

#include <mutex>

// Records each Speak call under a mutex, so several threads may speak at once; SetFailing(true)
// makes Speak return false and record nothing until it is cleared.
class RecordingSpeech : public ISpeech
{
public:
    struct Utterance
    {
        QString Text;
        QString Language;
    };

    bool Speak(const QString& text, const QString& language = QString()) override
    {
        std::lock_guard lock(Mutex);
        if (Fail)
            return false;
        Said.append({text, language});
        return true;
    }
    QList<Utterance> Utterances() const
    {
        std::lock_guard lock(Mutex);
        // Returns the list as it stands under the lock; later Speak calls do not change the
        // returned list.
        return Said;
    }
    void SetFailing(bool fail)
    {
        std::lock_guard lock(Mutex);
        Fail = fail;
    }

private:
    mutable std::mutex Mutex;
    QList<Utterance> Said;
    bool Fail = false;
};
