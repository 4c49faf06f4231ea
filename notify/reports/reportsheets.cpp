/*
 * Writes report records into the active sheet of a TExcelApp session as a device header followed
 * by titled table blocks. WriteDeviceHeader fills rows 1 to 5 and returns 5. Each Write...Block
 * takes a row cursor, puts its title on that row, headings on the next and entries below, and
 * leaves the cursor on its last row written. The block writers turn record rows into TEntryRow
 * cells and hand them to TableBlock, which lays the cells across columns, skipping merged spans,
 * all inside Guarded. A sheet error calls AbandonExcel, logs the block's source text and makes the
 * block return false.
 */
#include "notify/reports/reportsheets.h"

#include "core/base/globals.h"
#include "core/base/logfile.h"

#include <functional>
#include <variant>

namespace {

// The font name for block titles and, in the Chinese layout, the report title.
const QString SongTi = QStringLiteral("宋体");

// One cell of a block: nothing, an integer, a reading or a text.
using TCell = std::variant<std::monostate, int, TReportValue, QString>;

// An inclusive column range merged on every row of a block. A heading or cell that lands on First
// is followed by the next one at Last + 1.
struct TMergeSpan
{
    int First;
    int Last;
};

// One entry row of a block, at its offset below the heading row.
struct TEntryRow
{
    // The entry goes on row q + 2 + Offset, so offsets may skip rows, as the receiver block does
    // for slots that are not fitted.
    int Offset;
    std::vector<TCell> Cells;
};

void PutCell(TSheet& sheet, int row, int column, const TCell& cell)
{
    // An empty cell or an empty reading writes nothing and leaves the sheet cell blank, while a
    // reading of 0.0 is written as 0.
    if (const int* i = std::get_if<int>(&cell))
        sheet.SetInteger(row, column, *i);
    else if (const TReportValue* v = std::get_if<TReportValue>(&cell)) {
        if (*v)
            sheet.SetNumber(row, column, **v);
    } else if (const QString* t = std::get_if<QString>(&cell))
        sheet.SetText(row, column, *t);
}

// Runs a block's writing; a failure abandons the session and is logged.
bool Guarded(TExcelApp& app, const char* source, const std::function<void(TSheet&)>& write)
{
    // Only TSheetError is caught; any other exception leaves this function.
    try {
        write(app.ActiveSheet());
        return true;
    } catch (const TSheetError& e) {
        // Abandoning may itself throw. That error is dropped so the first one is still logged and
        // false returned.
        try {
            AbandonExcel(app);
        } catch (const TSheetError&) {
        }
        WriteLog(e.text(), QString::fromUtf8(source));
        return false;
    }
}

// The block's title row: merged A:I, 16 points high, the title bold in 宋体 16.
void BlockTitle(TSheet& sheet, int q, const QString& title)
{
    // The row is merged and sized even without a title, which the chassis blocks use as a blank
    // spacer.
    sheet.Merge(q, 1, q, ReportColumns);
    sheet.SetRowHeight(q, 16);
    if (title.isEmpty())
        return;
    sheet.SetText(q, 1, title);
    TSheetFormat& f = sheet.CellFormat(q, 1);
    f.Bold = true;
    f.FontName = SongTi;
    f.FontSize = 16;
}

// A table block from row q: title, headings (one per column from A, with the
// merges of the row), then the entries; the cursor ends on the last row
// written.
bool TableBlock(TExcelApp& app, int& row, const QString& title, const QStringList& headings,
                const std::vector<TMergeSpan>& merges, const std::vector<TEntryRow>& entries,
                const char* source,
                const std::function<void(TSheet&, int, const TEntryRow&)>& after = {})
{
    // Rows are written relative to q, the row passed in. row is updated only after every entry is
    // written, so it keeps its old value after a sheet error.
    return Guarded(app, source, [&](TSheet& sheet) {
        const int q = row;
        BlockTitle(sheet, q, title);
        int column = 1;
        for (const QString& heading : headings) {
            sheet.SetText(q + 1, column, heading);
            // A merged heading takes the columns of its span.
            int next = column + 1;
            // With Trailing(8) and eight headings, for example, headings 1 to 7 go to columns 1 to
            // 7 and the eighth fills column 8, merged to the last report column.
            for (const TMergeSpan& m : merges)
                if (m.First == column)
                    next = m.Last + 1;
            column = next;
        }
        // The spans are merged after the texts are written, on the heading row and on each entry
        // row alike.
        for (const TMergeSpan& m : merges)
            sheet.Merge(q + 1, m.First, q + 1, m.Last);
        sheet.RowFormat(q + 1).Bold = true;
        int last = q + 1;
        for (const TEntryRow& entry : entries) {
            // The cells use the same column walk as the headings, so an entry with fewer cells
            // than headings leaves the later columns blank.
            const int r = q + 2 + entry.Offset;
            int c = 1;
            for (const TCell& cell : entry.Cells) {
                PutCell(sheet, r, c, cell);
                int next = c + 1;
                for (const TMergeSpan& m : merges)
                    if (m.First == c)
                        next = m.Last + 1;
                c = next;
            }
            for (const TMergeSpan& m : merges)
                sheet.Merge(r, m.First, r, m.Last);
            // The hook runs once the row's cells and merges are in place, so it can overwrite
            // them.
            if (after)
                after(sheet, r, entry);
            // Offsets need not rise in order, so the cursor takes the largest row reached. With no
            // entries it stays on the heading row.
            last = std::max(last, r);
        }
        row = last;
    });
}

// A single span from first to the last report column, giving the final heading the rest of the
// row.
std::vector<TMergeSpan> Trailing(int first)
{
    return {{first, ReportColumns}};
}

// Each item becomes the entry at its own position. The callback also gets the position so it can
// read parallel lists such as notes.
template <class T, class F> std::vector<TEntryRow> Entries(const std::vector<T>& list, F cells)
{
    std::vector<TEntryRow> rows;
    for (std::size_t i = 0; i < list.size(); ++i)
        rows.push_back({int(i), cells(list[i], i)});
    return rows;
}

// Supplies k to a row: the index of the row's first supply, then each
// supply's type + "电源", voltage and, when asked, current.
std::vector<TEntryRow> PowerRows(const std::vector<TRecDCPower>& powers, int k, bool current)
{
    std::vector<TEntryRow> rows;
    // Supplies are packed k to a row. Five supplies with k 2, for example, give three rows:
    // supplies 0 and 1, then 2 and 3, then 4 alone, each headed by its first supply's index.
    for (std::size_t first = 0, j = 0; first < powers.size(); first += k, ++j) {
        TEntryRow row{int(j), {powers[first].Index}};
        for (std::size_t s = first; s < std::min(powers.size(), first + k); ++s) {
            row.Cells.push_back(powers[s].PowerType + QStringLiteral("电源"));
            row.Cells.push_back(powers[s].Voltage);
            if (current)
                row.Cells.push_back(powers[s].Current);
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

// Index plus two type, voltage and current triples, matching PowerRows with k 2 and current true.
const QStringList PowerHeadingsVI = {QStringLiteral("索引"),        QStringLiteral("电源类型"),
                                     QStringLiteral("电源电压(V)"), QStringLiteral("电源电流(A)"),
                                     QStringLiteral("电源类型"),    QStringLiteral("电源电压(V)"),
                                     QStringLiteral("电源电流(A)")};

void LabelCell(TSheet& sheet, int row, int column, const QString& text)
{
    sheet.SetText(row, column, text);
    sheet.CellFormat(row, column).Bold = true;
}

} // namespace

QString ReportDateText(const QDateTime& date, bool english)
{
    // An invalid date, which the header keeps when the row had none, prints as an empty cell.
    if (!date.isValid())
        return {};
    return date.date().toString(english ? QStringLiteral("yyyy-MM-dd")
                                        : QStringLiteral("yyyy年MM月dd日"));
}

int WriteDeviceHeader(TExcelApp& app, const QString& title, const TRecReportHeader& device)
{
    TSheet& sheet = app.ActiveSheet();
    // The English labels and date form apply whenever a language name is set; otherwise the
    // Chinese ones are used.
    const bool english = !LanguageName.isEmpty();
    sheet.SetRowHeight(1, 24);
    sheet.Merge(1, 1, 1, ReportColumns);
    sheet.SetText(1, 1, title);
    TSheetFormat& f = sheet.CellFormat(1, 1);
    f.Align = TSheetAlign::Center;
    f.Bold = true;
    f.FontSize = 22;
    if (!english)
        f.FontName = SongTi;
    struct Line
    {
        const char* LabelA;
        const char* LabelAE;
        QString ValueB;
        const char* LabelF;
        const char* LabelFE;
        QString ValueG;
    };
    // Each row holds two label and value pairs: a label in column A, a value merged over B:E, a
    // label in F and a value merged over G:I.
    const Line lines[] = {
        {"设备名称", "Caption", device.name, "设备类型", "Type", device.label},
        {"IP地址", "IP", device.ip, "设备型号", "Module", device.model},
        {"安装地址", "Address", device.address, "安装日期", "Time",
         ReportDateText(device.fixdate, english)},
        {"所属机房", "Town", device.SubAreaName, "生产厂家", "Factory", device.manufacturer},
    };
    int r = 2;
    for (const Line& line : lines) {
        LabelCell(sheet, r, 1, QString::fromUtf8(english ? line.LabelAE : line.LabelA));
        sheet.Merge(r, 2, r, 5);
        sheet.SetText(r, 2, line.ValueB);
        LabelCell(sheet, r, 6, QString::fromUtf8(english ? line.LabelFE : line.LabelF));
        sheet.Merge(r, 7, r, 9);
        sheet.SetText(r, 7, line.ValueG);
        ++r;
    }
    // The header always occupies rows 1 to 5, so the last row written is a constant.
    return 5;
}

void SetSheetColumns(TExcelApp& app, const TReportWidths& widths, const TReportAligns& aligns)
{
    TSheet& sheet = app.ActiveSheet();
    // widths and aligns are read from index 0 to ReportColumns - 1, one entry per column.
    for (int c = 1; c <= ReportColumns; ++c)
        sheet.SetColumnWidth(c, widths[c - 1]);
    for (int c = 1; c <= ReportColumns; ++c)
        sheet.ColumnFormat(c).Align = AlignFromConstant(aligns[c - 1]);
}

bool WriteOtdModuleBlock(TExcelApp& app, int& row, const TRecOtdPrint& rec)
{
    return TableBlock(
        app, row, QStringLiteral("光发模块"),
        {QStringLiteral("索引"), QStringLiteral("光功率设置(mW)"), QStringLiteral("输出光功率(mW)"),
         QStringLiteral("射频电平(dBuV/ch)"), QStringLiteral("工作温度(℃)"),
         QStringLiteral("工作电流(mA)"), QStringLiteral("制冷电流(A)"), QStringLiteral("后级信号")},
        Trailing(8),
        Entries(rec.Modules,
                [&](const TRecOtdModule& m, std::size_t i) {
                    // The cells follow the heading order, not the record's. Power settings and
                    // notes are parallel lists read by position, and a position past their end
                    // gives an empty cell.
                    return std::vector<TCell>{
                        m.Index,
                        i < rec.PowerSets.size() ? rec.PowerSets[i] : TReportValue(),
                        m.OutputPower,
                        m.InputRFLevel,
                        m.LaserTemp,
                        m.LaserCurrent,
                        m.TecCurrent,
                        i < std::size_t(rec.Notes.size()) ? rec.Notes[int(i)] : QString()};
                }),
        "光发平台光发模块Excel打印/输出出错");
}

bool WriteOtdUnitModuleBlock(TExcelApp& app, int& row, const TRecOtdPrint& rec)
{
    return TableBlock(
        app, row, QStringLiteral("光发模块"),
        {QStringLiteral("索引"), QStringLiteral("输出光功率(mW)"),
         QStringLiteral("射频电平(dBuV/ch)"), QStringLiteral("工作温度(℃)"),
         QStringLiteral("工作电流(mA)"), QStringLiteral("制冷电流(A)"), QStringLiteral("后级信号")},
        Trailing(7),
        Entries(rec.Modules,
                [&](const TRecOtdModule& m, std::size_t i) {
                    // This matches the module block without the power-setting column, so the
                    // note's span starts one column earlier.
                    return std::vector<TCell>{m.Index,
                                              m.OutputPower,
                                              m.InputRFLevel,
                                              m.LaserTemp,
                                              m.LaserCurrent,
                                              m.TecCurrent,
                                              i < std::size_t(rec.Notes.size()) ? rec.Notes[int(i)]
                                                                                : QString()};
                }),
        "光发平台光发模块Excel打印/输出出错");
}

bool WriteOtdFanBlock(TExcelApp& app, int& row, const TRecOtdPrint& rec)
{
    return TableBlock(
        app, row, QStringLiteral("风扇模块"),
        {QStringLiteral("索引"), QStringLiteral("风扇状态"), QStringLiteral("转速(转/分)"),
         QStringLiteral("风扇控制"), QStringLiteral("风扇名称")},
        Trailing(5),
        Entries(rec.Fans,
                [](const TRecOtdFan& f, std::size_t) {
                    return std::vector<TCell>{f.Index, f.State, f.Speed, f.Control, f.FanName};
                }),
        "光发平台风扇模块Excel打印/输出出错");
}

bool WriteOtdPowerBlock(TExcelApp& app, int& row, const TRecOtdPrint& rec)
{
    // Three supplies a row without current give seven cells under the seven headings.
    return TableBlock(
        app, row, QStringLiteral("电源模块"),
        {QStringLiteral("索引"), QStringLiteral("电源类型"), QStringLiteral("电源电压(V)"),
         QStringLiteral("电源类型"), QStringLiteral("电源电压(V)"), QStringLiteral("电源类型"),
         QStringLiteral("电源电压(V)")},
        Trailing(8), PowerRows(rec.Powers, 3, false), "光发平台电源模块Excel打印/输出出错");
}

bool WriteUporReceiverBlock(TExcelApp& app, int& row, const TRecUporPrint& rec)
{
    // Entries 2t and 2t + 1 are the two receivers of slot t; the mask's
    // character t, counted from its end, says whether the slot is fitted.
    std::vector<TEntryRow> rows;
    const int count = int(rec.Receivers.size());
    const int mask = int(rec.SlotMask.size());
    for (int t = 0; 2 * t < count; ++t) {
        // A slot is written only when the mask has a 1 at position t from its end. A mask shorter
        // than the slot count hides the remaining slots, and a skipped slot leaves its row blank
        // because the offsets stay at t.
        if (t >= mask || rec.SlotMask[mask - 1 - t] != QLatin1Char('1'))
            continue;
        const TRecUporReceiver& a = rec.Receivers[2 * t];
        auto note = [&rec](int i) { return i < rec.Notes.size() ? rec.Notes[i] : QString(); };
        // For each slot only the first receiver's index and AGC state are shown. With four
        // receivers and mask "10", for example, slot 0 is skipped and slot 1 is written from
        // receivers 2 and 3 on entry row 1.
        TEntryRow entry{t, {a.Index, a.InputPower, note(2 * t)}};
        if (2 * t + 1 < count) {
            entry.Cells.push_back(rec.Receivers[2 * t + 1].InputPower);
            entry.Cells.push_back(note(2 * t + 1));
        } else {
            // With an odd receiver count, the last slot's second power and note stay blank.
            entry.Cells.push_back(std::monostate());
            entry.Cells.push_back(std::monostate());
        }
        entry.Cells.push_back(a.State);
        rows.push_back(std::move(entry));
    }
    // Spans 3–4 and 6–7 hold the two notes, so the cells land in columns 1, 2, 3, 5, 6 and 8.
    return TableBlock(app, row, QStringLiteral("双路光收模块"),
                      {QStringLiteral("模块"), QStringLiteral("光功率1(mW)"),
                       QStringLiteral("前级信号1"), QStringLiteral("光功率2(mW)"),
                       QStringLiteral("前级信号2"), QStringLiteral("AGC状态")},
                      {{3, 4}, {6, 7}}, rows, "光收平台光收模块Excel打印/输出出错");
}

bool WriteUporPowerBlock(TExcelApp& app, int& row, const TRecUporPrint& rec)
{
    // Two supplies a row with current, under the shared seven headings.
    return TableBlock(app, row, QStringLiteral("电源模块"), PowerHeadingsVI, Trailing(8),
                      PowerRows(rec.Powers, 2, true), "光收平台电源Excel打印/输出出错");
}

bool WriteDorChassisBlock(TExcelApp& app, int& row, const TRecDorPrint& rec)
{
    return Guarded(app, "下行光收机箱Excel打印/输出出错", [&](TSheet& sheet) {
        const int q = row;
        // A blank title row comes first, then one line of labels and values, and the cursor ends
        // on that line.
        BlockTitle(sheet, q, {});
        LabelCell(sheet, q + 1, 1, QStringLiteral("机箱温度(℃)"));
        sheet.Merge(q + 1, 2, q + 1, 5);
        sheet.SetText(q + 1, 2, rec.ChassisTemp);
        LabelCell(sheet, q + 1, 6, QStringLiteral("输出类型设置"));
        sheet.Merge(q + 1, 7, q + 1, 9);
        // The label depends on whether the first output's type is the text FillDorRecord gives for
        // code 2. Without outputs the value cell stays empty.
        if (!rec.Outputs.empty())
            sheet.SetText(q + 1, 7,
                          rec.Outputs.front().OutputType == QStringLiteral("衰减输出")
                              ? QStringLiteral("衰减电平设置")
                              : QStringLiteral("恒定电平设置"));
        row = q + 1;
    });
}

bool WriteDorInputBlock(TExcelApp& app, int& row, const TRecDorPrint& rec)
{
    return TableBlock(
        app, row, QStringLiteral("光收模块"),
        {QStringLiteral("索引"), QStringLiteral("光功率(mW)"), QStringLiteral("光波长(nm)"),
         QStringLiteral("光功率状态"), QStringLiteral("信号来自")},
        Trailing(5),
        Entries(rec.Inputs,
                [&](const TRecDorInput& in, std::size_t i) {
                    return std::vector<TCell>{in.Index, in.InputPower, in.Wavelength, in.PowerState,
                                              i < std::size_t(rec.Notes.size()) ? rec.Notes[int(i)]
                                                                                : QString()};
                }),
        "下行光收光收模块Excel打印/输出出错");
}

bool WriteDorOutputBlock(TExcelApp& app, int& row, const TRecDorPrint& rec)
{
    return TableBlock(
        app, row, QStringLiteral("RF电平输出模块"),
        {QStringLiteral("索引"), QStringLiteral("输出开关"), QStringLiteral("输出类型"),
         QStringLiteral("输出电平(dBuV)"), QStringLiteral("恒定设置(dBuV)"),
         QStringLiteral("输出衰减(dB)"), QStringLiteral("衰减设置(dB)"),
         QStringLiteral("端口名称")},
        Trailing(8),
        Entries(rec.Outputs,
                [](const TRecDorOutput& o, std::size_t) {
                    return std::vector<TCell>{
                        o.Index,       o.Switch,      o.OutputType,        o.OutputLevel,
                        o.ConfigLevel, o.Attenuation, o.ConfigAttenuation, o.PortName};
                }),
        "下行光收RF电平输出模块Excel打印/输出出错",
        [&](TSheet& sheet, int r, const TEntryRow& entry) {
            // Only the setting that applies to the output's type is shown.
            const bool attenuated =
                rec.Outputs[std::size_t(entry.Offset)].OutputType == QStringLiteral("衰减输出");
            // Entry offsets equal the output positions, so the entry's row matches its record. An
            // attenuated output has the constant setting in column 5 cleared; any other output has
            // the attenuation setting in column 7 cleared.
            sheet.SetValue(r, attenuated ? 5 : 7, QVariant());
        });
}

bool WriteDorPowerBlock(TExcelApp& app, int& row, const TRecDorPrint& rec)
{
    return TableBlock(app, row, QStringLiteral("电源模块"), PowerHeadingsVI, Trailing(8),
                      PowerRows(rec.Powers, 2, true), "下行光收电源Excel打印/输出出错");
}

bool WriteFnChassisBlock(TExcelApp& app, int& row, const TRecFnPrint& rec)
{
    return Guarded(app, "光工作站机箱Excel打印/输出出错", [&](TSheet& sheet) {
        const int q = row;
        BlockTitle(sheet, q, {});
        const TRecFnDevice& d = rec.Device;
        // Each line holds two label and value pairs in the merged spans A:B, C:E, F:G and H:I.
        // TCell lets a value be a text, a reading or an integer.
        const struct
        {
            const char* LabelA;
            TCell ValueC;
            const char* LabelF;
            TCell ValueH;
        } lines[] = {
            {"机箱温度(℃)", rec.ChassisTemp, "是否包含放大器", d.Amplifier},
            {"总衰减开关", d.TotalAttenuation, "线路电压(V)", d.LineVoltage},
            {"电源工作模式", d.PowerMode, "上行电平(dBuV)", d.ReturnLevel},
            {"下行电平衰减设置(dBuV)", d.DownAttenuation, "上行电平衰减设置(dBuV)",
             d.UpAttenuation},
        };
        int r = q + 1;
        for (const auto& line : lines) {
            sheet.Merge(r, 1, r, 2);
            LabelCell(sheet, r, 1, QString::fromUtf8(line.LabelA));
            sheet.Merge(r, 3, r, 5);
            PutCell(sheet, r, 3, line.ValueC);
            sheet.Merge(r, 6, r, 7);
            LabelCell(sheet, r, 6, QString::fromUtf8(line.LabelF));
            sheet.Merge(r, 8, r, 9);
            PutCell(sheet, r, 8, line.ValueH);
            ++r;
        }
        // Four lines below the blank title row, so the block ends on q + 4.
        row = q + 4;
    });
}

bool WriteFnReturnLaserBlock(TExcelApp& app, int& row, const TRecFnPrint& rec)
{
    return TableBlock(
        app, row, QStringLiteral("光发模块"),
        {QStringLiteral("索引"), QStringLiteral("偏置电流(mA)"), QStringLiteral("光发射机类型"),
         QStringLiteral("波长(nm)"), QStringLiteral("光功率(mW)"), QStringLiteral("通道索引")},
        Trailing(7),
        Entries(rec.ReturnLasers,
                [](const TRecFnReturnLaser& l, std::size_t) {
                    return std::vector<TCell>{l.Index,      l.BiasCurrent,  l.LaserType,
                                              l.Wavelength, l.OpticalPower, l.Channel};
                }),
        "光工作站光发模块Excel打印/输出出错");
}

bool WriteFnReceiverBlock(TExcelApp& app, int& row, const TRecFnPrint& rec)
{
    return TableBlock(app, row, QStringLiteral("光收模块"),
                      {QStringLiteral("索引"), QStringLiteral("光功率(mW)"),
                       QStringLiteral("工作状态"), QStringLiteral("通道索引")},
                      Trailing(5),
                      Entries(rec.OpticalReceivers,
                              [](const TRecFnOpticalReceiver& r, std::size_t) {
                                  return std::vector<TCell>{r.Index, r.Power, r.State, r.Channel};
                              }),
                      "光工作站光收模块Excel打印/输出出错");
}

bool WriteFnRFPortBlock(TExcelApp& app, int& row, const TRecFnPrint& rec)
{
    return TableBlock(
        app, row, QStringLiteral("RF端口模块"),
        {QStringLiteral("索引"), QStringLiteral("控制类型"), QStringLiteral("输出电平(dBuV)"),
         QStringLiteral("通道索引"), QStringLiteral("端口名称"), QStringLiteral("衰减开关")},
        Trailing(7),
        Entries(rec.RFPorts,
                [](const TRecFnRFPort& p, std::size_t) {
                    return std::vector<TCell>{p.Index,   p.ControlType, p.OutputLevel,
                                              p.Channel, p.PortName,    p.Attenuation};
                }),
        "光工作站RF端口模块Excel打印/输出出错");
}

bool WriteFnPowerBlock(TExcelApp& app, int& row, const TRecFnPrint& rec)
{
    // Two supplies a row without current give five cells under the five headings.
    return TableBlock(
        app, row, QStringLiteral("电源模块"),
        {QStringLiteral("索引"), QStringLiteral("电源类型"), QStringLiteral("电源电压(V)"),
         QStringLiteral("电源类型"), QStringLiteral("电源电压(V)")},
        Trailing(6), PowerRows(rec.Powers, 2, false), "光工作站电源模块Excel打印/输出出错");
}

bool WriteFnABSwitchBlock(TExcelApp& app, int& row, const TRecFnPrint& rec)
{
    return TableBlock(
        app, row, QStringLiteral("AB开关"),
        {QStringLiteral("索引"), QStringLiteral("AB开关状态"), QStringLiteral("AB开关控制")},
        Trailing(4),
        Entries(rec.ABSwitches,
                [](const TRecFnABSwitch& s, std::size_t) {
                    return std::vector<TCell>{s.Index, s.State, s.Control};
                }),
        "光工作站AB开关Excel打印/输出出错");
}

bool WriteFnRFActiveBlock(TExcelApp& app, int& row, const TRecFnPrint& rec)
{
    // Without RF active lines no block is written and the cursor is left where it was, which still
    // counts as success.
    if (rec.RFActives.empty())
        return true;
    return TableBlock(app, row, QStringLiteral("RF工作通道"),
                      {QStringLiteral("索引"), QStringLiteral("控制类型"),
                       QStringLiteral("输出电平(dBuV)"), QStringLiteral("工作电流(mA)"),
                       QStringLiteral("控制电平(V)")},
                      Trailing(6),
                      Entries(rec.RFActives,
                              [](const TRecFnRFActive& a, std::size_t) {
                                  return std::vector<TCell>{a.Index, a.ControlType, a.OutputLevel,
                                                            a.Current, a.ControlLevel};
                              }),
                      "光工作站RF工作通道Excel打印/输出出错");
}
