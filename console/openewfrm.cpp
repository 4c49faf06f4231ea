#include "console/openewfrm.h"

#include "console/consoleui.h"
#include "console/operatorstore.h"
#include "console/oplog.h"
#include "core/ui/ucontrols.h"
#include "core/ui/uedit.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QShowEvent>
#include <QVBoxLayout>

TFrmOpeNew::TFrmOpeNew(QWidget* parent) : TbForm(parent)
{
    setObjectName(QStringLiteral("FrmOpeNew"));
    setWindowTitle(QStringLiteral("新增操作员"));
    edtOpeName = MakeEdit(this, "edtOpeName", MaxOpeNameLength);
    edtOpeTrueName = MakeEdit(this, "edtOpeTrueName", MaxOpeTrueNameLength);
    edtOpePwd = MakeEdit(this, "edtOpePwd", MaxOpePasswordLength, true);
    edtOpePwd2 = MakeEdit(this, "edtOpePwd2", MaxOpePasswordLength, true);
    edtOpeLink = MakeEdit(this, "edtOpeLink", MaxOpeLinkLength);
    rbManager = new QRadioButton(QStringLiteral("管理员"), this);
    rbManager->setObjectName(QStringLiteral("rbManager"));
    rbOperator = new QRadioButton(QStringLiteral("操作员"), this);
    rbOperator->setObjectName(QStringLiteral("rbOperator"));
    btnAdd = new TUBitBtn(QStringLiteral("添加"), this);
    btnAdd->setObjectName(QStringLiteral("btnAdd"));
    btnClose = new TUBitBtn(QStringLiteral("退出"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    edtOpeName->setALink(edtOpeTrueName);
    edtOpeTrueName->setALink(edtOpePwd);
    edtOpePwd->setALink(edtOpePwd2);
    edtOpePwd2->setALink(edtOpeLink);
    edtOpeLink->setALink(btnAdd);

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
    buttons->addWidget(btnAdd);
    buttons->addWidget(btnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    connect(btnAdd, &QPushButton::clicked, this, &TFrmOpeNew::btnAddClick);
    connect(btnClose, &QPushButton::clicked, this, &TFrmOpeNew::btnCloseClick);
    rbOperator->setChecked(true);
    FormCreate();
}

void TFrmOpeNew::showEvent(QShowEvent* event)
{
    TbForm::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TFrmOpeNew::FormShow()
{
    edtOpeName->setFocus();
}

void TFrmOpeNew::ClearBoxes()
{
    for (TUEdit* e : {edtOpeName, edtOpeTrueName, edtOpePwd, edtOpePwd2, edtOpeLink})
        e->clear();
    rbOperator->setChecked(true);
    edtOpeName->setFocus();
}

void TFrmOpeNew::btnAddClick()
{
    // A non-manager never gets here through the operator list; the form
    // still refuses him on its own.
    if (CurrentOperator.IsManager != 1)
        return;
    const QString name = edtOpeName->text().trimmed();
    struct Check
    {
        bool Fails;
        const char* Key;
        const char* Def;
        TUEdit* Focus;
    };
    const Check checks[] = {
        {name.isEmpty(), "INPUT_CAPTION", "请输入用户名！", edtOpeName},
        {edtOpeTrueName->text().trimmed().isEmpty(), "TFrmOpeNew_INPUT_NAME", "请输入真实姓名！",
         edtOpeTrueName},
        {edtOpePwd->text().trimmed().isEmpty(), "INPUT_PASSWORD", "请输入密码！", edtOpePwd},
        {edtOpePwd2->text().trimmed().isEmpty(), "CONFIRM_PASSWORD", "请输入重复密码！",
         edtOpePwd2},
        {edtOpePwd->text().trimmed() != edtOpePwd2->text().trimmed(), "PASSWORD_DIFFERENT",
         "密码不一致，请重新输入！", edtOpePwd},
    };
    for (const Check& c : checks) {
        if (c.Fails) {
            SayUserMessage(QLatin1String(c.Key), QString::fromUtf8(c.Def));
            c.Focus->setFocus();
            return;
        }
    }
    const std::optional<bool> exists = LiveOperatorExists(name);
    if (!exists)
        return; // the look-up failure has been shown
    if (*exists) {
        SayUserMessage(QStringLiteral("OPE_EXISTS"),
                       QStringLiteral("操作员：%S 已经存在！请重新输入。"), {name});
        edtOpeName->setFocus();
        return;
    }
    if (AddOperator(name, edtOpeTrueName->text(), edtOpePwd->text(), edtOpeLink->text(),
                    rbManager->isChecked())) {
        SavedAny = true;
        WriteOperatorEvent(QStringLiteral("syslog_OPE_ADD_SUCCESFUL"),
                           QStringLiteral("%s添加操作员'%s'成功"), name);
        SayUserMessage(QStringLiteral("OPE_ADD_SUCCESFUL"),
                       QStringLiteral("操作员：%S   添加成功！"), {name});
        ClearBoxes();
        return;
    }
    WriteOperatorEvent(QStringLiteral("syslog_OPE_ADD_failed"),
                       QStringLiteral("%s添加操作员'%s'失败"), name);
    SayUserMessage(QStringLiteral("OPE_ADD_FAILED"), QStringLiteral("操作员：%S   添加失败！"),
                   {name});
}

void TFrmOpeNew::btnCloseClick()
{
    reject();
}
