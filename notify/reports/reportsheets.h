// The sheets of the device running-state reports: a five-row device header,
// then one block per module table, each block starting on the row below the
// last one written. Columns A to I.
//
// The job keeps one row cursor: WriteDeviceHeader answers 5, the job adds 1
// before each block, and a block leaves the cursor on the last row it wrote.
// A block that fails abandons the session, writes one daily-log line under
// its own source and answers false.
#pragma once

#include "notify/reports/reportrecords.h"
#include "notify/sheets/excelapp.h"

#include <array>

constexpr int ReportColumns = 9;
using TReportWidths = std::array<double, ReportColumns>;
using TReportAligns = std::array<int, ReportColumns>;

// Row 1 the title (merged A1:I1, 24 points high, centred, bold, 22 points,
// font 宋体 without a language); rows 2 to 5 the device's particulars with
// labels in Chinese, or in English with a language. Answers 5.
int WriteDeviceHeader(TExcelApp& app, const QString& title, const TRecReportHeader& device);
// The installation date as the header shows it (empty without a date).
QString ReportDateText(const QDateTime& date, bool english);
// Widths of columns 1 to 9, then their alignments (spreadsheet constants).
void SetSheetColumns(TExcelApp& app, const TReportWidths& widths, const TReportAligns& aligns);

bool WriteOtdModuleBlock(TExcelApp& app, int& row, const TRecOtdPrint& rec);
bool WriteOtdUnitModuleBlock(TExcelApp& app, int& row, const TRecOtdPrint& rec);
bool WriteOtdFanBlock(TExcelApp& app, int& row, const TRecOtdPrint& rec);
bool WriteOtdPowerBlock(TExcelApp& app, int& row, const TRecOtdPrint& rec);

bool WriteUporReceiverBlock(TExcelApp& app, int& row, const TRecUporPrint& rec);
bool WriteUporPowerBlock(TExcelApp& app, int& row, const TRecUporPrint& rec);

bool WriteDorChassisBlock(TExcelApp& app, int& row, const TRecDorPrint& rec);
bool WriteDorInputBlock(TExcelApp& app, int& row, const TRecDorPrint& rec);
bool WriteDorOutputBlock(TExcelApp& app, int& row, const TRecDorPrint& rec);
bool WriteDorPowerBlock(TExcelApp& app, int& row, const TRecDorPrint& rec);

bool WriteFnChassisBlock(TExcelApp& app, int& row, const TRecFnPrint& rec);
bool WriteFnReturnLaserBlock(TExcelApp& app, int& row, const TRecFnPrint& rec);
bool WriteFnReceiverBlock(TExcelApp& app, int& row, const TRecFnPrint& rec);
bool WriteFnRFPortBlock(TExcelApp& app, int& row, const TRecFnPrint& rec);
bool WriteFnPowerBlock(TExcelApp& app, int& row, const TRecFnPrint& rec);
bool WriteFnABSwitchBlock(TExcelApp& app, int& row, const TRecFnPrint& rec);
// Left out (true, cursor unchanged) when the node has no RF working channel.
bool WriteFnRFActiveBlock(TExcelApp& app, int& row, const TRecFnPrint& rec);
