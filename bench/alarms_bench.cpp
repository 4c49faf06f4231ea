// The alarm-history window over a long history (bench/historyfixture.h:
// 10,000,000 rows, 10,000 devices, kept between runs): for each condition
// the window offers, alone and together, the time from the search click to
// the first painted row of the grid (offscreen), and the last screen
// (Ctrl+End); a first screen sorted by a column title over a result of about
// 1,000,000 rows; the export and the print preview of 979,200 and of
// 1,209,600 rows with the process's peak memory.
//
//   QT_QPA_PLATFORM=offscreen alarms_bench [--rows N] [--repeat N] [--only TEXT]
//                                          [--threads N]  (a sorted screen's threads)
//   QT_QPA_PLATFORM=offscreen alarms_bench --export  (exports alone, for their peak)
//   QT_QPA_PLATFORM=offscreen alarms_bench --print   (print previews alone)
#include "bench/benchdesk.h"
#include "bench/historyfixture.h"
#include "console/alarms/alarmgridmodel.h"
#include "console/alarms/alarmhistoryfrm.h"
#include "core/base/prompter.h"
#include "core/ui/ucontrols.h"
#include "core/ui/udbgrid.h"
#include "core/ui/uedit.h"
#include "notify/sheets/alarmexportsql.h"
#include "notify/sheets/alarmjobs.h"
#include "notify/sheets/sheetdesk.h"
#include "notify/sheets/sheetpreview.h"
#include "notify/sheets/sheetspool.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QProcess>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

class SilentPrompter : public IPrompter
{
public:
    int Show(const QString&, const QString&, int) override
    {
        ++Boxes;
        return 1;
    }
    int Boxes = 0;
};

double ProcMegabytes(const char* key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly))
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith(key))
                return line.mid(int(qstrlen(key))).trimmed().split(' ').value(0).toDouble() /
                       1024.0;
    return 0;
}

// The conditions as the operator sets them on screen.
struct Condition
{
    const char* Name;
    std::function<void(TFrmAlarmHistory&)> Set;
};

void Dates(TFrmAlarmHistory& f, QDate begin, QDate end)
{
    f.dtpBeginDate->setDate(begin);
    f.dtpEndDate->setDate(end);
}
void Year(TFrmAlarmHistory& f)
{
    Dates(f, QDate(2026, 1, 1), QDate(2026, 12, 31));
}
void Kind(TFrmAlarmHistory& f, int id)
{
    for (int i = 1; i < f.cboDeviceType->count(); ++i)
        if (f.cboDeviceType->GetItemValue(f.cboDeviceType, i) == QString::number(id))
            f.cboDeviceType->setCurrentIndex(i);
}
void Name(TFrmAlarmHistory& f, const QString& name)
{
    f.cboDevice->setCurrentIndex(f.cboDevice->findText(name));
}
void OnlyStates(TFrmAlarmHistory& f, std::initializer_list<int> states)
{
    for (int s = 1; s <= 9; ++s)
        f.StateCheck[s]->setChecked(std::find(states.begin(), states.end(), s) != states.end());
}

const std::vector<Condition>& Conditions()
{
    static const std::vector<Condition> all = {
        {"dates: the year", [](TFrmAlarmHistory& f) { Year(f); }},
        {"dates: one day",
         [](TFrmAlarmHistory& f) { Dates(f, QDate(2026, 6, 1), QDate(2026, 6, 1)); }},
        {"dates: a January day (old-form rows)",
         [](TFrmAlarmHistory& f) { Dates(f, QDate(2026, 1, 15), QDate(2026, 1, 15)); }},
        {"dates: a day with no rows",
         [](TFrmAlarmHistory& f) { Dates(f, QDate(2027, 3, 1), QDate(2027, 3, 1)); }},
        {"kind (60 % of devices)",
         [](TFrmAlarmHistory& f) {
             Year(f);
             Kind(f, 2);
         }},
        {"kind (10 devices)",
         [](TFrmAlarmHistory& f) {
             Year(f);
             Kind(f, 8);
         }},
        {"address",
         [](TFrmAlarmHistory& f) {
             Year(f);
             f.EdtDeviceIp->setText(historyfixture::DeviceIp(4321));
         }},
        {"name (two devices)",
         [](TFrmAlarmHistory& f) {
             Year(f);
             Name(f, historyfixture::DeviceName(7));
         }},
        {"name of a deleted device",
         [](TFrmAlarmHistory& f) {
             Year(f);
             f.RdoDelete->click();
             Name(f, historyfixture::DeviceName(9005));
         }},
        {"state: one module state",
         [](TFrmAlarmHistory& f) {
             Year(f);
             OnlyStates(f, {3});
         }},
        {"state: a rare one (1 in 1000)",
         [](TFrmAlarmHistory& f) {
             Year(f);
             OnlyStates(f, {6});
         }},
        {"state: one never stored",
         [](TFrmAlarmHistory& f) {
             Year(f);
             OnlyStates(f, {7});
         }},
        {"state: connection only",
         [](TFrmAlarmHistory& f) {
             Year(f);
             OnlyStates(f, {8, 9});
         }},
        {"state: module states only",
         [](TFrmAlarmHistory& f) {
             Year(f);
             OnlyStates(f, {1, 2, 3, 4, 5, 6, 7});
         }},
        {"state: none ticked",
         [](TFrmAlarmHistory& f) {
             Year(f);
             OnlyStates(f, {});
         }},
        {"kind + state + day",
         [](TFrmAlarmHistory& f) {
             Dates(f, QDate(2026, 6, 1), QDate(2026, 6, 1));
             Kind(f, 3);
             OnlyStates(f, {2, 9});
         }},
        {"kind + address (do not meet)",
         [](TFrmAlarmHistory& f) {
             Year(f);
             Kind(f, 3);
             f.EdtDeviceIp->setText(historyfixture::DeviceIp(4320)); // kind 2
         }},
        {"address + name + state",
         [](TFrmAlarmHistory& f) {
             Year(f);
             f.EdtDeviceIp->setText(historyfixture::DeviceIp(7));
             Name(f, historyfixture::DeviceName(7));
             OnlyStates(f, {4, 8});
         }},
        {"name + rare state",
         [](TFrmAlarmHistory& f) {
             Year(f);
             Name(f, historyfixture::DeviceName(7));
             OnlyStates(f, {6});
         }},
        {"kind (10 devices) + rare state",
         [](TFrmAlarmHistory& f) {
             Year(f);
             Kind(f, 8);
             OnlyStates(f, {6, 9});
         }},
        {"kind (60 %) + rare state + January",
         [](TFrmAlarmHistory& f) {
             Dates(f, QDate(2026, 1, 1), QDate(2026, 1, 31));
             Kind(f, 2);
             OnlyStates(f, {6});
         }},
    };
    return all;
}

struct Window
{
    TFrmAlarmHistory Form{nullptr, true};
    Window()
    {
        Form.show();
        QApplication::processEvents();
    }
    // Back to the state after opening.
    void Reset()
    {
        Form.RdoExist->click();
        Form.cboDeviceType->setCurrentIndex(0);
        Form.cboDevice->setCurrentIndex(0);
        Form.EdtDeviceIp->clear();
        for (int s = 1; s <= 9; ++s)
            Form.StateCheck[s]->setChecked(true);
    }
    void Paint() { Form.dbgAlarm->viewport()->repaint(); }
    int Rows() const { return Form.Alarms()->rowCount(); }
};

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty()      ? 0
           : v.size() % 2 ? v[v.size() / 2]
                          : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

double Millis(const std::function<void()>& step)
{
    QElapsedTimer t;
    t.start();
    step();
    return t.nsecsElapsed() / 1e6;
}

void CtrlEnd(TFrmAlarmHistory& form)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier);
    QApplication::sendEvent(form.dbgAlarm, &press);
}

// The peak from here on: a run's own, not a fixture build's or an earlier run's.
void ResetPeak()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

// The two results of the exports and previews: 34 and 42 days from February.
struct Span
{
    int Days;
    const char* Rows;
};
const Span Spans[] = {{34, "979,200"}, {42, "1,209,600"}};

THistoryFilter Days(int days)
{
    THistoryFilter f;
    f.Begin = QDate(2026, 2, 1);
    f.End = f.Begin.addDays(days - 1);
    f.ModuleStates = {7, 6, 5, 2, 4, 3, 1};
    f.ConnectionStates = {9, 8};
    return f;
}

int Worksheets(const QString& file)
{
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"),
            {QStringLiteral("-c"),
             QStringLiteral("import sys, zipfile; print(sum(n.startswith('xl/worksheets/sheet') "
                            "for n in zipfile.ZipFile(sys.argv[1]).namelist()))"),
             file});
    return p.waitForFinished(60000) ? p.readAllStandardOutput().trimmed().toInt() : -1;
}

// The longest the window thread went without running its timers.
class StallWatch
{
public:
    StallWatch()
    {
        Tick.setInterval(10);
        QObject::connect(&Tick, &QTimer::timeout, [this] {
            Longest = std::max(Longest, Since.nsecsElapsed() / 1e6);
            Since.restart();
        });
        Since.start();
        Tick.start();
    }
    double Longest = 0;

private:
    QTimer Tick;
    QElapsedTimer Since;
};

int ExportOnly()
{
    historyfixture::Station station(10000000);
    if (!station.Ok)
        return 1;
    const QString out = station.Home.filePath(QStringLiteral("history.xlsx"));
    auto desk = std::make_shared<BenchFileDesk>(out);
    SetSheetDesk(desk);
    std::printf("| export | to the save dialog | whole job | peak memory | sheets | file |\n"
                "|---|---|---|---|---|---|\n");
    for (const Span& span : Spans) {
        QFile::remove(out);
        ResetPeak();
        QElapsedTimer clock;
        clock.start();
        double asked = 0;
        desk->Asked = [&] { asked = clock.nsecsElapsed() / 1e6; };
        const THistoryFilter f = Days(span.Days);
        TAlarmExportJob job(HistoryExportStatement(f, false),
                            HistoryJobTitle(f.Begin, f.End, false), TAlarmListKind::History);
        if (job.Run() != TJobOutcome::Done)
            std::fprintf(stderr, "the export failed\n");
        const double whole = clock.nsecsElapsed() / 1e6;
        std::printf("| %s rows | %.1f s | %.1f s | %.0f MB | %d | %.0f MB |\n", span.Rows,
                    asked / 1000, whole / 1000, ProcMegabytes("VmHWM:"), Worksheets(out),
                    QFileInfo(out).size() / 1048576.0);
        std::fflush(stdout);
    }
    return 0;
}

// The print preview as the window opens it: the job behind the wait window,
// the preview offscreen; timed to its first painted page, then paged to the
// end and back while the rows are read, and closed once they are all in.
class PreviewDesk : public ISheetDesk
{
public:
    QString ChooseSaveFile(const QString&, const QString&) override { return {}; }
    bool PrintPreview(const TSheet& sheet, std::shared_ptr<const TSheetRowSpool> rows,
                      const QString& caption) override
    {
        TSheetPreviewDialog preview(sheet, rows, caption);
        QObject::connect(&preview, &TSheetPreviewDialog::firstPageShown, [&] {
            FirstPage = Clock.nsecsElapsed() / 1e6;
            ShownPages = preview.PageCount();
            // The operator pages on: one page a key press.
            for (int i = 1; i <= 5; ++i)
                QTimer::singleShot(i * 50, &preview, [&preview] {
                    preview.ShowPage(preview.CurrentPage() + 1);
                    preview.repaint();
                });
        });
        QTimer poll;
        poll.setInterval(50);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (!preview.Complete())
                return;
            if (AllRead == 0) {
                AllRead = Clock.nsecsElapsed() / 1e6;
                Pages = preview.PageCount();
                preview.ShowPage(Pages - 1);
                preview.repaint();
                return;
            }
            preview.ShowPage(0);
            preview.repaint();
            Drawn = preview.PagesDrawn();
            preview.reject();
        });
        poll.start();
        preview.exec();
        return false;
    }
    QElapsedTimer Clock;
    double FirstPage = 0;
    double AllRead = 0;
    int ShownPages = 0;
    int Pages = 0;
    int Drawn = 0;
};

int PrintOnly()
{
    historyfixture::Station station(10000000);
    if (!station.Ok)
        return 1;
    auto desk = std::make_shared<PreviewDesk>();
    SetSheetDesk(desk);
    std::printf(
        "| print preview | first page | pages then | all rows read | pages | pages drawn "
        "| peak memory | longest window-thread stall |\n|---|---|---|---|---|---|---|---|\n");
    // By time, and sorted by the state title (the database sorts the whole).
    const struct
    {
        Span Of;
        int Order;
        const char* By;
    } cases[] = {{Spans[0], HistoryTimeField, ""},
                 {Spans[1], HistoryTimeField, ""},
                 {Spans[0], 9, " by state"}};
    for (const auto& c : cases) {
        ResetPeak();
        desk->AllRead = 0;
        const THistoryFilter f = Days(c.Of.Days);
        StallWatch watch;
        desk->Clock.start();
        // The window's own statement: its list in its order.
        RunAlarmPrint(HistoryListStatement(f, c.Order), HistoryJobTitle(f.Begin, f.End, false),
                      TAlarmListKind::History, HistoryPrintWaitText(false));
        std::printf("| %s rows%s | %.2f s | %d | %.1f s | %d | %d | %.0f MB | %.0f ms |\n",
                    c.Of.Rows, c.By, desk->FirstPage / 1000, desk->ShownPages, desk->AllRead / 1000,
                    desk->Pages, desk->Drawn, ProcMegabytes("VmHWM:"), watch.Longest);
        std::fflush(stdout);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    int rows = 10000000;
    int repeat = 5;
    int threads = 0; // the window's own choice
    QString only;
    bool exportOnly = false;
    bool printOnly = false;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QStringLiteral("--rows") && i + 1 < args.size())
            rows = args[++i].toInt();
        else if (args[i] == QStringLiteral("--repeat") && i + 1 < args.size())
            repeat = args[++i].toInt();
        else if (args[i] == QStringLiteral("--only") && i + 1 < args.size())
            only = args[++i];
        else if (args[i] == QStringLiteral("--threads") && i + 1 < args.size())
            threads = args[++i].toInt();
        else if (args[i] == QStringLiteral("--export"))
            exportOnly = true;
        else if (args[i] == QStringLiteral("--print"))
            printOnly = true;
    }
    if (exportOnly)
        return ExportOnly();
    if (printOnly)
        return PrintOnly();
    SetPrompter(std::make_shared<SilentPrompter>());
    historyfixture::Station station(rows);
    if (!station.Ok) {
        std::fprintf(stderr, "no fixture database\n");
        return 1;
    }
    Window w;
    std::printf("%d history rows, %d devices, median of %d\n\n", rows, historyfixture::Devices,
                repeat);
    std::printf("| condition | rows on first screen | first screen | last screen (Ctrl+End) "
                "|\n|---|---|---|---|\n");
    for (const Condition& c : Conditions()) {
        if (!only.isEmpty() && !QString::fromUtf8(c.Name).contains(only))
            continue;
        std::vector<double> first, last;
        int shown = 0;
        for (int i = 0; i < repeat; ++i) {
            w.Reset();
            c.Set(w.Form);
            first.push_back(Millis([&] {
                w.Form.btnSearchClick();
                w.Paint();
            }));
            shown = w.Rows();
            last.push_back(Millis([&] {
                CtrlEnd(w.Form);
                w.Paint();
            }));
        }
        std::printf("| %s | %d | %.1f ms | %.1f ms |\n", c.Name, shown, Median(first),
                    Median(last));
        std::fflush(stdout);
    }
    if (only.isEmpty() || only == QStringLiteral("sort")) {
        // About a million rows: 34 days; sorted by a device column (the
        // name, read in the order of an index) and by each column the
        // database must sort whole.
        for (const auto& [column, title] :
             {std::pair{1, "name"}, std::pair{3, "module"}, std::pair{4, "state"},
              std::pair{5, "content"}, std::pair{6, "alarm value"}, std::pair{7, "unit"}}) {
            std::vector<double> sorted, end;
            for (int i = 0; i < std::max(1, repeat / 2); ++i) {
                w.Reset();
                if (threads > 0)
                    w.Form.RankThreads = threads;
                Dates(w.Form, QDate(2026, 2, 1), QDate(2026, 3, 6));
                w.Form.btnSearchClick();
                sorted.push_back(Millis([&] {
                    w.Form.TitleClick(column);
                    w.Paint();
                }));
                end.push_back(Millis([&] {
                    CtrlEnd(w.Form);
                    w.Paint();
                }));
            }
            std::printf("| 979,200 rows sorted by %s (title click) | %d | %.1f ms | %.1f ms |\n",
                        title, w.Rows(), Median(sorted), Median(end));
            std::fflush(stdout);
        }
    }
    return 0;
}
