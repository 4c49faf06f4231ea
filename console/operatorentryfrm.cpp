/*
 * Builds the boxes and role buttons that the new- and modify-operator forms share, with length
 * limits from the operator store. It lays them out as a labelled grid above the ok and close
 * buttons, whose names and captions the derived form passes in.
 */
#include "console/operatorentryfrm.h"

#include "console/operatorstore.h"
#include "core/ui/ucontrols.h"
#include "core/ui/uedit.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

TFrmOperatorEntry::TFrmOperatorEntry(QWidget* parent, const TButtonCaption& ok,
                                     const TButtonCaption& close)
    : TbForm(parent)
{
    // The limits are the ones OperatorEntryValid checks, so typed text cannot pass the box and
    // then fail the store's length check.
    edtOpeName = MakeEdit(this, "edtOpeName", MaxOpeNameLength);
    edtOpeTrueName = MakeEdit(this, "edtOpeTrueName", MaxOpeTrueNameLength);
    edtOpePwd = MakeEdit(this, "edtOpePwd", MaxOpePasswordLength, true);
    edtOpePwd2 = MakeEdit(this, "edtOpePwd2", MaxOpePasswordLength, true);
    edtOpeLink = MakeEdit(this, "edtOpeLink", MaxOpeLinkLength);
    // Both radio buttons share this parent, so Qt's auto-exclusivity keeps at most one of them
    // checked.
    rbManager = new QRadioButton(QStringLiteral("管理员"), this);
    rbManager->setObjectName(QStringLiteral("rbManager"));
    rbOperator = new QRadioButton(QStringLiteral("操作员"), this);
    rbOperator->setObjectName(QStringLiteral("rbOperator"));
    OkButton = MakeButton(this, ok.Name, ok.Text);
    CloseButton = MakeButton(this, close.Name, close.Text);
    edtOpeTrueName->setALink(edtOpePwd);
    edtOpePwd->setALink(edtOpePwd2);
    edtOpePwd2->setALink(edtOpeLink);
    edtOpeLink->setALink(OkButton);

    auto* grid = new QGridLayout;
    const struct
    {
        const char* Name;
        const char* Text;
        TUEdit* Box;
    } rows[] = {
        {"lblOpeName", "用户名：", edtOpeName},   {"lblOpeTrueName", "真实姓名：", edtOpeTrueName},
        {"lblOpePwd", "密码：", edtOpePwd},       {"lblOpePwd2", "重复密码：", edtOpePwd2},
        {"lblOpeLink", "联系方式：", edtOpeLink},
    };
    int row = 0;
    // Each label goes in column 0 and its box in column 1; row ends at 5, where the role buttons
    // go.
    for (const auto& r : rows) {
        grid->addWidget(MakeLabel(this, r.Name, QString::fromUtf8(r.Text)), row, 0);
        grid->addWidget(r.Box, row++, 1);
    }
    auto* roles = new QHBoxLayout;
    roles->addWidget(rbManager);
    roles->addWidget(rbOperator);
    grid->addLayout(roles, row, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OkButton);
    buttons->addWidget(CloseButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
}
