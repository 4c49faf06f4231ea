#include "console/opemodifyfrm.h"

#include "console/consoleui.h"
#include "console/operatorstore.h"
#include "console/oplog.h"
#include "core/ui/ucontrols.h"
#include "core/ui/uedit.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QShowEvent>
#include <QVBoxLayout>

TFrmOpeModify::TFrmOpeModify(QWidget* parent, const TFRecNode& record)
    : TbForm(parent), Record(record)
{
    setObjectName(QStringLiteral("FrmOpeModify"));
    setWindowTitle(QStringLiteral("修改操作员"));
    edtOpeName = MakeEdit(this, "edtOpeName", MaxOpeNameLength);
    edtOpeName->setReadOnly(true);
    edtOpeTrueName = MakeEdit(this, "edtOpeTrueName", MaxOpeTrueNameLength);
    edtOpePwd = MakeEdit(this, "edtOpePwd", MaxOpePasswordLength, true);
    edtOpePwd2 = MakeEdit(this, "edtOpePwd2", MaxOpePasswordLength, true);
    edtOpeLink = MakeEdit(this, "edtOpeLink", MaxOpeLinkLength);
    rbManager = new QRadioButton(QStringLiteral("管理员"), this);
    rbManager->setObjectName(QStringLiteral("rbManager"));
    rbOperator = new QRadioButton(QStringLiteral("操作员"), this);
    rbOperator->setObjectName(QStringLiteral("rbOperator"));
    btnModify = MakeButton(this, "btnModify", QStringLiteral("修改"));
    btnCancel = MakeButton(this, "btnCancel", QStringLiteral("退出"));
    edtOpeTrueName->setALink(edtOpePwd);
    edtOpePwd->setALink(edtOpePwd2);
    edtOpePwd2->setALink(edtOpeLink);
    edtOpeLink->setALink(btnModify);

    auto* grid = new QGridLayout;
    grid->addWidget(MakeLabel(this, "lblOpeName", QStringLiteral("用户名：")), 0, 0);
    grid->addWidget(edtOpeName, 0, 1);
    grid->addWidget(MakeLabel(this, "lblOpeTrueName", QStringLiteral("真实姓名：")), 1, 0);
    grid->addWidget(edtOpeTrueName, 1, 1);
    grid->addWidget(MakeLabel(this, "lblOpePwd", QStringLiteral("密码：")), 2, 0);
    grid->addWidget(edtOpePwd, 2, 1);
    grid->addWidget(MakeLabel(this, "lblOpePwd2", QStringLiteral("重复密码：")), 3, 0);
    grid->addWidget(edtOpePwd2, 3, 1);
    grid->addWidget(MakeLabel(this, "lblOpeLink", QStringLiteral("联系方式：")), 4, 0);
    grid->addWidget(edtOpeLink, 4, 1);
    auto* roles = new QHBoxLayout;
    roles->addWidget(rbManager);
    roles->addWidget(rbOperator);
    grid->addLayout(roles, 5, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnModify);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    connect(btnModify, &QPushButton::clicked, this, &TFrmOpeModify::btnModifyClick);
    connect(btnCancel, &QPushButton::clicked, this, &TFrmOpeModify::btnCancelClick);
    FormCreate();
}

void TFrmOpeModify::showEvent(QShowEvent* event)
{
    TbForm::showEvent(event);
    if (!event->spontaneous() && !ShownOnce) {
        ShownOnce = true;
        FormShow();
    }
}

void TFrmOpeModify::FormShow()
{
    edtOpeName->setText(Record.OpeName);
    edtOpeTrueName->setText(Record.OpeTrueName);
    edtOpeLink->setText(Record.OpeLink);
    edtOpePwd->clear();
    edtOpePwd2->clear();
    (Record.IsManager == 1 ? rbManager : rbOperator)->setChecked(true);
    const bool manager = CurrentOperator.IsManager == 1;
    rbManager->setEnabled(manager);
    rbOperator->setEnabled(manager);
    edtOpeTrueName->setFocus();
}

void TFrmOpeModify::btnModifyClick()
{
    // Only a manager edits other operators, and only he changes roles.
    const bool manager = CurrentOperator.IsManager == 1;
    if (!manager && Record.OpeId != CurrentOperator.OpeId)
        return;
    struct Check
    {
        bool Fails;
        const char* Key;
        const char* Def;
        TUEdit* Focus;
    };
    const Check checks[] = {
        {edtOpeTrueName->text().trimmed().isEmpty(), "TFrmOpeModify_INPUT_CAPTION",
         "请输入真实姓名！", edtOpeTrueName},
        {edtOpePwd->text().trimmed().isEmpty(), "TFrmOpeModify_INPUT_PASSWORD", "请输入密码！",
         edtOpePwd},
        {edtOpePwd2->text().trimmed().isEmpty(), "REINPUT_PASSWORD", "请输入重复密码！",
         edtOpePwd2},
        {edtOpePwd->text().trimmed() != edtOpePwd2->text().trimmed(),
         "TFrmOpeModify_PASSWORD_DEFFRIENT", "密码不一致，请重新输入！", edtOpePwd},
    };
    for (const Check& c : checks) {
        if (c.Fails) {
            SayUserMessage(QLatin1String(c.Key), QString::fromUtf8(c.Def));
            c.Focus->setFocus();
            return;
        }
    }
    const bool role = manager ? rbManager->isChecked() : Record.IsManager == 1;
    const QString name = Record.OpeName.trimmed();
    if (ModifyOperator(Record, edtOpeTrueName->text(), edtOpePwd->text(), edtOpeLink->text(),
                       role)) {
        SavedOnce = true;
        WriteOperatorEvent(QStringLiteral("syslog_OPE_modify_SUCCESFUL"),
                           QStringLiteral("%s更新操作员'%s'成功"), name);
        SayUserMessage(QStringLiteral("TFrmOpeModify_MODIFY_SUCCESFUL"),
                       QStringLiteral("修改成功！"));
        accept();
        return;
    }
    WriteOperatorEvent(QStringLiteral("syslog_OPE_modify_failed"),
                       QStringLiteral("%s更新操作员'%s'失败"), name);
    SayUserMessage(QStringLiteral("TFrmOpeModify_MODIFY_FAILED"), QStringLiteral("修改失败！"));
}

void TFrmOpeModify::btnCancelClick()
{
    reject();
}
