// A station folder of its own for a benchmark: HALVEX_HOME pointed at a
// temporary folder, a fresh embedded database there, opened as the
// station's connection. A benchmark fills it with its rows.
#pragma once

#include "core/base/globals.h"
#include "core/db/dmconnect.h"
#include "core/db/initdb.h"
#include "core/db/queries.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <memory>

// The source tree: HALVEX_SOURCE_DIR, else the folder above this one.
inline QString BenchSourceDir()
{
    const QString source = qEnvironmentVariable("HALVEX_SOURCE_DIR");
    if (!source.isEmpty())
        return source;
    return QFileInfo(QStringLiteral(__FILE__)).absolutePath() + QStringLiteral("/..");
}

// The schema scripts: the source tree's db folder.
inline QString BenchSchemaDir()
{
    return BenchSourceDir() + QStringLiteral("/db");
}

// A station folder in home for a benchmark that runs the windows:
// HALVEX_HOME pointed at it, the English texts, a fresh database. The
// database file, or empty with why.
inline QString MakeBenchStationHome(const QTemporaryDir& home, QString& why)
{
    qputenv("HALVEX_HOME", home.path().toUtf8());
    InitGlobals();
    QDir().mkpath(home.filePath(QStringLiteral("language")));
    QFile::copy(BenchSourceDir() + QStringLiteral("/language/english.lng"),
                home.filePath(QStringLiteral("language/english.lng")));
    const QString file = home.filePath(QStringLiteral("dat.mdb"));
    const InitDbResult made =
        InitializeStationDatabase(BenchSchemaDir(), file, QStringLiteral("bench-Pa55"));
    if (!made.ok) {
        why = made.error;
        return {};
    }
    return file;
}

// The "n" column of a one-row statement's first row; raise as the query
// functions take it.
inline qint64 BenchCount(const QString& sql, bool raise = true)
{
    DataSet rows;
    OpenDataSet(rows, SqlStatement(sql), raise);
    rows.First();
    return rows.Int64("n");
}

struct BenchStation
{
    QTemporaryDir Home;
    std::unique_ptr<TDMConnect> Dm;

    // False when the database could not be made or opened.
    bool Open()
    {
        qputenv("HALVEX_HOME", Home.path().toUtf8());
        InitGlobals();
        const QString file = Home.filePath(QStringLiteral("dat.mdb"));
        if (!InitializeStationDatabase(BenchSchemaDir(), file, QStringLiteral("bench-Pa55")).ok)
            return false;
        ConnectionString = QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + file;
        Dm = std::make_unique<TDMConnect>();
        return OpenHFCConnection();
    }

    // Transmitters 1..count (kind 6, device type devType), each with laser
    // module 1 on table benchTable, and the note of that table's output
    // power (tenths of a dBm, OID ...39652.1.99.1).
    static void AddTransmitters(QSqlQuery& q, int count, int devType)
    {
        for (int d = 1; d <= count; ++d) {
            q.exec(QStringLiteral("INSERT INTO Devicestation (id, SORT_INDEX, Devtype, ip, mac, "
                                  "address, name, del) VALUES (%1, 6, %2, '10.1.0.%1', 'public', "
                                  "'机房%1', '发射机%1', 0)")
                       .arg(d)
                       .arg(devType));
            q.exec(QStringLiteral("INSERT INTO moduleinfo (StationID, mdINDEX, mdname, mdnamee, "
                                  "tablename) VALUES (%1, 1, '激光器1', 'Laser 1', 'benchTable')")
                       .arg(d));
        }
        q.exec(QStringLiteral("INSERT INTO Mibnote (SORT_INDEX, Oid, NAME, LALBEL, LALBELe, "
                              "basalunit, divisionvalue, tablename) VALUES (6, '1.3.6.1.4.1.39652."
                              "1.99.1', 'power', '输出光功率', 'Output power', 'dBm', 10, "
                              "'benchTable')"));
    }
};
