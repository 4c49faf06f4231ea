/*
 * Fills the shared operator-entry boxes from one record with the name read-only. On modify it
 * checks rights and input, then writes the true name, password, contact and, for a manager, the
 * role through ModifyOperator. Success logs the event, sets Saved and closes the form; failure
 * logs the event and keeps the form open.
 */
#include "console/opemodifyfrm.h"

#include "console/consoleui.h"
#include "console/operatorstore.h"
#include "console/oplog.h"
#include "core/ui/ucontrols.h"
#include "core/ui/uedit.h"


TFrmOpeModify::TFrmOpeModify(QWidget* parent, const TFRecNode& record)
    : TFrmOperatorEntry(parent, {"btnModify", QStringLiteral("修改")},
                        {"btnCancel", QStringLiteral("退出")}),
      Record(record)
{
    setObjectName(QStringLiteral("FrmOpeModify"));
    setWindowTitle(QStringLiteral("修改操作员"));
    btnModify = OkButton;
    btnCancel = CloseButton;
    // The name is never edited here; ModifyOperator writes the record's own name back.
    edtOpeName->setReadOnly(true);

    connect(btnModify, &QPushButton::clicked, this, &TFrmOpeModify::btnModifyClick);
    connect(btnCancel, &QPushButton::clicked, this, &TFrmOpeModify::btnCancelClick);
    OnShow(TOnShow::First, [this] { FormShow(); });
    FormCreate();
}

void TFrmOpeModify::FormShow()
{
    edtOpeName->setText(Record.OpeName);
    edtOpeTrueName->setText(Record.OpeTrueName);
    edtOpeLink->setText(Record.OpeLink);
    // The password boxes start empty, so every modify sets the password anew: the checks below
    // refuse an empty one.
    edtOpePwd->clear();
    edtOpePwd2->clear();
    (Record.IsManager == 1 ? rbManager : rbOperator)->setChecked(true);
    const bool manager = CurrentOperator.IsManager == 1;
    // Only a manager may change roles; for anyone else the buttons show the role but are disabled.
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
    if (!PassInputChecks({
            {edtOpeTrueName->text().trimmed().isEmpty(), "TFrmOpeModify_INPUT_CAPTION",
             "请输入真实姓名！", edtOpeTrueName},
            {edtOpePwd->text().trimmed().isEmpty(), "TFrmOpeModify_INPUT_PASSWORD", "请输入密码！",
             edtOpePwd},
            {edtOpePwd2->text().trimmed().isEmpty(), "REINPUT_PASSWORD", "请输入重复密码！",
             edtOpePwd2},
            {edtOpePwd->text().trimmed() != edtOpePwd2->text().trimmed(),
             "TFrmOpeModify_PASSWORD_DEFFRIENT", "密码不一致，请重新输入！", edtOpePwd},
        }))
        return;
    // A non-manager's role comes from the record, not from the buttons, so he cannot change his
    // own role.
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
    // The form stays open after a failure so the entries can be corrected and tried again.
    SayUserMessage(QStringLiteral("TFrmOpeModify_MODIFY_FAILED"), QStringLiteral("修改失败！"));
}

void TFrmOpeModify::btnCancelClick()
{
    reject();
}
