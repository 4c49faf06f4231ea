/*
 * Finds recipients by the criteria whose box is ticked, lists each result with its own copy of the
 * person, and on select appends the current person to the caller's list and accepts. A box is
 * ticked automatically while its field holds non-blank text. After an empty result the select
 * button does nothing until a search with results. The caller reads Selected() and the list after
 * exec returns.
 */
#include "notify/sms/forms/configmessageopesearchfrm.h"

#include "core/ui/formhelpers.h"
#include "core/ui/ucontrols.h"
#include "core/ui/uedit.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

TFrmConfigMessageOpeSearch::TFrmConfigMessageOpeSearch(QWidget* parent, QList<TObjAlarmOpe>& chosen)
    : TbForm(parent), Chosen(chosen)
{
    setObjectName(QStringLiteral("FrmConfigMessageOpeSearch"));
    setWindowTitle(QStringLiteral("查询报警人员信息"));
    setFixedSize(565, 392);
    auto* grpTop = new TUGroupBox(QStringLiteral("查询条件"), this);
    grpTop->setObjectName(QStringLiteral("grpTop"));
    auto* grpClient = new TUGroupBox(QStringLiteral("查询结果"), this);
    grpClient->setObjectName(QStringLiteral("grpClient"));
    const auto check = [&](const char* name, const QString& text) {
        auto* box = new TUCheckBox(text, grpTop);
        box->setObjectName(QString::fromLatin1(name));
        return box;
    };
    chkOpeTrueName = check("chkOpeTrueName", QStringLiteral("姓名"));
    chkOpePhone = check("chkOpePhone", QStringLiteral("电话"));
    chkOpeLink = check("chkOpeLink", QStringLiteral("联系方式"));
    edtOpeTrueName = MakeEdit(grpTop, "edtOpeTrueName", 20);
    edtOpePhone = MakeEdit(grpTop, "edtOpePhone", 20);
    edtOpeLink = MakeEdit(grpTop, "edtOpeLink", 50);
    btnSearch = MakeButton(grpTop, "btnSearch", QStringLiteral("查询"));
    btnSelect = MakeButton(grpTop, "btnSelect", QStringLiteral("选择"));
    btnCancel = MakeButton(grpTop, "btnCancel", QStringLiteral("退出"));
    lvOpe = new TUListview(grpClient);
    lvOpe->setObjectName(QStringLiteral("lvOpe"));
    lvOpe->setToolTip(QStringLiteral("双击选择"));
    lvOpe->SetColumns({QStringLiteral("序号"), QStringLiteral("名称"), QStringLiteral("电话"),
                       QStringLiteral("联系方式")});
    lvOpe->setColumnWidth(0, 50);
    lvOpe->setColumnWidth(1, 120);
    lvOpe->setColumnWidth(2, 140);
    lvOpe->setColumnWidth(3, 190);

    auto* top = new QGridLayout(grpTop);
    top->addWidget(chkOpeTrueName, 0, 0);
    top->addWidget(edtOpeTrueName, 0, 1);
    top->addWidget(chkOpePhone, 0, 2);
    top->addWidget(edtOpePhone, 0, 3);
    top->addWidget(chkOpeLink, 1, 0);
    top->addWidget(edtOpeLink, 1, 1, 1, 3);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnSearch);
    buttons->addWidget(btnSelect);
    buttons->addWidget(btnCancel);
    top->addLayout(buttons, 2, 0, 1, 4);
    auto* client = new QVBoxLayout(grpClient);
    client->addWidget(lvOpe);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grpTop);
    layout->addWidget(grpClient, 1);

    const std::pair<TUEdit*, TUCheckBox*> pairs[] = {
        {edtOpeTrueName, chkOpeTrueName}, {edtOpePhone, chkOpePhone}, {edtOpeLink, chkOpeLink}};
    // Typing non-blank text ticks the matching box and clearing it unticks it; the user can still
    // toggle the box by hand.
    for (const auto& pair : pairs) {
        TUCheckBox* box = pair.second;
        connect(pair.first, &QLineEdit::textChanged, box,
                [box](const QString& text) { box->setChecked(!text.trimmed().isEmpty()); });
    }
    connect(btnSearch, &QPushButton::clicked, this, &TFrmConfigMessageOpeSearch::btnSearchClick);
    connect(btnSelect, &QPushButton::clicked, this, &TFrmConfigMessageOpeSearch::btnSelectClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // A double-click goes through the same checks as the select button.
    connect(lvOpe, &QTreeWidget::itemDoubleClicked, this,
            &TFrmConfigMessageOpeSearch::btnSelectClick);
    FormCreate();
}

void TFrmConfigMessageOpeSearch::btnSearchClick()
{
    TRecipientCriteria c;
    c.ByName = chkOpeTrueName->isChecked();
    c.Name = edtOpeTrueName->text();
    c.ByPhone = chkOpePhone->isChecked();
    c.Phone = edtOpePhone->text();
    c.ByLink = chkOpeLink->isChecked();
    c.Link = edtOpeLink->text();
    QList<TObjAlarmOpe> rows;
    // When the search itself fails the list and SelectAllowed stay as they were.
    if (!SearchRecipients(c, rows))
        return;
    // No result keeps the previous rows on screen but blocks selecting from them until a later
    // search finds rows.
    if (rows.isEmpty()) {
        SelectAllowed = false;
        SayUserMessage(QStringLiteral("TFrmSearchDevice_no_result"),
                       QStringLiteral("没有符合条件的操作员信息！"));
        return;
    }
    // The owned person copies are freed before the items go, so each search starts with an empty
    // list numbered from 1.
    lvOpe->FreeItemObjects();
    lvOpe->clear();
    int n = 0;
    for (const TObjAlarmOpe& r : rows) {
        auto* item = lvOpe->AddLine(QString::number(++n), {r.TrueName, r.Phone, r.Contact});
        lvOpe->SetItemObject(item, std::make_unique<TObjAlarmOpe>(r));
    }
    SelectAllowed = true;
    btnSelect->setEnabled(true);
}

void TFrmConfigMessageOpeSearch::btnSelectClick()
{
    if (!SelectAllowed)
        return;
    const TObjAlarmOpe* person = TUListview::ItemObject<TObjAlarmOpe>(lvOpe->currentItem());
    // A current item is not enough: it must also be selected and carry a person.
    if (!person || !lvOpe->currentItem()->isSelected()) {
        SayUserMessage(QStringLiteral("请选择操作员信息！"), QStringLiteral("请选择操作员信息！"));
        return;
    }
    // A copy is appended, so the caller's list stays valid after the dialog and its items are
    // gone.
    Chosen.append(*person);
    SelectedFlag = true;
    accept();
}
