/*
 * Implements StationTest's helpers on top of DbTest. Each test starts with no operator logged in,
 * no rights, no remembered name or password and no registry key file, and the key file is removed
 * again at tear-down. The helpers insert operator and rights rows directly and read single values.
 * LogInAs copies a database operator into CurrentOperator as a login would, so forms can be
 * exercised without the login form.
 */
#include "station_fixture.h"

#include "console/startup.h"
#include "core/base/logfile.h"
#include "core/db/initdb.h"
#include "core/db/queries.h"
#include "platform/registry.h"

#include <QCoreApplication>
#include <QFile>

// The database is set up first; then the global operator state is reset, since globals outlive
// each test.
void StationTest::SetUp()
{
    DbTest::SetUp();
    CurrentOperator = TFRecNode{};
    OperatorRights.fill(false);
    RememberedOpeName.clear();
    RememberedOpePwd.clear();
    QFile::remove(RegistryFile());
}

void StationTest::TearDown()
{
    QFile::remove(RegistryFile());
    DbTest::TearDown();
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

// The true name and link are derived from the name, so "bob" gives "bob true" and "555-bob". A
// failed insert is only an EXPECT, so the id then stays -1 and is returned as such.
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
    // Without a rights row the operator cannot be found by LogInAs, whose join needs one.
    if (rights) {
        EXPECT_TRUE(ExcuteQuery(q,
                                SqlStatement("insert into sp_Pow (OpeId, IsManager, PowString) "
                                             "values (?, ?, ?)",
                                             {id, isManager, *rights}),
                                false));
    }
    return int(id);
}

// An empty string stands for a failed query, no rows, or an empty value alike.
QString StationTest::Scalar(const QString& sql, const QVariantList& params)
{
    DataSet ds;
    if (!ReopenDataSet(ds, SqlStatement(sql, params), false) || ds.IsEmpty())
        return QString();
    return ds.Value(0).toString();
}

// Gives 0 when no admin row exists, since an empty text converts to 0.
int StationTest::AdminId()
{
    return Scalar("select OpeId from sp_Ope where OpeName = 'admin'").toInt();
}

// Only operators with Del = 0 and a rights row match. A failed ASSERT returns from this helper
// only, so the calling test carries on.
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

// The texts of the message boxes the Prompter recorded, in the order they were shown.
QStringList StationTest::BoxTexts() const
{
    QStringList texts;
    for (const auto& b : Prompter->Boxes())
        texts << b.Text;
    return texts;
}
