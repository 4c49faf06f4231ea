// The device parameter form against simulated devices of kinds 7, 9 and 11:
// what it offers and what reaches the device (read back with snmpget).
#include "panels/settings/paramsetfrm.h"
#include "settingsplant.h"

namespace {

// The family name passed to Start serves both to pick the simulated device's data and as the
// community that SnmpGet reads back with, as in SnmpGet("otx", cell).
class ParamSetTest : public SettingsPlantTest
{
protected:
    // A writable enumeration scalar of kind 9 whose stored numbers are not
    // 1..n: 0 off, 5 half, 9 full; the device holds 5.
    void AddSwitchRows()
    {
        // The same OID ties the three inserted rows together: the parameter itself in mibp, its
        // note in Mibnote, and one MibpropertyTb row per enumeration value.
        const QString oid = E("9.20");
        Exec("insert into mibp (ID, SORT_INDEX, OID, SYNTAX, ACCESS, STATUS, NAME, LALBEL, "
             "LALBELe, PARENTOID, SIMPLE, ALARM, PROPERTY, TABLENAME) values (9920, 9, ?, 2, 2, "
             "1, 'dorTestMode', '测试模式', 'Test mode', ?, 1, 0, 2, '')",
             {oid, E("9")});
        Exec("insert into Mibnote (ID, SORT_INDEX, Oid, NAME, LALBEL, divisionvalue, tablename, "
             "annotation) values (9920, 9, ?, 'dorTestMode', '测试模式', 1, '', '三档')",
             {oid});
        // The values go in as 9, 0, 5 on purpose: a form that lists them as 0, 5, 9 must be
        // ordering by the stored number, not by insertion order.
        for (const auto& [n, text] :
             std::vector<std::pair<int, QString>>{{9, "全开"}, {0, "关闭"}, {5, "半开"}})
            Exec("insert into MibpropertyTb (oid, name, numvalue, meaning, meaninge) values (?, "
                 "'dorTestMode', ?, ?, ?)",
                 {oid, n, text, text});
    }
    // extra and writable go straight to StartSettingsDevice; the returned node is the one
    // registered for the family, with its Name set to the family.
    TMainNode Start(const QString& family, const QStringList& extra = {},
                    const QStringList& writable = {})
    {
        EXPECT_TRUE(StartSettingsDevice(family, extra, writable));
        TMainNode node = Register(family, 2);
        node.Name = family;
        return node;
    }
};

TEST_F(ParamSetTest, TransmitterTreeListsWritableColumnsOfItsModulesOnly)
{
    const TMainNode node = Start("otx", {}, {E("7.3.1.13.1")});
    TFrmConfigDeviceParameterSet f(nullptr, node);
    f.FormShow();
    // modules counts every module row of the station; kept applies the same fan and DC power
    // filters on the English name that the form is expected to apply.
    const int modules =
        Scalar("select count(*) from moduleinfo where StationID=?", {node.Id}).toInt();
    const int kept = Scalar("select count(*) from moduleinfo where StationID=? and upper(mdnamee) "
                            "not like '%FAN%' and upper(mdnamee) not like '%DCPOWER%'",
                            {node.Id})
                         .toInt();
    // Without at least one filtered row, kept would equal modules and the label count check below
    // could pass without any filtering.
    ASSERT_LT(kept, modules) << "the data should hold fan or power rows";
    EXPECT_EQ(f.ModuleLabels().size(), kept);
    const QStringList columns = f.ColumnOids(0);
    EXPECT_TRUE(columns.contains(E("7.3.1.13")));
    EXPECT_TRUE(columns.contains(E("7.3.1.6")));
    for (const char* tail : {"7.3.1.2", "7.3.1.5", "7.3.1.7", "7.3.1.8", "7.5.1.4"})
        EXPECT_FALSE(columns.contains(E(tail))) << tail;
}

TEST_F(ParamSetTest, DecimalEntriesAreSentScaledExactlyOrRefused)
{
    // This cell is made writable at start, so every change the device shows comes from the form's
    // save.
    const QString cell = E("7.3.1.13.1");
    const TMainNode node = Start("otx", {}, {cell});
    const QString before = SnmpGet("otx", cell);
    TFrmConfigDeviceParameterSet f(nullptr, node);
    f.FormShow();
    f.BtnModifyClick();
    ASSERT_TRUE(f.SelectColumn(E("7.3.1.13"), 1));
    EXPECT_EQ(f.TargetOid(), cell);

    // Text is what is typed, Box the last message box expected, Device the value read back
    // afterwards, and Editing whether the form stays in edit mode.
    struct Case
    {
        QString Text, Box, Device;
        bool Editing;
    };
    // The divisor is 10: one decimal, and the box says so.
    for (const Case& c : {Case{"4.55", "RF衰减最多1位小数", before, true},
                          Case{" -0.25 ", "RF衰减最多1位小数", before, true},
                          Case{"4.5.5", "参数设置失败,请重试！", before, true},
                          Case{"", "参数设置失败,请重试！", before, true},
                          Case{"x1", "参数设置失败,请重试！", before, true},
                          Case{"4.5", "参数设置成功！", "45", false},
                          Case{"-0.3", "参数设置成功！", "-3", false}}) {
        // Modify is clicked before every case, so each save starts from edit mode even after a
        // successful one has ended it.
        f.BtnModifyClick();
        f.EdtNewParameterValue->setText(c.Text);
        f.BtnSaveClick();
        EXPECT_EQ(LastBox(), c.Box) << c.Text.toStdString();
        EXPECT_EQ(SnmpGet("otx", cell), c.Device) << c.Text.toStdString();
        EXPECT_EQ(f.Editing(), c.Editing) << c.Text.toStdString();
    }
    // Only the two accepted saves, 4.5 and -0.3, leave a log line; Scalar returns text, hence "2".
    EXPECT_EQ(Scalar("select count(*) from SystemLogInfo where LogInfo like '%成功'"), "2");
}

TEST_F(ParamSetTest, AmplifierScalarIsSetAtInstanceZero)
{
    const TMainNode node = Start("oa", {}, {E("11.11.0")});
    TFrmConfigDeviceParameterSet f(nullptr, node);
    f.FormShow();
    // An amplifier lists no modules, so its parameter is picked as a scalar rather than as a table
    // column.
    EXPECT_EQ(f.ModuleLabels().size(), 0);
    ASSERT_TRUE(f.SelectScalar(E("11.11")));
    EXPECT_EQ(f.TargetOid(), E("11.11.0"));
    f.BtnModifyClick();
    f.EdtNewParameterValue->setText("23.5");
    f.BtnSaveClick();
    // 23.5 is scaled by ten and sent as 235 to instance .0.
    EXPECT_EQ(SnmpGet("oa", E("11.11.0")), "235");
}

TEST_F(ParamSetTest, EnumerationSendsTheStoredNumberOfTheChosenText)
{
    AddSwitchRows();
    const QString cell = E("9.20.0");
    // The extra record "oid|2|5" makes the device hold the integer 5 at start, and the same cell
    // is listed as writable.
    const TMainNode node = Start("dor", {cell + "|2|5"}, {cell});
    TFrmConfigDeviceParameterSet f(nullptr, node);
    f.FormShow();
    EXPECT_EQ(f.ModuleLabels().size(), 0); // only transmitters list modules
    ASSERT_TRUE(f.ScalarOids().contains(E("9.20")));
    ASSERT_TRUE(f.SelectScalar(E("9.20")));
    // Ordered by number; the device's 5 shows as its own text.
    ASSERT_EQ(f.CboNewParameterValue->count(), 3);
    EXPECT_EQ(f.CboNewParameterValue->itemText(0), "关闭");
    // The device's 5 selects the text stored for 5, which sits at index 1 once the list is ordered
    // as 0, 5, 9.
    EXPECT_EQ(f.CboNewParameterValue->currentText(), "半开");

    f.BtnModifyClick();
    // Index 2 holds the text stored for 9, so the device must receive 9, not the position 2 or 3.
    f.CboNewParameterValue->setCurrentIndex(2);
    f.BtnSaveClick();
    EXPECT_EQ(SnmpGet("dor", cell), "9");
    f.BtnModifyClick();
    f.CboNewParameterValue->setCurrentIndex(0);
    f.BtnSaveClick();
    EXPECT_EQ(SnmpGet("dor", cell), "0");
}

TEST_F(ParamSetTest, ValueOutsideTheEnumerationShowsNoText)
{
    AddSwitchRows();
    // The device holds 7, which is none of the stored numbers 0, 5 or 9.
    const TMainNode node = Start("dor", {E("9.20.0") + "|2|7"});
    TFrmConfigDeviceParameterSet f(nullptr, node);
    f.FormShow();
    ASSERT_TRUE(f.SelectScalar(E("9.20")));
    EXPECT_EQ(f.CboNewParameterValue->currentIndex(), -1);
    // Saving without a choice sends nothing.
    f.BtnModifyClick();
    f.BtnSaveClick();
    EXPECT_EQ(SnmpGet("dor", E("9.20.0")), "7");
    // Nothing was sent, so the form stays in edit mode and the device keeps 7.
    EXPECT_TRUE(f.Editing());
}

} // namespace
