/*
 * Tests the operator store and the new-operator, management, modify, password-confirmation and
 * search windows against the station's test database. The fixture helpers read the management list
 * as number:name pairs, select a row by name, and answer the next password confirmation. Each test
 * seeds rows with AddOperatorRow, logs in with LogInAs and calls the form handlers directly.
 * Results are checked through the message box texts in BoxTexts and through Scalar queries on the
 * tables. An OnModal answer has to be registered before the click that opens its modal, so each
 * handler is set up first and the button is clicked after it.
 */
#include "station_fixture.h"

#include "console/loginservice.h"
#include "console/opemanfrm.h"
#include "console/opemodifyfrm.h"
#include "console/openewfrm.h"
#include "console/opepwdconfirmfrm.h"
#include "console/operatorstore.h"
#include "console/opesearchfrm.h"
#include "console/passwordhash.h"
#include "core/ui/ucontrols.h"
#include "core/ui/uedit.h"

#include <QRadioButton>

namespace {

class Operators : public StationTest
{
protected:
    // Joins column 0 (the list number) and column 1 (the name) of every top-level item as
    // "n:name", in the list's own order, so a test can check the numbering as well as the
    // membership.
    QStringList Names(TUListview* list)
    {
        QStringList names;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            names << list->topLevelItem(i)->text(0) + ":" + list->topLevelItem(i)->text(1);
        return names;
    }
    // Makes the first item whose name column matches both current and selected. ADD_FAILURE is
    // non-fatal, so a missing name marks the test failed but the test still goes on.
    void Select(TUListview* list, const QString& name)
    {
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            if (list->topLevelItem(i)->text(1) == name) {
                list->setCurrentItem(list->topLevelItem(i));
                list->topLevelItem(i)->setSelected(true);
                return;
            }
        ADD_FAILURE() << "no item " << name.toStdString();
    }
    // Answers the password confirmation with password.
    void ConfirmWith(const QString& password)
    {
        // Enters the password and confirms. If the dialog is still showing after the confirm, it
        // is cancelled so that the modal ends and the test can go on to check the box that was
        // raised.
        OnModal<TFrmOpePwdComfirm>([password](TFrmOpePwdComfirm& d) {
            d.edtPassword->setText(password);
            d.btnConfirmClick();
            if (d.isVisible())
                d.btnCancelClick();
        });
    }
};

// rows[1] is the new operator because the admin row comes first. Every text field must come back
// exactly as given, and the password is checked against its stored hash rather than compared as
// text.
TEST_F(Operators, StoreKeepsQuotesAndSqlTextAsPlainValues)
{
    const QString name = "o'neil\"; --";
    const QString trueName = "x'); drop table t;--";
    ASSERT_TRUE(AddOperator(name, trueName, "p'w\"d", "a%b_c'd", false));
    std::vector<TFRecNode> rows;
    ASSERT_TRUE(ReadLiveOperators(rows));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].OpeName, name);
    EXPECT_EQ(rows[1].OpeTrueName, trueName);
    EXPECT_EQ(rows[1].OpeLink, "a%b_c'd");
    EXPECT_EQ(rows[1].PowString, "");
    EXPECT_EQ(rows[1].IsManager, 0);
    EXPECT_TRUE(VerifyPassword("p'w\"d", rows[1].OpePwd).Match);
    EXPECT_EQ(LiveOperatorExists(name), true);

    // The contact search is a plain contains test: "%" is no wildcard.
    OperatorCriteria byLink;
    byLink.ByLink = true;
    // "%b_" occurs literally in "a%b_c'd", so it finds one row. "a%c" does not occur literally, so
    // it finds none, although it would match as a LIKE pattern.
    byLink.Link = "%b_";
    ASSERT_TRUE(SearchOperators(byLink, rows));
    ASSERT_EQ(rows.size(), 1u);
    byLink.Link = "a%c";
    ASSERT_TRUE(SearchOperators(byLink, rows));
    EXPECT_TRUE(rows.empty());
}

TEST_F(Operators, StoreRefusesWhatTheTablesCannotHold)
{
    // These inputs are refused: a name over 20 characters, a password over 20, a contact over 50,
    // a name with a newline, and a blank password.
    EXPECT_FALSE(AddOperator(QString(21, 'n'), "t", "pw", "", false));
    EXPECT_FALSE(AddOperator("n", "t", QString(21, 'p'), "", false));
    EXPECT_FALSE(AddOperator("n", "t", "pw", QString(51, 'l'), false));
    EXPECT_FALSE(AddOperator("a\nb", "t", "pw", "", false));
    EXPECT_FALSE(AddOperator("n", "t", "   ", "", false));
    // Both tables keep only the admin row, so no refused call leaves part of an operator behind.
    EXPECT_EQ(Scalar("select count(*) from sp_Ope"), "1");
    EXPECT_EQ(Scalar("select count(*) from sp_Pow"), "1");
}

TEST_F(Operators, NewOperatorFormChecksInOrderAndAddsWithEmptyRights)
{
    LogInAs("admin");
    AddOperatorRow("taken", HashPassword("x"), 0, "");
    AddOperatorRow("old", HashPassword("x"), 1, "");
    TFrmOpeNew form;
    form.show();
    EXPECT_TRUE(form.rbOperator->isChecked());
    struct Step
    {
        QString Name, TrueName, Pwd, Pwd2;
        QString Box;
    };
    // Each step breaks one field more than the last, so the box text shows which check comes
    // first. " bob " is trimmed before the duplicate check and before it is stored.
    const Step steps[] = {
        {" ", "T", "p", "p", "请输入用户名！"},
        {"bob", " ", "p", "p", "请输入真实姓名！"},
        {"bob", "Bob", "", "p", "请输入密码！"},
        {"bob", "Bob", "p", " ", "请输入重复密码！"},
        {"bob", "Bob", "p", "q", "密码不一致，请重新输入！"},
        {"taken", "Bob", "p", "p", "操作员：taken 已经存在！请重新输入。"},
        {" bob ", "Bob", "p1", "p1", "操作员：bob   添加成功！"},
        // A name that only a deleted operator holds is free.
        {"old", "Old", "p2", "p2", "操作员：old   添加成功！"},
    };
    for (const Step& s : steps) {
        form.edtOpeName->setText(s.Name);
        form.edtOpeTrueName->setText(s.TrueName);
        form.edtOpePwd->setText(s.Pwd);
        form.edtOpePwd2->setText(s.Pwd2);
        form.btnAddClick();
        EXPECT_EQ(BoxTexts().last(), s.Box);
    }
    // After a successful add the form reports Saved and clears the name field for the next entry.
    EXPECT_TRUE(form.Saved());
    EXPECT_EQ(form.edtOpeName->text(), ""); // ready for the next one
    EXPECT_EQ(Scalar("select LogInfo from SystemLogInfo where LogInfo like ?", {"%bob%"}),
              "admin添加操作员'bob'成功");
    EXPECT_EQ(Scalar("select LogOpeName from SystemLogInfo"), "admin");
    // The log line names both operators, and no log row contains the password p1.
    EXPECT_EQ(Scalar("select count(*) from SystemLogInfo where LogInfo like '%p1%'"), "0");
    EXPECT_TRUE(form.rbOperator->isChecked());

    // His first login takes the default rights.
    LoginService service;
    ASSERT_EQ(service.Login("bob", "p1", false), LoginResult::Success);
    // With an empty rights string the login falls back to the default rights: right 1 on and right
    // 0 off.
    EXPECT_EQ(CurrentOperator.PowString, "");
    EXPECT_TRUE(OperatorRights[1]);
    EXPECT_FALSE(OperatorRights[0]);
}

TEST_F(Operators, ANonManagerOnlyModifiesHimself)
{
    // alice is not a manager. She has a 40-character rights string of ones, and New and Delete are
    // disabled for her.
    AddOperatorRow("alice", HashPassword("alice-pw"), 0, QString(40, '1'));
    AddOperatorRow("carol", HashPassword("carol-pw"), 0, "");
    LogInAs("alice");
    TFrmOpeMan man;
    man.show();
    EXPECT_FALSE(man.btnNew->isEnabled());
    EXPECT_FALSE(man.btnDelete->isEnabled());
    EXPECT_EQ(Names(man.lvOpe), (QStringList{"1:admin", "2:alice", "3:carol"}));

    Select(man.lvOpe, "carol");
    man.btnModifyClick();
    EXPECT_EQ(BoxTexts().last(), "权限错误，您无法修改该用户信息");
    man.btnDeleteClick(); // even when the button is reached
    EXPECT_EQ(BoxTexts().last(), "权限错误，您无法删除该用户信息");
    man.btnNewClick(); // opens nothing
    // None of the refused actions removed a row: all three operators are still live.
    EXPECT_EQ(Scalar("select count(*) from sp_Ope where Del = 0"), "3");

    // His own row: confirmed, then modified; the role stays.
    Select(man.lvOpe, "alice");
    ConfirmWith("alice-pw");
    OnModal<TFrmOpeModify>([](TFrmOpeModify& f) {
        EXPECT_EQ(f.edtOpeName->text(), "alice");
        EXPECT_TRUE(f.edtOpeName->isReadOnly());
        EXPECT_FALSE(f.rbManager->isEnabled());
        EXPECT_EQ(f.edtOpePwd->text(), "");
        f.rbManager->setChecked(true); // cannot count for a non-manager
        f.edtOpeTrueName->setText("Alice B");
        f.edtOpePwd->setText("new-pw");
        f.edtOpePwd2->setText("new-pw");
        f.btnModifyClick();
    });
    man.btnModifyClick();
    EXPECT_EQ(BoxTexts().last(), "修改成功！");
    EXPECT_EQ(Names(man.lvOpe)[1], "2:alice");
    EXPECT_EQ(man.lvOpe->topLevelItem(1)->text(2), "Alice B");
    // The role radio that was checked in the modify form was ignored, so IsManager stays 0.
    EXPECT_EQ(Scalar("select IsManager from sp_Pow join sp_Ope on sp_Pow.OpeId = sp_Ope.OpeId "
                     "where OpeName = 'alice'"),
              "0");
    LoginService service;
    EXPECT_EQ(service.Login("alice", "new-pw", false), LoginResult::Success);
}

TEST_F(Operators, ModifyAndDeleteNeverGoOnWithoutTheRightPassword)
{
    AddOperatorRow("dave", HashPassword("dave-pw"), 0, "");
    LogInAs("admin");
    TFrmOpeMan man;
    man.show();
    Select(man.lvOpe, "dave");
    // Remembering the box count lets value(boxes) read the first box raised after this point
    // rather than the last one.
    const int boxes = Prompter->Count();
    // The confirmation checks the logged-in manager's password, so dave's own password is
    // rejected.
    ConfirmWith("dave-pw"); // his password, not the logged-in manager's
    man.btnModifyClick();
    EXPECT_EQ(BoxTexts().value(boxes), "对不起，您输入的密码有误，请重试。");
    ConfirmWith("");
    man.btnDeleteClick();
    // Closing the confirmation without answering must not let the delete go on either.
    OnModal<TFrmOpePwdComfirm>([](TFrmOpePwdComfirm& d) { d.close(); });
    man.btnDeleteClick();
    EXPECT_EQ(Scalar("select Del from sp_Ope where OpeName = 'dave'"), "0");

    // Confirmed but answered No.
    ConfirmWith(AdminPassword);
    // Pre-sets the answer to the next yes/no box, which is the delete question.
    Prompter->Answer(IDNO);
    man.btnDeleteClick();
    EXPECT_EQ(BoxTexts().last(), "确实要删除该操作员吗？");
    EXPECT_EQ(Scalar("select Del from sp_Ope where OpeName = 'dave'"), "0");
}

// Deleting marks Del = 1 and keeps the rights row, yet the login reports NoOperator. The list is
// renumbered from 1 in the open window and in a newly opened one.
TEST_F(Operators, AManagerDeletesOthersButNotHimselfAndTheListIsRenumbered)
{
    for (const char* n : {"o2", "o3", "o4", "o5"})
        AddOperatorRow(n, HashPassword("x"), 0, "");
    LogInAs("admin");
    TFrmOpeMan man;
    man.show();
    EXPECT_TRUE(man.btnNew->isEnabled());
    man.btnDeleteClick();
    EXPECT_EQ(BoxTexts().last(), "请选择要删除的操作员！");
    Select(man.lvOpe, "admin");
    man.btnDeleteClick();
    EXPECT_EQ(BoxTexts().last(), "权限错误，您无法删除自己的帐号！");

    Select(man.lvOpe, "o2");
    ConfirmWith(AdminPassword);
    Prompter->Answer(IDYES);
    man.btnDeleteClick();
    EXPECT_EQ(Names(man.lvOpe), (QStringList{"1:admin", "2:o3", "3:o4", "4:o5"}));
    EXPECT_EQ(Scalar("select Del from sp_Ope where OpeName = 'o2'"), "1");
    EXPECT_EQ(Scalar("select LogInfo from SystemLogInfo"), "admin删除操作员'o2'成功");
    EXPECT_EQ(Scalar("select count(*) from sp_Pow join sp_Ope on sp_Pow.OpeId = sp_Ope.OpeId "
                     "where OpeName = 'o2'"),
              "1"); // his rights row stays
    LoginService service;
    EXPECT_EQ(service.Login("o2", "x", false), LoginResult::NoOperator);

    TFrmOpeMan again;
    again.show();
    EXPECT_EQ(Names(again.lvOpe), (QStringList{"1:admin", "2:o3", "3:o4", "4:o5"}));
}

TEST_F(Operators, ManagerChangesARoleAndSearchChoosesOperators)
{
    AddOperatorRow("erin", HashPassword("x"), 0, "", 0);
    AddOperatorRow("frank", HashPassword("x"), 0, "", 0);
    LogInAs("admin");
    TFrmOpeMan man;
    man.show();
    Select(man.lvOpe, "erin");
    ConfirmWith(AdminPassword);
    OnModal<TFrmOpeModify>([](TFrmOpeModify& f) {
        EXPECT_TRUE(f.rbManager->isEnabled());
        f.rbManager->setChecked(true);
        f.edtOpePwd->setText("y");
        f.edtOpePwd2->setText("z");
        // With differing passwords the form stays open, and the role change is only saved on the
        // second click.
        f.btnModifyClick(); // passwords differ: stays open
        EXPECT_TRUE(f.isVisible());
        f.edtOpePwd2->setText("y");
        f.btnModifyClick();
    });
    man.btnModifyClick();
    // Column 3 of erin's row now shows the manager role.
    EXPECT_EQ(man.lvOpe->topLevelItem(1)->text(3), "管理员");

    OnModal<TFrmOpeSearch>([](TFrmOpeSearch& s) {
        s.edtOpeName->setText("nobody");
        EXPECT_TRUE(s.chkOpeName->isChecked());
        s.btnSearchClick();
        EXPECT_FALSE(s.btnSelect->isEnabled());
        s.edtOpeName->setText(" ");
        // Blanking the name field unchecks its criterion, so the next search goes by contact
        // alone.
        EXPECT_FALSE(s.chkOpeName->isChecked());
        s.edtOpeLink->setText("555-");
        s.btnSearchClick();
        ASSERT_EQ(s.lvOpe->topLevelItemCount(), 2); // erin and frank (admin has no contact)
        // Selecting with no row chosen raises a box. Selecting row 1 (frank) then narrows the
        // management list to him alone, numbered 1.
        s.btnSelectClick();
        s.lvOpe->topLevelItem(1)->setSelected(true);
        s.btnSelectClick();
    });
    man.btnSearchClick();
    EXPECT_TRUE(BoxTexts().contains("没有符合条件的操作员信息！"));
    EXPECT_TRUE(BoxTexts().contains("请选择操作员信息！"));
    EXPECT_EQ(Names(man.lvOpe), QStringList{"1:frank"});
}

} // namespace
