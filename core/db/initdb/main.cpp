// halvex-initdb: builds a fresh station database.
//
//   halvex-initdb [--schema DIR] FILE
//
// DIR holds schema-sqlite.sql, reference.sql and data/*.sql (default: the
// repository's db/ found from the program's folder). The manager operator
// "admin" gets the password in $HALVEX_ADMIN_PASSWORD, or a generated one that
// is printed once. An existing FILE is never overwritten.
#include "core/db/initdb.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <cstdio>

namespace {

int Usage()
{
    std::fprintf(stderr, "usage: halvex-initdb [--schema DIR] FILE\n");
    return 2;
}

QString DefaultSchemaDir()
{
    // The build tree sits inside the repository: <repo>/<build>/core/db/halvex-initdb.
    QDir dir(QCoreApplication::applicationDirPath());
    for (int up = 0; up < 4; ++up) {
        if (QFileInfo::exists(dir.filePath(QStringLiteral("db/schema-sqlite.sql"))))
            return dir.filePath(QStringLiteral("db"));
        if (!dir.cdUp())
            break;
    }
    return QStringLiteral("db");
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QString schemaDir;
    QString file;
    while (!args.isEmpty()) {
        const QString arg = args.takeFirst();
        if (arg == QLatin1String("--schema")) {
            if (args.isEmpty())
                return Usage();
            schemaDir = args.takeFirst();
        } else if (arg.startsWith(QLatin1String("--schema="))) {
            schemaDir = arg.mid(9);
        } else if (arg.startsWith(QLatin1String("-")) || !file.isEmpty()) {
            return Usage();
        } else {
            file = arg;
        }
    }
    if (file.isEmpty())
        return Usage();
    if (schemaDir.isEmpty())
        schemaDir = DefaultSchemaDir();

    const QString password = qEnvironmentVariable("HALVEX_ADMIN_PASSWORD");
    const InitDbResult result = InitializeStationDatabase(schemaDir, file, password);
    if (!result.ok) {
        std::fprintf(stderr, "halvex-initdb: %s\n", qPrintable(result.error));
        return 1;
    }
    std::printf("halvex-initdb: created %s\n", qPrintable(QDir::toNativeSeparators(file)));
    if (!result.generatedPassword.isEmpty())
        std::printf("Operator \"admin\" password (shown only now): %s\n",
                    qPrintable(result.generatedPassword));
    return 0;
}
