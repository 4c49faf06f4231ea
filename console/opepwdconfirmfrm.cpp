/*
 * Asks the logged-in operator for his password again and reports through Confirmed whether it
 * matched CurrentOperator.OpePwd. A wrong entry keeps the dialog open for another try. Ok is reset
 * on each show and on cancel, so a form used again never carries an earlier confirmation.
 */
#include "console/opepwdconfirmfrm.h"

#include "console/consoleui.h"
#include "console/passwordhash.h"
#include "core/ui/ucontrols.h"
#include "core/ui/uedit.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

TFrmOpePwdComfirm::TFrmOpePwdComfirm(QWidget* parent)
    : TbForm(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("FrmOpePwdComfirm"));
    setWindowTitle(QStringLiteral("密码确认"));
    auto* label = new TULabel(QStringLiteral("请输入您的登录密码："), this);
    label->setObjectName(QStringLiteral("lblPassword"));
    edtPassword = new TUEdit(this);
    edtPassword->setObjectName(QStringLiteral("edtPassword"));
    edtPassword->setEchoMode(QLineEdit::Password);
    edtPassword->setMaxLength(MaxPasswordLength);
    btnConfirm = new TUBitBtn(QStringLiteral("确认"), this);
    btnConfirm->setObjectName(QStringLiteral("btnConfirm"));
    btnConfirm->setDefault(true);
    btnCancel = new TUBitBtn(QStringLiteral("退出"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    // Enter in the password box moves on to the confirm button.
    edtPassword->setALink(btnConfirm);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnConfirm);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(edtPassword);
    layout->addLayout(buttons);

    connect(btnConfirm, &QPushButton::clicked, this, &TFrmOpePwdComfirm::btnConfirmClick);
    connect(btnCancel, &QPushButton::clicked, this, &TFrmOpePwdComfirm::btnCancelClick);
    OnShow(TOnShow::Each, [this] { FormShow(); });
    FormCreate();
}

void TFrmOpePwdComfirm::FormShow()
{
    Ok = false;
    edtPassword->clear();
    edtPassword->setFocus();
}

void TFrmOpePwdComfirm::btnConfirmClick()
{
    // The entry is trimmed, as the store trims a password before hashing it. An empty entry is
    // refused without being checked.
    const QString entry = edtPassword->text().trimmed();
    if (!entry.isEmpty() && VerifyPassword(entry, CurrentOperator.OpePwd).Match) {
        Ok = true;
        accept();
        return;
    }
    SayUserMessage(QStringLiteral("TFrmOpePwdComfirm_PASSWORDERROR"),
                   QStringLiteral("对不起，您输入的密码有误，请重试。"));
    edtPassword->setFocus();
}

void TFrmOpePwdComfirm::btnCancelClick()
{
    Ok = false;
    reject();
}
