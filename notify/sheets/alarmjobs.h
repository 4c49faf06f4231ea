// The print and export jobs of the alarm lists, and the calls the alarm
// windows make to start them.
//
// Export: the window hands over the statement of its export query with its
// bound values; the job runs it again on its own thread's connection
// (connThread), so rows that arrived after the window's last search are
// included, and writes the workbook as it reads.
// Print: the window hands over the rows it shows, in the order shown, or the
// statement that lists them, which a thread of the job reads on its own
// connection into a row spool; the preview opens once the first page's rows
// are in and the rest follow while it is shown, so neither a long list nor
// its size holds up the window.
#pragma once

#include "core/db/sqlstatement.h"
#include "notify/sheets/alarmsheets.h"
#include "notify/sheets/sheetjob.h"

#include <QSqlQuery>

#include <memory>
#include <optional>
#include <thread>

class TAlarmExportJob : public TSheetJob
{
public:
    // sheetRows: the rows a worksheet takes before the rows go on onto the
    // next (the format's limit).
    TAlarmExportJob(SqlStatement statement, QString title, TAlarmListKind kind,
                    int sheetRows = TSheet::MaxRow);

protected:
    bool Load() override;
    bool Fill(TExcelApp& app) override;
    void Release() override;

private:
    SqlStatement Statement;
    QString Title;
    TAlarmListKind Kind;
    int SheetRows;
    std::optional<QSqlQuery> Query;
};

class TAlarmPrintJob : public TSheetJob
{
public:
    TAlarmPrintJob(TAlarmRows rows, QString title, TAlarmListKind kind);
    TAlarmPrintJob(SqlStatement statement, QString title, TAlarmListKind kind);
    ~TAlarmPrintJob() override;

    // The rows a statement's job waits for before its preview opens: more
    // than a page holds.
    static constexpr int FirstRows = 200;

protected:
    bool Load() override;
    bool Fill(TExcelApp& app) override;
    void Release() override;

private:
    void Feed(std::stop_token stop);

    std::optional<SqlStatement> Statement;
    TAlarmRows Rows;
    QString Title;
    TAlarmListKind Kind;
    std::shared_ptr<TSheetRowSpool> Spool;
    std::jthread Reader;
};

// The starters: each runs its job behind the wait window with waitText and
// returns its outcome when it has ended (JobResult: true for Done only).
TJobResult RunAlarmExport(const SqlStatement& statement, const QString& title, TAlarmListKind kind,
                          const QString& waitText);
TJobOutcome RunAlarmPrint(TAlarmRows rows, const QString& title, TAlarmListKind kind,
                          const QString& waitText);
TJobOutcome RunAlarmPrint(const SqlStatement& statement, const QString& title, TAlarmListKind kind,
                          const QString& waitText);

// The box a window shows when a job has ended, titled "Sorbalin": the text of
// okKey when it was done, of failedKey when it failed (and below it the
// system's error behind the failure, in the interface language, when one is
// known), and none when the operator cancelled the save dialog or closed the
// preview without printing.
void ShowAlarmJobOutcome(TJobResult result, const QString& okKey, const QString& okDefault,
                         const QString& failedKey, const QString& failedDefault);
// The export's box ("导出成功" / "导出失败！") and the print's ("打印成功" / "打印失败！").
void ShowAlarmExportOutcome(TJobResult result);
void ShowAlarmPrintOutcome(TJobOutcome outcome);
