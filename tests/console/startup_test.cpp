/*
 * Tests the console's start-up reading. It covers how the language name and local address come
 * from Message.ini and the locale, and how the SQL Server connection string carries any field
 * value back through the parser. It also covers how ReadRegData either writes defaults into the
 * station registry key or reads existing values into the globals. Each test runs with the home
 * variable pointing at a fresh temporary directory, and the key's file is removed before and
 * after, so no registry state carries between tests. Every ReadRegData call here is fed
 * ReadInstallDefaults(). The tests then check the key, the connection string, the remembered
 * operator and the daily log.
 */
#include "console/startup.h"
#include "core/base/globals.h"
#include "core/base/inifile.h"
#include "core/base/logfile.h"
#include "core/db/connstring.h"
#include "platform/protectedvalue.h"
#include "tests/support/qtprint.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class Startup : public ::testing::Test
{
protected:
    // The order matters: the home variable is set first, InitGlobals runs next, and the key is
    // built last, so the globals and the key both see this test's directory rather than a previous
    // one.
    void SetUp() override
    {
        // A temporary directory that failed to be made would leave the home variable pointing at
        // an empty path.
        ASSERT_TRUE(Dir.isValid());
        qputenv("HALVEX_HOME", Dir.path().toUtf8());
        InitGlobals();
        Key = std::make_unique<RegistryKey>(StationRegistryKeyPath);
        QFile::remove(Key->FileName());
    }
    void TearDown() override
    {
        QFile::remove(Key->FileName());
        qunsetenv("HALVEX_HOME");
    }
    // Home() carries a trailing slash because the registry "path" value and the embedded database
    // file name are compared against it with the file name appended directly.
    QString Home() const { return Dir.path() + "/"; }
    // An empty text means the file is missing; the tests use it to prove a secret is not written
    // out in plain form.
    QString RegistryText() const
    {
        QFile f(Key->FileName());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    QString LogText() const
    {
        QFile f(GetLogFileName());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    QTemporaryDir Dir;
    // Held by pointer because the key can only be built after InitGlobals has run in SetUp.
    std::unique_ptr<RegistryKey> Key;
};

TEST_F(Startup, LanguageFollowsMessageIniThenTheLocale)
{
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QLocale prc(QLocale::Chinese, QLocale::China);
    const QLocale taiwan(QLocale::Chinese, QLocale::Taiwan);

    ReadMessageIniValues(english); // no Message.ini at all
    EXPECT_EQ(LocalIP, "0.0.0.0");
    EXPECT_EQ(LanguageName, "english");
    // With no Message.ini, only the PRC locale leaves the name empty; Taiwan Chinese falls back to
    // english just like the US locale.
    ReadMessageIniValues(prc);
    EXPECT_EQ(LanguageName, "");
    ReadMessageIniValues(taiwan);
    EXPECT_EQ(LanguageName, "english");

    // A language value of blanks counts as no setting, so the locale still decides, as the next
    // two reads show.
    ASSERT_TRUE(UpdateIniFileItem(MessageIniFile, "IniMain", "language", "   "));
    ASSERT_TRUE(UpdateIniFileItem(MessageIniFile, "IniMain", "localip", "10.1.2.3"));
    ReadMessageIniValues(prc);
    EXPECT_EQ(LanguageName.trimmed(), ""); // blanks stay with locale 2052
    EXPECT_EQ(LocalIP, "10.1.2.3");
    ReadMessageIniValues(english);
    EXPECT_EQ(LanguageName, "english");

    // A real language name in Message.ini wins over the locale, even the PRC one.
    ASSERT_TRUE(UpdateIniFileItem(MessageIniFile, "IniMain", "language", "deutsch"));
    ReadMessageIniValues(prc);
    EXPECT_EQ(LanguageName, "deutsch");
}

TEST_F(Startup, ConnectionStringValuesSurviveSeparatorsQuotesAndBlanks)
{
    struct Case
    {
        QString Password, Login, Catalog, Server;
    };
    // Each row puts into one field something the string syntax gives meaning to: semicolons and
    // equals signs, quote marks of both kinds, a comma, surrounding spaces, and empty values.
    // Every one must parse back unchanged into its own key.
    const Case cases[] = {
        {"plain", "sa", "CESHI", "db.example"},
        {"a;b=c", "user;Data Source=evil", "CE SHI", "host,1433"},
        {"say \"hi\" it's", "'quoted'", "\"", " padded "},
        {"", "sa", "", "127.0.0.1"},
    };
    for (const Case& c : cases) {
        const QString s = SqlServerConnectionString(c.Password, c.Login, c.Catalog, c.Server);
        ASSERT_TRUE(s.startsWith("Provider=SQLOLEDB.1;Password="));
        const auto pairs = ParseOleDbConnectionString(s);
        ASSERT_TRUE(pairs) << s.toStdString();
        EXPECT_EQ(OleDbValue(*pairs, "Password"), c.Password);
        EXPECT_EQ(OleDbValue(*pairs, "User ID"), c.Login);
        EXPECT_EQ(OleDbValue(*pairs, "Initial Catalog"), c.Catalog);
        EXPECT_EQ(OleDbValue(*pairs, "Data Source"), c.Server);
        EXPECT_EQ(OleDbValue(*pairs, "Persist Security Info"), "True");
        // The mapping depends on the provider prefix alone, whatever the field values contain.
        EXPECT_EQ(MapConnectionString(s).kind, DbTarget::SqlServerOdbc);
    }
    // Plain values appear unquoted and in this fixed key order.
    EXPECT_EQ(SqlServerConnectionString("p", "sa", "CESHI", "srv"),
              "Provider=SQLOLEDB.1;Password=p;Persist Security Info=True;User ID=sa;"
              "Initial Catalog=CESHI;Data Source=srv");

    // The directory is joined directly with dat.mdb, so it must end with a slash; a semicolon and
    // a space in it survive into the mapped file path.
    const DbTarget embedded = MapConnectionString(EmbeddedConnectionString("/opt/a;b c/"));
    EXPECT_EQ(embedded.kind, DbTarget::SqliteFile);
    EXPECT_EQ(embedded.file, "/opt/a;b c/dat.mdb");
}

TEST_F(Startup, FirstStartWritesTheDefaultsAndUsesTheEmbeddedFile)
{
    // On first start the default server comes from Message.ini's Database section and is written
    // to value A.
    ASSERT_TRUE(UpdateIniFileItem(MessageIniFile, "Database", "DefaultServer", "dbhost.local"));
    ReadRegData(ReadInstallDefaults());

    EXPECT_EQ(Key->ReadString("A"), "dbhost.local");
    EXPECT_EQ(Key->ReadString("B"), "sa");
    // C is written but holds a protected empty password, so it exists yet opens to an empty
    // string.
    EXPECT_TRUE(Key->ValueExists("C"));
    EXPECT_EQ(ProtectedStore().ReadValue(*Key, "C"), "");
    EXPECT_EQ(Key->ReadString("DateBase"), "CESHI");
    EXPECT_EQ(Key->ReadString("path"), Home());
    for (const char* missing : {"E", "F", "dbtype"})
        EXPECT_FALSE(Key->ValueExists(missing)) << missing;
    EXPECT_EQ(DatabaseType, "");
    // With no dbtype the connection string is the embedded file under Home().
    EXPECT_EQ(ConnectionString, "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + Home() +
                                    "dat.mdb;Persist Security Info=False");
    EXPECT_EQ(RememberedOpeName, "");
    EXPECT_EQ(RememberedOpePwd, "");
}

TEST_F(Startup, ExistingValuesAreKeptAndDbTypeComparesExactly)
{
    ASSERT_TRUE(Key->Create());
    Key->WriteString("A", "sqlhost");
    Key->WriteString("B", "station");
    // The password goes through ProtectedStore, so the raw registry text must not contain it
    // (checked below).
    ProtectedStore().WriteValue(*Key, "C", "db;pass\"word");
    Key->WriteString("DateBase", "PLANT");
    Key->WriteString("dbtype", "Sql");

    ReadRegData(ReadInstallDefaults());
    EXPECT_EQ(DatabaseType, "Sql");
    EXPECT_EQ(ConnectionString,
              SqlServerConnectionString("db;pass\"word", "station", "PLANT", "sqlhost"));
    EXPECT_FALSE(RegistryText().contains("pass"));

    // The database type compares case-sensitively: "Sql" selects SQL Server, while "sql" falls
    // back to the embedded file.
    Key->WriteString("dbtype", "sql");
    ReadRegData(ReadInstallDefaults());
    EXPECT_EQ(DatabaseType, "sql");
    EXPECT_TRUE(ConnectionString.startsWith("Provider=Microsoft.Jet.OLEDB.4.0;"));
    EXPECT_FALSE(LogText().contains("pass")); // no password in the daily log
}

TEST_F(Startup, RememberedOperatorIsReadAndALegacyPlainPasswordSealed)
{
    ASSERT_TRUE(Key->Create());
    Key->WriteString("E", "alice");
    // A plain password left in F is read as it stands and then rewritten in sealed form.
    Key->WriteString("F", "plain-old-pwd"); // left by an earlier installation
    ReadRegData(ReadInstallDefaults());
    EXPECT_EQ(RememberedOpeName, "alice");
    EXPECT_EQ(RememberedOpePwd, "plain-old-pwd");
    EXPECT_FALSE(RegistryText().contains("plain-old-pwd"));
    EXPECT_TRUE(ProtectedStore::IsProtected(Key->ReadString("F")));

    // A sealed value that does not open reads as empty, and is not logged.
    Key->WriteString("F", "enc1:AAAAbroken");
    ReadRegData(ReadInstallDefaults());
    EXPECT_EQ(RememberedOpePwd, "");
    EXPECT_FALSE(LogText().contains("AAAAbroken"));
}

// The registry root is redirected to a plain file, so the key cannot be created. ReadRegData must
// log and go on with an empty connection string.
TEST_F(Startup, AnUnwritableRegistryIsLoggedAndStartUpGoesOn)
{
    // The key's file cannot be made: its folder is a plain file.
    const QString saved = qEnvironmentVariable("HALVEX_REGISTRY_ROOT");
    QFile blocker(Home() + "not-a-folder");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    qputenv("HALVEX_REGISTRY_ROOT", (Home() + "not-a-folder").toUtf8());
    // The value is preset so the test can show it is cleared rather than left over.
    ConnectionString = "old";
    ReadRegData(ReadInstallDefaults());
    qputenv("HALVEX_REGISTRY_ROOT", saved.toUtf8());
    EXPECT_EQ(ConnectionString, "");
    EXPECT_TRUE(LogText().contains("ReadRegData"));
}

} // namespace
