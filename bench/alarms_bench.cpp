// The alarm-history window's first screen over a long history: 1,000,000
// history rows of a year in the embedded database (module rows, device-level
// rows and connection rows of 50 devices), searched the way the window does
// (its list statement, ordered by time, first page only).
//
//   alarms_bench                       every figure
//   alarms_bench --benchmark_filter=Year
#include "bench/benchstation.h"
#include "core/db/sqldialect.h"
#include "notify/sheets/alarmexportsql.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QSqlQuery>

namespace {

constexpr int Rows = 1000000;
constexpr int Devices = 50;
constexpr int ScreenRows = 200; // the window's page

// A station folder whose database holds Rows history rows, one every 31
// seconds from 2026-01-01: 80 % module rows, 10 % device-level, 10 %
// connection rows.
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
        AddTransmitters(q, Devices, 2);
        q.exec(QStringLiteral("INSERT INTO Mibnote (SORT_INDEX, Oid, NAME, LALBEL, LALBELe, "
                              "basalunit, divisionvalue, tablename) VALUES (6, '1.3.6.1.4.1.39652."
                              "1.99.2', 'temp', '机内温度', 'Temperature', 'C', 1, '')"));
        q.prepare(QStringLiteral("INSERT INTO trapAlarmRecord (StationID, MIBPOID, "
                                 "currentAlarmState, currentAlarmValue, happenDate, MODULEID) "
                                 "VALUES (?, ?, ?, ?, ?, ?)"));
        const QDateTime start(QDate(2026, 1, 1), QTime(0, 0));
        for (int i = 0; i < Rows; ++i) {
            const int kind = i % 10; // 9: connection, 8: device-level
            q.addBindValue(i % Devices + 1);
            q.addBindValue(kind == 9   ? QString()
                           : kind == 8 ? QStringLiteral("1.3.6.1.4.1.39652.1.99.2")
                                       : QStringLiteral("1.3.6.1.4.1.39652.1.99.1"));
            q.addBindValue(kind == 9 ? 9 : 2 + i % 4);
            q.addBindValue(kind == 9 ? 0 : 100 + i % 50);
            q.addBindValue(
                start.addSecs(qint64(i) * 31).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
            q.addBindValue(kind == 9 ? -1 : kind == 8 ? 0 : 1);
            if (!q.exec())
                return;
        }
        Ok = db.commit();
        QSqlQuery(db).exec(QStringLiteral("ANALYZE"));
    }
};

// Built once by main, after the application object and before the runs.
Station* Fixture = nullptr;

Station& TheStation()
{
    return *Fixture;
}

THistoryFilter Range(QDate begin, QDate end)
{
    THistoryFilter f;
    f.Begin = begin;
    f.End = end;
    f.ModuleStates = {7, 6, 5, 2, 4, 3, 1};
    f.ConnectionStates = {9, 8};
    return f;
}

void FirstScreen(benchmark::State& state, const THistoryFilter& filter, int orderField)
{
    if (!TheStation().Ok) {
        state.SkipWithError("no fixture database");
        return;
    }
    const SqlStatement page =
        SqlDialect::PageOf(HistoryListStatement(filter, orderField), 0, ScreenRows);
    int got = 0;
    for (auto _ : state) {
        DataSet data;
        if (!ReopenDataSet(data, page, true))
            state.SkipWithError("the search failed");
        got = data.RecordCount();
    }
    state.counters["history_rows"] = Rows;
    state.counters["shown_rows"] = got;
}

// The whole year: every row matches; the first screen is the oldest rows.
void BM_HistoryFirstScreenYear(benchmark::State& state)
{
    FirstScreen(state, Range(QDate(2026, 1, 1), QDate(2026, 12, 31)), 17);
}
BENCHMARK(BM_HistoryFirstScreenYear)->Unit(benchmark::kMillisecond);

// One day in the middle of the year.
void BM_HistoryFirstScreenDay(benchmark::State& state)
{
    FirstScreen(state, Range(QDate(2026, 6, 1), QDate(2026, 6, 1)), 17);
}
BENCHMARK(BM_HistoryFirstScreenDay)->Unit(benchmark::kMillisecond);

// One device over the year.
void BM_HistoryFirstScreenDevice(benchmark::State& state)
{
    THistoryFilter f = Range(QDate(2026, 1, 1), QDate(2026, 12, 31));
    f.DeviceName = QStringLiteral("发射机7");
    FirstScreen(state, f, 17);
}
BENCHMARK(BM_HistoryFirstScreenDevice)->Unit(benchmark::kMillisecond);

// The year ordered by a title click on the device name.
void BM_HistoryFirstScreenYearByName(benchmark::State& state)
{
    FirstScreen(state, Range(QDate(2026, 1, 1), QDate(2026, 12, 31)), 4);
}
BENCHMARK(BM_HistoryFirstScreenYearByName)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    Station station;
    Fixture = &station;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
