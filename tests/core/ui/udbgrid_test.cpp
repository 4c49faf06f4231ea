/*
 * Tests TUDBGrid's title-click sorting and its Enter key handling. NextSortText is checked by
 * itself first: it turns the current sort text and a clicked field into the next sort text. The
 * grid tests then feed a small unsorted model through SetDataSet and read back the first row, the
 * column titles with their ▲/▼ marks and the bold header font.
 */
#include "core/ui/udbgrid.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

QStandardItemModel* MakeDataSet(QObject* parent)
{
    auto* m = new QStandardItemModel(0, 2, parent);
    m->setHorizontalHeaderLabels({"name", "ip"});
    // The rows start in the order b, c, a, so any sort changes the first row.
    const char* rows[][2] = {{"b", "10.0.0.2"}, {"c", "10.0.0.3"}, {"a", "10.0.0.1"}};
    for (auto& r : rows)
        m->appendRow({new QStandardItem(r[0]), new QStandardItem(r[1])});
    return m;
}

QString FirstName(const TUDBGrid& g)
{
    // Reads the first row's name, showing which way the grid is currently sorted.
    return g.model()->index(0, 0).data().toString();
}

bool TitleBold(const TUDBGrid& g, int column)
{
    return g.model()->headerData(column, Qt::Horizontal, Qt::FontRole).value<QFont>().bold();
}

TEST(TUDBGrid, SortTextToggles)
{
    // With no current sort, or a different field, the click sorts ascending; a second click on the
    // same field adds DESC.
    EXPECT_EQ(NextSortText("", "ip").Text, "ip");
    EXPECT_EQ(NextSortText("ip", "ip").Text, "ip DESC");
    EXPECT_TRUE(NextSortText("ip", "ip").Descending);
    EXPECT_EQ(NextSortText("ip DESC", "ip").Text, "ip");
    EXPECT_EQ(NextSortText("ip DESC", "name").Text, "name");
    // A field whose name holds another's is still another field.
    EXPECT_EQ(NextSortText("devid DESC", "id").Text, "id");
}

TEST(TUDBGrid, TitleClicksSortUpDownUp)
{
    TUDBGrid grid;
    grid.SetDataSet(MakeDataSet(&grid));
    grid.SetColumns({"名称", "地址"});
    // -1 means no column is sorted yet.
    EXPECT_EQ(grid.SortedColumn(), -1);

    grid.TitleClick(0);
    EXPECT_EQ(grid.ColumnTitle(0), "▲名称");
    EXPECT_EQ(FirstName(grid), "a");
    EXPECT_TRUE(TitleBold(grid, 0));
    grid.TitleClick(0);
    EXPECT_EQ(grid.ColumnTitle(0), "▼名称");
    EXPECT_EQ(grid.SortText(), "name DESC");
    EXPECT_EQ(FirstName(grid), "c");
    grid.TitleClick(0);
    EXPECT_EQ(grid.ColumnTitle(0), "▲名称");
    EXPECT_EQ(FirstName(grid), "a");

    // Clicking another column moves the mark and the bold font to it and starts ascending.
    grid.TitleClick(1); // another column: its mark only, ascending, bold moves
    EXPECT_EQ(grid.ColumnTitle(0), "名称");
    EXPECT_EQ(grid.ColumnTitle(1), "▲地址");
    EXPECT_EQ(grid.SortedColumn(), 1);
    EXPECT_FALSE(TitleBold(grid, 0));
    EXPECT_TRUE(TitleBold(grid, 1));
    EXPECT_EQ(grid.model()->headerData(1, Qt::Horizontal).toString(), "▲地址");
}

TEST(TUDBGrid, NoSortWhenOffOrClosed)
{
    TUDBGrid grid;
    grid.SetColumns({"▲名称", "地址"});
    // With sorting off, a click leaves even the preset mark untouched.
    grid.setACanSort(false);
    grid.TitleClick(0);
    EXPECT_EQ(grid.ColumnTitle(0), "▲名称");

    grid.setACanSort(true);
    // With sorting on but no data set, the click only strips the marks.
    grid.TitleClick(0); // no data set: the marks go, nothing is sorted
    EXPECT_EQ(grid.ColumnTitle(0), "名称");
    EXPECT_EQ(grid.SortedColumn(), -1);
    EXPECT_EQ(grid.SortText(), "");
}

TEST(TUDBGrid, EnterFiresAndMovesToTheLink)
{
    QWidget form;
    auto* layout = new QVBoxLayout(&form);
    auto* grid = new TUDBGrid;
    auto* next = new QLineEdit;
    layout->addWidget(grid);
    layout->addWidget(next);
    grid->SetDataSet(MakeDataSet(grid));
    QSignalSpy entered(grid, &TUDBGrid::aOnEnterPress);
    form.show();
    form.activateWindow();
    // Key events reach the grid only once the window is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));

    grid->setFocus();
    // With no link set, Tab stays inside the grid.
    QTest::keyClick(grid, Qt::Key_Tab); // no link: the Tab moves to the next cell
    EXPECT_TRUE(grid->hasFocus());
    QTest::keyClick(grid, Qt::Key_Return);
    // Return emits aOnEnterPress whether or not a link is set.
    EXPECT_EQ(entered.count(), 1);
    EXPECT_TRUE(grid->hasFocus());

    grid->setALink(next);
    // Once a link is set, Return still emits the signal and then moves focus to the linked
    // control.
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_EQ(entered.count(), 2);
    EXPECT_TRUE(next->hasFocus());
}

} // namespace
