// The run-log window's search: dates (both days whole, old two-digit-year
// rows too), the operator and content filters as bound patterns.
#include "console/alarms/alarmgridmodel.h"
#include "console/alarms/systemrunlogfrm.h"
#include "core/ui/ucontrols.h"
#include "core/ui/udbgrid.h"
#include "core/ui/uedit.h"
#include "tests/console/alarms/alarmfixture.h"

#include <QDateEdit>

namespace {

// Seeds the run-log table and checks the run-log window's search: date ranges, the operator and
// content filters alone and together, and the English content column. SetUp inserts rows on both
// edges of 2026-12-01, one row with a two-digit year and one row whose text holds % and _. Each
// case builds a fresh form, shows it, sets the dates, edits and ticks, and then searches. It
// compares the sorted LogTime values with what the case expects.
class RunLogTest : public AlarmWindowTest
{
protected:
    void SetUp() override
    {
        AlarmWindowTest::SetUp();
        // The rows just before and just after 2026-12-01 show whether a one-day range drops either
        // end of the day; the same text fills both LogInfo and LogInfo_e.
        const char* rows[][3] = {
            {"2026-12-01 00:00:00", "admin", "admin登录系统"},
            {"2026-12-01 23:59:59", "zhangsan", "zhangsan删除当前所有的告警信息成功"},
            {"26-12-01 12:00:00", "lisi", "lisi设置参数"}, // an old-form row
            {"2026-12-02 00:00:00", "admin", "admin退出系统"},
            {"2026-11-30 23:59:59", "zhangsan", "100%_done"},
        };
        for (const auto& r : rows)
            Exec("INSERT INTO SystemLogInfo (LogTime, LogOpeName, LogInfo, LogInfo_e) "
                 "VALUES (?, ?, ?, ?)",
                 {QString::fromUtf8(r[0]), QString::fromUtf8(r[1]), QString::fromUtf8(r[2]),
                  QString::fromUtf8(r[2])});
    }
};

} // namespace

TEST_F(RunLogTest, FiltersAloneAndTogether)
{
    struct Case
    {
        const char* Name;
        QDate Begin, End;
        bool ByOperator;
        QString Operator;
        bool ByContent;
        QString Content;
        QStringList Times;
    };
    const QDate d1(2026, 12, 1), d2(2026, 12, 2), n30(2026, 11, 30);
    // For "part of a name", the text "an" with 12-01..12-02 matches only zhangsan's row and not
    // admin or lisi. For "0%_", the % stays a wildcard, so it matches "100%_done".
    const Case cases[] = {
        {"one day, whole, with its old-form row",
         d1,
         d1,
         false,
         "",
         false,
         "",
         {"2026-12-01 00:00:00", "2026-12-01 23:59:59", "26-12-01 12:00:00"}},
        {"begin after end", d2, d1, false, "", false, "", {}},
        {"part of a name", d1, d2, true, "an", false, "", {"2026-12-01 23:59:59"}},
        {"ticked with an empty edit matches all",
         d1,
         d1,
         true,
         "",
         true,
         "",
         {"2026-12-01 00:00:00", "2026-12-01 23:59:59", "26-12-01 12:00:00"}},
        {"content",
         d1,
         d2,
         false,
         "",
         true,
         "系统",
         {"2026-12-01 00:00:00", "2026-12-02 00:00:00"}},
        {"operator and content", d1, d2, true, "admin", true, "退出", {"2026-12-02 00:00:00"}},
        {"typed text with a quote is a value", d1, d2, true, "' OR '1'='1", false, "", {}},
        {"% keeps its pattern meaning", n30, n30, false, "", true, "0%_", {"2026-11-30 23:59:59"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // A new form for each case keeps ticks and text from carrying over between cases.
        TFrmSystemRunLog form(nullptr);
        form.FormShow();
        // FormShow starts the begin date at today, which is checked before the case overwrites it.
        EXPECT_EQ(form.dtpBeginDate->date(), QDate::currentDate());
        form.dtpBeginDate->setDate(c.Begin);
        form.dtpEndDate->setDate(c.End);
        form.edtOpeName->setText(c.Operator);
        form.edtLogInfo->setText(c.Content);
        // The boxes are set after the text because typing ticks or unticks them, so a case can
        // keep a box ticked over an empty edit.
        form.chkOpeName->setChecked(c.ByOperator);
        form.chkLogInfo->setChecked(c.ByContent);
        form.btnSearchClick();
        QStringList times;
        for (int r = 0; r < form.Log()->rowCount(); ++r)
            times << form.Log()->Value(r, "LogTime").toString();
        // Sorting makes the check ignore the order of the result rows.
        times.sort();
        QStringList expected = c.Times;
        expected.sort();
        EXPECT_EQ(times, expected);
    }
    // This counts across every case, including those with no rows.
    EXPECT_EQ(Prompter->Count(), 0) << "an empty result shows no box";
}

TEST_F(RunLogTest, TypingTicksItsFilterAndEnglishShowsTheEnglishColumn)
{
    UseEnglish();
    TFrmSystemRunLog form(nullptr);
    form.FormShow();
    // Text of only spaces leaves the box unticked.
    form.edtOpeName->setText("  ");
    EXPECT_FALSE(form.chkOpeName->isChecked());
    form.edtOpeName->setText("adm");
    EXPECT_TRUE(form.chkOpeName->isChecked());
    form.edtLogInfo->setText("x");
    EXPECT_TRUE(form.chkLogInfo->isChecked());
    form.edtLogInfo->clear();
    EXPECT_FALSE(form.chkLogInfo->isChecked());
    form.dtpBeginDate->setDate(QDate(2026, 12, 1));
    form.dtpEndDate->setDate(QDate(2026, 12, 2));
    form.btnSearchClick();
    // With "adm" and dates 12-01..12-02, only admin's 12-01 00:00:00 and 12-02 00:00:00 rows
    // match. The content box is unticked again after clear().
    ASSERT_EQ(form.Log()->rowCount(), 2);
    // Under English, column 2 comes from LogInfo_e and carries the title "Content".
    EXPECT_EQ(form.Log()->FieldOf(2).toLower(), "loginfo_e");
    EXPECT_EQ(form.dbgAlarm->ColumnTitle(2), "Content");
    EXPECT_EQ(form.edtOpeName->aLink(), form.edtLogInfo);
}
