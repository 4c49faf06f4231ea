// The alarm-history window over a long history (bench/historyfixture.h:
// 10,000,000 rows, 10,000 devices, kept between runs): for each condition
// the window offers, alone and together, the time from the search click to
// the first painted row of the grid (offscreen), and the last screen
// (Ctrl+End); the screens sorted by a column title over the whole history
// (first, Page Down, Ctrl+End) with the window thread's longest stall; a
// cancel; a first screen sorted by a column title over a result of about
// 1,000,000 rows; the export and the print preview of 979,200 and of
// 1,209,600 rows with the process's peak memory.
//
//   QT_QPA_PLATFORM=offscreen alarms_bench [--rows N] [--repeat N] [--only TEXT]
//   QT_QPA_PLATFORM=offscreen alarms_bench --export  (exports alone, for their peak)
//   QT_QPA_PLATFORM=offscreen alarms_bench --print   (print previews alone)
#include "bench/benchdesk.h"
#include "bench/historyfixture.h"
#include "console/alarms/alarmgridmodel.h"
#include "console/alarms/alarmhistoryfrm.h"
#include "console/alarms/historyreads.h"
#include "core/alarm/alarmexportsql.h"
#include "core/base/prompter.h"
#include "core/db/queries.h"
#include "core/ui/ucontrols.h"
#include "core/ui/udbgrid.h"
#include "core/ui/uedit.h"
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
             f.WaitRead();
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
        {"state: two module states",
         [](TFrmAlarmHistory& f) {
             Year(f);
             OnlyStates(f, {1, 5});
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
        {"kind (60 %) + one module state + January",
         [](TFrmAlarmHistory& f) {
             Dates(f, QDate(2026, 1, 1), QDate(2026, 1, 31));
             Kind(f, 2);
             OnlyStates(f, {3});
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
        Form.WaitRead(); // the lists of kinds and devices
    }
    // Back to the state after opening.
    void Reset()
    {
        Form.RdoExist->click();
        Form.WaitRead();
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

void Key(TFrmAlarmHistory& form, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(form.dbgAlarm, &press);
}

void CtrlEnd(TFrmAlarmHistory& form)
{
    Key(form, Qt::Key_End, Qt::ControlModifier);
}

// The window thread's longest wait between two turns of its event loop
// while a step and the reads it starts run: a timer that should fire every
// few milliseconds notes the longest gap.
class StallWatch
{
public:
    StallWatch()
    {
        Tick.setInterval(5);
        QObject::connect(&Tick, &QTimer::timeout, [this] {
            Longest = std::max(Longest, Since.nsecsElapsed() / 1e6);
            Since.restart();
        });
    }
    void Start()
    {
        Longest = 0;
        Since.start();
        Tick.start();
    }
    void Stop()
    {
        Tick.stop();
        Longest = std::max(Longest, Since.nsecsElapsed() / 1e6);
    }
    double Result() const { return Longest; }

private:
    QTimer Tick;
    QElapsedTimer Since;
    double Longest = 0;
};

// Runs step, then turns the event loop until the window's read has shown
// its rows, and paints: the time from the step to the painted screen.
double Settled(TFrmAlarmHistory& form, const std::function<void()>& step,
               StallWatch* watch = nullptr)
{
    QElapsedTimer t;
    t.start();
    if (watch)
        watch->Start();
    step();
    while (form.Reading())
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    form.dbgAlarm->viewport()->repaint();
    const double ms = t.nsecsElapsed() / 1e6;
    if (watch)
        watch->Stop();
    return ms;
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
        HistoryField Order;
        const char* By;
    } cases[] = {{Spans[0], HistoryField::Time, ""},
                 {Spans[1], HistoryField::Time, ""},
                 {Spans[0], HistoryField::StateText, " by state"}};
    for (const auto& c : cases) {
        ResetPeak();
        desk->AllRead = 0;
        const THistoryFilter f = Days(c.Of.Days);
        StallWatch watch;
        watch.Start();
        desk->Clock.start();
        // The window's own statement: its list in its order.
        RunAlarmPrint(HistoryListStatement(f, c.Order), HistoryJobTitle(f.Begin, f.End, false),
                      TAlarmListKind::History, HistoryPrintWaitText(false));
        std::printf("| %s rows%s | %.2f s | %d | %.1f s | %d | %d | %.0f MB | %.0f ms |\n",
                    c.Of.Rows, c.By, desk->FirstPage / 1000, desk->ShownPages, desk->AllRead / 1000,
                    desk->Pages, desk->Drawn, ProcMegabytes("VmHWM:"), watch.Result());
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
            first.push_back(Settled(w.Form, [&] { w.Form.btnSearchClick(); }));
            shown = w.Rows();
            last.push_back(Settled(w.Form, [&] { CtrlEnd(w.Form); }));
        }
        std::printf("| %s | %d | %.1f ms | %.1f ms |\n", c.Name, shown, Median(first),
                    Median(last));
        std::fflush(stdout);
    }
    if (only.isEmpty() || only == QStringLiteral("sorted")) {
        // Screens in the order of a column title over the whole history:
        // the first screen after the click, the slowest of forty Page Downs
        // (past the rows kept, so pages are read) and the last (Ctrl+End),
        // with the window thread's longest wait meanwhile; alone and with
        // conditions that leave few rows.
        const char* const scopes[] = {"dates: the year",
                                      "dates: one day",
                                      "name (two devices)",
                                      "address",
                                      "state: a rare one (1 in 1000)",
                                      "state: one module state",
                                      "state: two module states",
                                      "kind (10 devices)",
                                      "kind (60 %) + one module state + January"};
        std::printf("\n| sorted by | condition | first screen | Page Down | Ctrl+End | second "
                    "click (descending) | longest stall |\n|---|---|---|---|---|---|---|\n");
        StallWatch watch;
        for (const auto& [column, title] :
             {std::pair{3, "module"}, std::pair{4, "state"}, std::pair{5, "content"},
              std::pair{6, "alarm value"}, std::pair{7, "unit"}}) {
            for (const char* scope : scopes) {
                const auto& conditions = Conditions();
                const auto set =
                    std::find_if(conditions.begin(), conditions.end(), [scope](const Condition& c) {
                        return qstrcmp(c.Name, scope) == 0;
                    })->Set;
                std::vector<double> click, down, end, desc;
                double stall = 0;
                for (int i = 0; i < std::max(1, repeat / 2); ++i) {
                    w.Reset();
                    set(w.Form);
                    Settled(w.Form, [&] { w.Form.btnSearchClick(); });
                    click.push_back(Settled(
                        w.Form, [&] { w.Form.TitleClick(column); }, &watch));
                    stall = std::max(stall, watch.Result());
                    // The slowest of enough Page Downs to read past the rows kept.
                    double slowest = 0;
                    for (int k = 0; k < 2 * TFrmAlarmHistory::PageSize / 10; ++k) {
                        slowest = std::max(
                            slowest, Settled(
                                         w.Form, [&] { Key(w.Form, Qt::Key_PageDown); }, &watch));
                        stall = std::max(stall, watch.Result());
                    }
                    down.push_back(slowest);
                    end.push_back(Settled(
                        w.Form, [&] { CtrlEnd(w.Form); }, &watch));
                    stall = std::max(stall, watch.Result());
                    desc.push_back(Settled(
                        w.Form, [&] { w.Form.TitleClick(column); }, &watch));
                    stall = std::max(stall, watch.Result());
                }
                std::printf("| %s | %s | %.1f ms | %.1f ms | %.1f ms | %.1f ms | %.1f ms |\n",
                            title, scope, Median(click), Median(down), Median(end), Median(desc),
                            stall);
                std::fflush(stdout);
            }
        }
    }
    if (only.isEmpty() || only == QStringLiteral("cancel")) {
        // A cancel: the read thread interrupted in a statement that would
        // run for minutes, free for the next read; and the window closed by
        // 退出 during a sorted read.
        std::vector<double> free, close;
        double stall = 0;
        StallWatch watch;
        for (int i = 0; i < std::max(1, repeat / 2); ++i) {
            THistoryReads reads;
            reads.Run(
                [](TDbConnection& c, const std::atomic<bool>&, DataSet& rows) {
                    return ReopenDataSet(c, rows,
                                         SqlStatement("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL "
                                                      "SELECT i + 1 FROM n WHERE i < 2000000000) "
                                                      "SELECT COUNT(*) AS c FROM n"),
                                         true);
                },
                [](bool, const DataSet&, const QString&) {});
            QElapsedTimer wait;
            wait.start();
            while (wait.elapsed() < 200)
                QApplication::processEvents(QEventLoop::AllEvents, 5);
            bool done = false;
            free.push_back(Millis([&] {
                reads.Cancel();
                reads.Run(
                    [](TDbConnection& c, const std::atomic<bool>&, DataSet& rows) {
                        return ReopenDataSet(c, rows, SqlStatement("SELECT 1 AS a"), true);
                    },
                    [&done](bool, const DataSet&, const QString&) { done = true; });
                while (!done)
                    QApplication::processEvents(QEventLoop::AllEvents, 1);
            }));
            w.Reset();
            Year(w.Form);
            Settled(w.Form, [&] { w.Form.btnSearchClick(); });
            w.Form.show();
            watch.Start();
            w.Form.TitleClick(4);
            close.push_back(Millis([&] { w.Form.btnClose->click(); }));
            QApplication::processEvents();
            watch.Stop();
            stall = std::max(stall, watch.Result());
            if (w.Form.isVisible() || w.Form.Reading())
                std::fprintf(stderr, "the window did not close at once\n");
            w.Form.show();
        }
        std::printf("\n| cancel | time |\n|---|---|\n| read thread interrupted mid-statement "
                    "to the next read's result | %.1f ms |\n| 退出 during a sorted read (the "
                    "year, by state) to the window closed | %.1f ms (longest stall %.1f ms) |\n",
                    Median(free), Median(close), stall);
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
                Dates(w.Form, QDate(2026, 2, 1), QDate(2026, 3, 6));
                Settled(w.Form, [&] { w.Form.btnSearchClick(); });
                sorted.push_back(Settled(w.Form, [&] { w.Form.TitleClick(column); }));
                end.push_back(Settled(w.Form, [&] { CtrlEnd(w.Form); }));
            }
            std::printf("| 979,200 rows sorted by %s (title click) | %d | %.1f ms | %.1f ms |\n",
                        title, w.Rows(), Median(sorted), Median(end));
            std::fflush(stdout);
        }
    }
    return 0;
}
