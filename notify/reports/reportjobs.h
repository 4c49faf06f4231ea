// The print and export jobs of the device running-state reports, and their
// starters. A job loads its report record (one live read of the device) on
// its own thread, then lays out the report's sheet: caption, device header,
// page set-up, columns and the family's blocks in order.
#pragma once

#include "notify/reports/reportsheets.h"
#include "notify/sheets/sheetjob.h"

#include <variant>

// The five reports, numbered by the device type (Devicestation.Devtype) they
// report on.
enum class TReportKind {
    TransmitterPlatform = 1,
    Transmitter = 2,
    DownstreamReceiver = 3,
    OpticalNode = 4,
    ReceiverPlatform = 7,
};

// The fixed texts and layout of a report.
struct TReportLayout
{
    QString PrintCaption;
    QString ExportCaption;
    QString Title;
    TReportWidths PrintWidths;
    TReportWidths ExportWidths;
};
const TReportLayout& ReportLayout(TReportKind kind);
// The kind of a device type number; false when no report covers it.
bool ReportKindOf(int deviceType, TReportKind& kind);

using TReportRecord = std::variant<TRecOtdPrint, TRecUporPrint, TRecDorPrint, TRecFnPrint>;

// Lays out a report's sheet from its loaded record (the one of its kind):
// caption, device header, page set-up, columns (the print's or the
// export's widths) and the blocks in order. False when a block failed.
bool FillReportSheet(TExcelApp& app, TReportKind kind, bool print, const TReportRecord& record);

class TDeviceReportJob : public TSheetJob
{
public:
    TDeviceReportJob(TReportKind kind, TOutput output, int stationId);

protected:
    bool Load() override;
    bool Fill(TExcelApp& app) override;

private:
    TReportKind Kind;
    int StationId;
    TReportRecord Record;
};

// The starters: each runs its job behind the wait window with waitText and
// returns its outcome once it has ended (JobResult: true for Done only; an
// export's result also tells the system's error of a failed save).
// mode 1 reports a transmitter platform, any other a single transmitter.
TJobOutcome RunOtdReportPrint(int stationId, int mode, const QString& waitText);
TJobResult RunOtdReportExport(int stationId, int mode, const QString& waitText);
TJobOutcome RunZKTReportPrint(int stationId, const QString& waitText);
TJobResult RunZKTReportExport(int stationId, const QString& waitText);
TJobOutcome RunDorReportPrint(int stationId, const QString& waitText);
TJobResult RunDorReportExport(int stationId, const QString& waitText);
TJobOutcome RunFnReportPrint(int stationId, const QString& waitText);
TJobResult RunFnReportExport(int stationId, const QString& waitText);
