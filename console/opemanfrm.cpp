/*
 * Builds the operator-management dialog: a list of operators above the new, search, modify, delete
 * and close buttons. Each action opens its own modal form (entry, search or password
 * confirmation), then reloads or edits the list. Rights are checked against CurrentOperator before
 * any form opens. FormShow runs at the first show only: it enables the manager-only buttons and
 * fills the list from the operator store.
 */
#include "console/opemanfrm.h"

#include "console/consoleui.h"
#include "console/opemodifyfrm.h"
#include "console/openewfrm.h"
#include "console/opepwdconfirmfrm.h"
#include "console/operatorstore.h"
#include "console/opesearchfrm.h"
#include "console/oplog.h"
#include "core/base/texts.h"
#include "core/ui/ucontrols.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <memory>

TFrmOpeMan::TFrmOpeMan(QWidget* parent) : TbForm(parent)
{
    setObjectName(QStringLiteral("FrmOpeMan"));
    setWindowTitle(QStringLiteral("操作员管理"));
    lvOpe = new TUListview(this);
    lvOpe->setObjectName(QStringLiteral("lvOpe"));
    SetOperatorColumns(lvOpe);
    btnNew = MakeButton(this, "btnNew", QStringLiteral("新增"));
    btnSearch = MakeButton(this, "btnSearch", QStringLiteral("查询"));
    btnModify = MakeButton(this, "btnModify", QStringLiteral("修改"));
    btnDelete = MakeButton(this, "btnDelete", QStringLiteral("删除"));
    btnClose = MakeButton(this, "btnClose", QStringLiteral("退出"));

    auto* buttons = new QHBoxLayout;
    for (auto* b : {btnNew, btnSearch, btnModify, btnDelete})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(btnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lvOpe);
    layout->addLayout(buttons);
    resize(560, 360);

    connect(btnNew, &QPushButton::clicked, this, &TFrmOpeMan::btnNewClick);
    connect(btnSearch, &QPushButton::clicked, this, &TFrmOpeMan::btnSearchClick);
    connect(btnModify, &QPushButton::clicked, this, &TFrmOpeMan::btnModifyClick);
    connect(btnDelete, &QPushButton::clicked, this, &TFrmOpeMan::btnDeleteClick);
    connect(btnClose, &QPushButton::clicked, this, &TFrmOpeMan::btnCloseClick);
    // A double-click goes through the same checks as the modify button.
    connect(lvOpe, &QTreeWidget::itemDoubleClicked, this, &TFrmOpeMan::lvOpeDblClick);
    // First: the buttons' enabled state and the list are set once, when the dialog first shows.
    OnShow(TOnShow::First, [this] { FormShow(); });
    FormCreate();
}

void TFrmOpeMan::FormShow()
{
    // Only an IsManager of exactly 1 counts as manager; any other value is an ordinary operator.
    const bool manager = CurrentOperator.IsManager == 1;
    btnNew->setEnabled(manager);
    btnDelete->setEnabled(manager);
    LoadOperators();
}

void TFrmOpeMan::LoadOperators()
{
    std::vector<TFRecNode> rows;
    // A failed read or an empty result keeps the list as it was rather than clearing it.
    if (!ReadLiveOperators(rows) || rows.empty())
        return;
    FillOperatorList(lvOpe, rows);
}

void TFrmOpeMan::btnNewClick()
{
    // The button is disabled for non-managers, but the handler refuses on its own as well.
    if (CurrentOperator.IsManager != 1)
        return;
    TFrmOpeNew form(this);
    form.exec();
    // Saved is true when at least one operator was added, even though the form was closed
    // afterwards.
    if (form.Saved())
        LoadOperators();
}

void TFrmOpeMan::btnSearchClick()
{
    // The search form fills table; an empty result or no choice leaves the list unchanged.
    std::vector<TFRecNode> table;
    TFrmOpeSearch form(this, table);
    form.exec();
    if (form.Chosen() && !table.empty())
        FillOperatorList(lvOpe, table);
}

bool TFrmOpeMan::ConfirmPassword()
{
    TFrmOpePwdComfirm form(this);
    form.exec();
    return form.Confirmed();
}

void TFrmOpeMan::btnModifyClick()
{
    const TFRecNode* selected = OperatorOf(lvOpe->currentItem());
    // An item that is current but not selected does not count as a choice.
    if (!selected || !lvOpe->currentItem()->isSelected()) {
        SayUserMessage(QStringLiteral("TFrmOpeMan_SELECT_OPE"),
                       QStringLiteral("请选择要修改的操作员！"));
        return;
    }
    // A non-manager may modify only his own record.
    if (CurrentOperator.IsManager != 1 && selected->OpeId != CurrentOperator.OpeId) {
        SayUserMessage(QStringLiteral("TFrmOpeMan_POWER_ERR"),
                       QStringLiteral("权限错误，您无法修改该用户信息"));
        return;
    }
    // The record is copied before the modal boxes open, because the pointer comes from a list item
    // that a rebuild may replace meanwhile.
    const TFRecNode record = *selected;
    if (!ConfirmPassword())
        return;
    TFrmOpeModify form(this, record);
    form.exec();
    if (form.Saved())
        LoadOperators();
}

void TFrmOpeMan::btnDeleteClick()
{
    QTreeWidgetItem* item = lvOpe->currentItem();
    const TFRecNode* selected = OperatorOf(item);
    if (!selected || !item->isSelected()) {
        SayUserMessage(QStringLiteral("TFrmOpeMan_SELECT_OPE_DEL"),
                       QStringLiteral("请选择要删除的操作员！"));
        return;
    }
    // The checks run in order: manager right, then not oneself, then the password, then a yes/no
    // box. Only then is the store called.
    if (CurrentOperator.IsManager != 1) {
        SayUserMessage(QStringLiteral("TFrmOpeMan_CAN_NOT_DEL_USER"),
                       QStringLiteral("权限错误，您无法删除该用户信息"));
        return;
    }
    if (selected->OpeId == CurrentOperator.OpeId) {
        SayUserMessage(QStringLiteral("TFrmOpeMan_CON_NOT_DEL_SELF"),
                       QStringLiteral("权限错误，您无法删除自己的帐号！"));
        return;
    }
    const TFRecNode record = *selected;
    if (!ConfirmPassword())
        return;
    if (!AskUserYesNo(GetUserMessage(QStringLiteral("OpeMan_delete_confirm_content"),
                                     QStringLiteral("确实要删除该操作员吗？")),
                      ProgramTitle, MB_YESNO | MB_ICONQUESTION))
        return;
    // A failed delete returns here with nothing logged; the row stays in the list.
    if (!DeleteOperator(record.OpeId))
        return;
    WriteOperatorEvent(QStringLiteral("syslog_OPE_del_SUCCESFUL"),
                       QStringLiteral("%s删除操作员'%s'成功"), record.OpeName);
    // The list may have been rebuilt while the boxes were up.
    for (int i = 0; i < lvOpe->topLevelItemCount(); ++i) {
        // The row is found again by OpeId rather than by the item taken before the boxes.
        const TFRecNode* r = OperatorOf(lvOpe->topLevelItem(i));
        if (r && r->OpeId == record.OpeId) {
            // takeTopLevelItem hands ownership back, and the temporary unique_ptr deletes the item
            // at once.
            std::unique_ptr<QTreeWidgetItem>(lvOpe->takeTopLevelItem(i));
            break;
        }
    }
    // Renumbering runs even if no row matched, for example when the list no longer shows the
    // deleted operator.
    RenumberOperatorList(lvOpe);
}

void TFrmOpeMan::btnCloseClick()
{
    reject();
}
