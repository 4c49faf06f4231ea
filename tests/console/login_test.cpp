/*
 * Tests the console's login and its database settings on the StationTest fixture, whose Prompter
 * records every message box. A login runs either through TFrmLogin, filled in and clicked by Type,
 * or straight through LoginService. A refused login leaves CurrentOperator's name empty.
 * TFrmConfigDatabase and ApplyDatabaseSettings check connections through an IConnectionTester;
 * FakeTester decides the outcome and records each connection string it is given. Throughout, the
 * tests check that plain passwords and the secret never reach the log, the registry text or a box.
 */
#include "station_fixture.h"

#include "console/configdatabase.h"
#include "console/configdatabasefrm.h"
#include "console/loginfrm.h"
#include "console/loginservice.h"
#include "console/passwordhash.h"
#include "console/startup.h"
#include "core/ui/ucontrols.h"
#include "core/ui/uedit.h"
#include "platform/protectedvalue.h"
#include "tests/support/dbhold.h"

#include <functional>
#include <optional>

namespace {

// The same refusal text is used for an unknown name, a deleted operator and a wrong password, so
// the box does not tell which one happened.
const QString NoId = "无此操作员或已删除，请重新输入";

class Login : public StationTest
{
protected:
    // A login through the window as the operator would do it.
    void Type(TFrmLogin& form, const QString& name, const QString& password, bool remember)
    {
        form.edtOpeName->setText(name);
        form.edtOpePwd->setText(password);
        form.chkRemeber->setChecked(remember);
        form.btnLoginClick();
    }
};

TEST_F(Login, AdminLogsInAndGetsEveryRight)
{
    TFrmLogin form;
    form.FormShow();
    // The spaces around the name are dropped. The operator is a manager, so the rights string is
    // 40 ones and every flag in OperatorRights is true.
    Type(form, " admin ", AdminPassword, false);
    EXPECT_TRUE(form.Succeeded());
    EXPECT_EQ(Prompter->Count(), 0) << BoxTexts().join("|").toStdString();
    EXPECT_EQ(CurrentOperator.OpeName, "admin");
    EXPECT_EQ(CurrentOperator.OpeId, AdminId());
    EXPECT_EQ(CurrentOperator.IsManager, 1);
    EXPECT_TRUE(IsPasswordHash(CurrentOperator.OpePwd));
    EXPECT_EQ(CurrentOperator.PowString, QString(40, '1'));
    EXPECT_TRUE(QDateTime::fromString(CurrentOperator.LoginTime, "yyyy-MM-dd hh:mm:ss").isValid());
    for (bool right : OperatorRights)
        EXPECT_TRUE(right);
    EXPECT_EQ(form.windowTitle(), "系统登陆-"
                                  " Sorbalin");
}

TEST_F(Login, RefusalsKeepTheWindowOpenWithTheSameTextForNameAndPassword)
{
    AddOperatorRow("gone", HashPassword("pw-gone"), 1, QString(40, '1'));
    struct Case
    {
        QString Name, Password, Box, Focus;
    };
    // Each case gives the box text and the widget that must then hold focus. Blank fields count as
    // empty, a wrong password focuses the password box, and a refused name focuses the name box.
    const Case cases[] = {
        {"  ", "x", "请输入您的登录帐号", "edtOpeName"},
        {"admin", "   ", "请输入您的登录密码", "edtOpePwd"},
        {"gone", "pw-gone", NoId, "edtOpeName"},                 // deleted operator
        {"nobody", "x", NoId, "edtOpeName"},                     // unknown name
        {"admin", "wrong", NoId, "edtOpePwd"},                   // wrong password
        {"admin' or '1'='1", "' or '1'='1", NoId, "edtOpeName"}, // SQL text is only a name
        {"admin", QString(AdminPassword) + "x", NoId, "edtOpePwd"},
    };
    TFrmLogin form;
    form.show();
    // One window serves all cases in turn, so each check compares the box count with the count
    // before that case.
    for (const Case& c : cases) {
        const int before = Prompter->Count();
        Type(form, c.Name, c.Password, false);
        EXPECT_FALSE(form.Succeeded()) << c.Name.toStdString();
        ASSERT_EQ(Prompter->Count(), before + 1) << c.Name.toStdString();
        EXPECT_EQ(Prompter->Boxes().last().Text, c.Box) << c.Name.toStdString();
        EXPECT_EQ(Prompter->Boxes().last().Caption, "Sorbalin");
        EXPECT_EQ(form.focusWidget() ? form.focusWidget()->objectName() : "", c.Focus)
            << c.Name.toStdString();
        EXPECT_EQ(form.edtOpeName->text(), c.Name); // the name is kept
        EXPECT_TRUE(form.isVisible());
        EXPECT_EQ(CurrentOperator.OpeName, "");
    }
    EXPECT_EQ(form.lblNote->text(), "『请输入操作员帐号和密码以登录本系统』");
    // The password never reaches the daily log.
    EXPECT_FALSE(LogText().contains("pw-gone"));
}

TEST_F(Login, RememberOnKeepsNameAndSealedPasswordAndOffClearsThem)
{
    {
        TFrmLogin form;
        form.FormShow();
        Type(form, "admin", AdminPassword, true);
        ASSERT_TRUE(form.Succeeded());
    }
    RegistryKey key(StationRegistryKeyPath);
    // The name is stored as typed in value E, while F holds only the sealed password.
    EXPECT_EQ(key.ReadString("E"), "admin");
    EXPECT_TRUE(ProtectedStore::IsProtected(key.ReadString("F")));
    EXPECT_FALSE(RegistryText().contains(AdminPassword));

    // The next start shows them again, ticked.
    ReadRegData(ReadInstallDefaults());
    {
        TFrmLogin form;
        form.FormShow();
        EXPECT_EQ(form.edtOpeName->text(), "admin");
        EXPECT_EQ(form.edtOpePwd->text(), AdminPassword);
        EXPECT_TRUE(form.chkRemeber->isChecked());
        // Unticking and logging in again clears both stored values, as the third window shows.
        form.chkRemeber->setChecked(false);
        form.btnLoginClick();
        ASSERT_TRUE(form.Succeeded());
    }
    ReadRegData(ReadInstallDefaults());
    TFrmLogin form;
    form.FormShow();
    EXPECT_EQ(form.edtOpeName->text(), "");
    EXPECT_EQ(form.edtOpePwd->text(), "");
    EXPECT_FALSE(form.chkRemeber->isChecked());
}

TEST_F(Login, ARegistryThatCannotRememberEndsTheClickBeforeTheOperatorIsSet)
{
    const QByteArray saved = qgetenv("HALVEX_REGISTRY_ROOT");
    // A plain file is created where the registry root folder should be, so nothing can be written
    // under it.
    QFile blocker(Home() + "not-a-folder");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    qputenv("HALVEX_REGISTRY_ROOT", (Home() + "not-a-folder").toUtf8());
    TFrmLogin form;
    form.show();
    // Both settings fail: remember on must write the values, and remember off must clear them.
    // Either way the click stops with a box, and no operator is set.
    for (bool remember : {true, false}) {
        Type(form, "admin", AdminPassword, remember);
        EXPECT_FALSE(form.Succeeded());
        EXPECT_TRUE(form.isVisible());
        EXPECT_EQ(CurrentOperator.OpeName, "");
        EXPECT_EQ(BoxTexts().last(), "无法在注册表中保存登录信息");
    }
    // The variable is restored before the next test's registry is used.
    qputenv("HALVEX_REGISTRY_ROOT", saved);
    EXPECT_FALSE(LogText().contains(AdminPassword));
}

// A database that cannot be opened or read is said to be so, with the
// engine's text, instead of the operator being unknown.
TEST_F(Login, ADatabaseThatCannotBeOpenedIsSaidToBeSo)
{
    struct Case
    {
        const char* Why;
        std::function<QString()> Prepare; // the database file to use
    };
    // Holding the file's lock for good keeps readers out, WAL or not.
    std::optional<TDatabaseHold> locker;
    const Case cases[] = {
        {"missing", [&] { return Home() + "missing/dat.mdb"; }},
        {"corrupt",
         [&] {
             const QString file = Home() + "corrupt.mdb";
             QFile f(file);
             EXPECT_TRUE(f.open(QIODevice::WriteOnly));
             f.write(QByteArray(8192, 'x'));
             return file;
         }},
        {"locked",
         [&] {
             const QString file = MakeDatabaseCopy("locked.mdb");
             locker.emplace(file, TDatabaseHold::THow::Exclusive);
             return file;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Why);
        // The old connection is dropped before ConnectionString changes, and a new one is built on
        // the string for this case.
        Dm.reset();
        ConnectionString = JetString(c.Prepare());
        Dm = std::make_unique<TDMConnect>();
        // A short busy timeout keeps the locked case from waiting long on the lock.
        Dm->SetBusyTimeout(50);
        TFrmLogin form;
        form.show();
        const int before = Prompter->Count();
        Type(form, "admin", AdminPassword, false);
        EXPECT_FALSE(form.Succeeded());
        EXPECT_EQ(CurrentOperator.OpeName, "");
        ASSERT_EQ(Prompter->Count(), before + 1) << BoxTexts().join("|").toStdString();
        const QString box = BoxTexts().last();
        EXPECT_TRUE(box.startsWith("无法打开数据库：")) << box.toStdString();
        // More than three characters after the prefix shows that the engine's own text was added.
        EXPECT_GT(box.size(), QString("无法打开数据库：").size() + 3) << box.toStdString();
        EXPECT_FALSE(box.contains(AdminPassword));
    }
}

TEST_F(Login, AnOperatorWithoutRightsRowCannotLogIn)
{
    // The rights value is null rather than empty, and that alone causes the refusal.
    AddOperatorRow("norights", HashPassword("pw1"), 0, std::nullopt);
    TFrmLogin form;
    form.FormShow();
    Type(form, "norights", "pw1", false);
    EXPECT_FALSE(form.Succeeded());
    EXPECT_EQ(BoxTexts(), QStringList{"此操作员还未分配权限，请联系管理员！"});
    EXPECT_NE(CurrentOperator.OpeName, "norights");
}

TEST_F(Login, RightsStringsOfOperatorsAndManagers)
{
    struct Case
    {
        QString Name;
        QString Rights;
        int Manager;
        QString Flags; // 22 flags
    };
    // Flags are taken from the rights string position by position. Positions the string does not
    // cover take defaults, seen in full in "empty" as 0111111001 110000 110000. So "ten" keeps its
    // own 10 characters followed by the default 110000110000. "full" is 40 characters long, and
    // only its first 22 matter. A manager, as in "boss", gets all 22 flags set whatever the string
    // holds.
    const Case cases[] = {
        {"empty", "", 0,
         "0111111001"
         "110000"
         "110000"},
        {"ten", "1000000001", 0,
         "1000000001"
         "110000"
         "110000"},
        {"full",
         "0000000000"
         "001100"
         "000011" +
             QString(18, '1'),
         0,
         "0000000000"
         "001100"
         "000011"},
        {"boss", QString(40, '0'), 1, QString(22, '1')},
    };
    for (const Case& c : cases) {
        // The last argument marks the row as a manager's.
        AddOperatorRow(c.Name, HashPassword("pw"), 0, c.Rights, c.Manager);
        LoginService service;
        ASSERT_EQ(service.Login(c.Name, "pw", false), LoginResult::Success) << c.Name.toStdString();
        QString flags;
        for (bool f : OperatorRights)
            flags += f ? '1' : '0';
        EXPECT_EQ(flags, c.Flags) << c.Name.toStdString();
        EXPECT_EQ(CurrentOperator.PowString, c.Rights);
    }
}

TEST_F(Login, ALegacyPlainPasswordLogsInOnceAndIsRewrittenHashed)
{
    const int id = AddOperatorRow("legacy", "plain-pw", 0, "");
    LoginService service;
    // The trailing space is ignored. The stored plain password then matches, and the row is
    // rewritten as a hash.
    EXPECT_EQ(service.Login("legacy", "plain-pw ", false), LoginResult::Success);
    const QString stored = Scalar("select OpePwd from sp_Ope where OpeId = ?", {id});
    EXPECT_TRUE(IsPasswordHash(stored)) << stored.toStdString();
    EXPECT_EQ(CurrentOperator.OpePwd, stored);
    // Later logins are checked against the hash, so the full password still works and a shorter
    // one is refused.
    EXPECT_EQ(service.Login("legacy", "plain-pw", false), LoginResult::Success);
    EXPECT_EQ(service.Login("legacy", "plain-p", false), LoginResult::WrongPassword);
    EXPECT_FALSE(LogText().contains("plain-pw"));
}

TEST_F(Login, VeryLongOrStrangeInputIsRefusedWithoutTouchingTheDatabase)
{
    LoginService service;
    // A 5000-character name finds no operator and a 5000-character password is wrong. A trailing
    // newline on the name is dropped like a space. The count confirms no row was added.
    EXPECT_EQ(service.Login(QString(5000, 'a'), "x", false), LoginResult::NoOperator);
    EXPECT_EQ(service.Login("admin", QString(5000, 'p'), false), LoginResult::WrongPassword);
    EXPECT_EQ(service.Login("admin\n", AdminPassword, false), LoginResult::Success);
    EXPECT_EQ(Scalar("select count(*) from sp_Ope"), "1");
}

// Records every string it is asked to test. When set to fail, it reports an error that contains
// Secret, so the tests can see the caller hide the secret before logging or showing the error.
class FakeTester : public IConnectionTester
{
public:
    explicit FakeTester(bool ok) : Ok(ok) {}
    bool TestConnection(const QString& s, QString* error) override
    {
        Tried << s;
        if (!Ok && error)
            *error = "Login failed; password was " + Secret;
        return Ok;
    }
    bool Ok;
    QStringList Tried;
    QString Secret;
};

TEST_F(Login, DatabaseSettingsChecksWritesAndTests)
{
    RegistryKey key(StationRegistryKeyPath);
    key.Create();
    // The catalog for the built string is read from this value, which is why PLANT appears in the
    // expected string.
    key.WriteString("DateBase", "PLANT");
    auto tester = std::make_unique<FakeTester>(false);
    FakeTester* fake = tester.get();
    fake->Secret = "pa;ss\"word";
    const QString oldString = ConnectionString;

    TFrmConfigDatabase dialog(nullptr, std::move(tester));
    dialog.show();
    // A blank server and then an empty login name are each refused with their own box before
    // anything is tested.
    dialog.edtServer->setText(" ");
    dialog.btnPostClick();
    dialog.edtServer->setText("sqlhost");
    dialog.edtLogName->setText("");
    dialog.btnPostClick();
    EXPECT_EQ(BoxTexts(),
              (QStringList{"服务器名称不能为空，请重新输入！", "登录帐号不能为空，请重新输入！"}));
    EXPECT_TRUE(fake->Tried.isEmpty());

    dialog.edtLogName->setText("station");
    dialog.edtLogPwd->setText("pa;ss\"word");
    dialog.btnPostClick();
    ASSERT_EQ(fake->Tried.size(), 1);
    // The password's semicolon and quote are passed to SqlServerConnectionString, which builds the
    // expected string.
    EXPECT_EQ(fake->Tried[0],
              SqlServerConnectionString("pa;ss\"word", "station", "PLANT", "sqlhost"));
    EXPECT_FALSE(dialog.Succeeded());
    EXPECT_EQ(BoxTexts().last(), "数据库服务器配置失败！请重新配置。");
    EXPECT_EQ(dialog.lblRefresh->text(), "系统正在效验配置,请稍候.....");
    // Written as typed, the password sealed, even though the test failed.
    EXPECT_EQ(key.ReadString("A"), "sqlhost");
    EXPECT_EQ(key.ReadString("B"), "station");
    EXPECT_TRUE(ProtectedStore::IsProtected(key.ReadString("C")));
    EXPECT_FALSE(RegistryText().contains("pa;ss"));
    EXPECT_FALSE(LogText().contains("pa;ss")); // the engine's text is logged without it
    EXPECT_TRUE(LogText().contains("ConfigDatabase"));
    EXPECT_EQ(DatabaseType, "");
    EXPECT_EQ(ConnectionString, oldString);

    // Only a passing test sets DatabaseType, and only in memory; the tested string is handed out
    // through TestedString.
    fake->Ok = true;
    dialog.btnPostClick();
    EXPECT_TRUE(dialog.Succeeded());
    EXPECT_EQ(dialog.TestedString(), fake->Tried.last());
    EXPECT_EQ(DatabaseType, "Sql");
    EXPECT_FALSE(key.ValueExists("dbtype")); // in memory only
    for (const QString& box : BoxTexts())
        EXPECT_FALSE(box.contains("pa;ss"));

    // Opened again, it shows what the key holds.
    TFrmConfigDatabase again(nullptr, std::make_unique<FakeTester>(false));
    again.FormShow();
    EXPECT_EQ(again.edtServer->text(), "sqlhost");
    EXPECT_EQ(again.edtLogPwd->text(), "pa;ss\"word");
}

TEST_F(Login, DatabaseSettingsThatCannotBeStoredAreNotTested)
{
    RegistryKey key(StationRegistryKeyPath);
    key.Create();
    key.WriteString("A", "oldhost");
    key.WriteString("B", "olduser");
    ProtectedStore().WriteValue(key, "C", "old-pw");
    const QString oldString = ConnectionString;
    // None of these can be stored: the first password is too long once sealed, and the others have
    // a line break in the server or the name. So the tester is never called, even though it would
    // pass, and the old values stay.
    const DatabaseSettings cases[] = {
        {"sqlhost", "station", QString(1600, 'p')}, // too long once sealed
        {"sql\nhost", "station", "pw"},
        {"sqlhost", "sta\ntion", "pw"},
    };
    for (const DatabaseSettings& c : cases) {
        FakeTester tester(true); // the old values would connect
        const ConfigOutcome outcome = ApplyDatabaseSettings(c, tester);
        EXPECT_EQ(outcome.Result, ConfigResult::Failed) << c.Server.toStdString();
        EXPECT_TRUE(outcome.TestedString.isEmpty());
        EXPECT_TRUE(tester.Tried.isEmpty());
        EXPECT_EQ(DatabaseType, "");
        EXPECT_EQ(ConnectionString, oldString);
        EXPECT_EQ(ProtectedStore().ReadValue(key, "C"), "old-pw");
    }
    EXPECT_FALSE(LogText().contains("ppppp"));
}

TEST_F(Login, TheRealTesterFailsOnAServerThatIsNotThere)
{
    DatabaseConnectionTester tester;
    QString error;
    // Port 1 on the local host is not a server, and the error text leaves out the password. An
    // embedded file under a missing folder fails, while one in Home opens.
    EXPECT_FALSE(tester.TestConnection(
        SqlServerConnectionString("secret-pw", "sa", "CESHI", "127.0.0.1,1"), &error));
    EXPECT_FALSE(error.contains("secret-pw"));
    EXPECT_FALSE(tester.TestConnection(EmbeddedConnectionString(Home() + "missing/"), &error));
    EXPECT_TRUE(tester.TestConnection(EmbeddedConnectionString(Home()), &error))
        << error.toStdString();
}

TEST_F(Login, SettingsButtonHandsTheTestedStringToTheStation)
{
    ReadRegData(ReadInstallDefaults()); // the catalog's default
    TFrmLogin form;
    // Each dialog the login window opens gets a tester that passes.
    form.SetTesterFactory([] { return std::make_unique<FakeTester>(true); });
    form.show();
    // Registered before the click, this runs on the settings dialog that btnConfigClick opens.
    OnModal<TFrmConfigDatabase>([](TFrmConfigDatabase& d) {
        d.edtServer->setText("sqlhost");
        d.edtLogName->setText("sa");
        d.edtLogPwd->setText("pw");
        d.btnPostClick();
    });
    form.btnConfigClick();
    // The tested string takes the catalog from the install defaults read above.
    EXPECT_EQ(ConnectionString, SqlServerConnectionString("pw", "sa", "CESHI", "sqlhost"));
    EXPECT_EQ(DatabaseType, "Sql");
    EXPECT_TRUE(form.isVisible());

    // "dbtype" was not written: the next start is on the embedded file again.
    ReadRegData(ReadInstallDefaults());
    EXPECT_EQ(DatabaseType, "");
    EXPECT_EQ(ConnectionString, EmbeddedConnectionString(Home()));
}

TEST_F(Login, CancelAfterAFailedTestKeepsTheStationsStringButNotTheOldValues)
{
    ReadRegData(ReadInstallDefaults());
    const QString before = ConnectionString;
    TFrmLogin form;
    form.SetTesterFactory([] { return std::make_unique<FakeTester>(false); });
    form.show();
    // The test fails, so the dialog stays open until Cancel.
    OnModal<TFrmConfigDatabase>([](TFrmConfigDatabase& d) {
        d.edtServer->setText("elsewhere");
        d.edtLogName->setText("someone");
        d.btnPostClick();
        EXPECT_TRUE(d.isVisible());
        d.btnCancelClick();
    });
    form.btnConfigClick();
    // Cancel leaves the connection string and type as they were, but the server typed before the
    // failed test is still in value A.
    EXPECT_EQ(ConnectionString, before);
    EXPECT_EQ(DatabaseType, "");
    EXPECT_EQ(RegistryKey(StationRegistryKeyPath).ReadString("A"), "elsewhere");
    // The login still works on the embedded database.
    form.edtOpeName->setText("admin");
    form.edtOpePwd->setText(AdminPassword);
    form.btnLoginClick();
    EXPECT_TRUE(form.Succeeded());
}

} // namespace
