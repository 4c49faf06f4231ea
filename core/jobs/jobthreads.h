// Starters of the one-shot jobs: each shows the wait window while its job
// runs on a worker thread and returns once the job has ended. The caller
// fills ThreadInfo (or SetJobList) and the step flags first and reads
// JobResult afterwards, and the result lists only when it is true.
//
// A worker always ends by closing the wait window, also when its job threw
// (JobResult then stays false). The get job holds the panel poller between
// two polls while it runs and lets it go on afterwards, whatever the outcome.
#pragma once

#include <QString>

#include <memory>

// The worker of one job: Execute runs on the job's thread.
class TJobThreadDevice
{
public:
    virtual ~TJobThreadDevice() = default;
    virtual void Execute() = 0;
};

class TRegThreadDevice : public TJobThreadDevice
{
public:
    void Execute() override;
};

class TGetThreadDevice : public TJobThreadDevice
{
public:
    void Execute() override;

protected:
    // The job itself (RunGetJob), run while the poller is held.
    virtual void RunJob();
};

class TSetThreadDevice : public TJobThreadDevice
{
public:
    void Execute() override;
};

// The text the wait window shows: waitText, or the text of
// "ThreadInfo_waite" when it is empty.
QString JobWaitText(const QString& waitText);

// Runs worker behind the wait window showing text as it stands; JobResult is
// false when the worker throws.
void RunJobThread(const QString& text, std::unique_ptr<TJobThreadDevice> worker);

void RunRegThread(const QString& waitText);
void RunGetThread(const QString& waitText);
void RunSetThread(const QString& waitText);
// A timed notice: the wait window with text for timeoutSeconds (at most 30).
void RunTimeThread(const QString& waitText, int timeoutSeconds);
