/*
 * Drives the operator rights form TFrmOpeSet against a StationTest database. Each test adds
 * operator rows, logs in, builds the form and calls its click handlers directly. It then compares
 * the 40 check boxes with the PowString held in sp_Pow, after RightsStringFromBoxes has flattened
 * the boxes into a rights string. The fixture's Select plays a user picking an operator so that
 * the boxes reload, and Stored reads back what a save wrote. Shorter stored strings are shown
 * filled up from the defaults, and the save test expects a 40-character string back.
 */
#include "station_fixture.h"

#include "console/opesetfrm.h"
#include "console/passwordhash.h"
#include "core/db/queries.h"
#include "core/ui/ucontrols.h"

#include <QTabWidget>

namespace {

class RightsEditor : public StationTest
{
protected:
    // Reads the check state of every box in page order and flattens it into a string of the kind
    // sp_Pow holds, so expectations can be written as strings.
    QString Boxes(const TFrmOpeSet& form) { return RightsStringFromBoxes(form.BoxStates()); }
    // Finds the operator by the name in column 0, makes it current and selected, then calls
    // lvOpeClick itself so the boxes reload for it. A missing name records a failure but lets the
    // test go on.
    void Select(TFrmOpeSet& form, const QString& name)
    {
        for (int i = 0; i < form.lvOpe->topLevelItemCount(); ++i)
            if (form.lvOpe->topLevelItem(i)->text(0) == name) {
                form.lvOpe->setCurrentItem(form.lvOpe->topLevelItem(i));
                form.lvOpe->topLevelItem(i)->setSelected(true);
                form.lvOpeClick();
                return;
            }
        ADD_FAILURE() << "no item " << name.toStdString();
    }
    QString Stored(const QString& name)
    {
        // Rights rows are keyed by OpeId, so joining through sp_Ope lets a test ask for them by
        // operator name.
        return Scalar("select PowString from sp_Pow join sp_Ope on sp_Pow.OpeId = sp_Ope.OpeId "
                      "where OpeName = ?",
                      {name});
    }
};

// The rights a default press sets: 10 characters for the first page plus 6 for each of the other
// five pages, 10 + 5 × 6 = 40, one per box.
const QString Defaults = "0111111001" + QString("110000").repeated(5);

TEST_F(RightsEditor, PagesAndBoxesAreInStringOrder)
{
    LogInAs("admin");
    TFrmOpeSet form;
    // Six pages hold the 40 boxes. Box 9 ends the first page and box 10 starts the second, so a
    // box's index is its position in the rights string.
    ASSERT_EQ(form.pgcPow->count(), 6);
    EXPECT_EQ(form.pgcPow->tabText(0), "基本功能设置");
    EXPECT_EQ(form.pgcPow->tabText(5), "双向放大器设置");
    EXPECT_EQ(form.Boxes[0]->text(), "短信报警设置");
    EXPECT_EQ(form.Boxes[9]->text(), "报表统计");
    EXPECT_EQ(form.Boxes[10]->text(), "采集设备参数");
    EXPECT_EQ(form.Boxes[39]->text(), "其他设置");
    EXPECT_EQ(form.Boxes[39]->parentWidget(), form.pgcPow->widget(5));
}

TEST_F(RightsEditor, AManagerSeesOnlyOperatorsAndTheirStrings)
{
    // The row with the extra argument of 1 and the row with the deleted flag of 1 are kept off the
    // list, so only three of the five rows appear.
    AddOperatorRow("empty", HashPassword("x"), 0, "");
    AddOperatorRow("short", HashPassword("x"), 0, "10101");
    AddOperatorRow("sixteen", HashPassword("x"), 0,
                   "1010101010"
                   "000111");
    AddOperatorRow("chief", HashPassword("x"), 0, "", 1);
    AddOperatorRow("deleted", HashPassword("x"), 1, "");
    LogInAs("admin");
    TFrmOpeSet form;
    form.show();
    QStringList names;
    for (int i = 0; i < form.lvOpe->topLevelItemCount(); ++i)
        names << form.lvOpe->topLevelItem(i)->text(0);
    EXPECT_EQ(names, (QStringList{"empty", "short", "sixteen"}));
    EXPECT_EQ(form.lvOpe->topLevelItem(0)->text(1), "empty true");
    // Nothing is selected yet, so every box starts unchecked.
    EXPECT_EQ(Boxes(form), QString(40, '0'));

    // A 16-character string fills the first 16 boxes, and the remaining 24 come from the defaults'
    // tail, four groups of 110000.
    Select(form, "sixteen");
    EXPECT_EQ(Boxes(form), "1010101010"
                           "000111" +
                               QString("110000").repeated(4));
    // A 5-character string does not cover the first page and is shown as the full defaults, while
    // an empty string shows every box cleared.
    Select(form, "short");
    EXPECT_EQ(Boxes(form), Defaults);
    Select(form, "empty");
    EXPECT_EQ(Boxes(form), QString(40, '0'));
}

TEST_F(RightsEditor, WithOnlyManagersTheListIsEmptyAndEveryButtonAsks)
{
    // Only a manager exists, so the list is empty and no operator can be selected.
    AddOperatorRow("chief", HashPassword("x"), 0, QString(40, '1'), 1);
    LogInAs("admin");
    TFrmOpeSet form;
    form.show();
    EXPECT_EQ(form.lvOpe->topLevelItemCount(), 0);
    // Each of the four buttons refuses with the same prompt. The boxes stay cleared and the
    // manager's row is not written.
    form.btnDefaultClick();
    form.btnSelectAllClick();
    form.btnDeleteAllClick();
    form.btnOkClick();
    EXPECT_EQ(BoxTexts(), QStringList(4, "请先选择设置权限的操作员"));
    EXPECT_EQ(Boxes(form), QString(40, '0'));
    EXPECT_EQ(Stored("chief"), QString(40, '1'));
}

TEST_F(RightsEditor, ButtonsNeedASelectionAndSavingWritesFortyCharacters)
{
    AddOperatorRow("gina", HashPassword("x"), 0,
                   "1111111111"
                   "000000");
    LogInAs("admin");
    TFrmOpeSet form;
    form.show();
    // Before any selection the buttons only prompt, and the stored 16 characters remain.
    form.btnDefaultClick();
    form.btnSelectAllClick();
    form.btnDeleteAllClick();
    form.btnOkClick();
    EXPECT_EQ(BoxTexts(), QStringList(4, "请先选择设置权限的操作员"));
    EXPECT_EQ(Stored("gina"), "1111111111"
                              "000000");

    Select(form, "gina");
    // Select all, clear all and defaults each overwrite every box, whatever it held before.
    form.btnSelectAllClick();
    EXPECT_EQ(Boxes(form), QString(40, '1'));
    form.btnDeleteAllClick();
    EXPECT_EQ(Boxes(form), QString(40, '0'));
    form.btnDefaultClick();
    EXPECT_EQ(Boxes(form), Defaults);
    form.Boxes[0]->setChecked(true);
    form.Boxes[39]->setChecked(true);
    form.btnOkClick();
    EXPECT_EQ(BoxTexts().last(), "操作员：gina  权限设置成功！");
    // Boxes 0 and 39 set on top of the defaults give 1 + 38 + 1 = 40 characters, replacing the 16
    // stored before.
    const QString expected = "1" + Defaults.mid(1, 38) + "1";
    EXPECT_EQ(Stored("gina"), expected);
    EXPECT_EQ(Stored("gina").size(), 40);
    // The save is logged in SystemLogInfo under the name of the operator who is logged in.
    EXPECT_EQ(Scalar("select LogInfo from SystemLogInfo"), "admin设置操作员gina的权限成功'");

    // The item keeps the new string: clicking it again shows what was saved.
    form.btnDeleteAllClick();
    form.lvOpeClick();
    EXPECT_EQ(Boxes(form), expected);
}

TEST_F(RightsEditor, SavingRightsWhoseRowWentMeanwhileIsAFailure)
{
    const int gina = AddOperatorRow("gina", HashPassword("x"), 0, "1111111111");
    LogInAs("admin");
    TFrmOpeSet form;
    form.show();
    Select(form, "gina");
    const QString shown = Boxes(form);
    TQuery query; // another station removes the rights row
    ASSERT_TRUE(
        ExcuteQuery(query, SqlStatement("delete from sp_Pow where OpeId = ?", {gina}), false));
    // The update then finds no row, so the save is reported and logged as failed.
    form.btnSelectAllClick();
    form.btnOkClick();
    EXPECT_EQ(BoxTexts().last(), "操作员：gina   权限设置失败！请检查。");
    EXPECT_EQ(Scalar("select LogInfo from SystemLogInfo"), "admin设置操作员gina的权限失败'");
    // The boxes show the string the record still holds, not the one refused.
    EXPECT_NE(shown, QString(40, '1'));
    // Comparing with the string read before the row vanished shows that the boxes were reloaded,
    // not left all checked.
    EXPECT_EQ(Boxes(form), shown);
}

TEST_F(RightsEditor, AnOperatorSeesHisOwnRightsAndCannotChangeThem)
{
    AddOperatorRow("hank", HashPassword("x"), 0, "1010101010");
    AddOperatorRow("ivy", HashPassword("x"), 0, "");
    // An ordinary operator lists only himself, with OK disabled, even though another operator
    // exists.
    LogInAs("hank");
    TFrmOpeSet form;
    form.show();
    ASSERT_EQ(form.lvOpe->topLevelItemCount(), 1);
    EXPECT_EQ(form.lvOpe->topLevelItem(0)->text(0), "hank");
    EXPECT_FALSE(form.btnOk->isEnabled());
    Select(form, "hank");
    // His 10-character string fills the first page, and the other five pages take the defaults.
    EXPECT_EQ(Boxes(form), "1010101010" + QString("110000").repeated(5));
    form.btnSelectAllClick();
    form.btnOkClick(); // reached anyway: nothing is written
    // Both rows still hold what they were given: 10 characters and an empty string.
    EXPECT_EQ(Stored("hank"), "1010101010");
    EXPECT_EQ(Stored("ivy"), "");
}

} // namespace
