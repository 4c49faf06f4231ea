// The alarm threshold form against simulated devices: what reaches the
// device's property table (read back with snmpget) and the station's copy.
#include "panels/settings/alarmsetfrm.h"
#include "settingsplant.h"

#include <QStackedWidget>
#include <QTableWidget>

namespace {

// Each test starts a simulated device of one family and registers it as a station of the given
// class. It then compares the device's cells read back, the station's analogPropertyTb row and the
// last message box.
class AlarmSetTest : public SettingsPlantTest
{
protected:
    // The analog cell of column c for parameter oid on the device.
    QString Cell(int column, const QString& oid, bool hex = false)
    {
        // Column 2 holds the enable octet, read as hex. Columns 4 to 8 hold HIHI, HI, LO, LOLO and
        // the deadband in device units, as the save test's expectations show.
        return SnmpGet(Community, devices::AnalogPropertyCell(column, oid), hex);
    }
    QString Row(const QString& oid)
    {
        return Scalar("select alarmEnable || '/' || analogAlarmHIHI || '/' || analogAlarmHI || "
                      "'/' || analogAlarmLO || '/' || analogAlarmLOLO || '/' || "
                      "analogAlarmDeadband from analogPropertyTb where StationID=? and "
                      "analogParameterOID=?",
                      {Node.Id, oid});
    }
    // Values go in the order HIHI, HI, LO, LOLO, deadband, but the enable string runs LOLO first.
    // It therefore reads as the octet in binary: "1001" sets LOLO and HIHI, 8 + 1 = 9.
    void Fill(TFrmConfigDeviceAlarmParameterSet& f, const QStringList& v, const QString& enable)
    {
        f.EdtHIHIValue->setText(v[0]);
        f.EdtHIValue->setText(v[1]);
        f.EdtLOValue->setText(v[2]);
        f.EdtLOLOValue->setText(v[3]);
        f.EdtDeadValue->setText(v[4]);
        f.ChkLOLOValue->setChecked(enable[0] == '1');
        f.ChkLOValue->setChecked(enable[1] == '1');
        f.ChkHIValue->setChecked(enable[2] == '1');
        f.ChkHIHIValue->setChecked(enable[3] == '1');
    }
    // The family name is also what Cell passes to SnmpGet; readOnly names device cells that refuse
    // writes.
    void Start(const QString& family, int mode, const QStringList& readOnly = {})
    {
        Community = family;
        ASSERT_TRUE(StartSettingsDevice(family, {}, {}, readOnly));
        Node = Register(family, mode);
        Node.Name = family;
    }
    QString Community;
    TMainNode Node;
};

TEST_F(AlarmSetTest, ModuleThresholdsReachDeviceAndTableScaledExactly)
{
    Start("otx", 2);
    const QString oid = E("7.3.1.15.1");
    TFrmConfigDeviceAlarmParameterSet f(nullptr, Node);
    f.FormShow();
    // Selecting index 1 of the column must give the same row OID that Cell and Row use.
    ASSERT_TRUE(f.SelectColumn(E("7.3.1.15"), 1));
    EXPECT_EQ(f.FullOid(), oid);
    // The stored row (device units, divisor 10) is shown in display units.
    EXPECT_EQ(f.EdtHIHIValue->text(), "11");
    EXPECT_EQ(f.EdtLOLOValue->text(), "7");
    EXPECT_TRUE(f.ChkHIHIValue->isChecked() && f.ChkLOLOValue->isChecked())
        << Row(oid).toStdString();

    f.BtnModifyClick();
    // Only HIHI enabled: the octet is 1 (bit values 8 LOLO, 4 LO, 2 HI, 1 HIHI).
    Fill(f, {"11.5", "10", "8", "-3.5", "0.5"}, "0001");
    f.BtnSaveClick();
    EXPECT_FALSE(f.Editing());
    // Each typed value is multiplied by the divisor 10: 11.5 becomes 115, -3.5 becomes -35 and the
    // 0.5 deadband becomes 5.
    EXPECT_EQ(Cell(2, oid, true), "01");
    EXPECT_EQ(Cell(4, oid), "115");
    EXPECT_EQ(Cell(5, oid), "100");
    EXPECT_EQ(Cell(6, oid), "80");
    EXPECT_EQ(Cell(7, oid), "-35");
    EXPECT_EQ(Cell(8, oid), "5");
    // The station's row keeps the enable flags as the four-character string rather than the octet,
    // beside the same scaled values.
    EXPECT_EQ(Row(oid), "0001/115/100/80/-35/5");
    EXPECT_EQ(LastBox(), "告警参数值修改成功");

    // Every other single box lands on its own bit.
    for (const auto& [enable, octet] : std::vector<std::pair<QString, QString>>{
             {"1000", "08"}, {"0100", "04"}, {"0010", "02"}, {"1001", "09"}}) {
        f.BtnModifyClick();
        Fill(f, {"11.5", "10", "8", "-3.5", "0.5"}, enable);
        f.BtnSaveClick();
        EXPECT_EQ(Cell(2, oid, true), octet) << enable.toStdString();
        EXPECT_EQ(Row(oid), enable + "/115/100/80/-35/5");
    }
}

TEST_F(AlarmSetTest, EntriesThatDoNotScaleExactlyAreRefusedAndNothingIsSent)
{
    Start("otx", 2);
    const QString oid = E("7.3.1.15.1");
    TFrmConfigDeviceAlarmParameterSet f(nullptr, Node);
    f.FormShow();
    ASSERT_TRUE(f.SelectColumn(E("7.3.1.15"), 1));
    const QString before = Row(oid);
    // The divisor is 10: one decimal. A number with more is told so, naming
    // the field; anything else is not a number.
    struct Case
    {
        QString Lo, Dead, Box;
    };
    // Each case breaks one field while the rest stay valid, so the box names that field or says
    // the text is not a number.
    for (const Case& c :
         {Case{"12.34", "0.5", "低告警最多1位小数"}, Case{"-0.05", "0.5", "低告警最多1位小数"},
          Case{"8", "0.25", "死区值最多1位小数"}, Case{"abc", "0.5", "请输入数字"},
          Case{"", "0.5", "请输入数字"}, Case{"1e3", "0.5", "请输入数字"},
          Case{"1.2.3", "0.5", "请输入数字"}, Case{"1.2x", "0.5", "请输入数字"}}) {
        f.BtnModifyClick();
        Fill(f, {"11", "10", c.Lo, "7", c.Dead}, "1111");
        f.BtnSaveClick();
        EXPECT_TRUE(f.Editing()) << c.Lo.toStdString();
        EXPECT_EQ(LastBox(), c.Box) << c.Lo.toStdString() << " " << c.Dead.toStdString();
        // A refused save stays in edit state and writes neither the device's LO cell nor the
        // station's row, so every round starts from the same values.
        EXPECT_EQ(Cell(6, oid), "80") << "nothing sent for " << c.Lo.toStdString();
        EXPECT_EQ(Row(oid), before);
    }
}

TEST_F(AlarmSetTest, RefusedSetLeavesTableAndKeepsEditState)
{
    const QString oid = E("7.3.1.15.1");
    // The deadband cell of that row is read-only: the device answers with an error.
    Start("otx", 2, QStringList{devices::AnalogPropertyCell(8, oid)});
    TFrmConfigDeviceAlarmParameterSet f(nullptr, Node);
    f.FormShow();
    ASSERT_TRUE(f.SelectColumn(E("7.3.1.15"), 1));
    const QString before = Row(oid);
    f.BtnModifyClick();
    Fill(f, {"12", "10", "8", "7", "0.5"}, "1111");
    f.BtnSaveClick();
    EXPECT_TRUE(f.Editing());
    EXPECT_EQ(LastBox(), "告警参数值修改失败");
    EXPECT_EQ(Row(oid), before);
    EXPECT_EQ(Scalar("select count(*) from SystemLogInfo where LogInfo like '%失败%'"), "1");
}

TEST_F(AlarmSetTest, ParameterWithoutStoredRowIsUnknownAndSavingInsertsIt)
{
    Start("oa", 2);
    const QString oid = E("11.2.0");
    // With the stored row removed, the parameter has no thresholds, so the form shows empty edits
    // and cleared boxes.
    Exec("delete from analogPropertyTb where StationID=? and analogParameterOID=?", {Node.Id, oid});
    TFrmConfigDeviceAlarmParameterSet f(nullptr, Node);
    f.FormShow();
    ASSERT_TRUE(f.SelectScalar(E("11.2")));
    for (TUEdit* e : {f.EdtHIHIValue, f.EdtHIValue, f.EdtLOValue, f.EdtLOLOValue, f.EdtDeadValue})
        EXPECT_TRUE(e->text().isEmpty());
    for (TUCheckBox* c : {f.ChkHIHIValue, f.ChkHIValue, f.ChkLOValue, f.ChkLOLOValue})
        EXPECT_FALSE(c->isChecked());

    f.BtnModifyClick();
    f.BtnSaveClick(); // every value is asked for
    EXPECT_EQ(LastBox(), "请输入数字");
    // A refused save inserts nothing and keeps edit state, which is why the next Fill and Save
    // need no second Modify.
    EXPECT_EQ(Row(oid), "<none>");

    Fill(f, {"20", "18.5", "10", "9", "0.2"}, "0110");
    f.BtnSaveClick();
    EXPECT_FALSE(f.Editing());
    EXPECT_EQ(Cell(5, oid), "185");
    // "0110" enables LO and HI: 4 + 2 = 6.
    EXPECT_EQ(Cell(2, oid, true), "06");
    EXPECT_EQ(Row(oid), "0110/200/185/100/90/2");
    // The row inserted from a scalar selection carries MODULEID -99.
    EXPECT_EQ(Scalar("select MODULEID from analogPropertyTb where StationID=? and "
                     "analogParameterOID=?",
                     {Node.Id, oid}),
              "-99");
}

// The form takes its class from the node it is given. The class decides which scalar parameters
// are listed and which full OID a selection gives.
TEST_F(AlarmSetTest, DeviceLevelListsFollowTheClass)
{
    Start("oa", 1);
    TFrmConfigDeviceAlarmParameterSet one(nullptr, Node);
    one.FormShow();
    EXPECT_TRUE(one.ScalarOids().contains(E("3.1.13")));
    EXPECT_FALSE(one.ScalarOids().contains(E("3.3.2.2.1.12")));
    ASSERT_TRUE(one.SelectScalar(E("3.1.13")));
    EXPECT_EQ(one.FullOid(), E("3.1.13.0"));

    // Only the local copy's Mode changes; the same device is opened again as class two.
    Node.Mode = 2;
    TFrmConfigDeviceAlarmParameterSet two(nullptr, Node);
    two.FormShow();
    EXPECT_FALSE(two.ScalarOids().contains(E("3.1.13")));
    ASSERT_TRUE(two.SelectScalar(E("3.3.2.2.1.12")));
    EXPECT_EQ(two.FullOid(), E("3.3.2.2.1.12.1"));
    // The stored thresholds of the temperature row (divisor 10).
    EXPECT_EQ(two.EdtHIHIValue->text(), "65");
    EXPECT_EQ(two.EdtLOLOValue->text(), "-10");
}

TEST_F(AlarmSetTest, TreeLeavesOutTheKindsExcludedColumns)
{
    Start("otx", 2);
    TFrmConfigDeviceAlarmParameterSet f(nullptr, Node);
    f.FormShow();
    QStringList all;
    for (int m = 0; m < f.ModuleLabels().size(); ++m)
        all << f.ColumnOids(m);
    EXPECT_TRUE(all.contains(E("7.3.1.15")));
    EXPECT_TRUE(all.contains(E("7.8.1.2")));
    for (const char* tail : {"7.5.1.3", "7.8.1.3", "7.5.1.2"})
        EXPECT_FALSE(all.contains(E(tail))) << tail;
}

TEST_F(AlarmSetTest, DiscreteLevelsAreSentPerAlarmValueAndStored)
{
    Start("dor", 2);
    const QString param = E("9.3.1.4.1");
    // The single stored discrete row of the parameter has its Level changed and is saved directly,
    // without a form.
    QList<settings::TDiscreteProperty> rows = settings::LoadDiscreteProperties(Node.Id, param);
    ASSERT_EQ(rows.size(), 1);
    rows[0].Level = 3;
    EXPECT_EQ(settings::SaveDiscreteProperties(Node, rows), settings::TSaveResult::Ok);
    // The device cell is addressed by column 3, the parameter and the row's alarm value, and the
    // same level lands in discreAlarmEnable.
    EXPECT_EQ(SnmpGet("dor",
                      devices::DiscretePropertyCell(3, param, QString::number(rows[0].AlarmValue))),
              "3");
    EXPECT_EQ(Scalar("select discreAlarmEnable from discretePropertyTb where id=?", {rows[0].Id}),
              "3");
}

TEST_F(AlarmSetTest, SavingOnTheModulePageSendsNothing)
{
    Start("otx", 2);
    TFrmConfigDeviceAlarmParameterSet f(nullptr, Node);
    f.FormShow();
    f.BtnModifyClick();
    f.BtnSaveClick(); // nothing chosen yet
    EXPECT_FALSE(f.Editing());
    f.BtnModifyClick();
    f.tvParameter->setCurrentItem(f.tvParameter->topLevelItem(0));
    // A top-level item shows page 2 of NbClient. Saving there leaves edit state without sending
    // anything or showing any box.
    EXPECT_EQ(f.NbClient->currentIndex(), 2);
    f.BtnSaveClick();
    EXPECT_FALSE(f.Editing());
    EXPECT_TRUE(Boxes().isEmpty());
}

} // namespace
