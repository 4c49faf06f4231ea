// The value view the main window draws of a generic device.
#include "core/generic/oidlist.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QScrollArea>
#include <QTableWidget>
#include <QTreeWidget>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Checks how toidlist::ShowInPanel lays out a list inside a plain QWidget. It makes a scroll box
// that fills the panel and one bold QGroupBox per group, named gp plus GroupIndex. Direct values
// go into a two-column table tb<n>, and table columns go into a tree lst<n>. The fixture builds
// nine nodes in three groups through Add. The second test shows three things: a repeated call
// keeps the same widgets and only rewrites their texts, the scroll box follows panel resizes, and
// ClearPanel removes everything so that the next call rebuilds it.
void Add(toidlist& list, const QString& group, int groupIndex, int column, const QString& name,
         const QString& kind = KindDirect, int index = 0, const QString& value = QString(),
         const QString& unit = "#")
{
    auto n = std::make_unique<toidnod>();
    n->Group = group;
    n->GroupIndex = groupIndex;
    n->Column = column;
    n->Name = name;
    n->Kind = kind;
    n->Index = index;
    // Position is the list's count before adding, so nodes keep their insertion order.
    n->Position = list.Count();
    n->DspValue = value;
    n->Unit = unit;
    list.Add(std::move(n));
}

class OidPanel : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The panel is sized and shown first, so the checks of visibility and scroll-box geometry
        // have a real rectangle to compare against.
        Panel.resize(600, 400);
        Panel.show();
        Add(List, "status", 1, 1, "Temperature", KindDirect, 0, "25", "C");
        Add(List, "status", 1, 2, "Name", KindDirect, 0, "node-7");
        Add(List, "power", 2, 1, "Voltage", KindDirect, 0, "12", "V");
        // Each table column gets an Index 0 node that supplies the tree header, then rows with
        // Index 1 and 2; only the rows become tree items.
        Add(List, "ports", 3, 1, "Port name", KindTable);
        Add(List, "ports", 3, 1, "Port name", KindTable, 1, "a");
        Add(List, "ports", 3, 1, "Port name", KindTable, 2, "b");
        Add(List, "ports", 3, 2, "Port level", KindTable);
        Add(List, "ports", 3, 2, "Port level", KindTable, 1, "45", "dB");
        Add(List, "ports", 3, 2, "Port level", KindTable, 2, "46", "dB");
    }
    template <class T> T* Find(const char* name) const { return Panel.findChild<T*>(name); }
    QWidget Panel;
    toidlist List;
};

TEST_F(OidPanel, GroupsGridsAndTables)
{
    List.ShowInPanel(&Panel);
    ASSERT_NE(List.ScrollBox(), nullptr);
    EXPECT_TRUE(List.ScrollBox()->isVisibleTo(&Panel));
    EXPECT_EQ(List.ScrollBox()->geometry(), Panel.rect());

    auto* gp1 = Find<QGroupBox>("gp1");
    auto* gp2 = Find<QGroupBox>("gp2");
    auto* gp3 = Find<QGroupBox>("gp3");
    ASSERT_TRUE(gp1 && gp2 && gp3);
    EXPECT_EQ(gp1->title(), "status");
    EXPECT_TRUE(gp1->font().bold());

    auto* tb1 = gp1->findChild<QTableWidget*>("tb1");
    ASSERT_NE(tb1, nullptr);
    EXPECT_EQ(tb1->rowCount(), 3); // one row per object and an empty one
    EXPECT_EQ(tb1->item(0, 0)->text(), "Temperature");
    EXPECT_EQ(tb1->item(0, 1)->text(), "25 C");
    // Name uses Add's default unit "#", which shows as nothing after the space.
    EXPECT_EQ(tb1->item(1, 1)->text(), "node-7 ");
    // The group height follows the row count: three rows at 16 plus 80 gives 128.
    EXPECT_EQ(gp1->height(), 3 * 16 + 80);
    ASSERT_NE(gp2->findChild<QTableWidget*>("tb2"), nullptr);
    EXPECT_EQ(gp2->findChild<QTableWidget*>("tb2")->rowCount(), 2);

    auto* lst3 = gp3->findChild<QTreeWidget*>("lst3");
    ASSERT_NE(lst3, nullptr);
    // A group made only of table columns gets a tree and no table.
    EXPECT_EQ(gp3->findChild<QTableWidget*>(), nullptr);
    ASSERT_EQ(lst3->columnCount(), 2);
    EXPECT_EQ(lst3->headerItem()->text(0), "Port name");
    EXPECT_EQ(lst3->headerItem()->text(1), "Port level");
    ASSERT_EQ(lst3->topLevelItemCount(), 2);
    EXPECT_EQ(lst3->topLevelItem(0)->text(0), "a ");
    EXPECT_EQ(lst3->topLevelItem(1)->text(1), "46 dB");
    // Two tree rows at 20 plus 50 gives 90.
    EXPECT_EQ(gp3->height(), 2 * 20 + 50);

    // Groups stack in order.
    QCoreApplication::processEvents();
    EXPECT_LT(gp1->y(), gp2->y());
    EXPECT_LT(gp2->y(), gp3->y());
}

TEST_F(OidPanel, SecondCallUpdatesInPlaceAndClearPanelFreesIt)
{
    List.ShowInPanel(&Panel);
    QTableWidget* tb1 = Find<QTableWidget>("tb1");
    QTreeWidget* lst3 = Find<QTreeWidget>("lst3");

    // Item 0 is Temperature and item 8 is the second Port level row, so one table cell and one
    // tree cell must change.
    List.Item(0)->DspValue = "26";
    List.Item(8)->DspValue = "47";
    List.ShowInPanel(&Panel);
    // Identical pointers and an unchanged group count show that the widgets were updated in place
    // rather than rebuilt or duplicated.
    EXPECT_EQ(Find<QTableWidget>("tb1"), tb1);
    EXPECT_EQ(Find<QTreeWidget>("lst3"), lst3);
    EXPECT_EQ(Panel.findChildren<QGroupBox*>().size(), 3);
    EXPECT_EQ(tb1->rowCount(), 3);
    EXPECT_EQ(tb1->item(0, 1)->text(), "26 C");
    EXPECT_EQ(lst3->topLevelItemCount(), 2);
    EXPECT_EQ(lst3->topLevelItem(1)->text(1), "47 dB");

    // The resize reaches the panel through the event loop; after that the scroll box must match
    // the new rectangle.
    Panel.resize(800, 500);
    QCoreApplication::processEvents();
    EXPECT_EQ(List.ScrollBox()->geometry(), Panel.rect());

    // ClearPanel drops the scroll box, so ScrollBox returns null and the group boxes are gone from
    // the panel.
    List.ClearPanel();
    EXPECT_EQ(List.ScrollBox(), nullptr);
    EXPECT_TRUE(Panel.findChildren<QGroupBox*>().isEmpty());
    // A later call builds all three groups again.
    List.ShowInPanel(&Panel);
    EXPECT_EQ(Panel.findChildren<QGroupBox*>().size(), 3);
}

} // namespace
