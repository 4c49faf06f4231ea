// Enter in a box with a focus link moves along the chain in the console's
// forms; it never reaches the button that checks, stores or tests. The one
// exception is the login's password box, where Enter logs in.
#include "station_fixture.h"

#include "console/configdatabase.h"
#include "console/configdatabasefrm.h"
#include "console/loginfrm.h"
#include "console/openewfrm.h"
#include "console/startup.h"
#include "core/ui/uedit.h"
#include "platform/registry.h"

#include <QTest>

namespace {

class CountingTester : public IConnectionTester
{
public:
    bool TestConnection(const QString&, QString*) override
    {
        ++Tries;
        return false;
    }
    int Tries = 0;
};

class EnterKey : public StationTest
{
protected:
    // Shows the form, types into each box of the chain and presses Enter:
    // the focus follows the chain and no box comes up.
    void WalkChain(QWidget& form, const QList<TUEdit*>& chain)
    {
        form.show();
        form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        for (int i = 0; i + 1 < chain.size(); ++i) {
            SCOPED_TRACE(chain[i]->objectName().toStdString());
            chain[i]->setFocus();
            QTest::keyClick(chain[i], Qt::Key_Return);
            EXPECT_TRUE(chain[i + 1]->hasFocus());
            EXPECT_EQ(Prompter->Count(), 0) << BoxTexts().join("|").toStdString();
        }
    }
};

TEST_F(EnterKey, LoginNameMovesToThePasswordWithoutTryingToLogIn)
{
    TFrmLogin form;
    form.FormShow();
    form.edtOpeName->setText("admin");
    WalkChain(form, {form.edtOpeName, form.edtOpePwd});
    EXPECT_FALSE(form.Succeeded());
    EXPECT_EQ(CurrentOperator.OpeName, "");
}

TEST_F(EnterKey, OneEnterAfterThePasswordLogsIn)
{
    struct Case
    {
        Qt::Key Key;
        QString Password;
        bool LogsIn;
        QString Box;
    };
    const QString refused = "无此操作员或已删除，请重新输入";
    for (const Case& c : {Case{Qt::Key_Return, AdminPassword, true, ""},
                          Case{Qt::Key_Enter, AdminPassword, true, ""}, // keypad
                          Case{Qt::Key_Return, "wrong", false, refused},
                          Case{Qt::Key_Return, "", false, "请输入您的登录密码"}}) {
        SCOPED_TRACE(c.Password.toStdString() + (c.Key == Qt::Key_Enter ? " keypad" : ""));
        CurrentOperator = {};
        const int boxes = Prompter->Count();
        TFrmLogin form;
        form.show();
        form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        // As the operator types it: name, Enter, password, Enter.
        QTest::keyClicks(form.edtOpeName, "admin");
        QTest::keyClick(form.edtOpeName, Qt::Key_Return);
        ASSERT_TRUE(form.edtOpePwd->hasFocus());
        QTest::keyClicks(form.edtOpePwd, c.Password);
        QTest::keyClick(form.edtOpePwd, c.Key,
                        c.Key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        EXPECT_EQ(form.Succeeded(), c.LogsIn);
        EXPECT_EQ(CurrentOperator.OpeName, c.LogsIn ? "admin" : "");
        if (c.LogsIn) {
            EXPECT_FALSE(form.isVisible());
            EXPECT_EQ(Prompter->Count(), boxes) << BoxTexts().join("|").toStdString();
        } else {
            // Told once, and the password box keeps the focus for the next try.
            ASSERT_EQ(Prompter->Count(), boxes + 1);
            EXPECT_EQ(Prompter->Boxes().last().Text, c.Box);
            EXPECT_TRUE(form.edtOpePwd->hasFocus());
        }
    }
}

TEST_F(EnterKey, DatabaseSettingsMoveAlongWithoutStoringOrTesting)
{
    auto tester = std::make_unique<CountingTester>();
    CountingTester* counting = tester.get();
    TFrmConfigDatabase dialog(nullptr, std::move(tester));
    dialog.FormShow();
    WalkChain(dialog, {dialog.edtServer, dialog.edtLogName, dialog.edtLogPwd});
    EXPECT_EQ(counting->Tries, 0);
    EXPECT_FALSE(RegistryKey(StationRegistryKeyPath).ValueExists("A"));
}

TEST_F(EnterKey, NewOperatorBoxesMoveAlongWithoutCheckingTheEntry)
{
    LogInAs("admin");
    TFrmOpeNew form;
    WalkChain(form, {form.edtOpeName, form.edtOpeTrueName, form.edtOpePwd, form.edtOpePwd2,
                     form.edtOpeLink});
    EXPECT_FALSE(form.Saved());
}

} // namespace
