// The alarm-history window over a long history (bench/historyfixture.h:
// 10,000,000 rows, 10,000 devices, kept between runs): for each condition
// the window offers, alone and together, the time from the search click to
// the first painted row of the grid (offscreen), and the last screen
// (Ctrl+End); the screens sorted by a column title over the whole history
// (first, Page Down, Page Up, Ctrl+End, Ctrl+Home, descending) with the
// window thread's longest stall; the same for kinds whose alarms all come
// from one part (module, device-level or connection rows), over the year
// and a month, in time order and by each column of values, with a jump of
// the scroll bar (--only shapes); a cancel; a first screen sorted by a column title over a result of about
// 1,000,000 rows; the export and the print preview of 979,200 and of
// 1,209,600 rows with the process's peak memory.
//
//   QT_QPA_PLATFORM=offscreen alarms_bench [--rows N] [--repeat N]
//       [--only TEXT|sorted|shapes|jump|cancel|sort]
//   QT_QPA_PLATFORM=offscreen alarms_bench --export  (exports alone, for their peak)
//   QT_QPA_PLATFORM=offscreen alarms_bench --print   (print previews alone)
//   tests/support/under_x.sh alarms_bench --close    (closing the window, under X)
#include "bench/benchdesk.h"
#include "bench/historyfixture.h"
#include "console/alarms/alarmgridmodel.h"
#include "console/alarms/alarmhistoryfrm.h"
#include "console/alarms/historycounter.h"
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
#include <QHeaderView>
#include <QKeyEvent>
#include <QProcess>
#include <QScrollBar>
#include <QTimer>

#ifdef HALVEX_BENCH_XCB
#include <QAbstractNativeEventFilter>
#include <xcb/xcb.h>
#endif

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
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
        // Kinds whose alarms all come from one part (a family alarmed only by
        // its modules, or whose devices never lose their connection): the
        // other parts hold no row of theirs.
        {"kind of module rows only",
         [](TFrmAlarmHistory& f) {
             Year(f);
             Kind(f, 6);
         }},
        {"kind of module rows only + March",
         [](TFrmAlarmHistory& f) {
             Dates(f, QDate(2026, 3, 1), QDate(2026, 3, 31));
             Kind(f, 6);
         }},
        {"kind of device-level rows only",
         [](TFrmAlarmHistory& f) {
             Year(f);
             Kind(f, 9);
         }},
        {"kind of device-level rows only + March",
         [](TFrmAlarmHistory& f) {
             Dates(f, QDate(2026, 3, 1), QDate(2026, 3, 31));
             Kind(f, 9);
         }},
        {"kind of connection rows only",
         [](TFrmAlarmHistory& f) {
             Year(f);
             Kind(f, 10);
         }},
        {"kind of connection rows only + March",
         [](TFrmAlarmHistory& f) {
             Dates(f, QDate(2026, 3, 1), QDate(2026, 3, 31));
             Kind(f, 10);
         }},
    };
    return all;
}

std::function<void(TFrmAlarmHistory&)> ConditionNamed(const char* name)
{
    const auto& all = Conditions();
    return std::find_if(all.begin(), all.end(),
                        [name](const Condition& c) { return qstrcmp(c.Name, name) == 0; })
        ->Set;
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

void CtrlHome(TFrmAlarmHistory& form)
{
    Key(form, Qt::Key_Home, Qt::ControlModifier);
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

// A target the figures are held to: the worst figure taken against its bound.
struct Target
{
    const char* Name;
    double Bound; // ms
    double Worst = -1;
    void Take(double ms) { Worst = std::max(Worst, ms); }
    void Print() const
    {
        if (Worst < 0)
            return; // not measured in this run
        std::printf("target: %s < %.0f ms: %s (worst %.1f ms)\n", Name, Bound,
                    Worst < Bound ? "held" : "NOT held", Worst);
    }
};

struct Targets
{
    Target Condition{"condition screens (first and last)", 50};
    Target Sorted{"sorted screens (every cell of the sorted table)", 500};
    Target Jump{"jump of the scroll bar", 1000};
    Target Stall{"window-thread stall", 100};
    void Print() const
    {
        std::printf("\n");
        for (const Target* t : {&Condition, &Sorted, &Jump, &Stall})
            t->Print();
    }
};

// The time column's title: the search's own order, a click turns it.
constexpr int TimeColumn = 8;

// A condition's screens in the order of a column title: the first screen
// (the title click; in time order the search), the slowest Page Down and
// Page Up of presses (past the rows kept, so pages are read), Ctrl+End,
// Ctrl+Home, the second click (descending) and its slowest Page Down; with
// jump, a drop of the scroll bar at the middle once the counts are known.
struct SortedRow
{
    std::vector<double> Click, Down, Up, End, Home, Desc, DescDown, Jump;
    double Stall = 0;    // the window thread's longest wait meanwhile
    double Counted = -1; // s from the search until the counts were known
    void TakeInto(Targets& t) const;
};

void SortedRow::TakeInto(Targets& t) const
{
    for (const auto* cells : {&Click, &Down, &Up, &End, &Home, &Desc, &DescDown, &Jump})
        if (!cells->empty())
            t.Sorted.Take(Median(*cells));
    t.Stall.Take(Stall);
}

SortedRow SortedScreens(Window& w, const std::function<void(TFrmAlarmHistory&)>& set, int column,
                        int presses, int runs, bool jump)
{
    SortedRow r;
    StallWatch watch;
    const auto settle = [&](std::vector<double>& into, const std::function<void()>& step) {
        into.push_back(Settled(w.Form, step, &watch));
        r.Stall = std::max(r.Stall, watch.Result());
    };
    const auto slowestOf = [&](std::vector<double>& into, int key) {
        double slowest = 0;
        for (int k = 0; k < presses; ++k) {
            slowest = std::max(slowest, Settled(
                                            w.Form, [&] { Key(w.Form, key); }, &watch));
            r.Stall = std::max(r.Stall, watch.Result());
        }
        into.push_back(slowest);
    };
    for (int i = 0; i < runs; ++i) {
        w.Reset();
        set(w.Form);
        QElapsedTimer counting;
        counting.start();
        if (column == TimeColumn) {
            settle(r.Click, [&] { w.Form.btnSearchClick(); });
        } else {
            Settled(w.Form, [&] { w.Form.btnSearchClick(); });
            settle(r.Click, [&] { w.Form.TitleClick(column); });
        }
        slowestOf(r.Down, Qt::Key_PageDown);
        slowestOf(r.Up, Qt::Key_PageUp);
        settle(r.End, [&] { CtrlEnd(w.Form); });
        settle(r.Home, [&] { CtrlHome(w.Form); });
        settle(r.Desc, [&] { w.Form.TitleClick(column); });
        slowestOf(r.DescDown, Qt::Key_PageDown);
        if (!jump || i > 0)
            continue;
        const bool counted = w.Form.Counter()->Wait(180000) &&
                             (column == TimeColumn || w.Form.Counter()->WaitValues(180000));
        if (!counted) {
            std::fprintf(stderr, "column %d: the counts did not end\n", column);
            continue;
        }
        r.Counted = counting.nsecsElapsed() / 1e9;
        const QVariantList before = w.Form.Alarms()->KeyOf(0);
        settle(r.Jump, [&] { w.Form.ScrollTo(w.Form.sbPosition->maximum() / 2); });
        if (w.Form.Alarms()->KeyOf(0) == before)
            std::fprintf(stderr, "column %d: the jump moved no row\n", column);
    }
    return r;
}

// The application's end as the station's: threads a closed window left to
// end on their own are awaited before the data module goes.
void EndThreads(QApplication& app)
{
    QTimer::singleShot(0, &app, &QCoreApplication::quit);
    app.exec();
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

#ifdef HALVEX_BENCH_XCB
// The X server's time of the last press that may close the window: a button
// or key press the window got (Qt stamps its input events with the server's
// time), or the window manager's request to close it (its × clicked).
class PressTimes : public QObject, public QAbstractNativeEventFilter
{
public:
    explicit PressTimes(xcb_atom_t deleteWindow) : DeleteWindow(deleteWindow) {}
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::KeyPress)
            Last = xcb_timestamp_t(static_cast<QInputEvent*>(event)->timestamp());
        return false;
    }
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        const auto* e = static_cast<const xcb_generic_event_t*>(message);
        switch (e->response_type & 0x7f) {
        case XCB_CLIENT_MESSAGE: {
            const auto* m = reinterpret_cast<const xcb_client_message_event_t*>(e);
            if (m->format == 32 && m->data.data32[0] == DeleteWindow)
                Last = m->data.data32[1];
            break;
        }
        default:
            break;
        }
        return false;
    }
    xcb_timestamp_t Last = 0;

private:
    xcb_atom_t DeleteWindow;
};

// Watches a window's unmap on a connection of its own to the X server and
// reads the server's time just after it (a property change of its own).
class UnmapWatch
{
public:
    UnmapWatch() : C(xcb_connect(nullptr, nullptr))
    {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(C)).data;
        Mine = xcb_generate_id(C);
        const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(C, XCB_COPY_FROM_PARENT, Mine, screen->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, screen->root_visual, XCB_CW_EVENT_MASK,
                          &mask);
        xcb_flush(C);
    }
    ~UnmapWatch() { xcb_disconnect(C); }
    xcb_atom_t Atom(const char* name)
    {
        xcb_intern_atom_reply_t* r =
            xcb_intern_atom_reply(C, xcb_intern_atom(C, 0, uint16_t(qstrlen(name)), name), nullptr);
        const xcb_atom_t atom = r ? r->atom : 0;
        std::free(r);
        return atom;
    }
    void Watch(WId window)
    {
        Window = xcb_window_t(window);
        const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_change_window_attributes(C, Window, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(C);
    }
    // The server's time just after the unmap; 0 when none came within ms.
    xcb_timestamp_t Wait(int ms)
    {
        QElapsedTimer waited;
        waited.start();
        bool unmapped = false;
        while (waited.elapsed() < ms) {
            while (xcb_generic_event_t* e = xcb_poll_for_event(C)) {
                const int type = e->response_type & 0x7f;
                if (type == XCB_UNMAP_NOTIFY &&
                    reinterpret_cast<xcb_unmap_notify_event_t*>(e)->window == Window) {
                    unmapped = true;
                    xcb_change_property(C, XCB_PROP_MODE_APPEND, Mine, XCB_ATOM_WM_NAME,
                                        XCB_ATOM_STRING, 8, 0, nullptr);
                    xcb_flush(C);
                } else if (unmapped && type == XCB_PROPERTY_NOTIFY) {
                    const xcb_timestamp_t at =
                        reinterpret_cast<xcb_property_notify_event_t*>(e)->time;
                    std::free(e);
                    return at;
                }
                std::free(e);
            }
            QApplication::processEvents(QEventLoop::AllEvents, 1);
        }
        return 0;
    }
    // The window manager's frame around window and its place on the screen.
    QRect Frame(WId window)
    {
        xcb_window_t w = xcb_window_t(window);
        for (int depth = 0; depth < 8; ++depth) {
            xcb_query_tree_reply_t* t = xcb_query_tree_reply(C, xcb_query_tree(C, w), nullptr);
            if (!t)
                break;
            const bool top = t->parent == t->root;
            const xcb_window_t parent = t->parent;
            std::free(t);
            if (top)
                break;
            w = parent;
        }
        xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(C, xcb_get_geometry(C, w), nullptr);
        if (!g)
            return {};
        const QRect r(g->x, g->y, g->width, g->height);
        std::free(g);
        return r;
    }

private:
    xcb_connection_t* C;
    xcb_window_t Mine = 0;
    xcb_window_t Window = 0;
};

void XDoTool(const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral("xdotool"), args);
    p.waitForFinished(5000);
}

// Closing the window under an X server with a window manager (run under
// tests/support/under_x.sh): from the press (the X server's time of the
// click or key, or of the window manager's request when its × is clicked)
// to the window's unmap (the server's time just after it), and from there
// to the window's object destroyed (as the station destroys it after
// closing), idle and with a read under way.
int CloseOnX()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        std::fprintf(stderr,
                     "--close runs under X: tests/support/under_x.sh alarms_bench --close\n");
        return 1;
    }
    SetPrompter(std::make_shared<SilentPrompter>());
    historyfixture::Station station(10000000);
    if (!station.Ok)
        return 1;
    UnmapWatch watch;
    PressTimes presses(watch.Atom("WM_DELETE_WINDOW"));
    QCoreApplication::instance()->installNativeEventFilter(&presses);
    QCoreApplication::instance()->installEventFilter(&presses);
    enum class Way { Button, Escape, Cross };
    std::printf("\n| closing (under X with openbox) | idle: press to unmap | then destroyed | "
                "a read under way: press to unmap | then destroyed |\n|---|---|---|---|---|\n");
    for (const auto& [way, name] :
         {std::pair{Way::Button, "退出"}, std::pair{Way::Escape, "Escape"},
          std::pair{Way::Cross, "the window's ×"}}) {
        std::vector<double> unmapped[2], gone[2];
        for (int i = 0; i < 3; ++i)
            for (int busy = 0; busy < 2; ++busy) {
                // Escape with a read under way drops the read, not the window.
                if (way == Way::Escape && busy)
                    continue;
                auto form = std::make_unique<TFrmAlarmHistory>(nullptr, true);
                form->show();
                XDoTool({QStringLiteral("windowactivate"), QStringLiteral("--sync"),
                         QString::number(form->winId())});
                form->WaitRead();
                Year(*form);
                form->btnSearchClick();
                form->WaitRead(); // the first screen; the count goes on
                if (busy) {
                    // A statement that would run for minutes on the window's read thread.
                    form->findChildren<THistoryReads*>().value(0)->Run(
                        [](TDbConnection& c, const std::atomic<bool>&, DataSet& rows) {
                            return ReopenDataSet(
                                c, rows,
                                SqlStatement("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT "
                                             "i + 1 FROM n WHERE i < 2000000000) SELECT COUNT(*) "
                                             "AS c FROM n"),
                                true);
                        },
                        [](bool, const DataSet&, const QString&) {});
                } else {
                    form->Counter()->Wait(300000);
                }
                QElapsedTimer settle;
                settle.start();
                while (settle.elapsed() < 300)
                    QApplication::processEvents(QEventLoop::AllEvents, 5);
                watch.Watch(form->winId());
                QStringList press;
                if (way == Way::Button) {
                    const QPoint at = form->btnClose->mapToGlobal(form->btnClose->rect().center());
                    XDoTool({QStringLiteral("mousemove"), QString::number(at.x()),
                             QString::number(at.y())});
                    press = {QStringLiteral("click"), QStringLiteral("1")};
                } else if (way == Way::Cross) {
                    // openbox's close button: the right end of the frame's title bar.
                    const QRect frame = watch.Frame(form->winId());
                    const int title = form->geometry().top() - frame.top();
                    XDoTool({QStringLiteral("mousemove"),
                             QString::number(frame.right() - title / 2),
                             QString::number(frame.top() + title / 2)});
                    press = {QStringLiteral("click"), QStringLiteral("1")};
                } else {
                    press = {QStringLiteral("key"), QStringLiteral("Escape")};
                }
                presses.Last = 0;
                QProcess::startDetached(QStringLiteral("xdotool"), press);
                const xcb_timestamp_t at = watch.Wait(5000);
                if (at == 0 || presses.Last == 0)
                    std::fprintf(stderr, "%s: no press or no unmap seen\n", name);
                unmapped[busy].push_back(double(at) - double(presses.Last));
                QElapsedTimer destroyed;
                destroyed.start();
                form.reset();
                gone[busy].push_back(destroyed.nsecsElapsed() / 1e6);
            }
        const auto cell = [](const std::vector<double>& v) {
            return v.empty() ? QStringLiteral("(drops the read)")
                             : QStringLiteral("%1 ms").arg(Median(v), 0, 'f', 1);
        };
        std::printf("| %s | %s | %s | %s | %s |\n", name, qPrintable(cell(unmapped[0])),
                    qPrintable(cell(gone[0])), qPrintable(cell(unmapped[1])),
                    qPrintable(cell(gone[1])));
        std::fflush(stdout);
    }
    EndThreads(*qApp);
    return 0;
}
#endif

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
#ifdef HALVEX_BENCH_XCB
        else if (args[i] == QStringLiteral("--close"))
            return CloseOnX();
#endif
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
    std::optional<Window> window;
    window.emplace();
    Window& w = *window;
    Targets targets;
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
        targets.Condition.Take(Median(first));
        targets.Condition.Take(Median(last));
    }
    // Enough presses to read past the rows kept, so Page Up reads the pages
    // dropped before them again.
    const int screen = std::max(1, w.Form.dbgAlarm->viewport()->height() /
                                       w.Form.dbgAlarm->verticalHeader()->defaultSectionSize());
    const int presses = (TFrmAlarmHistory::KeptRows + 2 * TFrmAlarmHistory::PageSize) / screen;
    const int runs = std::max(1, repeat / 2);
    if (only.isEmpty() || only == QStringLiteral("sorted")) {
        // Screens in the order of a column title over the whole history
        // (SortedScreens), alone and with conditions that leave few rows.
        const char* const scopes[] = {"dates: the year",
                                      "dates: one day",
                                      "name (two devices)",
                                      "address",
                                      "state: a rare one (1 in 1000)",
                                      "state: one module state",
                                      "state: two module states",
                                      "kind (10 devices)",
                                      "kind (60 %) + one module state + January"};
        std::printf("\n| sorted by | condition | first screen | Page Down | Page Up | Ctrl+End | "
                    "Ctrl+Home | second click (descending) | Page Down (descending) | longest "
                    "stall |\n|---|---|---|---|---|---|---|---|---|---|\n");
        std::printf("(Page Down and Page Up: the slowest of %d presses, %d rows a screen)\n",
                    presses, screen);
        for (const auto& [column, title] :
             {std::pair{3, "module"}, std::pair{4, "state"}, std::pair{5, "content"},
              std::pair{6, "alarm value"}, std::pair{7, "unit"}}) {
            for (const char* scope : scopes) {
                const SortedRow r =
                    SortedScreens(w, ConditionNamed(scope), column, presses, runs, false);
                std::printf("| %s | %s | %.1f ms | %.1f ms | %.1f ms | %.1f ms | %.1f ms | %.1f ms "
                            "| %.1f ms | %.1f ms |\n",
                            title, scope, Median(r.Click), Median(r.Down), Median(r.Up),
                            Median(r.End), Median(r.Home), Median(r.Desc), Median(r.DescDown),
                            r.Stall);
                std::fflush(stdout);
                r.TakeInto(targets);
            }
        }
    }
    if (only.isEmpty() || only == QStringLiteral("shapes")) {
        // Kinds whose alarms all come from one part, over the year and over
        // a month, in time order and sorted by each column of values: every
        // cell of the sorted table, Ctrl+Home, and a drop of the scroll bar
        // at the middle once counted.
        std::printf("\n| kind | order | first screen | Page Down | Page Up | Ctrl+End | Ctrl+Home "
                    "| descending | Page Down (descending) | jump to the middle | longest stall "
                    "| counts known after |\n|---|---|---|---|---|---|---|---|---|---|---|---|\n");
        for (const char* scope :
             {"kind of module rows only", "kind of module rows only + March",
              "kind of device-level rows only", "kind of device-level rows only + March",
              "kind of connection rows only", "kind of connection rows only + March"}) {
            for (const auto& [column, title] :
                 {std::pair{TimeColumn, "time"}, std::pair{3, "module"}, std::pair{4, "state"},
                  std::pair{5, "content"}, std::pair{6, "alarm value"}, std::pair{7, "unit"}}) {
                const SortedRow r =
                    SortedScreens(w, ConditionNamed(scope), column, presses, runs, true);
                std::printf(
                    "| %s | %s | %.1f ms | %.1f ms | %.1f ms | %.1f ms | %.1f ms | %.1f ms "
                    "| %.1f ms | %s | %.1f ms | %s |\n",
                    scope, title, Median(r.Click), Median(r.Down), Median(r.Up), Median(r.End),
                    Median(r.Home), Median(r.Desc), Median(r.DescDown),
                    r.Jump.empty()
                        ? "-"
                        : qPrintable(QStringLiteral("%1 ms").arg(Median(r.Jump), 0, 'f', 1)),
                    r.Stall,
                    r.Counted < 0 ? "not counted"
                                  : qPrintable(QStringLiteral("%1 s").arg(r.Counted, 0, 'f', 1)));
                std::fflush(stdout);
                r.TakeInto(targets);
            }
        }
    }
    if (only.isEmpty() || only == QStringLiteral("jump")) {
        // A drop of the scroll bar at a quarter, the middle and three
        // quarters of the year's result once it is counted, in time order
        // and sorted by a column title: from the drop to the painted rows.
        std::printf(
            "\n| jump of the scroll bar over the year | to a quarter | to the middle | to "
            "three quarters | longest stall | counts known after |\n|---|---|---|---|---|---|\n");
        StallWatch watch;
        // -2: in time order before the count is known (the bar then stands
        // for the time range).
        for (const auto& run :
             {std::pair{-2, "time"}, std::pair{-1, "time"}, std::pair{3, "module"},
              std::pair{4, "state"}, std::pair{5, "content"}, std::pair{6, "alarm value"},
              std::pair{7, "unit"}}) {
            const int column = run.first;
            const char* title = run.second;
            std::vector<double> at[3], counted;
            double stall = 0;
            for (int i = 0; i < std::max(1, repeat / 2); ++i) {
                w.Reset();
                Year(w.Form);
                QElapsedTimer counting;
                counting.start();
                Settled(w.Form, [&] { w.Form.btnSearchClick(); });
                if (column != -2 && !w.Form.Counter()->Wait(300000))
                    std::fprintf(stderr, "the count did not end\n");
                if (column >= 0) {
                    counting.restart();
                    Settled(w.Form, [&] { w.Form.TitleClick(column); });
                    if (!w.Form.Counter()->WaitValues(300000))
                        std::fprintf(stderr, "the count of values did not end\n");
                }
                if (column != -2)
                    counted.push_back(counting.nsecsElapsed() / 1e9);
                for (int q = 1; q <= 3; ++q) {
                    const int value = int(qint64(w.Form.sbPosition->maximum()) * q / 4);
                    const QVariantList before = w.Form.Alarms()->KeyOf(0);
                    at[q - 1].push_back(Settled(
                        w.Form, [&] { w.Form.ScrollTo(value); }, &watch));
                    stall = std::max(stall, watch.Result());
                    if (w.Form.Alarms()->KeyOf(0) == before)
                        std::fprintf(stderr, "%s: the jump to %d/4 moved no row\n", title, q);
                    else if (i == 0)
                        std::fprintf(stderr, "%s: %d/4 -> %s, bar at %d of %d\n", title, q,
                                     qPrintable(w.Form.Alarms()->KeyOf(0).value(0).toString() +
                                                u' ' +
                                                w.Form.Alarms()
                                                    ->Value(0, HistoryFieldName(HistoryField::Time))
                                                    .toString()),
                                     w.Form.sbPosition->value(), w.Form.sbPosition->maximum());
                }
            }
            std::printf("| %s | %.1f ms | %.1f ms | %.1f ms | %.1f ms | %s |\n",
                        column == -2   ? "in time order, before the count"
                        : column == -1 ? "in time order"
                                       : (std::string("sorted by ") + title).c_str(),
                        Median(at[0]), Median(at[1]), Median(at[2]), stall,
                        counted.empty()
                            ? "not awaited"
                            : qPrintable(QStringLiteral("%1 s").arg(Median(counted), 0, 'f', 1)));
            std::fflush(stdout);
            for (const auto& ms : at)
                targets.Jump.Take(Median(ms));
            targets.Stall.Take(stall);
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
        targets.Stall.Take(stall);
    }
    if (only.isEmpty() || only == QStringLiteral("sort")) {
        // About a million rows: 34 days; sorted by a device column (the
        // name, read in the order of an index) and by each column the
        // database must sort whole.
        for (const auto& run :
             {std::pair{1, "name"}, std::pair{3, "module"}, std::pair{4, "state"},
              std::pair{5, "content"}, std::pair{6, "alarm value"}, std::pair{7, "unit"}}) {
            const int column = run.first;
            const char* title = run.second;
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
    targets.Print();
    std::fflush(stdout);
    window.reset();
    EndThreads(app);
    return 0;
}
