// Helpers shared by the plant forms: rights, list handling, the texts of
// network types and device classes, and the main window's trees.
#pragma once

#include "console/plant/plantstore.h"
#include "core/ui/ucontrols.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <initializer_list>
#include <vector>

class IPlantTreeHost;
class QTreeWidgetItem;
class QWidget;
class TUListview;
class TUGroupBox;

// A manager, or an operator holding the right (a flag of OperatorRights).
bool MayChangePlant(int right);

// The current item when it is selected, else nullptr.
QTreeWidgetItem* SelectedItem(const TUListview* list);
// The records of the selected items that carry one, in list order.
template <class Row> std::vector<Row> SelectedRows(const TUListview* list)
{
    std::vector<Row> rows;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = list->topLevelItem(i);
        if (const Row* r = TUListview::ItemObject<Row>(item); r && item->isSelected())
            rows.push_back(*r);
    }
    return rows;
}
// Deletes item (its record freed) and numbers the captions 1, 2, 3 ... again.
void RemoveAndRenumber(TUListview* list, QTreeWidgetItem* item);
// A list in report style: whole-row selection, read-only, grid lines.
TUListview* MakeList(QWidget* parent, const char* name, const QStringList& columns,
                     bool multiSelect = false);
// Widens the shown columns to their contents (a column of width 0 stays hidden).
void FitColumns(TUListview* list);
TUGroupBox* MakeGroup(QWidget* parent, const char* name, const QString& title);

// "城市网"/"乡镇网" by type (0 city, else town), English when a language is set.
QString NetTypeText(int type);
QStringList NetTypeTexts();
// "一类"/"二类" (english: "Cat One"/"Cat Two") for modes 1 and 2, else "".
QString ClassText(int mode, bool english);
bool LanguageSet();
// "yyyy-mm-dd hh:mm:ss".
QString DateTimeText(const QDateTime& value);

// The columns of device lists: "设备IP" ... "通讯类型"; numbered lists put
// "序号" first.
QStringList DeviceColumns(bool numbered);
// The cells of a device row after the caption/number: name, model, kind
// label, room, date, class text (labels and class in the language set).
QStringList DeviceCells(const TPlantDevice& device);

// A text by key with the logged-in operator's name first.
void WritePlantLog(const QString& key, const QString& def, const QVariantList& args,
                   bool speak = false);
// A Yes/No question whose title and text are texts by key.
bool AskPlant(const QString& titleKey, const QString& titleDef, const QString& textKey,
              const QString& textDef);

// Runs the picker QueryForm(parent, chosen) modally; true when the operator
// chose rows (appended to chosen).
template <class QueryForm, class Row> bool RunPicker(QWidget* parent, std::vector<Row>& chosen)
{
    QueryForm form(parent, chosen);
    form.exec();
    return form.Chosen() && !chosen.empty();
}

// Rebuilds the main window's trees when there is one.
void RefreshPlantTree(IPlantTreeHost* trees);
void RefreshGroupTree(IPlantTreeHost* trees);

class QGridLayout;
class QLayout;
// A row of an input grid: label, box and, for a required box, a red "*".
void AddInputRow(QGridLayout* grid, int row, QWidget* label, QWidget* box, bool required);
// A row of buttons, stretch first.
QLayout* ButtonRow(std::initializer_list<QWidget*> buttons);
