// The common parameter settings forms against simulated devices: the value
// and type each parameter is sent with, and the multicast address table.
#include "panels/settings/commonsetfrm.h"
#include "settingsplant.h"

#include <QTableWidget>

using namespace settings;

namespace {

// FreeCommonValue turns typed text into a value and a type, chosen by parameter name and class; on
// error, only Error is checked.
TEST(CommonValues, FreeValuesByNameAndClass)
{
    TParam time, id, other;
    time.Name = "commonTime";
    id.Name = "commonNELogicalID";
    other.Name = "commonTrapHoldTime";
    struct Case
    {
        const TParam* Param;
        int Class;
        QString Text, Value;
        int Type;
        TValueError Error;
    };
    for (const Case& c : {
             // The time becomes Unix seconds with the text read as UTC, and an impossible month
             // gives BadTime. Type 2 reaches the device as INTEGER and type 4 as STRING, as the
             // class-one save test reads back.
             Case{&time, 1, "2026-03-01 08:30:00", "1772353800", 2, TValueError::None},
             Case{&time, 1, "2026-13-01 08:30:00", "", 2, TValueError::BadTime},
             Case{&id, 1, "12", "12", 4, TValueError::None},
             Case{&other, 1, "30", "30", 2, TValueError::None},
             Case{&other, 1, "3.5", "", 2, TValueError::NotNumber},
             Case{&other, 2, "30", "30", 4, TValueError::None},
             Case{&other, 1, "  ", "", 2, TValueError::Empty},
         }) {
        // commonNELogicalID is text in class one. Any other parameter is an integer in class one
        // and text in class two, and blank text is Empty.
        const TCommonValue v = FreeCommonValue(*c.Param, c.Class, c.Text);
        EXPECT_EQ(v.Error, c.Error) << c.Text.toStdString();
        if (c.Error == TValueError::None) {
            EXPECT_EQ(v.Value, c.Value) << c.Text.toStdString();
            EXPECT_EQ(v.Type, c.Type) << c.Text.toStdString();
        }
    }
}

TEST(CommonValues, MulticastAddressesAreSixHexOctets)
{
    // Surrounding spaces, colons and hyphens are stripped and the hex is uppercased; exactly
    // twelve hex digits must remain.
    EXPECT_EQ(NormalizeMulticastAddress("01005e0000aa"), "01005E0000AA");
    EXPECT_EQ(NormalizeMulticastAddress(" 01:00:5e:00:00:aa "), "01005E0000AA");
    EXPECT_EQ(NormalizeMulticastAddress("01-00-5E-00-00-AA"), "01005E0000AA");
    // Separators must split single octets: 01:005E:00:00:AA has twelve digits and is still
    // refused.
    for (const char* bad : {"01005E00ZZ01", "01005E0000", "01005E0000AA00", "", "01:005E:00:00:AA"})
        EXPECT_FALSE(NormalizeMulticastAddress(bad)) << bad;
}

class CommonSetTest : public SettingsPlantTest
{
protected:
    // extra gives additional device entries, one per OID, and writable names OIDs that accept
    // sets.
    TMainNode Start(const QString& family, int mode, const QStringList& extra = {},
                    const QStringList& writable = {})
    {
        EXPECT_TRUE(StartSettingsDevice(family, extra, writable));
        TMainNode node = Register(family, mode);
        node.Name = family;
        return node;
    }
    // Enters edit state, picks the parameter and saves the text of the free-value edit. A failed
    // selection returns from the helper before anything is typed.
    void Save(TFrmConfigCommonSet& f, const QString& name, const QString& text)
    {
        f.BtnModifyClick();
        ASSERT_TRUE(f.SelectParameter(name)) << name.toStdString();
        f.EdtAnalogName->setText(text);
        f.BtnSaveClick();
    }
};

TEST_F(CommonSetTest, ClassOneScalarsGoWithTheirOwnTypes)
{
    const TMainNode node = Start("otx", 1);
    TFrmConfigCommonOneSet f(nullptr, node);
    f.FormShow();

    Save(f, "commonNELogicalID", "1234");
    // -Ov prints the type with the value, so the type chosen by FreeCommonValue is checked as
    // well.
    EXPECT_EQ(SnmpGet("otx", E("3.1.1.0"), false, "-Ov"), "STRING: 1234");
    EXPECT_FALSE(f.Editing());

    Save(f, "commonTime", "2026-03-01 08:30:00");
    EXPECT_EQ(SnmpGet("otx", E("3.1.14.0"), false, "-Ov"), "INTEGER: 1772353800");

    // A refused time keeps edit state and leaves the device's earlier value.
    Save(f, "commonTime", "2026-13-01 08:30:00");
    EXPECT_EQ(LastBox(), "时间格式不正确,请重新输入！");
    EXPECT_TRUE(f.Editing());
    EXPECT_EQ(SnmpGet("otx", E("3.1.14.0")), "1772353800");

    // A non-number for an integer parameter is refused before sending, so the device keeps 0.
    Save(f, "commonCheckCode", "x7");
    EXPECT_EQ(LastBox(), "请输入数字");
    EXPECT_EQ(SnmpGet("otx", E("3.1.7.0")), "0");

    f.BtnModifyClick();
    ASSERT_TRUE(f.SelectParameter("commonNEAlarmDetectionControl"));
    ASSERT_EQ(f.CboDiscreteName->count(), 3);
    // Index 2 of the three choices is sent as 3.
    f.CboDiscreteName->setCurrentIndex(2);
    f.BtnSaveClick();
    EXPECT_EQ(SnmpGet("otx", E("3.1.8.0")), "3");
    // The three accepted saves (ID, time, alarm detection) each logged one line matching the
    // pattern, and the refused ones added none.
    EXPECT_EQ(Scalar("select count(*) from SystemLogInfo where LogInfo like '%成功'"), "3");
}

TEST_F(CommonSetTest, MulticastLinesGoToTheirOwnIndexesUpperCased)
{
    const QString column = E("3.2.1.1.3.1.2");
    // The device gets writable multicast entries at indexes 3 and 5. The station table gets rows
    // for the same indexes, and these fill the two grid rows.
    const TMainNode node =
        Start("otx", 1, {column + ".3|4x|01005E000003", column + ".5|4x|01005E000005"},
              {column + ".3", column + ".5"});
    for (int index : {3, 5})
        Exec("insert into commonMulticastAddressTb (stationid, commonMulticastAddressIndex, "
             "commonMulticastAddressNumber) values (?, ?, ?)",
             {node.Id, index, QString("01005E00000%1").arg(index)});
    TFrmConfigCommonOneSet f(nullptr, node);
    f.FormShow();
    ASSERT_EQ(f.dgMulticastAddress->rowCount(), 2);
    f.BtnModifyClick();
    ASSERT_TRUE(f.SelectParameter("commonMulticastAddressNumber"));
    EXPECT_TRUE(f.AddressesEditable());

    // Setting a cell's text normalizes it at once.
    f.dgMulticastAddress->item(0, 1)->setText("01005e0000aa");
    EXPECT_EQ(f.dgMulticastAddress->item(0, 1)->text(), "01005E0000AA");
    f.dgMulticastAddress->item(1, 1)->setText("01005E00ZZ01"); // refused at entry
    EXPECT_EQ(LastBox(), "组播地址应为六个字节的十六进制数");
    // The refused text is replaced by the cell's previous value.
    EXPECT_EQ(f.dgMulticastAddress->item(1, 1)->text(), "01005E000005");
    f.dgMulticastAddress->item(1, 1)->setText("01:00:5e:00:00:bb");

    f.BtnSaveClick();
    EXPECT_FALSE(f.Editing());
    EXPECT_FALSE(f.AddressesEditable());
    // Each grid row goes to its own index and reads back as hex octets, and the station rows take
    // the normalized text.
    EXPECT_EQ(SnmpGet("otx", column + ".3", true), "01 00 5E 00 00 AA");
    EXPECT_EQ(SnmpGet("otx", column + ".5", true), "01 00 5E 00 00 BB");
    EXPECT_EQ(Scalar("select group_concat(commonMulticastAddressIndex || '=' || "
                     "commonMulticastAddressNumber, ' ') from (select * from "
                     "commonMulticastAddressTb where stationid=? order by "
                     "commonMulticastAddressIndex)",
                     {node.Id}),
              "3=01005E0000AA 5=01005E0000BB");
}

// With no grid rows, Save reports this and neither sends nor logs anything.
TEST_F(CommonSetTest, MulticastSaveWithAnEmptyGridSendsNothing)
{
    const TMainNode node = Start("otx", 1);
    TFrmConfigCommonOneSet f(nullptr, node);
    f.FormShow();
    f.BtnModifyClick();
    ASSERT_TRUE(f.SelectParameter("commonMulticastAddressNumber"));
    f.BtnSaveClick();
    EXPECT_EQ(LastBox(), "没有组播地址,设备未作修改");
    EXPECT_EQ(Scalar("select count(*) from SystemLogInfo"), "0");
}

TEST_F(CommonSetTest, ClassTwoSendsFreeValuesAsTextAndFindsEnglishChoices)
{
    const TMainNode node = Start("oa", 2);
    TFrmConfigCommonTwoSet f(nullptr, node);
    f.FormShow();
    // Class two has no multicast grid.
    EXPECT_EQ(f.dgMulticastAddress, nullptr);
    Save(f, "commonTrapCommunityString", "ops");
    EXPECT_EQ(SnmpGet("oa", E("3.1.11.0"), false, "-Ov"), "STRING: ops");
    EXPECT_EQ(f.TargetOid(), E("3.1.11.0"));

    // LanguageName sets the language of forms built after it is set. It is restored so that later
    // forms are built in the original language.
    const QString saved = LanguageName;
    LanguageName = "english";
    TFrmConfigCommonTwoSet english(nullptr, node);
    english.FormShow();
    english.BtnModifyClick();
    ASSERT_TRUE(english.SelectParameter("commonNEAlarmDetectionControl"));
    const int allow = english.CboDiscreteName->findText("Allow detection");
    ASSERT_GE(allow, 0);
    english.CboDiscreteName->setCurrentIndex(allow);
    english.BtnSaveClick();
    LanguageName = saved;
    EXPECT_EQ(SnmpGet("oa", E("3.1.8.0")), "2");
}

TEST_F(CommonSetTest, RefusedSetKeepsTheEditState)
{
    // The device answers noSuchName: the object is not writable there.
    const TMainNode node = Start("oa", 2);
    TFrmConfigCommonTwoSet f(nullptr, node);
    f.FormShow();
    // The failure keeps edit state so that the entry can be changed and tried again.
    Save(f, "commonTrapHoldTime", "20");
    EXPECT_TRUE(f.Editing());
    EXPECT_EQ(LastBox(), "设置失败");
}

} // namespace
