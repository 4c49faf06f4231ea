/*
 * Runs the alarm lists' export and print as sheet jobs: a job's Load gets its rows ready, Fill
 * lays out the sheet and hands the rows over, and Release ends what Load started. The export job
 * runs its statement again on the data module's connThread connection, and Fill streams the
 * query's records into the workbook. The print job either takes rows the window already read, or,
 * given a statement, starts a reader thread that fills a shared row spool while the preview is
 * shown. The Run starters keep the job on their own stack around RunSheetJob, and the Show
 * functions turn its outcome into a box.
 */
#include "notify/sheets/alarmjobs.h"

#include "core/base/logfile.h"
#include "core/base/prompter.h"
#include "core/base/syserror.h"
#include "core/base/texts.h"
#include "core/db/dbexec.h"
#include "core/db/dmconnect.h"
#include "core/db/queries.h"

#include <QSqlError>
#include <QSqlRecord>

namespace {

// Centre footer of every page that either job lays out through SetupExcelPage.
const QString PageFooter = QStringLiteral("第&P页");

} // namespace

TAlarmExportJob::TAlarmExportJob(SqlStatement statement, QString title, TAlarmListKind kind,
                                 int sheetRows)
    : TSheetJob(TOutput::Export), Statement(std::move(statement)), Title(std::move(title)),
      Kind(kind), SheetRows(sheetRows)
{
}

// A missing data module is only logged, with no box. Fill dereferences Query, so it must run only
// after a Load that returned true.
bool TAlarmExportJob::Load()
{
    if (!DMConnect) {
        WriteLog(QStringLiteral("the data module is not created"), QStringLiteral("OpenDataSet"));
        return false;
    }
    TDbConnection& connection = DMConnect->connThread;
    if (!OpenHFCConnection(connection))
        return false;
    try {
        // Forward only: the rows go to the workbook as they come, none kept.
        Query = ExecStatement(connection.Database(), Statement);
        return true;
    } catch (const DbError& e) {
        // As the query functions do with raising off: one box, one log line.
        PromptBox(e.text().left(255), ProgramTitle, MB_OK);
        WriteLog(e.text(), QStringLiteral("OpenDataSet"));
        return false;
    }
}

bool TAlarmExportJob::Fill(TExcelApp& app)
{
    // One text serves as both the workbook's caption and the centred page header.
    const QString caption = AlarmExportCaption(Kind);
    SetExcelCaption(app, caption);
    PrepareAlarmExportSheet(app, Title);
    SetupExcelPage(app, caption, PageFooter, true);
    return ExportAlarmQuery(app, *Query, SheetRows);
}

void TAlarmExportJob::Release()
{
    Query.reset(); // on the thread whose connection it used
}

// A rows job: Statement stays empty, so Load has nothing to do and Fill writes these rows.
TAlarmPrintJob::TAlarmPrintJob(TAlarmRows rows, QString title, TAlarmListKind kind)
    : TSheetJob(TOutput::Print), Rows(std::move(rows)), Title(std::move(title)), Kind(kind)
{
}

// A statement job: Rows stays empty; Load starts the reader and Fill hands its spool to the
// preview.
TAlarmPrintJob::TAlarmPrintJob(SqlStatement statement, QString title, TAlarmListKind kind)
    : TSheetJob(TOutput::Print), Statement(std::move(statement)), Title(std::move(title)),
      Kind(kind)
{
}

TAlarmPrintJob::~TAlarmPrintJob()
{
    // The reader runs Feed on this object and its spool, so it is stopped and joined before either
    // is destroyed.
    Release();
}

bool TAlarmPrintJob::Load()
{
    if (!Statement)
        return true;
    if (!DMConnect) {
        WriteLog(QStringLiteral("the data module is not created"), QStringLiteral("OpenDataSet"));
        return false;
    }
    // The spool exists before the reader starts, because Feed appends to it from its first row.
    Spool = std::make_shared<TSheetRowSpool>();
    Reader = std::jthread([this](std::stop_token stop) { Feed(stop); });
    // The preview opens with its first page; a read that fails before shows none.
    Spool->WaitFor(FirstRows, std::chrono::hours(24));
    // Load fails only when the read failed with no row at all; a read that failed after some rows
    // still opens the preview, and PrintExcel reports the spool's failure once it closes.
    return !(Spool->Failed() && Spool->Count() == 0);
}

void TAlarmPrintJob::Feed(std::stop_token stop)
{
    // On this thread's own connection, forward only: each row goes to the
    // spool as it is read, none is kept.
    bool ok = false;
    try {
        TDbConnection& connection = DMConnect->connThread;
        if (OpenHFCConnection(connection)) {
            QSqlQuery query = ExecStatement(connection.Database(), *Statement);
            const QSqlRecord record = query.record();
            QStringList fields;
            for (int c = 0; c < record.count(); ++c)
                fields << record.fieldName(c);
            // The nine printed columns are matched to the result's own field names once, before
            // any row is read.
            const TAlarmPrintRow texts(fields, Kind);
            QVariantList row;
            // The token is checked before each row, so Release's request_stop ends the read after
            // the current row.
            while (!stop.stop_requested() && query.next()) {
                row.clear();
                for (int c = 0; c < fields.size(); ++c)
                    row.append(query.value(c));
                Spool->Append(texts.Texts(row));
            }
            // next() also returns false on a read error; lastError tells that apart from the end
            // of the rows.
            if (query.lastError().isValid())
                throw DbError(SqlErrorText(query.lastError()));
            ok = !stop.stop_requested();
        }
    } catch (const DbError& e) {
        // As the query functions do with raising off: one box, one log line.
        PromptBox(e.text().left(255), ProgramTitle, MB_OK);
        WriteLog(e.text(), QStringLiteral("OpenDataSet"));
    } catch (const TSheetError& e) {
        WriteLog(e.text(), PrintFailureSource());
    }
    Spool->Finish(ok);
}

bool TAlarmPrintJob::Fill(TExcelApp& app)
{
    SetExcelCaption(app, Title);
    PrepareAlarmPrintSheet(app, Title);
    SetupExcelPage(app, Title, PageFooter, true);
    // A statement job hands over the live spool and returns at once, while rows may still be
    // arriving.
    if (Spool) {
        app.SetPrintRows(Spool);
        return true;
    }
    return Kind == TAlarmListKind::History ? WriteHistoryPrintRows(app, Rows)
                                           : WriteCurrentPrintRows(app, Rows);
}

void TAlarmPrintJob::Release()
{
    // A preview closed early leaves the rest unread.
    if (Reader.joinable()) {
        Reader.request_stop();
        Reader.join();
    }
}

TJobResult RunAlarmExport(const SqlStatement& statement, const QString& title, TAlarmListKind kind,
                          const QString& waitText)
{
    TAlarmExportJob job(statement, title, kind);
    return RunSheetJob(job, waitText);
}

TJobOutcome RunAlarmPrint(TAlarmRows rows, const QString& title, TAlarmListKind kind,
                          const QString& waitText)
{
    TAlarmPrintJob job(std::move(rows), title, kind);
    // Only the outcome is returned; the result's system error is dropped.
    return RunSheetJob(job, waitText).Outcome;
}

TJobOutcome RunAlarmPrint(const SqlStatement& statement, const QString& title, TAlarmListKind kind,
                          const QString& waitText)
{
    TAlarmPrintJob job(statement, title, kind);
    return RunSheetJob(job, waitText).Outcome;
}

void ShowAlarmJobOutcome(TJobResult result, const QString& okKey, const QString& okDefault,
                         const QString& failedKey, const QString& failedDefault)
{
    // Cancelled shows nothing, Done shows the ok text, and any other outcome shows the failure
    // text, with the system error's text on a second line when its code is nonzero.
    if (result.Outcome == TJobOutcome::Cancelled)
        return;
    if (result.Outcome == TJobOutcome::Done) {
        PromptBox(GetUserMessage(okKey, okDefault), ProgramTitle, MB_OK);
        return;
    }
    QString text = GetUserMessage(failedKey, failedDefault);
    if (result.SystemError != 0)
        text += u'\n' + SystemErrorText(result.SystemError);
    PromptBox(text, ProgramTitle, MB_OK);
}

void ShowAlarmExportOutcome(TJobResult result)
{
    ShowAlarmJobOutcome(result, QStringLiteral("umsg_export_ok"), QStringLiteral("导出成功"),
                        QStringLiteral("umsg_export_failed"), QStringLiteral("导出失败！"));
}

void ShowAlarmPrintOutcome(TJobOutcome outcome)
{
    ShowAlarmJobOutcome({outcome}, QStringLiteral("umsg_print_ok"), QStringLiteral("打印成功"),
                        QStringLiteral("umsg_print_failed"), QStringLiteral("打印失败！"));
}
