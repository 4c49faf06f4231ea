// A long alarm history for the benchmarks, built once and kept between runs
// in a folder outside the source tree ($HALVEX_BENCH_DATA, else
// <temp>/halvex-bench). The file's name carries the row count and a digest
// of the history's indexes in the schema script and of this fixture's
// layout, so changed history indexes build a fresh one beside the old; the
// schema's other indexes are added to a kept file when missing.
//
// The plant: 10,000 transmitters (kind code 6), one laser module each;
// device types 2 (58 %), 3 (30 %), 6 (10 %), 9 and 10 (1 % each), and 8 for
// the last ten; device
// 10000 has the name of device 7; devices 9001-9010 are deleted. The
// history: one row every 3 seconds from 2026-01-01 (10,000,000 rows reach
// mid-December), row i of device (i * 7919 mod 10,000) + 1, so every device
// has its share; 80 % module rows (states 1-5, a state-6 row in a thousand,
// no state 7), 10 % device-level rows (states 2-5), 10 % connection rows
// (8 and 9 in turn). The row's kind follows i mod 10 and so does its device's
// last digit: each device holds rows of one kind, a module device mostly of
// one state (device 7: state 5; device 10000, named like 7: state 2). So
// type 6 holds module rows only (state 3), type 9 device-level rows only and
// type 10 connection rows only: kinds whose other parts hold no row. In
// January one row in a hundred is stored in the old two-digit-year form.
#pragma once

#include "core/base/globals.h"
#include "core/db/dmconnect.h"
#include "core/db/initdb.h"
#include "core/db/queries.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace historyfixture {

constexpr int Devices = 10000;
constexpr int FixtureVersion = 2;

inline QString SchemaDir()
{
    const QString source = qEnvironmentVariable("HALVEX_SOURCE_DIR");
    if (!source.isEmpty())
        return source + QStringLiteral("/db");
    return QFileInfo(QStringLiteral(__FILE__)).absolutePath() + QStringLiteral("/../db");
}

inline QString DataDir()
{
    const QString dir = qEnvironmentVariable("HALVEX_BENCH_DATA");
    return dir.isEmpty() ? QDir::tempPath() + QStringLiteral("/halvex-bench") : dir;
}

inline QString SchemaText()
{
    QFile f(SchemaDir() + QStringLiteral("/schema-sqlite.sql"));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The history's indexes as the schema script creates them.
inline QStringList HistoryIndexes(const QString& schema)
{
    QStringList out;
    static const QRegularExpression re(
        QStringLiteral(R"(CREATE\s+INDEX\s+\w+\s+ON\s+trapAlarmRecord\b[^;]*;)"),
        QRegularExpression::CaseInsensitiveOption);
    for (auto it = re.globalMatch(schema); it.hasNext();)
        out << it.next().captured(0);
    return out;
}

inline QString Time(int row)
{
    static const QDateTime start(QDate(2026, 1, 1), QTime(0, 0));
    const QDateTime t = start.addSecs(qint64(row) * 3);
    const bool old = t.date().month() == 1 && row % 100 == 0;
    return t.toString(old ? QStringLiteral("yy-MM-dd hh:mm:ss")
                          : QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

inline int DeviceType(int d)
{
    if (d > Devices - 10)
        return 8;
    if (d % 100 == 3)
        return 9; // device-level rows only
    if (d % 100 == 2)
        return 10; // connection rows only
    const int r = d % 10;
    return r < 6 ? 2 : r < 9 ? 3 : 6;
}

inline QString DeviceName(int d)
{
    return QStringLiteral("发射机%1").arg(d == Devices ? 7 : d);
}

inline QString DeviceIp(int d)
{
    return QStringLiteral("10.1.%1.%2").arg(d / 250).arg(d % 250 + 1);
}

inline bool Exec(QSqlQuery& q, const QString& sql)
{
    if (q.exec(sql))
        return true;
    std::fprintf(stderr, "%s: %s\n", qPrintable(sql), qPrintable(q.lastError().text()));
    return false;
}

// Fills a fresh station database with the plant and rows history rows.
inline bool Fill(QSqlDatabase db, int rows, const QString& schema)
{
    QSqlQuery q(db);
    const QStringList indexes = HistoryIndexes(schema);
    // Rows go in without the history's indexes; they are built afterwards.
    static const QRegularExpression name(QStringLiteral(R"(INDEX\s+(\w+))"),
                                         QRegularExpression::CaseInsensitiveOption);
    for (const QString& ix : indexes)
        if (!Exec(q, QStringLiteral("DROP INDEX ") + name.match(ix).captured(1)))
            return false;
    Exec(q, QStringLiteral("PRAGMA journal_mode=OFF"));
    Exec(q, QStringLiteral("PRAGMA synchronous=OFF"));
    db.transaction();
    for (int d = 1; d <= Devices; ++d) {
        q.prepare(QStringLiteral("INSERT INTO Devicestation (id, SORT_INDEX, Devtype, ip, mac, "
                                 "address, name, del) VALUES (?, 6, ?, ?, 'public', ?, ?, ?)"));
        q.addBindValue(d);
        q.addBindValue(DeviceType(d));
        q.addBindValue(DeviceIp(d));
        q.addBindValue(QStringLiteral("机房%1").arg(d % 997));
        q.addBindValue(DeviceName(d));
        q.addBindValue(d > 9000 && d <= 9010 ? 1 : 0);
        if (!q.exec())
            return false;
        q.prepare(QStringLiteral("INSERT INTO moduleinfo (StationID, mdINDEX, mdname, mdnamee, "
                                 "tablename) VALUES (?, 1, ?, ?, 'benchTable')"));
        q.addBindValue(d);
        q.addBindValue(QStringLiteral("激光器%1").arg(d % 4 + 1));
        q.addBindValue(QStringLiteral("Laser %1").arg(d % 4 + 1));
        if (!q.exec())
            return false;
    }
    if (!Exec(q, QStringLiteral("INSERT INTO Mibnote (SORT_INDEX, Oid, NAME, LALBEL, LALBELe, "
                                "basalunit, divisionvalue, tablename) VALUES (6, "
                                "'1.3.6.1.4.1.39652.1.99.1', 'power', '输出光功率', 'Output "
                                "power', 'dBm', 10, 'benchTable')")) ||
        !Exec(q, QStringLiteral("INSERT INTO Mibnote (SORT_INDEX, Oid, NAME, LALBEL, LALBELe, "
                                "basalunit, divisionvalue, tablename) VALUES (6, "
                                "'1.3.6.1.4.1.39652.1.99.2', 'temp', '机内温度', 'Temperature', "
                                "'C', 1, '')")))
        return false;
    const QString moduleOid = QStringLiteral("1.3.6.1.4.1.39652.1.99.1");
    const QString deviceOid = QStringLiteral("1.3.6.1.4.1.39652.1.99.2");
    const QString moduleCell = moduleOid + QStringLiteral(".1");
    const QString deviceCell = deviceOid + QStringLiteral(".0");
    if (!q.prepare(QStringLiteral("INSERT INTO trapAlarmRecord (StationID, currentAlarmOID, "
                                  "MIBPOID, currentAlarmState, currentAlarmValue, happenDate, "
                                  "MODULEID) VALUES (?, ?, ?, ?, ?, ?, ?)")))
        return false;
    for (int i = 0; i < rows; ++i) {
        const int kind = i % 10; // 9: connection, 8: device-level, else module
        const int station = int((qint64(i) * 7919) % Devices) + 1;
        int state = kind == 9 ? 8 + (i / 10) % 2 : kind == 8 ? 2 + (i / 10) % 4 : 1 + i % 5;
        if (kind < 8 && i % 1000 == 3)
            state = 6;
        q.bindValue(0, station);
        q.bindValue(1, kind == 9 ? QString() : kind == 8 ? deviceCell : moduleCell);
        q.bindValue(2, kind == 9 ? QString() : kind == 8 ? deviceOid : moduleOid);
        q.bindValue(3, state);
        q.bindValue(4, kind == 9 ? 0 : -200 + i % 500);
        q.bindValue(5, Time(i));
        q.bindValue(6, kind == 9 ? -1 : kind == 8 ? 0 : 1);
        if (!q.exec()) {
            std::fprintf(stderr, "insert: %s\n", qPrintable(q.lastError().text()));
            return false;
        }
    }
    q.finish();
    if (!db.commit())
        return false;
    for (const QString& ix : indexes)
        if (!Exec(q, ix))
            return false;
    return Exec(q, QStringLiteral("ANALYZE"));
}

// The station folder of a benchmark run: HALVEX_HOME a temporary folder, the
// connection string naming the kept fixture, built first when it is missing.
struct Station
{
    QTemporaryDir Home;
    std::unique_ptr<TDMConnect> Dm;
    QString File;
    bool Ok = false;

    explicit Station(int rows)
    {
        qputenv("HALVEX_HOME", Home.path().toUtf8());
        InitGlobals();
        const QString schema = SchemaText();
        const QByteArray digest =
            QCryptographicHash::hash(
                (HistoryIndexes(schema).join(u'\n') + QString::number(FixtureVersion)).toUtf8(),
                QCryptographicHash::Sha1)
                .toHex()
                .left(10);
        QDir().mkpath(DataDir());
        File = QStringLiteral("%1/history-%2-%3.mdb")
                   .arg(DataDir())
                   .arg(rows)
                   .arg(QString::fromLatin1(digest));
        if (!QFileInfo::exists(File) && !Build(rows, schema))
            return;
        ConnectionString = QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + File;
        Dm = std::make_unique<TDMConnect>();
        Ok = OpenHFCConnection() && AddIndexes(schema);
    }

    static bool AddIndexes(const QString& schema)
    {
        static const QRegularExpression re(QStringLiteral(R"(CREATE\s+INDEX\s+(\w+)[^;]*;)"),
                                           QRegularExpression::CaseInsensitiveOption);
        QSqlQuery q(DMConnect->connHFC.Database());
        for (auto it = re.globalMatch(schema); it.hasNext();) {
            QString ix = it.next().captured(0);
            ix.replace(QRegularExpression(QStringLiteral(R"(^CREATE\s+INDEX)"),
                                          QRegularExpression::CaseInsensitiveOption),
                       QStringLiteral("CREATE INDEX IF NOT EXISTS"));
            if (!Exec(q, ix))
                return false;
        }
        return true;
    }

    bool Build(int rows, const QString& schema)
    {
        const QString part = File + QStringLiteral(".part");
        QFile::remove(part);
        std::fprintf(stderr, "building %s (%d rows) ...\n", qPrintable(File), rows);
        QElapsedTimer clock;
        clock.start();
        if (!InitializeStationDatabase(SchemaDir(), part, QStringLiteral("bench-Pa55")).ok)
            return false;
        bool ok = false;
        {
            QSqlDatabase db =
                QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fixture"));
            db.setDatabaseName(part);
            ok = db.open() && Fill(db, rows, schema);
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("fixture"));
        if (!ok || !QFile::rename(part, File))
            return false;
        std::fprintf(stderr, "built in %.1f s\n", clock.elapsed() / 1000.0);
        return true;
    }
};

} // namespace historyfixture
