// The print previews of an alarm-history list and of a device report.
#include "tests/gallery/gallery.h"

#include "core/alarm/alarmexportsql.h"
#include "core/base/globals.h"
#include "notify/reports/reportjobs.h"
#include "notify/sheets/alarmsheets.h"
#include "notify/sheets/sheetpreview.h"

namespace {

// A text of the given length made of part repeated.
QString Repeated(const QString& part, int length)
{
    // Appends part until the text reaches at least length, then cuts it. An 8-character part with
    // length 100 takes 13 appends (104 characters) cut to 100. A length of 0 or less gives an
    // empty text.
    QString out;
    while (out.size() < length)
        out += part;
    return out.left(length);
}

// Rows with the widest values a printed list receives: the longest device
// names the device form accepts (100 characters, Chinese and Latin), the
// widest addresses, every alarm state text and the longest content labels
// of the reference rows.
TAlarmRows HistoryRows()
{
    TAlarmRows rows;
    // Thirteen field names in column order. Each row pushed below gives its values in this same
    // order.
    rows.Fields = {"address",
                   "name",
                   "ip",
                   "mdname",
                   "mdnamee",
                   "currentAlarmStateValue",
                   "currentAlarmStateValuee",
                   "lalbel",
                   "lalbele",
                   "currentAlarmvalue",
                   "basalunit",
                   "divisionvalue",
                   "happendate"};
    // Five names cycle with i % 5. Two of them are repeated out to 100 characters.
    const QString names[] = {QStringLiteral("1550发射机"), QStringLiteral("HE01-OA-C01"),
                             Repeated(QStringLiteral("一号机房光发射机"), 100),
                             Repeated(QStringLiteral("Headend West Optical Transmitter "), 100),
                             QStringLiteral("光接收机A")};
    // Four addresses cycle with i % 4, while names and IPs cycle with i % 5. The address paired
    // with a given name therefore shifts from row to row.
    const char* const addresses[] = {"一号机房", "二号机房", "Headend West", "三号机房"};
    const char* const ips[] = {"192.168.10.21", "255.255.255.255", "192.168.100.213",
                               "192.168.10.40", "192.168.10.52"};
    // Twelve states cycle with i % 12, so across 60 rows each state appears five times.
    const struct
    {
        const char* Zh;
        const char* En;
    } states[] = {{"正常", "Normal"},
                  {"极高告警", "HIHI alarm"},
                  {"高告警", "HI alarm"},
                  {"低告警", "LO alarm"},
                  {"极低告警", "LOLO alarm"},
                  {"高离散告警", "Major discrete alarm"},
                  {"低离散告警", "Minor discrete alarm"},
                  {"高离散告警", "Discrete major alarm"},
                  {"低离散告警", "Discrete minor alarm"},
                  {"连接正常", "Connected"},
                  {"断开连接", "Disconnected"},
                  {"恢复正常", "Resume"}};
    // Samples cycle with i % 5. The fifth sample is all empty with divisor 0, so every fifth row
    // has blank module and content texts.
    const struct
    {
        const char* Module;
        const char* ModuleE;
        const char* Content;
        const char* ContentE;
        int Value;
        const char* Unit;
        int Divisor;
    } samples[] = {
        {"激光器1", "Laser 1", "MAC层最大重试次数", "Provisioned return power level", 95, "dBm",
         10},
        {"", "", "最大变量绑定数", "Number of multicast addresses", 61, "摄氏度", 1},
        {"输入1", "Input 1", "Trap接收序号", "Forward path receive level", -72, "dBuV", 10},
        {"泵浦1", "Pump 1", "输入光功率", "Output attenuation setting", 3120, "mA", 10},
        {"", "", "", "", 0, "", 0},
    };
    // Sixty rows in ten-minute steps: the hour is 8 + i / 6 and the minute is (i % 6) × 10. Row 0
    // is 08:00, and row 59 is 8 + 9 = 17 with minute 50, so 17:50.
    for (int i = 0; i < 60; ++i) {
        const auto& s = samples[i % 5];
        const auto& state = states[i % 12];
        const QString when = QStringLiteral("2026-12-01 %1:%2:00")
                                 .arg(8 + i / 6, 2, 10, QLatin1Char('0'))
                                 .arg((i % 6) * 10, 2, 10, QLatin1Char('0'));
        // The value adds i % 3 to the sample's value. Row 7 takes sample 2, giving -72 + 1 = -71.
        rows.Rows.push_back({QString::fromUtf8(addresses[i % 4]), names[i % 5],
                             QString::fromUtf8(ips[i % 5]), QString::fromUtf8(s.Module),
                             QString::fromUtf8(s.ModuleE), QString::fromUtf8(state.Zh),
                             QString::fromUtf8(state.En), QString::fromUtf8(s.Content),
                             QString::fromUtf8(s.ContentE), s.Value + i % 3,
                             QString::fromUtf8(s.Unit), s.Divisor, when});
    }
    return rows;
}

} // namespace

static GalleryShot shotPreview("sheets-alarm-print-preview", [](const GalleryEnv& env) {
    // English is chosen whenever the environment carries any language text.
    const bool english = !env.Language.isEmpty();
    // The title covers the span from 2026-12-01 to 2026-12-02.
    const QString title = HistoryJobTitle(QDate(2026, 12, 1), QDate(2026, 12, 2), english);
    // The sheet is built in this order: start, caption, print-sheet preparation, page setup with
    // the page-number footer, then the rows. The preview then takes both the active sheet and the
    // print rows.
    TExcelApp app;
    StartExcel(app);
    SetExcelCaption(app, title);
    PrepareAlarmPrintSheet(app, title);
    SetupExcelPage(app, title, QStringLiteral("第&P页"), true);
    WriteHistoryPrintRows(app, HistoryRows());
    auto preview = std::make_unique<TSheetPreviewDialog>(app.ActiveSheet(), app.PrintRows(), title);
    preview->resize(900, 900);
    return std::unique_ptr<QWidget>(std::move(preview));
});

namespace {

// An optical node with a name as long as the device form accepts, the widest
// address and every block filled.
TRecFnPrint NodeRecord(bool english)
{
    TRecFnPrint rec;
    // The name is repeated to 100 characters in the chosen language. The IP has the widest dotted
    // form.
    rec.name = english ? Repeated(QStringLiteral("Headend West Optical Node "), 100)
                       : Repeated(QStringLiteral("一号机房光工作站"), 100);
    rec.ip = QStringLiteral("255.255.255.255");
    rec.label = english ? QStringLiteral("Optical node") : QStringLiteral("光工作站");
    rec.model = QStringLiteral("PMV-4");
    rec.address =
        english ? QStringLiteral("Headend West, rack 3") : QStringLiteral("一号机房三号机架");
    rec.SubAreaName = english ? QStringLiteral("Headend West") : QStringLiteral("一号机房");
    rec.manufacturer = QStringLiteral("Vandrel");
    rec.fixdate = QDateTime(QDate(2008, 3, 15), QTime(0, 0));
    rec.ChassisTemp = QStringLiteral("36.5");
    rec.Device = {
        QStringLiteral("有"), QStringLiteral("开"), 102.5, 60.2, QStringLiteral("主用"), 8, 12};
    // There are two return lasers, two optical receivers, two RF actives and two RF ports, along
    // with one A/B switch and three power supplies.
    rec.ReturnLasers = {{1, 35.2, QStringLiteral("DFB"), 1310, 2.05, 1},
                        {2, 34.8, QStringLiteral("FP"), 1310, 1.98, 2}};
    rec.OpticalReceivers = {{1, 0.85, QStringLiteral("正常"), 1},
                            {2, 0.91, QStringLiteral("正常"), 2}};
    rec.RFActives = {{1, QStringLiteral("自动"), 108.5, 450, 2.5},
                     {2, QStringLiteral("手动"), 107.0, 440, 2.4}};
    rec.RFPorts = {
        {1, QStringLiteral("自动"), 108.5, 1, QStringLiteral("RF OUT 1"), QStringLiteral("关")},
        {2, QStringLiteral("手动"), 107.0, 2, QStringLiteral("RF OUT 2"), QStringLiteral("开")}};
    rec.ABSwitches = {{1, QStringLiteral("A路"), QStringLiteral("自动")}};
    rec.Powers = {{1, 24.1, 1.2, QStringLiteral("直流")},
                  {2, 12.0, 0.8, QStringLiteral("直流")},
                  {3, 5.1, 0.4, QStringLiteral("交流")}};
    return rec;
}

} // namespace

static GalleryShot shotReportPreview("sheets-report-print-preview", [](const GalleryEnv& env) {
    const bool english = !env.Language.isEmpty();
    TExcelApp app;
    StartExcel(app);
    // The report sheet is filled for an optical node. Unlike the alarm preview, this preview
    // receives no print rows, and its title comes from the report layout.
    FillReportSheet(app, TReportKind::OpticalNode, true, NodeRecord(english));
    auto preview = std::make_unique<TSheetPreviewDialog>(
        app.ActiveSheet(), ReportLayout(TReportKind::OpticalNode).Title);
    preview->resize(900, 900);
    return std::unique_ptr<QWidget>(std::move(preview));
});
