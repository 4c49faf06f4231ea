// From a successful login to the main window shown and idle, on a station
// database of 10,000 registered devices in 100 head-end rooms (10 areas of
// 10 rooms). The window is created, shown maximised and the event loop run
// until nothing is pending; closing it is not counted.
//
//   QT_QPA_PLATFORM=offscreen mainwindow_bench
#include "bench/benchstation.h"
#include "console/main/mainfrm.h"
#include "core/base/globals.h"
#include "core/db/dmconnect.h"
#include "core/db/initdb.h"
#include "core/db/queries.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUdpSocket>

#include <chrono>

namespace {

constexpr int Areas = 10;
constexpr int RoomsPerArea = 10;
constexpr int DevicesPerRoom = 100;

bool FillPlant()
{
    DbTransaction t(DMConnect->connHFC);
    TQuery q;
    for (int a = 1; a <= Areas; ++a) {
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
                const QString ip = QString("10.%1.%2.%3").arg(a).arg(r).arg(d + 1);
                if (!ExcuteQuery(q,
                                 SqlStatement("insert into Devicestation (parentid, SORT_INDEX, "
                                              "Devtype, ip, mac, name, model, del, mode) values "
                                              "(?, 7, 8, ?, 'public', ?, 'HT-1550', 0, 2)",
                                              {room, ip, "TX " + ip}),
                                 false))
                    return false;
            }
        }
    }
    return t.Commit();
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
    if (!FillPlant()) {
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
        main->close();
        main.reset();
    }
    qunsetenv("HALVEX_TRAP_PORT");
}
BENCHMARK(BM_LoginToMainWindowIdle)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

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
