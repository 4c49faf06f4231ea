// The group view of downstream receivers: row placement and list heights,
// what a row shows of a receiver's inputs and supplies against its stored
// thresholds, the note buttons, and opening a group of simulated receivers
// with one silent member.
#include "core/devices/familytables.h"
#include "core/jobs/getthread.h"
#include "panels/common/moduletextfrm.h"
#include "panels/group/wreathnetfme.h"
#include "tests/panels/common/simplant.h"

#include <QElapsedTimer>
#include <QPlainTextEdit>

namespace {

using devices::EOid;

// Each test starts with sub-area 1 in place so the stations it adds have an area to belong to.
class GroupViewTest : public SimPlantTest
{
protected:
    void SetUp() override
    {
        SimPlantTest::SetUp();
        Exec("insert into nm_SubArea (SubAreaId, SubAreaName) values (1, 'room 1')");
    }
    // ASSERT inside a helper returns only from the helper; the statement text is printed to show
    // which insert failed.
    void Exec(const SqlStatement& s)
    {
        TQuery q;
        ASSERT_TRUE(ExcuteQuery(q, s, false)) << s.text.toStdString();
    }
    // A new ring row is inserted, its generated id links each member by station id, and the id
    // comes back as the group number.
    int AddGroup(const QList<TMainNode>& members)
    {
        TQuery q;
        qint64 id = 0;
        EXPECT_TRUE(InsertAndGetId(q, "insert into RingNetTb (Name) values ('ring')", id, false));
        for (const TMainNode& m : members)
            Exec(SqlStatement("insert into ringnetdevicetb (stationid, netid) values (?, ?)",
                              {m.Id, id}));
        return int(id);
    }
    // The discrete row marks alarmValue as the alarm state for the OID built from the tail, under
    // module 1.
    void AddDiscrete(const TMainNode& node, const QString& tail, int alarmValue)
    {
        Exec(SqlStatement("insert into discretePropertyTb (StationID, discreteParameterOID, "
                          "discreteAlarmValue, MODULEID) values (?, ?, ?, 1)",
                          {node.Id, EOid(tail), alarmValue}));
    }
};

TEST_F(GroupViewTest, RowsAreStackedUnderTheHeaders)
{
    TFmeWreathNet view;
    view.resize(720, 400);
    // The list height is 36 pixels per row plus 133, 3 * 36 + 133 = 241 here, with a 73-pixel
    // header.
    view.SetDeviceCount(3);
    EXPECT_EQ(view.List()->height(), 3 * 36 + 133);
    EXPECT_EQ(view.List()->pnlTop->height(), 73);
    EXPECT_EQ(view.List()->x(), 5);
    TMainNode node;
    for (const char* name : {"east", "west", "north"}) {
        node.Name = QString::fromLatin1(name);
        // Each added row is placed at 73 + 36 * its index and starts with empty value fields.
        view.AddDevice(node);
    }
    ASSERT_EQ(view.List()->RowCount(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(view.List()->Row(i)->y(), 73 + 36 * i);
        EXPECT_EQ(view.List()->Row(i)->width(), view.List()->width() - 2);
        EXPECT_EQ(view.List()->Row(i)->EdtInputPowerOne->text(), "");
    }
    EXPECT_EQ(view.List()->Row(2)->grpSubAreaName->title(), "north");
    // Changing the count resizes the list to 169 pixels and drops the rows already added.
    view.SetDeviceCount(1);
    EXPECT_EQ(view.List()->height(), 36 + 133);
    EXPECT_EQ(view.List()->RowCount(), 0);
    // The column captions carry their units on a second line.
    auto* power = view.List()->findChild<QLabel*>("lblPowerOne");
    ASSERT_NE(power, nullptr);
    EXPECT_EQ(power->text(), QStringLiteral("光功率\n(mW)"));
}

TEST_F(GroupViewTest, RowValuesAgainstTheReceiversThresholds)
{
    const TMainNode node = AddDevice(9, "JXN-5");
    AddThreshold(node, "9.3.1.2.1", 25, 20, 3, 1);   // input 1 power
    AddThreshold(node, "9.3.1.2.3", 25, 20, 3, 1);   // input 3 power
    AddThreshold(node, "9.8.1.2.1", 60, 55, 45, 40); // +5 V
    AddThreshold(node, "9.8.1.3.2", 900, 850, 300, 200);
    AddDiscrete(node, "9.3.1.4.3", 2);
    TFmeWreathNetDor list;
    list.resize(600, 200);
    list.SetDeviceCount(2);
    // Three inputs: the first in input 1, the last in input 2; the middle one
    // has no status and is not shown.
    TFmeWreathNetDorModel* row = list.AddDeviceValues(
        node, {"1,1,1310,1", "2,8,1550,x", "3,0,1490,2"}, {"ignored"}, {"51,450", "241,", "1,2"});
    EXPECT_EQ(row->EdtInputPowerOne->text(), "0.1");
    // A value equal to LOLO counts as outside the range and is red.
    EXPECT_EQ(Colour(row->EdtInputPowerOne), Red); // at LOLO: outside
    EXPECT_EQ(row->EdtInputWavelengthControlOne->text(), "1310");
    EXPECT_EQ(row->EdtInputStatusOne->text(), QStringLiteral("正常"));
    EXPECT_EQ(row->EdtInputPowerTwo->text(), "0");
    EXPECT_EQ(row->EdtInputWavelengthControlTwo->text(), "1490");
    EXPECT_EQ(row->EdtInputStatusTwo->text(), QStringLiteral("异常"));
    // Status 2 equals the alarm value stored for input 3, so the word is the abnormal one in
    // olive.
    EXPECT_EQ(Colour(row->EdtInputStatusTwo), Olive); // the alarm value of input 3
    EXPECT_EQ(Colour(row->EdtInputStatusOne), Black);
    // Supplies: the first in One (scaled by its rows), every later one in Two.
    EXPECT_EQ(row->EdtPowerVoltageOne->text(), "5.1");
    EXPECT_EQ(Colour(row->EdtPowerVoltageOne), Black);
    EXPECT_EQ(row->EdtPowerCurrentOne->text(), "450"); // no row for this current
    // Every supply line after the first writes the second pair, so "241," is overwritten by the
    // last line "1,2".
    EXPECT_EQ(row->EdtPowerVoltageTwo->text(), "1");
    EXPECT_EQ(row->EdtPowerCurrentTwo->text(), "2");
    // A supply line with an empty current fills only the voltage.
    TFmeWreathNetDorModel* second = list.AddDeviceValues(node, {}, {}, {"52,"});
    EXPECT_EQ(second->EdtPowerVoltageOne->text(), "5.2");
    EXPECT_EQ(second->EdtPowerCurrentOne->text(), "");
    // The second row lands one row height below the first, at 73 + 36.
    EXPECT_EQ(second->y(), 73 + 36);
    EXPECT_EQ(Prompter->Count(), 0);
}

TEST_F(GroupViewTest, NoteButtonsEditTheFrontNoteOfEachInput)
{
    const TMainNode node = AddDevice(9, "JXN-5");
    Exec(SqlStatement("insert into moduleinfo (StationID, mdINDEX, tablename, front) values "
                      "(?, 1, 'opRxInputTable', 'from head-end A'), (?, 2, 'opRxInputTable', "
                      "'from head-end B')",
                      {node.Id, node.Id}));
    TFmeWreathNetDor list;
    list.SetDeviceCount(1);
    TFmeWreathNetDorModel* row = list.AddDevice(node);
    QStringList titles, shown;
    // The hook stands in for running the dialog: it records the title and loaded note, appends "
    // (checked)" and accepts, so the edited text is written back.
    row->RunEditor = [&](TFrmModuleText& editor) {
        titles << editor.Title();
        editor.FormShow();
        shown << editor.mmoText->toPlainText();
        editor.mmoText->setPlainText(shown.last() + " (checked)");
        editor.done(QDialog::Accepted);
    };
    // The first input's button and the second input's edit field both open the editor for their
    // own module.
    row->BtnFromOne->click();
    row->EdtFromTwo->click();
    EXPECT_EQ(titles,
              (QStringList{QStringLiteral("1#模块前级信号"), QStringLiteral("2#模块前级信号")}));
    EXPECT_EQ(shown, (QStringList{"from head-end A", "from head-end B"}));
    EXPECT_EQ(
        QueryRows("select front from moduleinfo where StationID=? order by mdINDEX", {node.Id}),
        (QStringList{"from head-end A (checked)", "from head-end B (checked)"}));
}

TEST_F(GroupViewTest, OpeningAGroupReadsEachReceiverOnce)
{
    Sim = std::make_unique<SnmpSimulator>(std::vector<SnmpSimulator::Data>{
        {QStringLiteral("tests/data/devices/dor.snmprec"), {}},
        {QStringLiteral("tests/data/devices/dor-9924.snmprec"), {}}});
    ASSERT_TRUE(Sim->Ready()) << Sim->Error().toStdString();
    const TMainNode first = Register("dor");
    const TMainNode second = Register("dor-9924");
    // Port 9 on the loopback address gives no answer; the other model is not a JXN-5 and must be
    // left out.
    const TMainNode silent = AddDevice(9, "JXN-5", "127.0.0.1:9"); // nothing answers there
    const TMainNode otherModel = AddDevice(9, "DOR-8604");
    Exec("update Devicestation set model='JXN-5', name='east' where id=" +
         QString::number(first.Id));
    Exec("update Devicestation set model='JXN-5', name='west' where id=" +
         QString::number(second.Id));
    Exec("update Devicestation set name='silent' where id=" + QString::number(silent.Id));
    // Rows follow the member order, east, silent, west, with the other model left out.
    const int group = AddGroup({first, silent, second, otherModel});

    TGetThread poller;
    GetThread = &poller;
    // The poller is armed and published through GetThread so the group view can find and disarm
    // it.
    poller.Arm(Host(), "dor", "jxn", nullptr, {}, {});
    QWidget container;
    auto* old = new TbFrame(&container); // the previous panel goes
    QPointer<TbFrame> oldPanel(old);
    // The short read time-out applies only while the group is opened, so the silent member ends
    // the open quickly.
    qputenv("HALVEX_SNMP_TIMEOUT_MS", "500");
    TFmeWreathNet* view = OpenGroupView(group, &container, &poller);
    qunsetenv("HALVEX_SNMP_TIMEOUT_MS");
    GetThread = nullptr;
    EXPECT_FALSE(oldPanel);
    EXPECT_EQ(poller.Target().Host, "0.0.0.0");
    ASSERT_NE(view, nullptr);
    TFmeWreathNetDor* list = view->List();
    EXPECT_EQ(list->height(), 3 * 36 + 133);
    ASSERT_EQ(list->RowCount(), 3);
    EXPECT_EQ(list->Row(0)->grpSubAreaName->title(), "east");
    EXPECT_EQ(list->Row(0)->EdtInputPowerOne->text(), "1.2");
    EXPECT_EQ(list->Row(0)->EdtInputWavelengthControlTwo->text(), "1550");
    EXPECT_EQ(list->Row(0)->EdtPowerVoltageTwo->text(), "24.1");
    EXPECT_EQ(list->Row(1)->grpSubAreaName->title(), "silent");
    // The silent member still gets a row with its name, but its value fields stay empty.
    EXPECT_EQ(list->Row(1)->EdtInputPowerOne->text(), "");
    EXPECT_EQ(list->Row(2)->grpSubAreaName->title(), "west");
    EXPECT_EQ(list->Row(2)->EdtInputStatusOne->text(), QStringLiteral("正常"));
    EXPECT_EQ(Prompter->Count(), 0);

    // A silent member alone costs one time-out, not the retries of a read.
    const int alone = AddGroup({silent});
    qputenv("HALVEX_SNMP_TIMEOUT_MS", "500");
    QElapsedTimer timer;
    timer.start();
    view = OpenGroupView(alone, &container, nullptr);
    const qint64 took = timer.elapsed();
    qunsetenv("HALVEX_SNMP_TIMEOUT_MS");
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->List()->RowCount(), 1);
    // With a 500 ms time-out, staying under 1200 ms shows the silent member was tried once and not
    // retried.
    EXPECT_LT(took, 1200);

    // A group without receivers of that model shows nothing.
    EXPECT_EQ(OpenGroupView(AddGroup({otherModel}), &container, nullptr), nullptr);
    // A group whose members are all of another model opens no view and leaves no frame in the
    // container.
    EXPECT_TRUE(container.findChildren<TbFrame*>().isEmpty());
}

} // namespace
