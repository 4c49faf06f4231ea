// Enter in a box with a focus link moves along the chain in the console's
// forms; it never reaches the button that checks, stores or tests.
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
