// The device list and the device query on the fixture database: what they
// show, the deletion with its renumbering, and the query's conditions.
#include "console/devices/devicemanfrm.h"
#include "console/devices/devicemodifyfrm.h"
#include "console/devices/devicequeryfrm.h"
#include "console/devices/devicerows.h"
#include "core/ui/ucontrols.h"
#include "core/ui/uedit.h"
#include "devices_fixture.h"

namespace {

// Adds to DevicesTest a five-device plant and a column reader. Each test builds its own forms over
// the fixture database.
class DeviceListTest : public DevicesTest
{
protected:
    // Five devices of two kinds and both classes; the second carries an old
    // two-digit-year date.
    void AddFive()
    {
        // Fields not given here come from AddDevice's defaults. The tests read those defaults as
        // the kind 外调制光发, the room 东城机房 and class two.
        AddDevice({.IP = "192.168.1.10", .Name = "east-1"});
        // This is the one class-one device (Mode 1), and the only one whose model holds "KD". Its
        // two-digit-year date 24-03-06 must come out in the list as 2024-03-06 08:00:00.
        AddDevice({.IP = "192.168.1.11",
                   .Name = "east-2",
                   .Kind = 9,
                   .Devtype = 3,
                   .Mode = 1,
                   .Model = "KD2195",
                   .FixDate = "24-03-06 08:00:00"});
        // This is the one address outside 192.168, so the "ip contains" query leaves it out. It is
        // the third row, which the deletion test removes.
        AddDevice({.IP = "10.0.0.12", .Name = "west-3"});
        // Same kind as east-2 (Kind 9, Devtype 3), but with the default class. This separates the
        // kind filter from the class filter.
        AddDevice({.IP = "192.168.2.13", .Name = "west-4", .Kind = 9, .Devtype = 3});
        AddDevice({.IP = "192.168.2.14", .Name = "north-5"});
    }
    // Collects the text of one column from every top-level row, top to bottom, so whole columns
    // can be compared as lists.
    static QStringList Column(TUListview* list, int column)
    {
        QStringList texts;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            texts << list->topLevelItem(i)->text(column);
        return texts;
    }
};

TEST_F(DeviceListTest, ListShowsEveryLiveDeviceInOneDateFormat)
{
    AddFive();
    // The flagged device stays in the table but must be left out of the list. That leaves four
    // rows, numbered 1 to 4 with no gap.
    Exec("update Devicestation set del = 1 where name = 'north-5'");
    TFrmDeviceMan form;
    form.FormShow();
    EXPECT_EQ(Column(form.LvDeviceList, 0), (QStringList{"1", "2", "3", "4"}));
    EXPECT_EQ(Column(form.LvDeviceList, 2), (QStringList{"east-1", "east-2", "west-3", "west-4"}));
    EXPECT_EQ(Column(form.LvDeviceList, 4),
              (QStringList{"外调制光发", "下行光收", "外调制光发", "下行光收"}));
    EXPECT_EQ(Column(form.LvDeviceList, 5).value(0), "东城机房");
    // The first date is AddDevice's default. The second starts as a two-digit year and must be
    // shown in the same four-digit format.
    EXPECT_EQ(Column(form.LvDeviceList, 6).mid(0, 2),
              (QStringList{"2024-03-05 10:20:30", "2024-03-06 08:00:00"}));
    EXPECT_EQ(Column(form.LvDeviceList, 7), (QStringList{"二类", "一类", "二类", "二类"}));
}

TEST_F(DeviceListTest, EnglishLabelsAndClassTexts)
{
    AddFive();
    // Set before the form is built. LoadDeviceList alone then fills the kind and class columns
    // with the English texts.
    LanguageName = "english";
    TFrmDeviceMan form;
    form.LoadDeviceList();
    EXPECT_EQ(Column(form.LvDeviceList, 4).value(1), "Downstream optical receiver");
    EXPECT_EQ(Column(form.LvDeviceList, 7).mid(0, 2), (QStringList{"Cat Two", "Cat One"}));
}

TEST_F(DeviceListTest, AnEmptyPlantKeepsWhatTheListShowed)
{
    TFrmDeviceMan form;
    // "earlier" lands in column 1. With no devices in the plant, LoadDeviceList must leave this
    // line as it is rather than clearing it.
    form.LvDeviceList->AddLine("1", {"earlier"});
    form.LoadDeviceList();
    ASSERT_EQ(form.LvDeviceList->topLevelItemCount(), 1);
    EXPECT_EQ(form.LvDeviceList->topLevelItem(0)->text(1), "earlier");
}

TEST_F(DeviceListTest, DeletingTheThirdOfFiveRenumbersAndAsksTheMonitorsToReload)
{
    AddFive();
    TFrmDeviceMan form;
    form.LoadDeviceList();
    // With no row selected, the only effect is the warning box.
    form.BtnDeleteClick(); // nothing selected
    EXPECT_EQ(BoxTexts(), QStringList{"请选择要删除的设备！"});

    QTreeWidgetItem* third = form.LvDeviceList->topLevelItem(2);
    form.LvDeviceList->setCurrentItem(third);
    third->setSelected(true);
    // The confirmation is answered No. All five rows stay, and no device gets its del flag.
    Prompter->Answer(IDNO);
    form.BtnDeleteClick();
    EXPECT_EQ(form.LvDeviceList->topLevelItemCount(), 5);
    EXPECT_EQ(Count("select count(*) from Devicestation where del = 1"), 0);

    // Answered Yes, west-3 is flagged del = 1 rather than removed. The rows after it are
    // renumbered (west-4 goes from 4 to 3), both reload flags are set, and one log line is
    // written.
    Prompter->Answer(IDYES);
    form.BtnDeleteClick();
    EXPECT_EQ(Column(form.LvDeviceList, 0), (QStringList{"1", "2", "3", "4"}));
    EXPECT_EQ(Column(form.LvDeviceList, 2), (QStringList{"east-1", "east-2", "west-4", "north-5"}));
    EXPECT_EQ(QueryRows("select name from Devicestation where del = 1"), QStringList{"west-3"});
    EXPECT_TRUE(ExistDeviceReload);
    EXPECT_TRUE(SpecialDeviceReload);
    EXPECT_EQ(
        Count("select count(*) from SystemLogInfo where LogInfo like ?", {"%删除设备west-3成功%"}),
        1);
}

TEST_F(DeviceListTest, RightsGateTheEditingButtons)
{
    TFrmDeviceMan form;
    // A non-manager with every right cleared gets neither Add nor Delete. Setting right index 8
    // alone is then enough to enable Modify.
    CurrentOperator.IsManager = 0;
    OperatorRights.fill(false);
    form.FormShow();
    EXPECT_FALSE(form.BtnAdd->isEnabled());
    EXPECT_FALSE(form.BtnDelete->isEnabled());
    OperatorRights[8] = true;
    form.FormShow();
    EXPECT_TRUE(form.BtnModify->isEnabled());
}

TEST_F(DeviceListTest, AModifiedDeviceIsShownInItsLine)
{
    AddFive();
    // The IP is rewritten to its own value. The mac column gets 'otx', which the modify form later
    // passes on as the community.
    Exec("update Devicestation set ip = ?, mac = 'otx', model = 'OTX-1550' where name = "
         "'west-3'",
         {"10.0.0.12"});
    // Six module rows, as in the modify tests, where a different count makes the update fail.
    for (int i = 1; i <= 6; ++i)
        Exec("insert into moduleinfo (StationID, mdINDEX, tablename) select id, ?, 't' from "
             "Devicestation where name = 'west-3'",
             {i});
    LanguageName = "english";
    TFrmDeviceMan form;
    form.LoadDeviceList();
    // With nothing selected, only the one prompt comes up and no form opens.
    form.BtnModifyClick(); // nothing selected
    EXPECT_EQ(Prompter->Count(), 1);

    QTreeWidgetItem* third = form.LvDeviceList->topLevelItem(2);
    form.LvDeviceList->setCurrentItem(third);
    third->setSelected(true);
    // Queued before BtnModifyClick opens the modify form. It moves the device to the simulated
    // address, renames it, saves and closes.
    OnModal<TFrmDeviceModify>([](TFrmDeviceModify& modify) {
        modify.EdtDeviceIP->setText(SimIP());
        modify.EdtDeviceName->setText("west-3 moved");
        modify.BtnUpdateClick();
        modify.close();
    });
    form.BtnModifyClick();
    // The same item is updated in place: its number stays 3, the class text stays English, and the
    // node behind it carries the new IP.
    EXPECT_EQ(third->text(0), "3");
    EXPECT_EQ(third->text(1), SimIP());
    EXPECT_EQ(third->text(2), "west-3 moved");
    EXPECT_EQ(third->text(7), "Cat Two");
    EXPECT_EQ(DeviceOf(third)->IP, SimIP());
}

// One filter with the language it runs in, and the names expected in list order.
struct QueryCase
{
    const char* what;
    TDeviceFilter filter;
    const char* language;
    QStringList names;
};

TEST_F(DeviceListTest, QueryConditions)
{
    AddFive();
    const QueryCase cases[] = {
        {"ip contains", {.IP = " 192.168 "}, "", {"east-1", "east-2", "west-4", "north-5"}},
        {"name", {.Name = "west"}, "", {"west-3", "west-4"}},
        {"room", {.SubAreaName = "东城"}, "", {"east-1", "east-2", "west-3", "west-4", "north-5"}},
        {"model", {.Model = "KD"}, "", {"east-2"}},
        {"class one", {.Mode = 1}, "", {"east-2"}},
        {"class two", {.Mode = 2}, "", {"east-1", "west-3", "west-4", "north-5"}},
        {"chinese kind", {.KindLabel = "下行"}, "", {"east-2", "west-4"}},
        {"english kind", {.KindLabel = "Downstream"}, "english", {"east-2", "west-4"}},
        {"address and ip", {.IP = "10.0", .Address = "Hill"}, "", {"west-3"}},
    };
    for (const QueryCase& c : cases) {
        SCOPED_TRACE(c.what);
        // An empty language name is used for the cases with Chinese kind labels. The kind filter
        // is matched against the label text of the language in force.
        LanguageName = c.language;
        std::vector<TDeviceNode> rows;
        ASSERT_TRUE(QueryDevices(c.filter, rows));
        QStringList names;
        for (const TDeviceNode& r : rows)
            names << r.Name;
        EXPECT_EQ(names, c.names);
    }
}

TEST_F(DeviceListTest, QueryWindowFindsChoosesAndSaysWhenNothingMatches)
{
    AddFive();
    std::vector<TDeviceNode> chosen;
    TFrmDeviceQuery form(nullptr, chosen);
    // The class box starts with no choice, so the query is not narrowed by class.
    EXPECT_EQ(form.CboMode->currentIndex(), -1);
    form.EdtDeviceName->setText("nothing-like-it");
    form.BtnQueryClick();
    EXPECT_EQ(BoxTexts(), QStringList{"对不起，没有符合条件的设备"});

    form.EdtDeviceName->setText("east");
    form.BtnQueryClick();
    ASSERT_EQ(form.LvResult->topLevelItemCount(), 2);
    // Two results but none selected: a prompt comes up and nothing is chosen.
    form.BtnChoiceClick();
    EXPECT_EQ(BoxTexts().last(), "请选择机房信息！");
    EXPECT_FALSE(form.Chosen());

    // Selecting the second row copies east-2's node into the caller's vector. Its SortIndex is 9,
    // equal to the Kind it was added with.
    form.LvResult->topLevelItem(1)->setSelected(true);
    form.BtnChoiceClick();
    EXPECT_TRUE(form.Chosen());
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen[0].Name, "east-2");
    EXPECT_EQ(chosen[0].ModeText, "1");
    EXPECT_EQ(chosen[0].SortIndex, 9);
    EXPECT_EQ(chosen[0].SubAreaId, RoomId);
}

} // namespace
