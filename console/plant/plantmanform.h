// The list forms of the plant (cities, rooms): one list, the buttons
// 新增/查询/修改/删除/退出 below it, changes allowed by the device right.
#pragma once

#include "console/consoleui.h"
#include "console/plant/plantui.h"
#include "core/ui/bform.h"
#include "core/ui/ucontrols.h"

#include <vector>

class IPlantTreeHost;

// What a list form of records of type Row reads, shows and deletes, and the
// keys and Chinese defaults of its boxes and run-log line.
template <class Row> struct TPlantListKind
{
    bool (*ReadLive)(std::vector<Row>& rows);
    void (*Fill)(TUListview* list, const std::vector<Row>& rows);
    // Deletes the row with everything below it.
    bool (*DeleteCascade)(const Row& row);
    QString Row::*Name;
    const char* ModifyNoneKey;
    const char* ModifyNoneDef;
    const char* DeleteNoneKey;
    const char* DeleteNoneDef;
    const char* ConfirmTitleKey;
    const char* ConfirmKey;
    const char* ConfirmDef;
    const char* DeletedLogKey;
    const char* DeletedLogDef;
};

class TPlantManForm : public TbForm
{
    Q_OBJECT
public:
    TUGroupBox* GroupBox1;
    TUBitBtn* BtnAdd = nullptr;
    TUBitBtn* BtnQuery = nullptr;
    TUBitBtn* BtnModify = nullptr;
    TUBitBtn* BtnDelete = nullptr;
    TUBitBtn* BtnExit = nullptr;

    void FormShow();
    virtual void LoadList() = 0;
    virtual void BtnAddClick() = 0;
    virtual void BtnQueryClick() = 0;
    virtual void BtnModifyClick() = 0;
    virtual void BtnDeleteClick() = 0;
    // Double click modifies, but only where the right allows it.
    void ListDblClick();

protected:
    // Makes the form and its group box; the subclass makes its list in
    // GroupBox1 and then calls PlaceList.
    TPlantManForm(QWidget* parent, IPlantTreeHost* trees, const char* name, const QString& caption,
                  const QString& groupTitle);
    // Makes the buttons after the list (so the tab order runs list first),
    // lays the form out and wires the buttons and the list's double click.
    void PlaceList(TUListview* list);
    // Runs an add or modify form; a change reloads the list and the trees.
    template <class Form> void RunEditForm(Form& form)
    {
        form.exec();
        if (form.Done())
            ListChanged();
    }
    void ListChanged();

    // The steps of the buttons over the list's records, for the forms to
    // call from their overrides.
    template <class Row> void LoadRows(const TPlantListKind<Row>& kind)
    {
        std::vector<Row> rows;
        if (!kind.ReadLive(rows) || rows.empty())
            return;
        kind.Fill(List, rows);
    }
    template <class NewForm> void AddRow()
    {
        if (!BtnAdd->isEnabled())
            return;
        NewForm form(this);
        RunEditForm(form);
    }
    template <class QueryForm, class Row> void QueryRows(const TPlantListKind<Row>& kind)
    {
        std::vector<Row> chosen;
        if (RunPicker<QueryForm>(this, chosen))
            kind.Fill(List, chosen);
    }
    template <class ModifyForm, class Row> void ModifyRow(const TPlantListKind<Row>& kind)
    {
        if (!BtnModify->isEnabled())
            return;
        const Row* row = TUListview::ItemObject<Row>(SelectedItem(List));
        if (!row) {
            SayUserMessage(QString::fromLatin1(kind.ModifyNoneKey),
                           QString::fromUtf8(kind.ModifyNoneDef));
            return;
        }
        ModifyForm form(this, *row);
        RunEditForm(form);
    }
    template <class Row> void DeleteRow(const TPlantListKind<Row>& kind)
    {
        if (!BtnDelete->isEnabled())
            return;
        QTreeWidgetItem* item = SelectedItem(List);
        const Row* selected = TUListview::ItemObject<Row>(item);
        if (!selected) {
            SayUserMessage(QString::fromLatin1(kind.DeleteNoneKey),
                           QString::fromUtf8(kind.DeleteNoneDef));
            return;
        }
        const Row row = *selected;
        if (!AskPlant(QString::fromLatin1(kind.ConfirmTitleKey), QStringLiteral("问询"),
                      QString::fromLatin1(kind.ConfirmKey), QString::fromUtf8(kind.ConfirmDef)))
            return;
        if (!kind.DeleteCascade(row))
            return;
        WritePlantLog(QString::fromLatin1(kind.DeletedLogKey),
                      QString::fromUtf8(kind.DeletedLogDef), {row.*kind.Name});
        RemoveAndRenumber(List, item);
        RefreshPlantTree(Trees);
    }

    IPlantTreeHost* Trees;
    TUListview* List = nullptr; // the one PlaceList got
};

// A list form whose five buttons run over the records kind describes, adding
// with NewForm, picking with QueryForm and changing with ModifyForm.
template <class Row, class NewForm, class QueryForm, class ModifyForm>
class TPlantManFormOf : public TPlantManForm
{
public:
    void LoadList() override { LoadRows(Kind); }
    void BtnAddClick() override { AddRow<NewForm>(); }
    void BtnQueryClick() override { QueryRows<QueryForm>(Kind); }
    void BtnModifyClick() override { ModifyRow<ModifyForm>(Kind); }
    void BtnDeleteClick() override { DeleteRow(Kind); }

protected:
    TPlantManFormOf(QWidget* parent, IPlantTreeHost* trees, const char* name,
                    const QString& caption, const QString& groupTitle,
                    const TPlantListKind<Row>& kind)
        : TPlantManForm(parent, trees, name, caption, groupTitle), Kind(kind)
    {
    }

private:
    const TPlantListKind<Row>& Kind; // static in the form's unit
};
