#include "console/consoleui.h"

#include "console/operatorstore.h"
#include "core/base/texts.h"
#include "core/ui/ucontrols.h"
#include "core/ui/uedit.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

void SayUserMessage(const QString& key, const QString& def, const QVariantList& args)
{
    ShowUserMessage(GetUserMessage(key, def, args), ProgramTitle, MB_OK);
}

QString RoleText(int isManager)
{
    const bool english = !LanguageName.trimmed().isEmpty();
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

TUEdit* MakeEdit(QWidget* parent, const char* name, int maxLength, bool password)
{
    auto* e = new TUEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setMaxLength(maxLength);
    if (password)
        e->setEchoMode(QLineEdit::Password);
    return e;
}

TULabel* MakeLabel(QWidget* parent, const char* name, const QString& text)
{
    auto* l = new TULabel(text, parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

TUBitBtn* MakeButton(QWidget* parent, const char* name, const QString& text)
{
    auto* b = new TUBitBtn(text, parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

TOperatorBoxes MakeOperatorBoxes(QWidget* form, const TButtonCaption& ok,
                                 const TButtonCaption& close)
{
    TOperatorBoxes b;
    b.Name = MakeEdit(form, "edtOpeName", MaxOpeNameLength);
    b.TrueName = MakeEdit(form, "edtOpeTrueName", MaxOpeTrueNameLength);
    b.Pwd = MakeEdit(form, "edtOpePwd", MaxOpePasswordLength, true);
    b.Pwd2 = MakeEdit(form, "edtOpePwd2", MaxOpePasswordLength, true);
    b.Link = MakeEdit(form, "edtOpeLink", MaxOpeLinkLength);
    b.Manager = new QRadioButton(QStringLiteral("管理员"), form);
    b.Manager->setObjectName(QStringLiteral("rbManager"));
    b.Operator = new QRadioButton(QStringLiteral("操作员"), form);
    b.Operator->setObjectName(QStringLiteral("rbOperator"));
    b.Ok = MakeButton(form, ok.Name, ok.Text);
    b.Close = MakeButton(form, close.Name, close.Text);
    b.TrueName->setALink(b.Pwd);
    b.Pwd->setALink(b.Pwd2);
    b.Pwd2->setALink(b.Link);
    b.Link->setALink(b.Ok);

    auto* grid = new QGridLayout;
    const struct
    {
        const char* Name;
        const char* Text;
        TUEdit* Box;
    } rows[] = {
        {"lblOpeName", "用户名：", b.Name},   {"lblOpeTrueName", "真实姓名：", b.TrueName},
        {"lblOpePwd", "密码：", b.Pwd},       {"lblOpePwd2", "重复密码：", b.Pwd2},
        {"lblOpeLink", "联系方式：", b.Link},
    };
    int row = 0;
    for (const auto& r : rows) {
        grid->addWidget(MakeLabel(form, r.Name, QString::fromUtf8(r.Text)), row, 0);
        grid->addWidget(r.Box, row++, 1);
    }
    auto* roles = new QHBoxLayout;
    roles->addWidget(b.Manager);
    roles->addWidget(b.Operator);
    grid->addLayout(roles, row, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(b.Ok);
    buttons->addWidget(b.Close);
    auto* layout = new QVBoxLayout(form);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    return b;
}

bool PassInputChecks(std::initializer_list<TInputCheck> checks)
{
    for (const TInputCheck& c : checks) {
        if (c.Fails) {
            SayUserMessage(QLatin1String(c.Key), QString::fromUtf8(c.Def));
            c.Focus->setFocus();
            return false;
        }
    }
    return true;
}
