/*
 * Adds operators one after another. Each add checks the manager right, the boxes, and whether a
 * live operator already has the name, then writes through AddOperator and clears the boxes for the
 * next one. SavedAny stays true once any add has succeeded, so the list reloads after the form
 * closes.
 */
#include "console/openewfrm.h"

#include "console/consoleui.h"
#include "console/operatorstore.h"
#include "console/oplog.h"
#include "core/ui/ucontrols.h"
#include "core/ui/uedit.h"


TFrmOpeNew::TFrmOpeNew(QWidget* parent)
    : TFrmOperatorEntry(parent, {"btnAdd", QStringLiteral("添加")},
                        {"btnClose", QStringLiteral("退出")})
{
    setObjectName(QStringLiteral("FrmOpeNew"));
    setWindowTitle(QStringLiteral("新增操作员"));
    btnAdd = OkButton;
    btnClose = CloseButton;
    // The name box is editable here, so Enter in it moves on to the true name, ahead of the chain
    // the base form links.
    edtOpeName->setALink(edtOpeTrueName);

    connect(btnAdd, &QPushButton::clicked, this, &TFrmOpeNew::btnAddClick);
    connect(btnClose, &QPushButton::clicked, this, &TFrmOpeNew::btnCloseClick);
    // A new operator starts in the operator role.
    rbOperator->setChecked(true);
    // Each: focus goes back to the name box every time the form is shown.
    OnShow(TOnShow::Each, [this] { FormShow(); });
    FormCreate();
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
    if (!PassInputChecks({
            {name.isEmpty(), "INPUT_CAPTION", "请输入用户名！", edtOpeName},
            {edtOpeTrueName->text().trimmed().isEmpty(), "TFrmOpeNew_INPUT_NAME",
             "请输入真实姓名！", edtOpeTrueName},
            {edtOpePwd->text().trimmed().isEmpty(), "INPUT_PASSWORD", "请输入密码！", edtOpePwd},
            {edtOpePwd2->text().trimmed().isEmpty(), "CONFIRM_PASSWORD", "请输入重复密码！",
             edtOpePwd2},
            {edtOpePwd->text().trimmed() != edtOpePwd2->text().trimmed(), "PASSWORD_DIFFERENT",
             "密码不一致，请重新输入！", edtOpePwd},
        }))
        return;
    // nullopt means the look-up failed; a value is the answer itself.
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
        // The boxes clear only on success; after a failure the entries stay for another try.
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
