// Small helpers shared by the console's forms (the helpers of every form
// are in core/ui/formhelpers.h).
#pragma once

#include "core/base/globals.h"
#include "core/base/texts.h"
#include "core/ui/formhelpers.h"

#include <QString>
#include <QVariantList>

#include <vector>

class QTreeWidgetItem;
class QWidget;
class TUListview;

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
