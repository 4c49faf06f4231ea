/*
 * Fills and reads the operator list views shared by several console forms, each item owning a copy
 * of its operator record.
 */
#include "console/consoleui.h"

#include "core/base/texts.h"
#include "core/ui/ucontrols.h"

QString RoleText(int isManager)
{
    // Any language name that is not blank switches to English captions.
    const bool english = !LanguageName.trimmed().isEmpty();
    // Only 1 means manager; every other value reads as operator.
    if (isManager == 1)
        return english ? QStringLiteral("Manager") : QStringLiteral("管理员");
    return english ? QStringLiteral("Operator") : QStringLiteral("操作员");
}

void SetOperatorColumns(TUListview* list)
{
    list->SetColumns({QStringLiteral("序号"), QStringLiteral("操作员名称"),
                      QStringLiteral("操作员姓名"), QStringLiteral("权限"),
                      QStringLiteral("联系方式")});
}

void FillOperatorList(TUListview* list, const std::vector<TFRecNode>& rows)
{
    // The records are freed before the items are cleared.
    list->FreeItemObjects();
    list->clear();
    int number = 1;
    for (const TFRecNode& r : rows) {
        auto* item = list->AddLine(QString::number(number++),
                                   {r.OpeName, r.OpeTrueName, RoleText(r.IsManager), r.OpeLink});
        list->SetItemObject(item, std::make_unique<TFRecNode>(r));
    }
}

void RenumberOperatorList(TUListview* list)
{
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        list->topLevelItem(i)->setText(0, QString::number(i + 1));
}

TFRecNode* OperatorOf(const QTreeWidgetItem* item)
{
    return TUListview::ItemObject<TFRecNode>(item);
}
