/*
 * Builds and runs the device report jobs: each report kind maps to a fixed layout (captions,
 * title, print and export column widths) and a record loader. TDeviceReportJob::Load emplaces and
 * fills the kind's record. Fill then hands that record to FillReportSheet, which writes the
 * caption, device header, page set-up, columns and the family's blocks in order. Fill reads the
 * record alternative Load emplaced for the same kind, so the two must agree. The Run starters
 * build a job for one kind and output and pass it to RunSheetJob with the wait text. The print
 * starters keep only the outcome.
 */
#include "notify/reports/reportjobs.h"

#include "notify/reports/reportloaders.h"

#include <functional>

namespace {

// &P is Excel's footer code for the page number.
const QString PageFooter = QStringLiteral("第&P页");
// Excel's left-alignment value, applied to every column below.
constexpr int AlignLeft = -4131;

using TStep = std::function<bool(TExcelApp&, int&)>;

// Runs the blocks in order, the cursor moved to the row below the last one
// written before each; the first that fails ends the run.
bool RunBlocks(TExcelApp& app, int row, const std::vector<TStep>& blocks)
{
    // The row is raised before each block. Example: a header ending at row 5 starts the first
    // block at row 6; if that block leaves the row at 12, the next starts at 13.
    for (const TStep& block : blocks) {
        ++row;
        if (!block(app, row))
            return false;
    }
    return true;
}

// rec is captured by reference, so a step must run while the record it names is alive. RunBlocks
// calls the steps within FillReportSheet, where it is.
template <class Rec> TStep Block(bool (*write)(TExcelApp&, int&, const Rec&), const Rec& rec)
{
    return [write, &rec](TExcelApp& app, int& row) { return write(app, row, rec); };
}

} // namespace

// The layouts are built once, on first use, and returned by reference. Each width list has nine
// columns: the print's list first, then the export's.
const TReportLayout& ReportLayout(TReportKind kind)
{
    static const TReportLayout platform{QStringLiteral("光发平台运行状态"),
                                        QStringLiteral("光发平台运行状态"),
                                        QStringLiteral("光发平台运行状态"),
                                        {8, 14, 14, 17, 12.5, 12.5, 12.5, 15, 20},
                                        {9, 15, 15, 18, 12.5, 12.5, 12.5, 15, 20}};
    static const TReportLayout transmitter{QStringLiteral("光发单机运行状态"),
                                           QStringLiteral("光发单机运行状况"),
                                           QStringLiteral("光发单机运行状态"),
                                           {8, 14, 17, 12.5, 12.5, 12.5, 15, 10, 10},
                                           {9, 15, 18, 12.5, 12.5, 12.5, 15, 10, 10}};
    static const TReportLayout upor{QStringLiteral("光收平台运行状况"),
                                    QStringLiteral("光收平台运行状况"),
                                    QStringLiteral("光收平台运行状态"),
                                    {8, 12, 13, 13, 12, 13, 13, 8, 8},
                                    {9, 13, 14, 14, 13, 14, 14, 8, 8}};
    static const TReportLayout dor{QStringLiteral("下行光收运行状态"),
                                   QStringLiteral("下行光收运行状态"),
                                   QStringLiteral("下行光收运行状态"),
                                   {12, 12, 12, 14, 14, 13.5, 13.5, 8, 8},
                                   {12.5, 11.5, 12, 15, 15, 13.5, 13.5, 8, 8}};
    static const TReportLayout node{QStringLiteral("光工作站运行状态"),
                                    QStringLiteral("光工作站运行状态"),
                                    QStringLiteral("光工作站运行状态"),
                                    {12.5, 12.5, 15, 13, 14, 11.5, 13.5, 8, 8},
                                    {12.5, 12.5, 15, 13, 14, 11.5, 13.5, 8, 8}};
    // OpticalNode, and any value outside the enum, get the optical node layout.
    switch (kind) {
    case TReportKind::TransmitterPlatform:
        return platform;
    case TReportKind::Transmitter:
        return transmitter;
    case TReportKind::ReceiverPlatform:
        return upor;
    case TReportKind::DownstreamReceiver:
        return dor;
    case TReportKind::OpticalNode:
        break;
    }
    return node;
}

// Only 1, 2, 3, 4 and 7 pass, exactly the enum's values, so the cast always yields a named kind.
bool ReportKindOf(int deviceType, TReportKind& kind)
{
    switch (deviceType) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 7:
        kind = TReportKind(deviceType);
        return true;
    default:
        return false;
    }
}

TDeviceReportJob::TDeviceReportJob(TReportKind kind, TOutput output, int stationId)
    : TSheetJob(output), Kind(kind), StationId(stationId)
{
}

// emplace replaces any earlier record with a fresh one of the kind before the loader fills it. The
// loader's result is the job's result.
bool TDeviceReportJob::Load()
{
    switch (Kind) {
    case TReportKind::TransmitterPlatform:
    case TReportKind::Transmitter:
        return LoadOtdPrintRecord(StationId, Record.emplace<TRecOtdPrint>());
    case TReportKind::ReceiverPlatform:
        return LoadUporPrintRecord(StationId, Record.emplace<TRecUporPrint>());
    case TReportKind::DownstreamReceiver:
        return LoadDorPrintRecord(StationId, Record.emplace<TRecDorPrint>());
    case TReportKind::OpticalNode:
        return LoadFnPrintRecord(StationId, Record.emplace<TRecFnPrint>());
    }
    // Reached only for a value outside the enum, which leaves the record as it was.
    return false;
}

// print chooses both the print caption and the print widths; otherwise both export values are
// used.
bool FillReportSheet(TExcelApp& app, TReportKind kind, bool print, const TReportRecord& record)
{
    const TReportLayout& layout = ReportLayout(kind);
    SetExcelCaption(app, print ? layout.PrintCaption : layout.ExportCaption);
    const TReportWidths& widths = print ? layout.PrintWidths : layout.ExportWidths;
    TReportAligns aligns;
    aligns.fill(AlignLeft);
    // The header writes the title and the device header and returns the row the blocks count on
    // from.
    const auto header = [&](const TRecReportHeader& rec) {
        return WriteDeviceHeader(app, layout.Title, rec);
    };
    const auto page = [&] { SetupExcelPage(app, layout.Title, PageFooter, true); };
    const auto columns = [&] { SetSheetColumns(app, widths, aligns); };

    switch (kind) {
    case TReportKind::TransmitterPlatform:
    case TReportKind::Transmitter: {
        // std::get throws if the record holds another family's alternative, so the record must
        // come from the same kind.
        const auto& rec = std::get<TRecOtdPrint>(record);
        const int row = header(rec);
        page();
        columns();
        // The platform starts with the module block and the single transmitter with the unit
        // module block. The fan and power blocks are common to both.
        return RunBlocks(app, row,
                         {Block(kind == TReportKind::TransmitterPlatform ? WriteOtdModuleBlock
                                                                         : WriteOtdUnitModuleBlock,
                                rec),
                          Block(WriteOtdFanBlock, rec), Block(WriteOtdPowerBlock, rec)});
    }
    case TReportKind::ReceiverPlatform: {
        const auto& rec = std::get<TRecUporPrint>(record);
        const int row = header(rec);
        page();
        columns();
        return RunBlocks(app, row,
                         {Block(WriteUporReceiverBlock, rec), Block(WriteUporPowerBlock, rec)});
    }
    case TReportKind::DownstreamReceiver: {
        const auto& rec = std::get<TRecDorPrint>(record);
        const int row = header(rec);
        // This family and the optical node set the columns before the page; the transmitter and
        // receiver platform families do the reverse.
        columns();
        page();
        return RunBlocks(app, row,
                         {Block(WriteDorChassisBlock, rec), Block(WriteDorInputBlock, rec),
                          Block(WriteDorOutputBlock, rec), Block(WriteDorPowerBlock, rec)});
    }
    case TReportKind::OpticalNode: {
        const auto& rec = std::get<TRecFnPrint>(record);
        const int row = header(rec);
        columns();
        page();
        return RunBlocks(app, row,
                         {Block(WriteFnChassisBlock, rec), Block(WriteFnReturnLaserBlock, rec),
                          Block(WriteFnReceiverBlock, rec), Block(WriteFnRFPortBlock, rec),
                          Block(WriteFnPowerBlock, rec), Block(WriteFnABSwitchBlock, rec),
                          Block(WriteFnRFActiveBlock, rec)});
    }
    }
    // Only a kind outside the enum falls through to here.
    return false;
}

bool TDeviceReportJob::Fill(TExcelApp& app)
{
    // Any output other than Print uses the export caption and widths.
    return FillReportSheet(app, Kind, Output() == TOutput::Print, Record);
}

namespace {

TJobResult RunReport(TReportKind kind, TSheetJob::TOutput output, int stationId,
                     const QString& waitText)
{
    // The job lives on the stack, so RunSheetJob must return only once the job has ended.
    TDeviceReportJob job(kind, output, stationId);
    return RunSheetJob(job, waitText);
}

TReportKind OtdKind(int mode)
{
    // Example: mode 1 gives the platform; mode 2, 0 or any other value gives the single
    // transmitter.
    return mode == 1 ? TReportKind::TransmitterPlatform : TReportKind::Transmitter;
}

} // namespace

TJobOutcome RunOtdReportPrint(int stationId, int mode, const QString& waitText)
{
    // Taking only Outcome drops the rest of the result, which a print has no use for.
    return RunReport(OtdKind(mode), TSheetJob::TOutput::Print, stationId, waitText).Outcome;
}

TJobResult RunOtdReportExport(int stationId, int mode, const QString& waitText)
{
    return RunReport(OtdKind(mode), TSheetJob::TOutput::Export, stationId, waitText);
}

TJobOutcome RunZKTReportPrint(int stationId, const QString& waitText)
{
    return RunReport(TReportKind::ReceiverPlatform, TSheetJob::TOutput::Print, stationId, waitText)
        .Outcome;
}

TJobResult RunZKTReportExport(int stationId, const QString& waitText)
{
    return RunReport(TReportKind::ReceiverPlatform, TSheetJob::TOutput::Export, stationId,
                     waitText);
}

TJobOutcome RunDorReportPrint(int stationId, const QString& waitText)
{
    return RunReport(TReportKind::DownstreamReceiver, TSheetJob::TOutput::Print, stationId,
                     waitText)
        .Outcome;
}

TJobResult RunDorReportExport(int stationId, const QString& waitText)
{
    return RunReport(TReportKind::DownstreamReceiver, TSheetJob::TOutput::Export, stationId,
                     waitText);
}

TJobOutcome RunFnReportPrint(int stationId, const QString& waitText)
{
    return RunReport(TReportKind::OpticalNode, TSheetJob::TOutput::Print, stationId, waitText)
        .Outcome;
}

TJobResult RunFnReportExport(int stationId, const QString& waitText)
{
    return RunReport(TReportKind::OpticalNode, TSheetJob::TOutput::Export, stationId, waitText);
}
