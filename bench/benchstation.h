// A station folder of its own for a benchmark: HALVEX_HOME pointed at a
// temporary folder, a fresh embedded database there, opened as the
// station's connection. A benchmark fills it with its rows.
#pragma once

#include "core/base/globals.h"
#include "core/db/dmconnect.h"
#include "core/db/initdb.h"
#include "core/db/queries.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <memory>

// The schema scripts: the source tree's db folder.
inline QString BenchSchemaDir()
{
    const QString source = qEnvironmentVariable("HALVEX_SOURCE_DIR");
    if (!source.isEmpty())
        return source + QStringLiteral("/db");
    return QFileInfo(QStringLiteral(__FILE__)).absolutePath() + QStringLiteral("/../db");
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
};
