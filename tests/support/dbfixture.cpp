/*
 * Provides a gtest fixture that gives each test a fresh station folder with its own database. Once
 * per suite, SetUpTestSuite builds a template database with the initializer, so each test only
 * copies a file. SetUp points HALVEX_HOME at a new temporary folder, initializes the globals and
 * copies the template in as the station database. It then sets the connection string, swaps in a
 * scripted prompter and creates the data module. TearDown undoes these steps in reverse order, and
 * QueryRows reads query results back as text.
 */
#include "tests/support/dbfixture.h"

#include "core/base/globals.h"
#include "core/base/logfile.h"
#include "core/db/dataset.h"
#include "core/db/initdb.h"
#include "core/db/queries.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QTest>

std::unique_ptr<QTemporaryDir> DbTest::TemplateDir;
const char* DbTest::AdminPassword = "s3cret-Pa55";

void DbTest::SetUpTestSuite()
{
    TemplateDir = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(TemplateDir->isValid());
    // The template lives in its own folder that outlasts every test, and tests copy the template
    // file from there.
    const InitDbResult r = InitializeStationDatabase(
        HALVEX_DB_SCHEMA_DIR, TemplateDir->filePath("dat.mdb"), QString::fromLatin1(AdminPassword));
    ASSERT_TRUE(r.ok) << r.error.toStdString();
}

void DbTest::TearDownTestSuite()
{
    TemplateDir.reset();
}

void DbTest::SetUp()
{
    Dir = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(Dir->isValid());
    // HALVEX_HOME is set to this test's folder before InitGlobals runs. DatabaseFile() is built
    // from that same folder, so no test sees another test's files.
    qputenv("HALVEX_HOME", Dir->path().toUtf8());
    InitGlobals();
    LanguageName.clear();
    DatabaseType.clear();
    ASSERT_TRUE(QFile::copy(TemplateDir->filePath("dat.mdb"), DatabaseFile()));
    ConnectionString = JetString(DatabaseFile());
    Prompter = std::make_shared<ScriptedPrompter>();
    // The previous prompter is kept so TearDown can put it back.
    OldPrompter = SetPrompter(Prompter);
    Dm = std::make_unique<TDMConnect>();
    Dm->SetBusyTimeout(300);
    // The new data module must have installed itself as the global DMConnect, since the code under
    // test reaches it through that global.
    ASSERT_EQ(DMConnect, Dm.get());
}

void DbTest::TearDown()
{
    // The data module is destroyed first, and pending events are processed while the scripted
    // prompter is still installed. Only then is the old prompter restored.
    Dm.reset();
    ProcessEvents();
    SetPrompter(OldPrompter);
    ConnectionString.clear();
    DatabaseType.clear();
    qunsetenv("HALVEX_HOME");
}

QString DbTest::Home() const
{
    return Dir->path() + "/";
}

QString DbTest::MakeDatabaseCopy(const QString& name) const
{
    const QString path = Home() + name;
    QFile::copy(TemplateDir->filePath("dat.mdb"), path);
    return path;
}

bool DbTest::CopyShippedLanguage() const
{
    const QString source = qEnvironmentVariable("HALVEX_SOURCE_DIR") + "/language/";
    QDir().mkpath(Home() + "language");
    const bool lng = QFile::copy(source + "english.lng", Home() + "language/english.lng");
    const bool ini = QFile::copy(source + "standard.ini", Home() + "standard.ini");
    return lng && ini;
}

QString DbTest::JetString(const QString& file)
{
    return "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + file + ";Persist Security Info=False";
}

QStringList DbTest::LogLines() const
{
    QFile f(GetLogFileName());
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // The log uses CRLF line ends, and empty lines are dropped. A missing log gives an empty list.
    QStringList lines = QString::fromUtf8(f.readAll()).split("\r\n", Qt::SkipEmptyParts);
    return lines;
}

void DbTest::ProcessEvents()
{
    // Five rounds of event processing with a 10 ms wait each give posted events about 50 ms to
    // arrive.
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents();
        QTest::qWait(10);
    }
}

QStringList QueryRows(const QString& sql, const QVariantList& params)
{
    DataSet ds;
    // A failed open is a non-fatal failure that names the SQL, so the calling test goes on.
    EXPECT_TRUE(OpenDataSet(ds, SqlStatement(sql, params), false)) << sql.toStdString();
    QStringList rows;
    for (; !ds.Eof(); ds.Next()) {
        QStringList cells;
        for (int i = 0; i < ds.FieldCount(); ++i)
            cells << ds.Value(i).toString();
        // For example, a row holding 1, "a" and a null value becomes "1|a|".
        rows << cells.join('|');
    }
    return rows;
}
