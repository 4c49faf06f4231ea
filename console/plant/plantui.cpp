/*
 * Helpers shared by the plant forms: the rights check, building and trimming report lists, the
 * language-dependent texts for network types, device classes and dates, wrappers that log or ask
 * with texts looked up by key, refreshing the main window's trees, and rows for input grids and
 * button bars. Most helpers read globals: the current operator, the rights table and the language
 * name.
 */
#include "console/plant/plantui.h"

#include "console/consoleui.h"
#include "core/base/convert.h"
#include "core/base/texts.h"
#include "core/ui/runlog.h"
#include "core/ui/treehelpers.h"
#include "core/ui/ucontrols.h"

#include <QGridLayout>
#include <QHBoxLayout>

#include <memory>

bool MayChangePlant(int right)
{
    // A manager passes whatever right is asked. Otherwise right must index OperatorRights; -1, or
    // a value at or past OperatorRightCount, passes only for managers.
    return CurrentOperator.IsManager == 1 ||
           (right >= 0 && right < OperatorRightCount && OperatorRights[std::size_t(right)]);
}

QTreeWidgetItem* SelectedItem(const TUListview* list)
{
    // In Qt the current item and the selection can differ: after a click elsewhere or a clear, the
    // current item may no longer be selected, and then this gives nullptr.
    QTreeWidgetItem* item = list->currentItem();
    return item && item->isSelected() ? item : nullptr;
}

void RemoveAndRenumber(TUListview* list, QTreeWidgetItem* item)
{
    const int index = list->indexOfTopLevelItem(item);
    // takeTopLevelItem only detaches the item; the temporary unique_ptr deletes it at the end of
    // the statement. An item not at top level (index -1) is left alone, but the captions are
    // renumbered anyway.
    if (index >= 0)
        std::unique_ptr<QTreeWidgetItem>(list->takeTopLevelItem(index));
    RenumberOperatorList(list);
}

TUListview* MakeList(QWidget* parent, const char* name, const QStringList& columns,
                     bool multiSelect)
{
    auto* list = new TUListview(parent);
    list->setObjectName(QLatin1String(name));
    list->SetColumns(columns);
    list->setSelectionMode(multiSelect ? QAbstractItemView::ExtendedSelection
                                       : QAbstractItemView::SingleSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return list;
}

void FitColumns(TUListview* list)
{
    for (int i = 0; i < list->columnCount(); ++i)
        if (list->columnWidth(i) > 0)
            list->resizeColumnToContents(i);
}

TUGroupBox* MakeGroup(QWidget* parent, const char* name, const QString& title)
{
    auto* g = new TUGroupBox(title, parent);
    g->setObjectName(QLatin1String(name));
    return g;
}

bool LanguageSet()
{
    // Any non-empty language name switches these helpers to English.
    return !LanguageName.isEmpty();
}

QString NetTypeText(int type)
{
    // Only type 0 is a city net; every other value, 1 or not, gives the town text.
    if (LanguageSet())
        return type == 0 ? QStringLiteral("City Net") : QStringLiteral("Town Net");
    return type == 0 ? QStringLiteral("城域网") : QStringLiteral("乡镇网");
}

QStringList NetTypeTexts()
{
    return {NetTypeText(0), NetTypeText(1)};
}

QString ClassText(int mode, bool english)
{
    if (mode == 1)
        return english ? QStringLiteral("Cat One") : QStringLiteral("一类");
    if (mode == 2)
        return english ? QStringLiteral("Cat Two") : QStringLiteral("二类");
    return {};
}

QString DateTimeText(const QDateTime& value)
{
    // A null or invalid value gives an empty cell rather than a formatted text.
    return value.isValid() ? value.toString(DateTimeFormat) : QString();
}

QStringList DeviceColumns(bool numbered)
{
    QStringList c{QStringLiteral("设备IP"),   QStringLiteral("产品名称"),
                  QStringLiteral("产品型号"), QStringLiteral("设备类型"),
                  QStringLiteral("所属机房"), QStringLiteral("安装时间"),
                  QStringLiteral("通讯类型")};
    if (numbered)
        c.prepend(QStringLiteral("序号"));
    return c;
}

QStringList DeviceCells(const TPlantDevice& d)
{
    const bool english = LanguageSet();
    // The six cells line up, in order, with the columns that follow 设备IP in DeviceColumns: name,
    // model, kind, room, installation time, class.
    return {d.Node.Name,
            d.Node.Model,
            english ? d.LabelEn : d.Node.KindLabel,
            d.Node.SubAreaName,
            DateTimeText(d.Node.FixDate),
            ClassText(d.Mode, english)};
}

void WritePlantLog(const QString& key, const QString& def, const QVariantList& args, bool speak)
{
    // The operator's name goes first, so it fills the text's first %s. For example, "%s删除前端机房%s成功"
    // with args {room} reads operator, then room.
    QVariantList all{CurrentOperator.OpeName};
    all += args;
    WriteSystemLog(GetUserMessage(key, def, all), speak);
}

bool AskPlant(const QString& titleKey, const QString& titleDef, const QString& textKey,
              const QString& textDef)
{
    // AskUserYesNo takes the text first and the title second, the reverse of this function's
    // parameters.
    return AskUserYesNo(GetUserMessage(textKey, textDef), GetUserMessage(titleKey, titleDef),
                        MB_YESNO | MB_ICONQUESTION);
}

void RefreshPlantTree(IPlantTreeHost* trees)
{
    if (trees)
        RefreshAreaTree(*trees);
}

void RefreshGroupTree(IPlantTreeHost* trees)
{
    if (trees)
        RefreshRingNetTree(*trees);
}

void AddInputRow(QGridLayout* grid, int row, QWidget* label, QWidget* box, bool required)
{
    grid->addWidget(label, row, 0);
    grid->addWidget(box, row, 1);
    if (required) {
        // The mark is parented to the box's own parent so it lives in the same window as the box.
        // It takes grid column 2.
        auto* mark = new QLabel(QStringLiteral("*"), box->parentWidget());
        mark->setStyleSheet(QStringLiteral("color: red"));
        grid->addWidget(mark, row, 2);
    }
}

QLayout* ButtonRow(std::initializer_list<QWidget*> buttons)
{
    auto* row = new QHBoxLayout;
    // The stretch comes before the buttons, which pushes them to the right. The layout is
    // unparented, so the caller must add it to a layout that takes ownership.
    row->addStretch();
    for (QWidget* b : buttons)
        row->addWidget(b);
    return row;
}
