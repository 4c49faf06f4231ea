// The print preview of an alarm-history list.
#include "tests/gallery/gallery.h"

#include "core/alarm/alarmexportsql.h"
#include "core/base/globals.h"
#include "notify/sheets/alarmsheets.h"
#include "notify/sheets/sheetpreview.h"

namespace {

TAlarmRows HistoryRows()
{
    TAlarmRows rows;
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
    const struct
    {
        const char* Address;
        const char* Name;
        const char* Ip;
        const char* Module;
        const char* ModuleE;
        const char* State;
        const char* StateE;
        const char* Content;
        const char* ContentE;
        int Value;
        const char* Unit;
        int Divisor;
    } samples[] = {
        {"一号机房", "1550发射机", "192.168.10.21", "激光器1", "Laser 1", "高告警", "HI alarm",
         "输出光功率", "Output power", 95, "dBm", 10},
        {"一号机房", "1550发射机", "192.168.10.21", "", "", "极高告警", "HIHI alarm", "机内温度",
         "Temperature", 61, "℃", 1},
        {"二号机房", "光接收机A", "192.168.10.35", "输入1", "Input 1", "低告警", "LO alarm",
         "输入光功率", "Input power", -72, "dBm", 10},
        {"二号机房", "光放大器", "192.168.10.40", "泵浦1", "Pump 1", "恢复正常", "Resume",
         "泵浦电流", "Pump current", 3120, "mA", 10},
        {"三号机房", "光接收机B", "192.168.10.52", "", "", "断开连接", "Disconnected", "", "", 0,
         "", 0},
    };
    for (int i = 0; i < 60; ++i) {
        const auto& s = samples[i % 5];
        const QString when = QStringLiteral("2026-12-01 %1:%2:00")
                                 .arg(8 + i / 6, 2, 10, QLatin1Char('0'))
                                 .arg((i % 6) * 10, 2, 10, QLatin1Char('0'));
        rows.Rows.push_back({QString::fromUtf8(s.Address), QString::fromUtf8(s.Name),
                             QString::fromUtf8(s.Ip), QString::fromUtf8(s.Module),
                             QString::fromUtf8(s.ModuleE), QString::fromUtf8(s.State),
                             QString::fromUtf8(s.StateE), QString::fromUtf8(s.Content),
                             QString::fromUtf8(s.ContentE), s.Value + i % 3,
                             QString::fromUtf8(s.Unit), s.Divisor, when});
    }
    return rows;
}

} // namespace

static GalleryShot shotPreview("sheets-alarm-print-preview", [](const GalleryEnv& env) {
    const bool english = !env.Language.isEmpty();
    const QString title = HistoryJobTitle(QDate(2026, 12, 1), QDate(2026, 12, 2), english);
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
