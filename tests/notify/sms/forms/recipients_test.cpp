// The recipient forms: the save replaces a person's rows on one module in a
// transaction, a number belongs to one name per phone type, and the search
// hands a person back with the kind of phone.
#include "notify/sms/forms/configmessageopefrm.h"
#include "notify/sms/forms/configmessageopesearchfrm.h"
#include "notify/sms/forms/phonerules.h"
#include "smsforms_fixture.h"

#include "core/ui/ucontrols.h"
#include "core/ui/uedit.h"

#include <QRadioButton>

namespace {

// Every test gets the service number "12590" and the PHS local length 8, which the PHS entries
// here need.
class Recipients : public SmsFormsTest
{
protected:
    void SetUp() override
    {
        SmsFormsTest::SetUp();
        // The 11-digit mobile rule comes with every new station.
        AddRule("20", 0, "12590");
        AddRule("21", 8);
    }
    // Ticks the alarm states of the given ids.
    static void Tick(TFrmConfigMessageOpeEntry& form, const QList<int>& ids)
    {
        for (int row = 0; row < form.chklstAlarm->count(); ++row) {
            // Each row carries its alarm-state id as a QString object. Every row is set, so
            // earlier ticks never linger, and a row without an id stays unticked.
            const QString* id = form.chklstAlarm->ItemObject<QString>(row);
            form.chklstAlarm->item(row)->setCheckState(
                id && ids.contains(id->toInt()) ? Qt::Checked : Qt::Unchecked);
        }
    }
    // Makes one save through a fresh New form and returns whether the form reports it saved.
    bool AddPerson(const TObjAlarmModule& m, const QString& name, const QString& phone,
                   const QList<int>& states)
    {
        TFrmConfigMessageOpeNew form(nullptr, m);
        form.edtOpeTrueName->setText(name);
        form.edtOpePhone1->setText(phone);
        Tick(form, states);
        form.btnModifyClick();
        return form.Saved();
    }
    // Returns one "name|phone|state|type" line per row of the module, ordered by alarm state.
    QStringList RowsOf(const TObjAlarmModule& m)
    {
        return Rows("select OpeTrueName, OpePhone, AlarmState, PhoneType from m_Module_Alarm "
                    "where Stationid = ? and Moduleid = ? and TableName = ? order by AlarmState",
                    {m.StationId.toInt(), m.ModuleIndex.toInt(), m.TableName});
    }
    TObjAlarmModule Module(const QString& station, const QString& index, const QString& table)
    {
        TObjAlarmModule m;
        m.StationId = station;
        m.ModuleIndex = index;
        m.TableName = table;
        return m;
    }
};

TEST_F(Recipients, SavingAgainReplacesThePersonsRowsOnTheModule)
{
    const TObjAlarmModule m = Module("3", "2", "ampTable");
    // The name is trimmed and the country code dropped. Each ticked state becomes its own row with
    // PhoneType 0, and one box and one log entry cover all three rows.
    ASSERT_TRUE(AddPerson(m, " 张三 ", "+8613812345678", {2, 3, 9}));
    EXPECT_EQ(RowsOf(m), QStringList({"张三|13812345678|2|0", "张三|13812345678|3|0",
                                      "张三|13812345678|9|0"}));
    EXPECT_EQ(BoxTexts(), QStringList{"张三(13812345678) 添加成功！"});
    EXPECT_EQ(RunLog(), QStringList{"admin添加张三(13812345678)成功"});

    ASSERT_TRUE(AddPerson(m, "张三", "13812345678", {4}));
    // Saving again drops the states not ticked now rather than adding to them.
    EXPECT_EQ(RowsOf(m), QStringList{"张三|13812345678|4|0"});
}

TEST_F(Recipients, ANumberBelongsToOneNamePerPhoneType)
{
    const TObjAlarmModule a = Module("3", "2", "ampTable"), b = Module("4", "0", "");
    ASSERT_TRUE(AddPerson(a, "张三", "13812345678", {2}));
    // Another name, another module: still refused.
    EXPECT_FALSE(AddPerson(b, "李四", "13812345678", {2}));
    EXPECT_EQ(BoxTexts().last(), "此号码已经被其他使用,请检查！");
    EXPECT_TRUE(RowsOf(b).isEmpty());

    // The same digits as a PHS number are another phone.
    Exec("insert into m_Module_Alarm (Stationid, Moduleid, TableName, OpeTrueName, OpePhone, "
         "AlarmState, PhoneType) values (9, 1, 't', '王五', '13812345678', 2, 1)");
    // A new number on the same module is accepted, so the refusal above came from the number.
    EXPECT_TRUE(AddPerson(b, "赵六", "13900000000", {2}));
    TFrmConfigMessageOpeNew form(nullptr, b);
    form.edtOpeTrueName->setText("李四");
    // The PHS option takes its number from the three edits; the fixture's rules allow "12590" and
    // a local length of 8.
    form.rbtnPhone2->setChecked(true);
    form.edtOpePhone2_01->setText("12590");
    form.edtOpePhone2_02->setText("010");
    form.edtOpePhone2_03->setText("57112345");
    Tick(form, {2});
    form.btnModifyClick();
    EXPECT_TRUE(form.Saved());
}

TEST_F(Recipients, ANumberStoredWithACountryCodeIsTheSamePhone)
{
    const TObjAlarmModule a = Module("3", "2", "ampTable"), b = Module("4", "0", "");
    // Rows written before numbers were kept without their country code.
    for (const QString stored : {"+8613812345678", "008613812345678", "8613812345678"}) {
        SCOPED_TRACE(stored.toStdString());
        Exec("delete from m_Module_Alarm");
        Exec("insert into m_Module_Alarm (Stationid, Moduleid, TableName, OpeTrueName, "
             "OpePhone, AlarmState, PhoneType) values (3, 2, 'ampTable', '张三', ?, 2, 0)",
             {stored});
        for (const QString typed : {"13812345678", "+8613812345678"}) {
            EXPECT_FALSE(AddPerson(b, "李四", typed, {2}));
            EXPECT_EQ(BoxTexts().last(), "此号码已经被其他使用,请检查！");
        }
        EXPECT_TRUE(RowsOf(b).isEmpty());

        // The person saved again on the module keeps one phone, not two.
        ASSERT_TRUE(AddPerson(a, "张三", "13812345678", {3}));
        EXPECT_EQ(RowsOf(a), QStringList{"张三|13812345678|3|0"});
    }
}

TEST_F(Recipients, AFailingInsertLeavesTheOldRows)
{
    const TObjAlarmModule m = Module("3", "2", "ampTable");
    ASSERT_TRUE(AddPerson(m, "张三", "13812345678", {2, 3}));
    // The trigger refuses only state 5, so this save of states 4 and 5 fails partway.
    Exec("create trigger no_lolo before insert on m_Module_Alarm when new.AlarmState = 5 "
         "begin select raise(abort, 'refused'); end");

    TFrmConfigMessageOpeNew form(nullptr, m);
    form.edtOpeTrueName->setText("张三");
    form.edtOpePhone1->setText("13812345678");
    Tick(form, {4, 5});
    form.btnModifyClick();
    EXPECT_FALSE(form.Saved());
    // Nothing of the failed save remains: the earlier rows are intact and no state-4 row exists.
    EXPECT_EQ(RowsOf(m), QStringList({"张三|13812345678|2|0", "张三|13812345678|3|0"}));
    EXPECT_EQ(BoxTexts().last(), "张三(13812345678) 添加失败！");
    EXPECT_EQ(RunLog().last(), "admin添加张三(13812345678)失败");
}

TEST_F(Recipients, ModifyingTheNumberMovesOnlyThisModulesRows)
{
    const TObjAlarmModule a = Module("3", "2", "ampTable"), b = Module("3", "0", "");
    ASSERT_TRUE(AddPerson(a, "张三", "13812345678", {2, 3}));
    ASSERT_TRUE(AddPerson(b, "张三", "13812345678", {9}));

    TObjAlarmOpe person;
    person.TrueName = "张三";
    person.Phone = "13812345678";
    person.PhoneType = "0";
    // The modify form opens on module a's rows: the name is read-only, and only a's states are
    // ticked, not the 9 saved on b.
    TFrmConfigMessageOpeModify form(nullptr, person, a);
    EXPECT_TRUE(form.edtOpeTrueName->isReadOnly());
    EXPECT_EQ(form.edtOpePhone1->text(), "13812345678");
    QStringList ticked;
    for (int row = 0; row < form.chklstAlarm->count(); ++row)
        if (form.chklstAlarm->Checked(row))
            ticked << *form.chklstAlarm->ItemObject<QString>(row);
    EXPECT_EQ(ticked, QStringList({"2", "3"}));

    form.edtOpePhone1->setText("13900000000");
    form.btnModifyClick();
    ASSERT_TRUE(form.Saved());
    // The new number replaces the old one only on a; b keeps the old number, and the log uses the
    // modify wording.
    EXPECT_EQ(RowsOf(a), QStringList({"张三|13900000000|2|0", "张三|13900000000|3|0"}));
    EXPECT_EQ(RowsOf(b), QStringList{"张三|13812345678|9|0"});
    EXPECT_EQ(RunLog().last(), "admin修改张三(13900000000)成功");
}

TEST_F(Recipients, SearchListsEachNumberOnceAndKeepsThePhoneKind)
{
    Exec("insert into m_Module_Alarm (Stationid, Moduleid, TableName, OpeTrueName, OpePhone, "
         "OpeLink, AlarmState, PhoneType, PhoneX1, PhoneX2, PhoneX3) values "
         "(1, 1, 't', '张三', '13812345678', '机房', 2, 0, '', '', ''), "
         "(1, 1, 't', '张三', '13812345678', '机房', 3, 0, '', '', ''), "
         "(2, 0, '', '王五', '1259001057112345', '前端', 2, 1, '12590', '010', '57112345')");
    QList<TObjAlarmOpe> chosen;
    TFrmConfigMessageOpeSearch search(nullptr, chosen);
    search.btnSearchClick();
    // The two mobile rows share a name and number, so they are listed once, beside the PHS person.
    ASSERT_EQ(search.lvOpe->topLevelItemCount(), 2);

    // Nothing found: the old list stays and cannot be chosen from.
    search.edtOpeTrueName->setText("无此人");
    // Typing a name switches its filter on.
    EXPECT_TRUE(search.chkOpeTrueName->isChecked());
    search.btnSearchClick();
    EXPECT_EQ(BoxTexts().last(), "没有符合条件的操作员信息！");
    search.lvOpe->setCurrentItem(search.lvOpe->topLevelItem(0));
    search.btnSelectClick();
    // After an empty search the old list still shows, but choosing from it is refused.
    EXPECT_FALSE(search.Selected());

    search.edtOpeTrueName->clear();
    // Part of the link text is enough to match.
    search.edtOpeLink->setText("前");
    search.btnSearchClick();
    ASSERT_EQ(search.lvOpe->topLevelItemCount(), 1);
    search.lvOpe->setCurrentItem(search.lvOpe->topLevelItem(0));
    search.btnSelectClick();
    ASSERT_TRUE(search.Selected());
    ASSERT_EQ(chosen.size(), 1);

    TFrmConfigMessageOpeNew form(nullptr, Module("5", "0", ""));
    // The chosen PHS person fills the form: the PHS option is set, the stored number is split back
    // over the three edits, and the link text is copied.
    form.TakePerson(chosen[0]);
    EXPECT_EQ(form.edtOpeTrueName->text(), "王五");
    EXPECT_TRUE(form.rbtnPhone2->isChecked());
    EXPECT_EQ(form.edtOpePhone2_01->text() + form.edtOpePhone2_02->text() +
                  form.edtOpePhone2_03->text(),
              "1259001057112345");
    EXPECT_EQ(form.edtOpeLink->text(), "前端");
}

using FreshStation = SmsFormsTest;

TEST_F(FreshStation, TakesAMobileNumberBeforeAnyRuleIsSet)
{
    TPhoneRules rules;
    ASSERT_TRUE(LoadPhoneRules(rules));
    // A station with no rule written still loads one mobile length, 11.
    EXPECT_EQ(rules.MobileLengths, QList<int>{11});

    TObjAlarmModule m;
    m.StationId = "3";
    m.ModuleIndex = "0";
    TFrmConfigMessageOpeNew form(nullptr, m);
    form.edtOpeTrueName->setText("张三");
    form.edtOpePhone1->setText("13812345678");
    form.chklstAlarm->item(0)->setCheckState(Qt::Checked);
    form.btnModifyClick();
    EXPECT_TRUE(form.Saved());
    EXPECT_EQ(BoxTexts(), QStringList{"张三(13812345678) 添加成功！"});
}

} // namespace
