#include "station_fixture.h"

#include "console/startup.h"
#include "core/base/logfile.h"
#include "core/db/initdb.h"
#include "core/db/queries.h"
#include "platform/registry.h"

#include <QCoreApplication>
#include <QFile>

std::unique_ptr<QTemporaryDir> StationTest::TemplateDir;

void StationTest::SetUpTestSuite()
{
    TemplateDir = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(TemplateDir->isValid());
    const InitDbResult r =
        InitializeStationDatabase(qEnvironmentVariable("HALVEX_SOURCE_DIR") + "/db",
                                  TemplateDir->filePath("dat.mdb"), AdminPassword);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
}

void StationTest::TearDownTestSuite()
{
    TemplateDir.reset();
}

void StationTest::SetUp()
{
    Dir = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(Dir->isValid());
    qputenv("HALVEX_HOME", Dir->path().toUtf8());
    InitGlobals();
    LanguageName.clear();
    DatabaseType.clear();
    CurrentOperator = TFRecNode{};
    OperatorRights.fill(false);
    RememberedOpeName.clear();
    RememberedOpePwd.clear();
    QFile::remove(RegistryFile());
    ASSERT_TRUE(QFile::copy(TemplateDir->filePath("dat.mdb"), Home() + "dat.mdb"));
    QFile::setPermissions(Home() + "dat.mdb", QFile::ReadOwner | QFile::WriteOwner);
    ConnectionString = EmbeddedConnectionString(Home());
    Prompter = std::make_shared<ScriptedPrompter>();
    OldPrompter = SetPrompter(Prompter);
    Dm = std::make_unique<TDMConnect>();
    ASSERT_EQ(DMConnect, Dm.get());
}

void StationTest::TearDown()
{
    Dm.reset();
    QCoreApplication::processEvents();
    SetPrompter(OldPrompter);
    ConnectionString.clear();
    DatabaseType.clear();
    QFile::remove(RegistryFile());
    qunsetenv("HALVEX_HOME");
}

QString StationTest::RegistryFile() const
{
    return RegistryKey(StationRegistryKeyPath).FileName();
}

QString StationTest::LogText() const
{
    QFile f(GetLogFileName());
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

QString StationTest::RegistryText() const
{
    QFile f(RegistryFile());
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

int StationTest::AddOperatorRow(const QString& name, const QString& storedPassword, int del,
                                std::optional<QString> rights, int isManager)
{
    TQuery q;
    qint64 id = -1;
    EXPECT_TRUE(
        InsertAndGetId(q,
                       SqlStatement("insert into sp_Ope (OpeName, OpePwd, OpeTrueName, "
                                    "OpeLink, Del) values (?, ?, ?, ?, ?)",
                                    {name, storedPassword, name + " true", "555-" + name, del}),
                       id, false));
    if (rights)
        EXPECT_TRUE(ExcuteQuery(q,
                                SqlStatement("insert into sp_Pow (OpeId, IsManager, PowString) "
                                             "values (?, ?, ?)",
                                             {id, isManager, *rights}),
                                false));
    return int(id);
}

QString StationTest::Scalar(const QString& sql, const QVariantList& params)
{
    DataSet ds;
    if (!ReopenDataSet(ds, SqlStatement(sql, params), false) || ds.IsEmpty())
        return QString();
    return ds.Value(0).toString();
}

int StationTest::AdminId()
{
    return Scalar("select OpeId from sp_Ope where OpeName = 'admin'").toInt();
}

void StationTest::LogInAs(const QString& name)
{
    DataSet ds;
    ASSERT_TRUE(ReopenDataSet(ds,
                              SqlStatement("select sp_Ope.OpeId as OpeId, OpeName, OpePwd, "
                                           "OpeTrueName, OpeLink, IsManager, PowString from "
                                           "sp_Ope join sp_Pow on sp_Ope.OpeId = sp_Pow.OpeId "
                                           "where OpeName = ? and Del = 0",
                                           {name}),
                              false));
    ASSERT_FALSE(ds.IsEmpty());
    CurrentOperator.OpeId = ds.Int("OpeId");
    CurrentOperator.OpeName = ds.Text("OpeName");
    CurrentOperator.OpePwd = ds.Text("OpePwd");
    CurrentOperator.OpeTrueName = ds.Text("OpeTrueName");
    CurrentOperator.OpeLink = ds.Text("OpeLink");
    CurrentOperator.IsManager = ds.Int("IsManager");
    CurrentOperator.PowString = ds.Text("PowString");
}

QStringList StationTest::BoxTexts() const
{
    QStringList texts;
    for (const auto& b : Prompter->Boxes())
        texts << b.Text;
    return texts;
}
