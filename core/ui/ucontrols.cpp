/*
 * Implements the in-house list controls and the fixed-font label. The combo box and the check-list
 * box hang an object on each item under ItemObjectRole, and the report-style list view keeps it in
 * column 0. Each FreeItemObjects walks the items by index and clears the slot of every item that
 * carries an object.
 */
#include "core/ui/ucontrols.h"

#include <QHeaderView>

// ---- TUComboBox ----

int TUComboBox::AddValueItem(const QString& text, const QString& value)
{
    return AddObjectItem(text, std::make_unique<TObjString>(value));
}

QString TUComboBox::GetItemValue(const QComboBox* combo, int index)
{
    // Static so it serves any QComboBox; an index outside 0..count-1, such as the -1 of an empty
    // selection, gives an empty string.
    if (!combo || index < 0 || index >= combo->count())
        return {};
    const auto* obj = ItemObjectAs<TObjString>(combo->itemData(index));
    return obj ? obj->Text : QString();
}

QString TUComboBox::GetSelectedValue() const
{
    return GetItemValue(this, currentIndex());
}

void TUComboBox::FreeItemObjects()
{
    for (int i = 0; i < count(); ++i)
        if (HasItemObject(itemData(i)))
            setItemData(i, QVariant());
}

// ---- TUCheckListBox ----

QListWidgetItem* TUCheckListBox::AddCheckItem(const QString& text, bool checked)
{
    auto* item = new QListWidgetItem(text, this);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    return item;
}

bool TUCheckListBox::Checked(int row) const
{
    // item returns nullptr for a row out of range, so such a row reads as unchecked and SetChecked
    // ignores it.
    auto* it = item(row);
    return it && it->checkState() == Qt::Checked;
}

void TUCheckListBox::SetChecked(int row, bool checked)
{
    if (auto* it = item(row))
        it->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

void TUCheckListBox::FreeItemObjects()
{
    for (int i = 0; i < count(); ++i)
        if (HasItemObject(item(i)->data(ItemObjectRole)))
            item(i)->setData(ItemObjectRole, QVariant());
}

// ---- TUListview ----

TUListview::TUListview(QWidget* parent) : QTreeWidget(parent)
{
    // Report style: no root decoration and whole rows selected, so the QTreeWidget acts as a flat
    // list.
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    header()->setStretchLastSection(true);
}

void TUListview::SetColumns(const QStringList& titles)
{
    setColumnCount(int(titles.size()));
    setHeaderLabels(titles);
}

QString TUListview::ColumnCaption(int column) const
{
    return headerItem()->text(column);
}

void TUListview::SetColumnCaption(int column, const QString& text)
{
    // Out-of-range columns are ignored, so setting a caption never adds a column.
    if (column >= 0 && column < columnCount())
        headerItem()->setText(column, text);
}

QTreeWidgetItem* TUListview::AddLine(const QString& caption, const QStringList& subItems)
{
    // Example: AddLine("Pump", {"3", "On"}) fills columns 0 to 2 with Pump, 3 and On.
    QStringList texts{caption};
    texts += subItems;
    auto* item = new QTreeWidgetItem(texts);
    addTopLevelItem(item);
    return item;
}

void TUListview::AddLines(const QList<QStringList>& lines)
{
    QList<QTreeWidgetItem*> items;
    items.reserve(lines.size());
    for (const QStringList& texts : lines)
        items.append(new QTreeWidgetItem(texts));
    // A single addTopLevelItems call inserts the whole batch.
    addTopLevelItems(items);
}

namespace {
void FreeTreeItemObjects(QTreeWidgetItem* item)
{
    if (HasItemObject(item->data(0, ItemObjectRole)))
        item->setData(0, ItemObjectRole, QVariant());
    // Descends into child items too; only column 0 is looked at.
    for (int i = 0; i < item->childCount(); ++i)
        FreeTreeItemObjects(item->child(i));
}
} // namespace

void TUListview::FreeItemObjects()
{
    for (int i = 0; i < topLevelItemCount(); ++i)
        FreeTreeItemObjects(topLevelItem(i));
}

// ---- TULabel ----

namespace {
void FixLabelFont(QLabel* label)
{
    // This family at 9 points replaces whatever font the label inherited from its parent.
    QFont f(QStringLiteral("宋体"));
    f.setPointSize(9);
    label->setFont(f);
}
} // namespace

TULabel::TULabel(QWidget* parent) : QLabel(parent)
{
    FixLabelFont(this);
}

TULabel::TULabel(const QString& text, QWidget* parent) : QLabel(text, parent)
{
    FixLabelFont(this);
}
