// Small helpers shared by the console's forms.
#pragma once

#include "core/base/globals.h"
#include "core/base/texts.h"

#include <QString>
#include <QVariantList>

#include <initializer_list>
#include <vector>

class QTreeWidgetItem;
class QWidget;
class TUBitBtn;
class TUEdit;
class TULabel;
class TUListview;

// A box with the text of key (default def) under the program title, OK only.
void SayUserMessage(const QString& key, const QString& def, const QVariantList& args = {});

// "管理员"/"操作员", or "Manager"/"Operator" when a language is set.
QString RoleText(int isManager);

// The columns of the operator lists ("序号", "操作员名称", "操作员姓名",
// "权限", "联系方式").
void SetOperatorColumns(TUListview* list);
// Frees the old records and fills the list: running number from 1, name,
// true name, role, contact; each item carries a copy of its row.
void FillOperatorList(TUListview* list, const std::vector<TFRecNode>& rows);
// Captions 1, 2, 3, ... again, after an item was removed.
void RenumberOperatorList(TUListview* list);
// The record of an item (nullptr for none).
TFRecNode* OperatorOf(const QTreeWidgetItem* item);

// Named controls of the forms (the name is the translation key).
TUEdit* MakeEdit(QWidget* parent, const char* name, int maxLength, bool password = false);
TULabel* MakeLabel(QWidget* parent, const char* name, const QString& text);
TUBitBtn* MakeButton(QWidget* parent, const char* name, const QString& text);

// A button's name and design caption.
struct TButtonCaption
{
    const char* Name;
    QString Text;
};

// One input check of a form: when Fails, the box of Key (default Def) is
// shown and Focus takes the focus.
struct TInputCheck
{
    bool Fails;
    const char* Key;
    const char* Def;
    QWidget* Focus;
};
// False after showing the first check that fails.
bool PassInputChecks(std::initializer_list<TInputCheck> checks);
