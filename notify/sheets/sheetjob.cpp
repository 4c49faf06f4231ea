#include "notify/sheets/sheetjob.h"

#include "core/base/globals.h"
#include "core/base/logfile.h"
#include "core/ui/hintfrm.h"

namespace {

const QString JobSource = QStringLiteral("SheetJob");

} // namespace

TJobOutcome TSheetJob::Steps(TExcelApp& app)
{
    if (!Load())
        return TJobOutcome::Failed;
    if (!StartExcel(app))
        return TJobOutcome::Failed;
    if (!Fill(app)) {
        SaveError = app.SaveFailure(); // a streamed workbook that could not be written
        return TJobOutcome::Failed;
    }
    OperatorPartStarts();
    if (Kind == TOutput::Print) {
        const bool printed = PrintExcel(app);
        QuitExcel(app);
        return printed ? TJobOutcome::Done : TJobOutcome::Cancelled;
    }
    // The wait window comes back while the chosen file is written.
    const TSaveOutcome saved = SaveExcel(app, [this] {
        if (Wait)
            Wait->InteractiveOver();
    });
    if (saved == TSaveOutcome::Failed) {
        SaveError = app.SaveFailure();
        return TJobOutcome::Failed; // the session is closed already
    }
    QuitExcel(app);
    return saved == TSaveOutcome::Saved ? TJobOutcome::Done : TJobOutcome::Cancelled;
}

void TSheetJob::OperatorPartStarts()
{
    if (Wait)
        Wait->Interactive();
}

TJobOutcome TSheetJob::Run()
{
    TExcelApp app;
    TJobOutcome outcome = TJobOutcome::Failed;
    SaveError = 0;
    try {
        outcome = Steps(app);
    } catch (const TSheetError& e) {
        WriteLog(e.text(), JobSource);
    } catch (const std::exception& e) {
        LogException(e, JobSource);
    }
    if (app.Active()) {
        try {
            QuitExcel(app);
        } catch (...) {
        }
    }
    try {
        Release();
    } catch (const std::exception& e) {
        LogException(e, JobSource);
    }
    return outcome;
}

TJobResult RunSheetJob(TSheetJob& job, const QString& waitText)
{
    JobResult = false;
    TJobOutcome outcome = TJobOutcome::Failed;
    // The wait window closes on the worker's done message, sent after the
    // result is set; the worker is joined before this returns.
    RunJobBehindWait(waitText, [&job, &outcome](const HintHandle& wait) {
        job.SetWaitWindow(wait);
        outcome = job.Run();
        job.SetWaitWindow(nullptr);
        JobResult = outcome == TJobOutcome::Done;
    });
    return {outcome, job.SaveFailure()};
}
