// The phone number rules: the checks of a recipient's entry, each giving its
// message, and the rules window's add, replace and delete.
#include "notify/sms/forms/configmessagephonefrm.h"
#include "notify/sms/forms/phonerules.h"
#include "smsforms_fixture.h"

#include "core/base/texts.h"
#include "core/ui/ucontrols.h"
#include "core/ui/udbgrid.h"
#include "core/ui/uedit.h"

#include <QStandardItemModel>

namespace {

// A refused entry is recognised by a non-empty key and is checked for its formatted text and
// focused field; an accepted one is checked only for its stored number and phone type, so each
// kind of row leaves the other kind's fields at their defaults.
struct EntryCase
{
    const char* name;
    TRecipientEntry entry;
    // True checks the entry as the modify window does, which shows in the expected keys as the
    // TFrmConfigMessageOpeModify_ prefix.
    bool modify;
    QString key; // empty: accepted
    QString text;
    TRecipientField focus = TRecipientField::Name;
    QString number = {}; // stored when accepted
};

// A states value of 0 is how the table reaches the alarm-type refusal; the three PHS parts stay
// empty.
TRecipientEntry Mobile(const QString& name, const QString& phone, int states = 1)
{
    return {name, true, phone, {}, {}, {}, states};
}
// Going by the field each refusal focuses, the three parts are the service number, the area code
// and the local number.
TRecipientEntry Phs(const QString& x1, const QString& x2, const QString& x3, int states = 1)
{
    return {QStringLiteral("王五"), false, {}, x1, x2, x3, states};
}

TEST(RecipientCheck, EachStepGivesItsMessageAndFocus)
{
    // Going by the messages they produce, the lists are the mobile lengths, the PHS service
    // numbers and the PHS local-number lengths.
    const TPhoneRules rules{{11, 12}, {"12590", "012"}, {7, 8}};
    using F = TRecipientField;
    const QString lengths =
        QStringLiteral("手机号码位数出错，目前系统支持 11位  12位   手机号码，请检查");
    const QString invalid = QStringLiteral("手机号码只能由数字组成，可以以一个“+”开头；国家代码只能"
                                           "是+86、0086或86，其后须为11位手机号码，请检查");
    // The table's order shows the steps: name, number blank, length, form, then alarm states.
    // "twelve digits" passes the lengths but is refused as invalid, and a country code is trimmed
    // and stripped before lengths count. Service numbers compare as text, so "12" is unknown
    // although "012" is allowed. An accepted PHS entry stores its trimmed parts joined: "12590" +
    // "010" + "57112345" gives 16 digits.
    const std::vector<EntryCase> cases = {
        {"name blank", Mobile("  ", "13812345678"), false, "TFrmConfigMessageOpeNew_input_name",
         "请输入真实姓名！", F::Name},
        {"name blank, modify", Mobile("", "13812345678"), true,
         "TFrmConfigMessageOpeModify_input_name", "请输入真实姓名！", F::Name},
        {"phone blank", Mobile("张三", " "), false, "TFrmConfigMessageOpeNew_input_phone",
         "请输入手机号码！", F::Mobile},
        {"ten digits", Mobile("张三", "1381234567"), false,
         "TFrmConfigMessageOpeNew_PhoneLength_err", lengths, F::Mobile},
        {"ten digits, modify", Mobile("张三", "1381234567"), true,
         "TFrmConfigMessageOpeModify_phonelength_err", lengths, F::Mobile},
        // Twelve digits pass the lengths but would be cut by the modem.
        {"twelve digits", Mobile("张三", "138123456789"), false,
         "TFrmConfigMessageOpeNew_phone_invalid", invalid, F::Mobile},
        {"letters of an allowed length", Mobile("张三", "1381234567x"), false,
         "TFrmConfigMessageOpeNew_phone_invalid", invalid, F::Mobile},
        {"other country", Mobile("张三", "+44123456789"), true,
         "TFrmConfigMessageOpeModify_phone_invalid", invalid, F::Mobile},
        {"country code counts no length", Mobile("张三", " +8613812345678 "), false, "", "",
         F::Name, "13812345678"},
        {"0086", Mobile("张三", "008613812345678"), false, "", "", F::Name, "13812345678"},
        {"no state", Mobile("张三", "13812345678", 0), false,
         "TFrmConfigMessageOpeNew_select_alarmtype", "请选择报警类型！", F::Alarms},
        {"PHS service blank", Phs(" ", "010", "5711234"), false,
         "TFrmConfigMessageOpeNew_input_phs_spid", "请输入小灵通特服号！", F::PhsService},
        {"PHS service unknown", Phs("12591", "010", "5711234"), false,
         "TFrmConfigMessageOpeNew_spid_err",
         "小灵通特服号出错，目前系统支持的特服号：12590  012   ，请检查", F::PhsService},
        {"PHS service unknown, modify", Phs("12", "010", "5711234"), true,
         "TFrmConfigMessageOpeModify_spid_err",
         "小灵通特服号出错，目前系统支持的特服号： 12590  012   ，请检查", F::PhsService},
        {"PHS service keeps its zero", Phs("12", "010", "5711234"), false,
         "TFrmConfigMessageOpeNew_spid_err",
         "小灵通特服号出错，目前系统支持的特服号：12590  012   ，请检查", F::PhsService},
        {"PHS area blank", Phs("012", "", "5711234"), true, "TFrmConfigMessageOpeModify_input_lcid",
         "请输入小灵通区号！", F::PhsArea},
        {"PHS area blank, new", Phs("012", "", "5711234"), false,
         "TFrmConfigMessageOpeNew_input_spid", "请输入小灵通区号！", F::PhsArea},
        {"PHS local blank", Phs("012", "010", ""), false,
         "TFrmConfigMessageOpeNew_input_phs_number", "请输入小灵通号码！", F::PhsLocal},
        {"PHS local length", Phs("012", "010", "571123"), true,
         "TFrmConfigMessageOpeModify_phslength_err",
         "小灵通号码位数出错，目前系统支持 7位  8位   小灵通号码，请检查", F::PhsLocal},
        {"PHS area not digits", Phs("012", "0-10", "5711234"), false,
         "TFrmConfigMessageOpeNew_phs_invalid",
         "小灵通号码只能由数字组成，合起来不超过20位，请检查", F::PhsLocal},
        {"PHS joined", Phs(" 12590 ", "010", "57112345"), false, "", "", F::Name,
         "1259001057112345"},
    };
    for (const EntryCase& c : cases) {
        SCOPED_TRACE(c.name);
        const TRecipientCheck check = CheckRecipient(c.entry, rules, c.modify);
        EXPECT_EQ(check.Ok, c.key.isEmpty());
        EXPECT_EQ(check.Key, c.key);
        if (!check.Ok) {
            // The text is compared after GetUserMessage fills in Default and Args, so spacing
            // counts: the modify form's service-number refusal has one more space after the colon
            // than the new form's.
            EXPECT_EQ(GetUserMessage(check.Key, check.Default, check.Args), c.text);
            EXPECT_EQ(int(check.Focus), int(c.focus));
        } else {
            EXPECT_EQ(check.Number, c.number);
            // 0 for a mobile entry, 1 for a PHS one.
            EXPECT_EQ(check.PhoneType, c.entry.Mobile ? 0 : 1);
        }
    }
}

TEST(RecipientCheck, WithoutMobileRulesEveryMobileNumberIsRefused)
{
    // Empty rules hold no mobile length, so even an 11-digit number stops at the length step.
    const TRecipientCheck check = CheckRecipient(Mobile("张三", "13812345678"), {}, false);
    EXPECT_FALSE(check.Ok);
    EXPECT_EQ(check.Key, "TFrmConfigMessageOpeNew_PhoneLength_err");
}

// Each test starts from an empty m_Config_Phone, so a rule exists only if the test adds it.
class PhoneRulesWindow : public SmsFormsTest
{
protected:
    void SetUp() override
    {
        SmsFormsTest::SetUp();
        Exec("delete from m_Config_Phone"); // a station whose rules were all taken away
    }
    // Service-number rows (type '20') keep their rule as text in PhoneValue, the others in
    // PhoneLength. Rows come back in ID order, which is the order they were written. Sections 0, 1
    // and 2 write types '10', '20' and '21'.
    QStringList Values(const QString& type)
    {
        return Rows(QStringLiteral("select case when PhoneType = '20' then PhoneValue else "
                                   "PhoneLength end from m_Config_Phone where PhoneType = ? "
                                   "order by ID"),
                    {type});
    }
    QStringList GridValues(TFrmConfigMessagePhone::Section& s)
    {
        QStringList values;
        for (int r = 0; r < s.Rows->rowCount(); ++r)
            values << s.Rows->item(r, 0)->text();
        return values;
    }
};

TEST_F(PhoneRulesWindow, MobileLengthsAddReplaceAndDelete)
{
    TFrmConfigMessagePhone form;
    auto& s = form.SectionAt(0);
    // No row is current yet, so the buttons that act on one start disabled.
    EXPECT_FALSE(s.Replace->isEnabled());
    EXPECT_FALSE(s.Delete->isEnabled());

    s.Edit->setText("11");
    form.AddClick(0);
    // The value is trimmed before the duplicate check, so " 11 " clashes with the 11 just added
    // and raises the one box.
    s.Edit->setText(" 11 ");
    form.AddClick(0);
    EXPECT_EQ(BoxTexts(), QStringList{"此号码长度已经存在,请检查！"});
    EXPECT_EQ(Values("10"), QStringList{"11"});
    EXPECT_EQ(GridValues(s), QStringList{"11"});

    // The edit of a section shows the row added; Replace works on it.
    s.Edit->setText("12");
    form.ReplaceClick(0);
    EXPECT_EQ(Values("10"), QStringList{"12"});
    EXPECT_EQ(s.Edit->text(), "12");
    EXPECT_TRUE(s.Replace->isEnabled());
    EXPECT_TRUE(s.Delete->isEnabled());

    // The edit still holds "12", so this add is refused; its box is the second one, which is why
    // the blank-input check skips two.
    form.AddClick(0); // "12" again
    Exec("insert into m_Config_Phone (PhoneType, PhoneLength, PhoneValue) values ('10', 12, '')");
    Exec("insert into m_Config_Phone (PhoneType, PhoneLength, PhoneValue) values ('21', 12, '')");
    s.Edit->setText("12");
    // Delete removes every type-'10' row of length 12, including the one inserted directly. It
    // leaves the type-'21' row, and with nothing current it disables the buttons again.
    form.DeleteClick(0);
    EXPECT_TRUE(Values("10").isEmpty());
    EXPECT_EQ(Values("21"), QStringList{"12"});
    EXPECT_FALSE(s.Replace->isEnabled());
    EXPECT_FALSE(s.Delete->isEnabled());

    s.Edit->setText("  ");
    form.AddClick(0);
    form.ReplaceClick(0);
    form.DeleteClick(0);
    EXPECT_EQ(BoxTexts().mid(2),
              QStringList({"请输入手机号码长度", "请输入手机号码长度", "请输入手机号码长度"}));
    // Only successes are logged, with the value as typed. Refusals and blank clicks leave nothing,
    // and the delete logs once although it removed two rows.
    EXPECT_EQ(RunLog(), QStringList({"admin新增手机号码长度11成功", "admin替换手机号码长度12成功",
                                     "admin删除手机号码长度12成功"}));
}

TEST_F(PhoneRulesWindow, ServiceNumbersAreTextAndPhsLengthsTakeAnyText)
{
    TFrmConfigMessagePhone form;
    auto& service = form.SectionAt(1);
    service.Edit->setText("012");
    // Service numbers are text, so "012" and "12" are two rules.
    form.AddClick(1);
    service.Edit->setText("12");
    form.AddClick(1);
    EXPECT_EQ(Values("20"), QStringList({"012", "12"}));
    service.Edit->setText("012");
    form.AddClick(1);
    EXPECT_EQ(BoxTexts(), QStringList{"此特服号已经存在,请检查！"});

    // A click on the grid makes the row current for Replace.
    service.Grid->setCurrentIndex(service.Grid->model()->index(0, 0));
    // GridClick copies the grid's current row into the edit; that row is the one Replace then
    // rewrites.
    form.GridClick(1);
    EXPECT_EQ(service.Edit->text(), "012");
    service.Edit->setText("12590");
    form.ReplaceClick(1);
    EXPECT_EQ(Values("20"), QStringList({"12590", "12"}));

    auto& phs = form.SectionAt(2);
    phs.Edit->setText("abc");
    form.AddClick(2);
    // Text that is not a number is stored as length -1.
    EXPECT_EQ(Values("21"), QStringList{"-1"});
    phs.Edit->setText("");
    form.AddClick(2);
    phs.Edit->setText("x");
    form.AddClick(2); // "x" is -1 as well
    // mid(1) skips the service-number duplicate; "x" then clashes with the -1 already stored for
    // "abc".
    EXPECT_EQ(BoxTexts().mid(1),
              QStringList({"请输入小灵通号码长度", "此小灵通号码长度已经存在,请检查！"}));
    // The log keeps the typed text, not the -1 that was stored.
    EXPECT_EQ(RunLog().last(), "admin新增小灵通号码长度abc成功");
}

TEST_F(PhoneRulesWindow, ReplaceWithoutCurrentRowChangesNothing)
{
    AddRule("10", 11);
    TFrmConfigMessagePhone form;
    auto& s = form.SectionAt(0);
    EXPECT_EQ(GridValues(s), QStringList{"11"});
    s.Edit->setText("13");
    // With no current row, Replace changes no row and logs nothing.
    form.ReplaceClick(0);
    EXPECT_EQ(Values("10"), QStringList{"11"});
    EXPECT_TRUE(RunLog().isEmpty());
}

} // namespace
