// A spreadsheet job: fills a sheet and prints or saves it, on a worker thread
// of its own behind the wait window. The kinds of job (alarm lists, device
// reports) supply their loading and sheet steps; the run is the same for all:
//
// 1. Load (a report reads its device, an export opens its query on the
//    thread's own connection); false ends the job as failed.
// 2. Start the spreadsheet session.
// 3. Fill: caption, layout, page set-up and data; false (a data routine
//    failed and has closed the session already) ends the job as failed.
// 4. Print: the preview; Export: the save dialog and the file. The wait
//    window closes before the dialog opens (and comes back while the file is
//    written).
// 5. Close the session.
//
// A failure that escapes a step ends the job as failed with the session
// closed and one daily-log line. The outcome tells a cancelled save dialog,
// a refused file (whose box is shown already) or a preview closed without
// printing apart from success.
#pragma once

#include "notify/sheets/excelapp.h"

#include <QString>

#include <memory>

class THintHandle;

enum class TJobOutcome { Done, Cancelled, Failed };

// How a job ended, and for a save that failed the system's error number
// behind it (0 when none is known).
struct TJobResult
{
    TJobOutcome Outcome = TJobOutcome::Failed;
    int SystemError = 0;
};

class TSheetJob
{
public:
    enum class TOutput { Print, Export };

    virtual ~TSheetJob() = default;
    TOutput Output() const { return Kind; }

    // The whole job on the calling thread.
    TJobOutcome Run();
    // After Run: the system's error of a save (or a streamed workbook's
    // write) that failed, else 0.
    int SaveFailure() const { return SaveError; }
    // The wait window the job runs behind, closed when the job's part with
    // the operator starts.
    void SetWaitWindow(std::shared_ptr<THintHandle> wait) { Wait = std::move(wait); }

protected:
    explicit TSheetJob(TOutput output) : Kind(output) {}

    virtual bool Load() { return true; }
    virtual bool Fill(TExcelApp& app) = 0;
    // Frees what Load took (on the job's thread), whatever the outcome.
    virtual void Release() {}

private:
    TJobOutcome Steps(TExcelApp& app);
    // Before the preview or the save dialog opens.
    void OperatorPartStarts();
    TOutput Kind;
    std::shared_ptr<THintHandle> Wait;
    int SaveError = 0;
};

// Runs the job on a worker thread behind the wait window showing waitText and
// returns when it has ended. JobResult is true exactly when the outcome is
// Done.
TJobResult RunSheetJob(TSheetJob& job, const QString& waitText);
