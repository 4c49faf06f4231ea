// toidlist's value view: a scroll box filling the panel, a group box per
// group, a name/value grid for plain objects and a list view per table.
#include "core/generic/oidlist.h"

#include <QEvent>
#include <QFont>
#include <QGroupBox>
#include <QHeaderView>
#include <QScrollArea>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Row height of a plain-object grid. It also sets the group box height in ShowPlainEntry: 4 rows
// give 4*16+80 = 144 px.
constexpr int GridRowHeight = 16;
constexpr int GridColumnWidth = 256;
// Width of a newly added table column. ShowInPanel sizes every column to its contents at the end,
// so this width lasts only while the panel is being filled.
constexpr int TableColumnWidth = 240;

// Keeps the scroll box the size of its panel (the panel may have no layout).
class TFillParent : public QObject
{
public:
    // The filter is a child of the scroll box, so it is deleted with it when ClearPanel deletes
    // Box. The geometry is set at once so the box fills the panel before the first resize.
    TFillParent(QWidget* panel, QWidget* child) : QObject(child), Panel(panel), Child(child)
    {
        panel->installEventFilter(this);
        Child->setGeometry(panel->rect());
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == Panel && event->type() == QEvent::Resize)
            Child->setGeometry(Panel->rect());
        // Returns false so the panel still handles its own resize.
        return false;
    }

private:
    QWidget* Panel;
    QWidget* Child;
};

// Finds a group box by the name "gp" plus GroupIndex, or creates it on the first entry of that
// group. A new box takes its title from that entry's Group text, so later entries with the same
// index but a different Group text share this box and its title. It is added at the end of
// content's layout, which ShowInPanel has already stripped of its closing stretch. Its height
// stays 120 until a grid or list resizes it.
QGroupBox* GroupBoxOf(QWidget* content, const toidnod& entry)
{
    const QString name = ControlName(QStringLiteral("gp"), QString::number(entry.GroupIndex));
    if (auto* box = content->findChild<QGroupBox*>(name, Qt::FindDirectChildrenOnly))
        return box;
    auto* box = new QGroupBox(entry.Group, content);
    box->setObjectName(name);
    QFont bold = box->font();
    bold.setBold(true);
    box->setFont(bold);
    box->setFixedHeight(120);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(3, 3, 3, 3);
    static_cast<QVBoxLayout*>(content->layout())->addWidget(box);
    box->show();
    return box;
}

void ShowPlainEntry(QGroupBox* box, const toidnod& entry)
{
    const QString name = ControlName(QStringLiteral("tb"), QString::number(entry.GroupIndex));
    auto* grid = box->findChild<QTableWidget*>(name, Qt::FindDirectChildrenOnly);
    if (!grid) {
        // One row and two columns to start: name and value.
        grid = new QTableWidget(1, 2, box);
        grid->setObjectName(name);
        grid->horizontalHeader()->hide();
        grid->verticalHeader()->hide();
        grid->horizontalHeader()->setDefaultSectionSize(GridColumnWidth);
        grid->verticalHeader()->setDefaultSectionSize(GridRowHeight);
        grid->verticalHeader()->setMinimumSectionSize(GridRowHeight);
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        // A default QFont keeps the grid from taking the box's bold font.
        grid->setFont(QFont());
        box->layout()->addWidget(grid);
    }
    // Column is 1-based, and 0 or less falls to row 0. Example: Column 3 gives row 2, and the grid
    // grows to 4 rows.
    const int row = std::max(entry.Column - 1, 0);
    // Rows only grow. An entry with a lower column never shrinks the grid.
    if (grid->rowCount() < row + 2)
        grid->setRowCount(row + 2); // one empty row stays at the end
    // Existing items are reused, so a second ShowInPanel only changes their text.
    const auto set = [grid, row](int column, const QString& text) {
        QTableWidgetItem* item = grid->item(row, column);
        if (!item) {
            item = new QTableWidgetItem;
            if (column == 0) // the fixed column
                item->setBackground(grid->palette().button());
            grid->setItem(row, column, item);
        }
        item->setText(text);
    };
    set(0, entry.Name);
    set(1, ValueText(entry));
    box->setFixedHeight(grid->rowCount() * GridRowHeight + 80);
}

// One list view per group box, named "lst" plus GroupIndex and created with no columns.
// ShowTableColumn and ShowTableRow add the columns. A group holding both plain and table entries
// gets a grid and a list in the same box.
QTreeWidget* TableViewOf(QGroupBox* box, const toidnod& entry)
{
    const QString name = ControlName(QStringLiteral("lst"), QString::number(entry.GroupIndex));
    auto* view = box->findChild<QTreeWidget*>(name, Qt::FindDirectChildrenOnly);
    if (!view) {
        view = new QTreeWidget(box);
        view->setObjectName(name);
        view->setRootIsDecorated(false);
        view->setColumnCount(0);
        view->setFont(QFont());
        box->layout()->addWidget(view);
    }
    return view;
}

void ShowTableColumn(QGroupBox* box, const toidnod& entry)
{
    QTreeWidget* view = TableViewOf(box, entry);
    const int column = std::max(entry.Column, 1);
    const int before = view->columnCount();
    if (before < column) {
        view->setColumnCount(column);
        // Only the columns just added get the default width. Existing widths are kept.
        for (int c = before; c < column; ++c)
            view->setColumnWidth(c, TableColumnWidth);
    }
    QTreeWidgetItem* header = view->headerItem();
    header->setText(column - 1, entry.Name);
}

// Index is the 1-based row. Items are added until the count reaches it, so rows arriving out of
// order land in place and leave empty rows between. Example: Index 5 on an empty view adds 5 rows
// and writes item 4.
void ShowTableRow(QGroupBox* box, const toidnod& entry)
{
    QTreeWidget* view = TableViewOf(box, entry);
    const int column = std::max(entry.Column, 1);
    if (view->columnCount() < column)
        view->setColumnCount(column);
    bool added = false;
    while (view->topLevelItemCount() < entry.Index) {
        new QTreeWidgetItem(view);
        added = true;
    }
    view->topLevelItem(entry.Index - 1)->setText(column - 1, ValueText(entry));
    // The height changes only when rows were added: 5 rows give 5*20+50 = 150 px.
    if (added)
        box->setFixedHeight(view->topLevelItemCount() * 20 + 50);
}

} // namespace

// The first call builds the scroll box. Later calls reuse it and find each widget by name,
// updating text in place. A table row seen before its column entry still widens the view, but its
// header stays blank until the column entry comes.
void toidlist::ShowInPanel(QWidget* panel)
{
    if (!panel)
        return;
    if (!Box) {
        auto* box = new QScrollArea(panel);
        box->setObjectName(QStringLiteral("oidScrollBox"));
        box->setWidgetResizable(true);
        box->setFrameShape(QFrame::NoFrame);
        auto* content = new QWidget(box);
        auto* layout = new QVBoxLayout(content);
        layout->setContentsMargins(3, 3, 3, 3);
        layout->setSpacing(3);
        layout->addStretch();
        box->setWidget(content);
        new TFillParent(panel, box);
        Box = box;
    }
    // Filled while hidden and shown again at the end.
    Box->hide(); // filled out of sight
    QWidget* content = Box->widget();
    auto* layout = static_cast<QVBoxLayout*>(content->layout());
    // New group boxes go below the others, above the closing stretch.
    if (QLayoutItem* stretch = layout->takeAt(layout->count() - 1))
        delete stretch;
    for (const auto& entry : Items) {
        // Table entries with a negative Index are left out of the view.
        if (entry->IsTable() && entry->Index < 0)
            continue;
        QGroupBox* box = GroupBoxOf(content, *entry);
        if (!entry->IsTable())
            ShowPlainEntry(box, *entry);
        else if (entry->Index == 0)
            ShowTableColumn(box, *entry);
        else
            ShowTableRow(box, *entry);
    }
    // The stretch is put back last so the group boxes stay packed at the top.
    layout->addStretch();
    // A table's columns as wide as their titles and values, not a fixed
    // 240 px each: three of those already run past the device area.
    for (QTreeWidget* view : content->findChildren<QTreeWidget*>())
        for (int c = 0; c < view->columnCount(); ++c)
            view->resizeColumnToContents(c);
    Box->show();
}

// Deleting Box also deletes its content, every group box and the resize filter. With Box null, the
// next ShowInPanel builds everything anew.
void toidlist::ClearPanel()
{
    delete Box.data();
    Box = nullptr;
}
