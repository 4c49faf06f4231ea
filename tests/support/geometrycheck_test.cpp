// The window check names each kind of fault by window and control, and finds
// nothing in a window laid out properly.
#include "tests/support/geometrycheck.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Creates a T owned by parent, so it is deleted along with the window. It names the control so the
// fault line's control path shows that name, and places it at geometry in the parent's
// coordinates.
template <typename T> T* Named(QWidget* parent, const char* name, const QRect& geometry)
{
    auto* w = new T(parent);
    w->setObjectName(QString::fromLatin1(name));
    w->setGeometry(geometry);
    return w;
}

// Builds the controls into a fresh 400x300 window named FrmFixture and returns its fault lines,
// tagged "fixture-en". The window lives on the stack, so it and every child built into it are gone
// when Check returns, and each call starts from a clean window.
QStringList Check(const std::function<void(QWidget*)>& build)
{
    QWidget window;
    window.setObjectName(QStringLiteral("FrmFixture"));
    window.resize(400, 300);
    build(&window);
    // The window is shown before the check, which reads controls at the size they are shown at.
    // The last test relies on hidden controls being passed over.
    window.show();
    return CheckGeometry(window, QStringLiteral("fixture-en"));
}

TEST(GeometryCheck, SetUpFontsAreThere)
{
    // An empty result means Qt finds the station's fonts at 96 dpi. Any other result is the
    // message EXPECT_EQ prints. The text widths in the other tests are measured in whatever fonts
    // Qt finds.
    EXPECT_EQ(CheckSetUpFonts(), QString());
}

TEST(GeometryCheck, AWindowLaidOutProperlyHasNoFault)
{
    const QStringList faults = Check([](QWidget* w) {
        auto* group = Named<QGroupBox>(w, "grpValues", QRect(8, 8, 380, 200));
        group->setTitle(QStringLiteral("Values"));
        // The group's contents rect starts below its title, and +4 keeps the children off the
        // title. The "column headings on a group's title" case shows that a child at y 4 is
        // reported as lying outside its group.
        const int top = group->contentsRect().top() + 4;
        auto* label = Named<QLabel>(group, "LblName", QRect(8, top, 10, 10));
        label->setText(QStringLiteral("Name"));
        // adjustSize grows the 10x10 label until it fits "Name", so the label shows its whole
        // text.
        label->adjustSize();
        auto* edit = Named<QLineEdit>(group, "EdtName", QRect(120, top, 100, 22));
        edit->setReadOnly(true);
        edit->setText(QStringLiteral("Morvane"));
        auto* check = Named<QCheckBox>(group, "ChkOn", QRect(8, top + 40, 200, 22));
        check->setText(QStringLiteral("Switched on"));
        // The button's parent is the window, not the group. It spans x 300..380 and y 250..276,
        // which is inside the 400x300 window and below the group, whose bottom is at y 208.
        auto* button = Named<QPushButton>(w, "BtnOK", QRect(300, 250, 80, 26));
        button->setText(QStringLiteral("OK"));
        auto* list = Named<QTreeWidget>(group, "LvList", QRect(8, top + 70, 360, 100));
        list->setHeaderLabels({QStringLiteral("No."), QStringLiteral("Name")});
        // A first column 80 wide shows "No." in full. The last section is left to stretch, so
        // "Name" gets the rest of the list's width.
        list->header()->resizeSection(0, 80);
    });
    EXPECT_EQ(faults, QStringList());
}

// One window built to hold exactly one fault. Expected is only the start of the fault line, up to
// words such as "needs", so the widths the check measures do not enter the match.
struct FaultCase
{
    const char* What;
    std::function<void(QWidget*)> Build;
    const char* Expected; // a part of the one fault line
};

TEST(GeometryCheck, EachFaultIsNamedByWindowAndControl)
{
    const FaultCase cases[] = {
        {"cut label",
         [](QWidget* w) {
             // A label 40 wide cannot show "Trap community".
             Named<QLabel>(w, "LblTrap", QRect(8, 8, 40, 20))
                 ->setText(QStringLiteral("Trap community"));
         },
         "fixture-en: LblTrap: text \"Trap community\" needs"},
        {"cut button",
         [](QWidget* w) {
             Named<QPushButton>(w, "BtnReplace", QRect(8, 8, 40, 20))
                 ->setText(QStringLiteral("Replace"));
         },
         "fixture-en: BtnReplace: text \"Replace\""},
        {"cut check box",
         [](QWidget* w) {
             Named<QCheckBox>(w, "ChkAll", QRect(8, 8, 50, 20))
                 ->setText(QStringLiteral("Every device"));
         },
         "fixture-en: ChkAll: text \"Every device\""},
        {"cut radio button",
         [](QWidget* w) {
             Named<QRadioButton>(w, "RbOne", QRect(8, 8, 50, 20))
                 ->setText(QStringLiteral("One device only"));
         },
         "fixture-en: RbOne: text \"One device only\""},
        {"overlapping siblings",
         [](QWidget* w) {
             Named<QLineEdit>(w, "EdtA", QRect(8, 8, 100, 22));
             // EdtA spans x 8..108 and EdtB starts at 100, so they share 8 pixels. The pair gives
             // a single fault line, named from EdtA.
             Named<QLineEdit>(w, "EdtB", QRect(100, 8, 100, 22));
         },
         "fixture-en: EdtA: overlaps EdtB"},
        {"control outside its parent",
         [](QWidget* w) {
             auto* panel = Named<QWidget>(w, "pnlBottom", QRect(0, 200, 200, 50));
             // EdtFar spans x 150..250 inside a panel 200 wide. The path names the panel first:
             // pnlBottom/EdtFar.
             Named<QLineEdit>(panel, "EdtFar", QRect(150, 10, 100, 22));
         },
         "fixture-en: pnlBottom/EdtFar: lies outside its parent pnlBottom"},
        {"column headings on a group's title",
         [](QWidget* w) {
             auto* group = Named<QGroupBox>(w, "grpPorts", QRect(8, 8, 300, 100));
             group->setTitle(QStringLiteral("RF ports"));
             // The label at y 4 lies within the group's rectangle but sits on its title. The check
             // counts that as outside the parent, so "inside" means inside the area below the
             // title.
             Named<QLabel>(group, "LblIndex", QRect(10, 4, 40, 20))->setText(QStringLiteral("No"));
         },
         "fixture-en: grpPorts/LblIndex: lies outside its parent grpPorts"},
        {"read-only edit showing its start only",
         [](QWidget* w) {
             auto* edit = Named<QLineEdit>(w, "EdtVendor", QRect(8, 8, 80, 22));
             edit->setReadOnly(true);
             edit->setText(QStringLiteral("Morvane Photonics Co. Ltd"));
             // The cursor at 0 leaves the start of the text showing, yet this edit, 80 wide, is
             // still reported with a read-only fault.
             edit->setCursorPosition(0);
         },
         "fixture-en: EdtVendor: read-only text \"Morvane Photonics Co. Ltd\" needs"},
        {"cut column header",
         [](QWidget* w) {
             auto* list = Named<QTreeWidget>(w, "dbgPhone", QRect(8, 8, 300, 100));
             list->setHeaderLabels({QStringLiteral("Mobile number length"), QStringLiteral("x")});
             // Column 0 is narrowed to 40, too narrow for its title. The header view has no object
             // name, so its class name appears in the path.
             list->header()->resizeSection(0, 40);
         },
         "fixture-en: dbgPhone/QHeaderView: column 0 \"Mobile number length\""},
        {"column running past the list's edge",
         [](QWidget* w) {
             auto* list = Named<QTreeWidget>(w, "LvAlarm", QRect(8, 8, 300, 100));
             list->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Alarm time")});
             // With stretch off, the last column keeps the width set below instead of filling the
             // rest of the list.
             list->header()->setStretchLastSection(false);
             list->header()->resizeSection(0, 200);
             // 200 + 150 = 350, past the list's width of 300. That end, 350, is the number the
             // fault line reports.
             list->header()->resizeSection(1, 150);
         },
         "fixture-en: LvAlarm/QHeaderView: column 1 \"Alarm time\" ends at 350, past the "
         "list's right edge"},
        {"elided list cell",
         [](QWidget* w) {
             auto* list = Named<QTreeWidget>(w, "LvQuery", QRect(8, 8, 300, 100));
             list->setHeaderLabels({QStringLiteral("Type"), QStringLiteral("IP")});
             // In a column 110 wide the cell is elided. The fault line quotes both the full text
             // and what is shown, which begins "Downst".
             list->header()->resizeSection(0, 110);
             new QTreeWidgetItem(
                 list, {QStringLiteral("Downstream optical receiver"), QStringLiteral("10.0.0.1")});
         },
         "fixture-en: LvQuery: column 0 1 cell(s) cut: row 0 \"Downstream optical receiver\" "
         "shows \"Downst"},
        {"cell of a word-wrapping table cut by its row",
         [](QWidget* w) {
             // A table wraps words by default: the text is laid out within
             // the cell's width and loses its second line to the row.
             auto* table = Named<QTableWidget>(w, "DbgAlarm", QRect(8, 8, 300, 100));
             table->setColumnCount(1);
             table->setRowCount(1);
             table->setColumnWidth(0, 100);
             table->verticalHeader()->setDefaultSectionSize(20);
             table->setItem(0, 0, new QTableWidgetItem(QStringLiteral("Discrete major alarm")));
         },
         "fixture-en: DbgAlarm: column 0 1 cell(s) cut: row 0 \"Discrete major alarm\""},
        {"editable edit too narrow for its value",
         [](QWidget* w) {
             // An editable edit must show its whole value, and 15 characters do not fit in 50
             // pixels.
             Named<QLineEdit>(w, "EdtIp", QRect(8, 8, 50, 22))
                 ->setText(QStringLiteral("192.168.100.200"));
         },
         "fixture-en: EdtIp: text \"192.168.100.200\" needs"},
        {"combo box too narrow for its value",
         [](QWidget* w) {
             // The first item added becomes the current value, so the combo box must show all of
             // it in 80 pixels.
             Named<QComboBox>(w, "CboType", QRect(8, 8, 80, 22))
                 ->addItem(QStringLiteral("Downstream optical receiver"));
         },
         "fixture-en: CboType: value \"Downstream optical receiver\" needs"},
        {"tab behind the bar's end",
         [](QWidget* w) {
             auto* tabs = Named<QTabWidget>(w, "TabNotes", QRect(8, 8, 160, 100));
             tabs->addTab(new QWidget, QStringLiteral("A"));
             // Tab 0, "A", fits in the 160-wide bar. Tab 1 starts after it and does not fit, so
             // only tab 1 is named.
             tabs->addTab(new QWidget, QStringLiteral("Alarm thresholds and notes"));
         },
         "fixture-en: TabNotes: tab 1 \"Alarm thresholds and notes\""},
        {"frame cut by the edge of a scroll area",
         [](QWidget* w) {
             auto* area = Named<QScrollArea>(w, "scrPanel", QRect(8, 8, 200, 150));
             auto* page = new QWidget;
             page->setObjectName(QStringLiteral("pgPanel"));
             page->resize(400, 100);
             // The group spans x 150..350 of the page, while the area is only 200 wide. The frame
             // therefore runs past the area's right edge, and the path runs through the page's
             // name.
             Named<QGroupBox>(page, "grpSet", QRect(150, 0, 200, 80))
                 ->setTitle(QStringLiteral("Set"));
             area->setWidget(page);
         },
         "fixture-en: scrPanel/pgPanel/grpSet: frame cut by the edge of the scroll area "
         "scrPanel"},
        {"window narrower than its title",
         [](QWidget* w) {
             // A title this long needs a window wider than the fixture's 400.
             w->setWindowTitle(
                 QStringLiteral("Alarm history of every device of the plant by time"));
         },
         "fixture-en: FrmFixture: title \"Alarm history of every device of the plant by time\" "
         "needs a window"},
    };
    // Each case builds a fresh window. On a mismatch the case's name is printed, together with
    // every fault line found.
    for (const FaultCase& c : cases) {
        const QStringList faults = Check(c.Build);
        // Exactly one fault line is required. ASSERT ends the whole test at the first case that
        // breaks this, so later cases are not run.
        ASSERT_EQ(faults.size(), 1) << c.What << ": " << faults.join('\n').toStdString();
        EXPECT_TRUE(faults[0].contains(QString::fromUtf8(c.Expected)))
            << c.What << ": " << faults[0].toStdString();
    }
}

TEST(GeometryCheck, HiddenControlsAndFittingValuesAreNoFault)
{
    const QStringList faults = Check([](QWidget* w) {
        // Cells, values and tabs that fit; a scroll area's page may run past
        // its bottom.
        auto* list = Named<QTreeWidget>(w, "LvFits", QRect(8, 80, 300, 60));
        list->setHeaderLabels({QStringLiteral("Type"), QStringLiteral("IP")});
        // Ten rows overflow a list 60 high. Rows below the visible part are not counted as cut
        // cells.
        for (int i = 0; i < 10; ++i)
            new QTreeWidgetItem(list, {QStringLiteral("Receiver"), QStringLiteral("10.0.0.1")});
        Named<QComboBox>(w, "CboFits", QRect(8, 150, 120, 22))->addItem(QStringLiteral("Node"));
        auto* tabs = Named<QTabWidget>(w, "TabFits", QRect(8, 180, 200, 60));
        tabs->addTab(new QWidget, QStringLiteral("Values"));
        auto* area = Named<QScrollArea>(w, "scrTall", QRect(220, 150, 150, 100));
        auto* page = new QWidget;
        // The page is 300 high in an area 100 high. Running past the bottom is allowed; only the
        // right edge counts.
        page->resize(120, 300);
        Named<QGroupBox>(page, "grpTall", QRect(0, 0, 120, 300));
        area->setWidget(page);
        auto* a = Named<QLineEdit>(w, "EdtA", QRect(8, 8, 100, 22));
        // EdtHidden spans x 50..150 and so covers part of EdtA, but hidden controls are not
        // checked for overlap.
        Named<QLineEdit>(w, "EdtHidden", QRect(50, 8, 100, 22))->hide();
        a->setReadOnly(true);
        a->setText(QStringLiteral("12.1")); // fits, wherever the cursor is
        // A 10x10 label would be too small to show a text, but hidden controls are not checked for
        // size either.
        Named<QLabel>(w, "LblCut", QRect(8, 40, 10, 10))->hide();
    });
    EXPECT_EQ(faults, QStringList());
}

} // namespace
