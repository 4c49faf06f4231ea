// From a successful login to the main window shown and idle, on a station
// database of 10,000 registered devices in 100 head-end rooms (10 areas of
// 10 rooms), and of 100,000 devices in 1,000 rooms with 10,000 of them
// disconnected (their alarm lines loaded at start). The window is created,
// shown maximised and the event loop run until nothing is pending; closing
// it is not counted. "quiet_ms" is the longest the window's thread then
// kept a 5 ms timer waiting over the next 100 ms (its event loop is free
// when that stays near 0); "line_ms" is the window's time for the 1,000
// alarm lines of a head-end falling silent, added to those it holds;
// "relayout_ms" what a single line cost when each was followed by a layout
// of every list.
//
//   QT_QPA_PLATFORM=offscreen mainwindow_bench

#include "bench/benchstation.h"
#include "console/main/mainfrm.h"
#include "core/base/globals.h"
#include "core/db/dmconnect.h"
#include "core/db/initdb.h"
#include "core/db/queries.h"
#include "core/ui/runlog.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <QUdpSocket>

#include <algorithm>
#include <chrono>

namespace {

constexpr int RoomsPerArea = 10;
constexpr int DevicesPerRoom = 100;

// devices in areas of 10 rooms of 100; the first `lost` of them have a
// connection row in state 9.
bool FillPlant(int devices, int lost)
{
    DbTransaction t(DMConnect->connHFC);
    TQuery q;
    const int areas = devices / (RoomsPerArea * DevicesPerRoom);
    int id = 0;
    for (int a = 1; a <= areas; ++a) {
        qint64 area = 0;
        if (!InsertAndGetId(q,
                            SqlStatement("insert into nm_Area (AreaName, Del) values (?, 0)",
                                         {QString("Area %1").arg(a)}),
                            area, false))
            return false;
        for (int r = 1; r <= RoomsPerArea; ++r) {
            qint64 room = 0;
            if (!InsertAndGetId(q,
                                SqlStatement("insert into nm_SubArea (SubAreaName, AreaId, Del) "
                                             "values (?, ?, 0)",
                                             {QString("Room %1-%2").arg(a).arg(r), area}),
                                room, false))
                return false;
            for (int d = 0; d < DevicesPerRoom; ++d) {
                ++id;
                const QString ip = QString("10.%1.%2.%3").arg(a).arg(r).arg(d + 1);
                if (!ExcuteQuery(q,
                                 SqlStatement("insert into Devicestation (id, parentid, "
                                              "SORT_INDEX, Devtype, ip, mac, name, model, del, "
                                              "mode) values (?, ?, 7, 8, ?, 'public', ?, "
                                              "'HT-1550', 0, 2)",
                                              {id, room, ip, "TX " + ip}),
                                 false))
                    return false;
                if (id <= lost &&
                    !ExcuteQuery(q,
                                 SqlStatement("insert into currentAlarmTb (ID, StationID, ip, "
                                              "currentAlarmType, currentAlarmState, happentime) "
                                              "values (?, ?, ?, 9, '断开连接', "
                                              "'2026-01-02 03:04:05')",
                                              {id, id, ip}),
                                 false))
                    return false;
            }
        }
    }
    return t.Commit();
}

// The longest wait of a 5 ms timer beyond its 5 ms over ms milliseconds.
double LongestTimerWaitMs(int ms)
{
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    QElapsedTimer last;
    qint64 worst = 0;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        worst = std::max(worst, last.nsecsElapsed() - 5000000);
        last.restart();
    });
    last.start();
    timer.start(5);
    QElapsedTimer span;
    span.start();
    while (span.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    return double(worst) / 1e6;
}

void BM_LoginToMainWindowIdle(benchmark::State& state)
{
    QTemporaryDir home;
    QString why;
    const QString file = MakeBenchStationHome(home, why);
    if (file.isEmpty()) {
        state.SkipWithError(qPrintable(why));
        return;
    }
    {
        QUdpSocket probe;
        probe.bind(QHostAddress::LocalHost, 0);
        qputenv("HALVEX_TRAP_PORT", QByteArray::number(probe.localPort()));
    }
    ConnectionString = "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + file;
    TDMConnect dm;
    if (!FillPlant(int(state.range(0)), int(state.range(1)))) {
        state.SkipWithError("the plant could not be stored");
        return;
    }
    CurrentOperator = TFRecNode{};
    CurrentOperator.OpeName = "admin";
    CurrentOperator.IsManager = 1;
    LocalIP = "0.0.0.0";

    TMainWindowOptions options;
    options.MakeSpeech = [] { return std::shared_ptr<ISpeech>(); };
    options.ClosingNoticeSeconds = 0;
    options.OpenWizard = [](TFrmMain&) {};
    double quiet = 0, lines = 0, relayout = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        auto main = std::make_unique<TFrmMain>(options);
        main->showMaximized();
        // Idle: the posted work of the start (run-log lines, layouts,
        // paints) has been done.
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        state.SetIterationTime(double(t.nsecsElapsed()) / 1e9);
        state.PauseTiming();
        quiet = std::max(quiet, LongestTimerWaitMs(100));
        QList<TAlarmLine> burst;
        for (int i = 0; i < 1000; ++i)
            burst.append({QString("设备'TX %1'恢复连接").arg(i),
                          QString("Device'TX %1'connection restored").arg(i), false});
        QElapsedTimer b;
        b.start();
        AddAlarmLines(burst);
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        lines = std::max(lines, double(b.nsecsElapsed()) / 1e6);
        // What one line cost the window before lines came in batches: the
        // line, then every list laid out and the caption column measured
        // again over the lines it holds.
        QElapsedTimer o;
        o.start();
        main->AddAlarmLine(QString("设备'TX'恢复连接"), QString("设备'TX'恢复连接"),
                           QString("Device'TX'connection restored"));
        main->RefreshListViews();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        relayout = std::max(relayout, double(o.nsecsElapsed()) / 1e6);
        main->close();
        main.reset();
        state.ResumeTiming();
    }
    state.counters["quiet_ms"] = quiet;
    state.counters["line_ms"] = lines;
    state.counters["relayout_ms"] = relayout;
    qunsetenv("HALVEX_TRAP_PORT");
}
BENCHMARK(BM_LoginToMainWindowIdle)
    ->ArgNames({"devices", "lost"})
    ->Args({10000, 0})
    ->Args({100000, 10000})
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
