// Exporting a large alarm history: 100,000 history rows of an embedded
// database written to an .xlsx workbook by the export job (the statement run
// on the job's connection, rows streamed into the workbook in constant
// memory mode). Beside it, the same rows put in the in-memory sheet model
// and saved in the normal mode, to show what streaming saves.
//
// Peak memory is the process's: run one figure per process to read it, e.g.
//   sheets_bench --benchmark_filter=Stream
//   sheets_bench --benchmark_filter=Model
#include "bench/benchdesk.h"
#include "bench/benchstation.h"
#include "core/alarm/alarmexportsql.h"
#include "notify/sheets/alarmjobs.h"
#include "notify/sheets/sheetdesk.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>

#include <sys/resource.h>

namespace {

constexpr int Rows = 100000;

// The process's peak resident memory (VmHWM), which ResetPeak sets back to
// the current size, so a figure shows the export's own peak and not the
// building of the fixture database.
double PeakMegabytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly))
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("VmHWM:"))
                return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

double CurrentMegabytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly))
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("VmRSS:"))
                return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

void ResetPeak()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

// A station folder with a database of Rows history rows over 20 devices.
struct Station : BenchStation
{
    bool Ok = false;

    Station()
    {
        if (!Open())
            return;
        QSqlDatabase db = DMConnect->connHFC.Database();
        db.transaction();
        QSqlQuery q(db);
        AddTransmitters(q, 20, 6);
        q.prepare(QStringLiteral("INSERT INTO trapAlarmRecord (StationID, MIBPOID, "
                                 "currentAlarmState, currentAlarmValue, happenDate, MODULEID) "
                                 "VALUES (?, '1.3.6.1.4.1.39652.1.99.1', ?, ?, ?, ?)"));
        for (int i = 0; i < Rows; ++i) {
            const bool connection = i % 10 == 9;
            q.addBindValue(i % 20 + 1);
            q.addBindValue(connection ? 9 : 2 + i % 4);
            q.addBindValue(connection ? 0 : 100 + i % 50);
            q.addBindValue(QStringLiteral("2026-12-01 %1:%2:%3")
                               .arg(i / 3600 % 24, 2, 10, QLatin1Char('0'))
                               .arg(i / 60 % 60, 2, 10, QLatin1Char('0'))
                               .arg(i % 60, 2, 10, QLatin1Char('0')));
            q.addBindValue(connection ? -1 : 1);
            if (!q.exec())
                return;
        }
        Ok = db.commit();
    }
};

THistoryFilter AllOfDecember()
{
    THistoryFilter f;
    f.Begin = QDate(2026, 12, 1);
    f.End = QDate(2026, 12, 31);
    f.ModuleStates = {7, 6, 5, 2, 4, 3, 1};
    f.ConnectionStates = {9, 8};
    return f;
}

void BM_ExportHistoryStream(benchmark::State& state)
{
    Station station;
    if (!station.Ok) {
        state.SkipWithError("no fixture database");
        return;
    }
    const QString out = station.Home.filePath(QStringLiteral("history.xlsx"));
    auto old = SetSheetDesk(std::make_shared<BenchFileDesk>(out));
    ResetPeak();
    const double before = CurrentMegabytes();
    for (auto _ : state) {
        TAlarmExportJob job(HistoryExportStatement(AllOfDecember(), false),
                            QStringLiteral("2026-12-01至2026-12-31告警"), TAlarmListKind::History);
        if (job.Run() != TJobOutcome::Done)
            state.SkipWithError("the export failed");
    }
    state.counters["rows"] = Rows;
    state.counters["file_MB"] = QFileInfo(out).size() / 1048576.0;
    state.counters["rss_MB_before"] = before;
    state.counters["peak_MB"] = PeakMegabytes();
    SetSheetDesk(old);
}
BENCHMARK(BM_ExportHistoryStream)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same rows held in the sheet model and saved without streaming.
void BM_ExportHistoryModel(benchmark::State& state)
{
    Station station;
    if (!station.Ok) {
        state.SkipWithError("no fixture database");
        return;
    }
    const QString out = station.Home.filePath(QStringLiteral("model.xlsx"));
    ResetPeak();
    const double before = CurrentMegabytes();
    for (auto _ : state) {
        DataSet data;
        ReopenDataSet(data, HistoryExportStatement(AllOfDecember(), false), true);
        TSheet sheet;
        int r = 2;
        for (data.First(); !data.Eof(); data.Next(), ++r)
            for (int c = 0; c < data.FieldCount(); ++c)
                sheet.SetValue(r, c + 1, data.Value(c));
        QFile::remove(out); // the workbook is written as a new file
        SaveSheetAsXlsx(sheet, out);
    }
    state.counters["rows"] = Rows;
    state.counters["rss_MB_before"] = before;
    state.counters["peak_MB"] = PeakMegabytes();
}
BENCHMARK(BM_ExportHistoryModel)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
