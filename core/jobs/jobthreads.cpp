#include "core/jobs/jobthreads.h"

#include "core/base/globals.h"
#include "core/base/logfile.h"
#include "core/base/texts.h"
#include "core/jobs/getthread.h"
#include "core/jobs/jobsteps.h"
#include "core/ui/hintfrm.h"

#include <QDateTime>

#include <exception>

void TRegThreadDevice::Execute()
{
    RunRegisterJob();
}

void TGetThreadDevice::Execute()
{
    TPanelPollerPause pause(GetThread);
    RunJob();
}

void TGetThreadDevice::RunJob()
{
    RunGetJob();
}

void TSetThreadDevice::Execute()
{
    RunSetJob();
}

QString JobWaitText(const QString& waitText)
{
    if (!waitText.isEmpty())
        return waitText;
    return GetUserMessage(QStringLiteral("ThreadInfo_waite"),
                          QStringLiteral("系统正在处理，请稍后..."));
}

void RunJobThread(const QString& text, std::unique_ptr<TJobThreadDevice> worker)
{
    JobResult = false;
    TJobThreadDevice* job = worker.get();
    // The window closes on the worker's done message, sent after the job
    // whether it ended normally or by an exception; the worker is joined
    // before this returns.
    RunJobBehindWait(text, [job] {
        try {
            job->Execute();
        } catch (...) {
            JobResult = false;
            throw; // logged by the runner, which still sends the done message
        }
    });
}

void RunRegThread(const QString& waitText)
{
    RunJobThread(JobWaitText(waitText), std::make_unique<TRegThreadDevice>());
}

void RunGetThread(const QString& waitText)
{
    RunJobThread(JobWaitText(waitText), std::make_unique<TGetThreadDevice>());
}

void RunSetThread(const QString& waitText)
{
    RunJobThread(JobWaitText(waitText), std::make_unique<TSetThreadDevice>());
}

void RunTimeThread(const QString& waitText, int timeoutSeconds)
{
    TFrmHint hint;
    TTimeThread timer(hint.Handle(), timeoutSeconds, QDateTime::currentDateTime());
    hint.ShowWait(waitText);
}
