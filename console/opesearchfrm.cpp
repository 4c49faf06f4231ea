/*
 * A dialog that finds operators and hands the chosen ones back to its creator. Ticking a criterion
 * box, or typing into its edit, decides which fields btnSearchClick puts into an OperatorCriteria
 * for SearchOperators. A search that finds rows fills lvOpe and enables Select. Select, or a
 * double-click, copies the records behind the selected items into the caller's Table, sets
 * ChoiceMade and closes with accept; Exit rejects and leaves Table untouched.
 */
#include "console/opesearchfrm.h"

#include "console/consoleui.h"
#include "console/operatorstore.h"
#include "core/ui/ucontrols.h"
#include "core/ui/uedit.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

TFrmOpeSearch::TFrmOpeSearch(QWidget* parent, std::vector<TFRecNode>& table)
    : TbForm(parent), Table(table)
{
    setObjectName(QStringLiteral("FrmOpeSearch"));
    setWindowTitle(QStringLiteral("查询操作员信息"));
    // Each edit is capped by the matching entry limit from operatorstore.h.
    edtOpeName = MakeEdit(this, "edtOpeName", MaxOpeNameLength);
    edtOpeTrueName = MakeEdit(this, "edtOpeTrueName", MaxOpeTrueNameLength);
    edtOpeLink = MakeEdit(this, "edtOpeLink", MaxOpeLinkLength);
    chkOpeName = new TUCheckBox(QStringLiteral("用户名"), this);
    chkOpeName->setObjectName(QStringLiteral("chkOpeName"));
    chkOpeTrueName = new TUCheckBox(QStringLiteral("真实姓名"), this);
    chkOpeTrueName->setObjectName(QStringLiteral("chkOpeTrueName"));
    chkOpeLink = new TUCheckBox(QStringLiteral("联系方式"), this);
    chkOpeLink->setObjectName(QStringLiteral("chkOpeLink"));
    lvOpe = new TUListview(this);
    lvOpe->setObjectName(QStringLiteral("lvOpe"));
    SetOperatorColumns(lvOpe);
    // Several operators can be chosen at once; btnSelectClick copies every selected one.
    lvOpe->setSelectionMode(QAbstractItemView::ExtendedSelection);
    btnSearch = MakeButton(this, "btnSearch", QStringLiteral("查询"));
    btnSelect = MakeButton(this, "btnSelect", QStringLiteral("选择"));
    // Select stays off until a search returns at least one row.
    btnSelect->setEnabled(false);
    btnCancel = MakeButton(this, "btnCancel", QStringLiteral("退出"));

    auto* grid = new QGridLayout;
    grid->addWidget(chkOpeName, 0, 0);
    grid->addWidget(edtOpeName, 0, 1);
    grid->addWidget(chkOpeTrueName, 1, 0);
    grid->addWidget(edtOpeTrueName, 1, 1);
    grid->addWidget(chkOpeLink, 2, 0);
    grid->addWidget(edtOpeLink, 2, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnSearch);
    buttons->addWidget(btnSelect);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(lvOpe);
    layout->addLayout(buttons);

    // Typing in a box ticks its criterion while it holds text.
    const std::pair<TUEdit*, TUCheckBox*> pairs[] = {
        {edtOpeName, chkOpeName}, {edtOpeTrueName, chkOpeTrueName}, {edtOpeLink, chkOpeLink}};
    // The lambda holds its own box pointer, and the box is the connection's context. Text made
    // only of spaces unticks the box, because the text is trimmed first.
    for (const auto& pair : pairs) {
        TUCheckBox* check = pair.second;
        connect(pair.first, &QLineEdit::textChanged, check,
                [check](const QString& text) { check->setChecked(!text.trimmed().isEmpty()); });
    }
    connect(btnSearch, &QPushButton::clicked, this, &TFrmOpeSearch::btnSearchClick);
    connect(btnSelect, &QPushButton::clicked, this, &TFrmOpeSearch::btnSelectClick);
    connect(btnCancel, &QPushButton::clicked, this, &TFrmOpeSearch::btnCancelClick);
    connect(lvOpe, &QTreeWidget::itemDoubleClicked, this, &TFrmOpeSearch::lvOpeDblClick);
    FormCreate();
}

void TFrmOpeSearch::btnSearchClick()
{
    // The edit texts go in as typed, untrimmed; the Boolean flags say which fields count.
    OperatorCriteria c;
    c.ByName = chkOpeName->isChecked();
    c.Name = edtOpeName->text();
    c.ByTrueName = chkOpeTrueName->isChecked();
    c.TrueName = edtOpeTrueName->text();
    c.ByLink = chkOpeLink->isChecked();
    c.Link = edtOpeLink->text();
    std::vector<TFRecNode> rows;
    // A failed search leaves the list and the Select button as they were.
    if (!SearchOperators(c, rows))
        return;
    // The list is not cleared here, so earlier results stay visible but cannot be chosen.
    if (rows.empty()) {
        // Choosing waits for the next search that finds operators.
        btnSelect->setEnabled(false);
        SayUserMessage(QStringLiteral("TFrmOpeSearch_NORESULT"),
                       QStringLiteral("没有符合条件的操作员信息！"));
        return;
    }
    FillOperatorList(lvOpe, rows);
    btnSelect->setEnabled(true);
}

void TFrmOpeSearch::btnSelectClick()
{
    // The guard is needed because a double-click calls this method directly, even while the button
    // is disabled.
    if (!btnSelect->isEnabled())
        return;
    const QList<QTreeWidgetItem*> selected = lvOpe->selectedItems();
    if (selected.isEmpty()) {
        SayUserMessage(QStringLiteral("TFrmOpeSearch_SELECT_OPE"),
                       QStringLiteral("请选择操作员信息！"));
        return;
    }
    // This is set before the loop, so Chosen() is true even if no selected item carries a record.
    ChoiceMade = true;
    // In list order, whatever order they were selected in.
    for (int i = 0; i < lvOpe->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = lvOpe->topLevelItem(i);
        // Items with no record attached are skipped. Table is appended to and never cleared, so
        // earlier entries stay.
        if (item->isSelected())
            if (const TFRecNode* r = OperatorOf(item))
                Table.push_back(*r);
    }
    accept();
}

void TFrmOpeSearch::btnCancelClick()
{
    // Rejecting leaves Table and ChoiceMade untouched.
    reject();
}
