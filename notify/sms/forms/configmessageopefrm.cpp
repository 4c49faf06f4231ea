/*
 * Runs the two recipient forms for one alarm module: both build the same boxes in
 * TFrmConfigMessageOpeEntry, fill the alarm-state checklist from AlarmValueTb, and save through
 * btnModifyClick. The new form can fill its boxes from a person picked in
 * TFrmConfigMessageOpeSearch; the modify form fills them from the given person, keeps that
 * person's name, phone and type as the key of the rows to change, and ticks the states already
 * stored. btnModifyClick reads the boxes, checks them against the phone rules, refuses a number
 * used by someone else, saves, logs the outcome and accepts only after a save. The Open functions
 * run a form modally and return Saved().
 */
#include "notify/sms/forms/configmessageopefrm.h"

#include "core/base/texts.h"
#include "core/db/queries.h"
#include "core/ui/formhelpers.h"
#include "core/ui/runlog.h"
#include "core/ui/ucontrols.h"
#include "core/ui/uedit.h"
#include "notify/sms/forms/configmessageopesearchfrm.h"

#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Used for the phone boxes only; the name and contact boxes stay in the normal font.
TUEdit* BoldEdit(QWidget* parent, const char* name, int maxLength)
{
    TUEdit* edit = MakeEdit(parent, name, maxLength);
    QFont font = edit->font();
    font.setBold(true);
    edit->setFont(font);
    return edit;
}

} // namespace

TFrmConfigMessageOpeEntry::TFrmConfigMessageOpeEntry(QWidget* parent, const TObjAlarmModule& module,
                                                     bool modify)
    : TbForm(parent), ModuleOf(module), Modify(modify)
{
    edtOpeTrueName = MakeEdit(this, "edtOpeTrueName", 20);
    rbtnPhone1 = new QRadioButton(QStringLiteral("手机"), this);
    rbtnPhone1->setObjectName(QStringLiteral("rbtnPhone1"));
    rbtnPhone1->setChecked(true);
    edtOpePhone1 = BoldEdit(this, "edtOpePhone1", 20);
    rbtnPhone2 = new QRadioButton(QStringLiteral("小灵通"), this);
    rbtnPhone2->setObjectName(QStringLiteral("rbtnPhone2"));
    edtOpePhone2_01 = BoldEdit(this, "edtOpePhone2_01", 20);
    edtOpePhone2_02 = BoldEdit(this, "edtOpePhone2_02", 20);
    edtOpePhone2_03 = BoldEdit(this, "edtOpePhone2_03", 20);
    edtOpeLink = MakeEdit(this, "edtOpeLink", 50);
    grpAlarm = new TUGroupBox(QStringLiteral("报警类型"), this);
    grpAlarm->setObjectName(QStringLiteral("grpAlarm"));
    chklstAlarm = new TUCheckListBox(grpAlarm);
    chklstAlarm->setObjectName(QStringLiteral("chklstAlarm"));
    btnModify = MakeButton(this, "btnModify", QStringLiteral("确认"));
    btnCancel = MakeButton(this, "btnCancel", QStringLiteral("退出"));

    // The links follow the entry order: name, mobile, contact, then the confirm button; the three
    // parts of the other number chain into the contact box.
    edtOpeTrueName->setALink(edtOpePhone1);
    edtOpePhone1->setALink(edtOpeLink);
    edtOpeLink->setALink(btnModify);
    edtOpePhone2_01->setALink(edtOpePhone2_02);
    edtOpePhone2_02->setALink(edtOpePhone2_03);
    edtOpePhone2_03->setALink(edtOpeLink);

    auto* grid = new QGridLayout;
    grid->addWidget(MakeLabel(this, "lblOpeTrueName", QStringLiteral("真实姓名")), 0, 0);
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(edtOpeTrueName);
    // Only the new form gets the search button; in the modify form SearchButton stays null.
    if (!modify) {
        SearchButton = new QToolButton(this);
        SearchButton->setObjectName(QStringLiteral("sBtnSearch"));
        SearchButton->setText(QStringLiteral("..."));
        nameRow->addWidget(SearchButton);
    }
    grid->addLayout(nameRow, 0, 1);
    grid->addWidget(rbtnPhone1, 1, 0);
    grid->addWidget(edtOpePhone1, 1, 1);
    grid->addWidget(MakeLabel(this, "lblPhone1", QStringLiteral("(13812345678)")), 2, 1);
    grid->addWidget(rbtnPhone2, 3, 0);
    auto* phs = new QHBoxLayout;
    phs->addWidget(edtOpePhone2_01);
    phs->addWidget(edtOpePhone2_02);
    phs->addWidget(edtOpePhone2_03);
    grid->addLayout(phs, 3, 1);
    grid->addWidget(MakeLabel(this, "lblPhone2", QStringLiteral("(12590  010  57112345)")), 4, 1);
    grid->addWidget(
        MakeLabel(this, "lblPhone2_intro", QStringLiteral("    特服号     区号        小灵通号")),
        5, 1);
    grid->addWidget(MakeLabel(this, "lblOpeLink", QStringLiteral("联系方式")), 6, 0);
    grid->addWidget(edtOpeLink, 6, 1);
    auto* alarms = new QVBoxLayout(grpAlarm);
    alarms->addWidget(chklstAlarm);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnModify);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(grpAlarm, 1);
    layout->addLayout(buttons);

    connect(btnModify, &QPushButton::clicked, this, &TFrmConfigMessageOpeEntry::btnModifyClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TFrmConfigMessageOpeEntry::FillAlarmStates()
{
    // Cleared first, so a failed query leaves an empty list and not the previous one.
    chklstAlarm->clear();
    DataSet ds;
    if (!ReopenDataSet(ds,
                       SqlStatement(QStringLiteral("select id, Lalbel, Lalbele from "
                                                   "AlarmValueTb")),
                       false))
        return;
    // Any language name set picks the Lalbele column; without one the Lalbel column is shown.
    const bool english = !LanguageName.isEmpty();
    // Each item owns a copy of its row's id, which btnModifyClick and the modify constructor read
    // back as an int.
    for (ds.First(); !ds.Eof(); ds.Next())
        chklstAlarm->AddObjectItem(
            ds.Text(english ? QStringLiteral("Lalbele") : QStringLiteral("Lalbel")),
            std::make_unique<QString>(ds.Text(QStringLiteral("id"))));
}

void TFrmConfigMessageOpeEntry::btnModifyClick()
{
    TRecipientEntry entry;
    entry.Name = edtOpeTrueName->text();
    entry.Mobile = rbtnPhone1->isChecked();
    entry.Phone = edtOpePhone1->text();
    entry.X1 = edtOpePhone2_01->text();
    entry.X2 = edtOpePhone2_02->text();
    entry.X3 = edtOpePhone2_03->text();
    QList<int> states;
    // Items carrying no id are skipped even when ticked, so TickedStates counts only the ids that
    // will be saved.
    for (int row = 0; row < chklstAlarm->count(); ++row)
        if (chklstAlarm->Checked(row))
            if (const QString* id = chklstAlarm->ItemObject<QString>(row))
                states.append(id->toInt());
    entry.TickedStates = int(states.size());

    TPhoneRules rules;
    // Without the rules no check can be made, so nothing is saved and the form stays open.
    if (!LoadPhoneRules(rules))
        return;
    const TRecipientCheck check = CheckRecipient(entry, rules, Modify);
    if (!check.Ok) {
        SayUserMessage(check.Key, check.Default, check.Args);
        // CheckRecipient's Focus value indexes this array, so its order must match the order of
        // the values of check.Focus.
        QWidget* focus[] = {edtOpeTrueName,  edtOpePhone1,    edtOpePhone2_01,
                            edtOpePhone2_02, edtOpePhone2_03, chklstAlarm};
        focus[int(check.Focus)]->setFocus();
        return;
    }

    TRecipientRows rows;
    rows.Name = entry.Name.trimmed();
    // The number comes from the check and not from the boxes: CheckRecipient decides which number
    // the chosen phone type gives.
    rows.Phone = check.Number;
    rows.PhoneType = check.PhoneType;
    rows.Link = edtOpeLink->text().trimmed();
    rows.X1 = entry.X1.trimmed();
    rows.X2 = entry.X2.trimmed();
    rows.X3 = entry.X3.trimmed();
    rows.States = states;

    // An empty result means the lookup itself failed; nothing is said here and the form stays
    // open.
    const auto used = NumberUsedByOther(rows.Phone, rows.PhoneType, rows.Name);
    if (!used)
        return;
    if (*used) {
        SayUserMessage(Modify ? QStringLiteral("TFrmConfigMessageOpeModify_number_inuse")
                              : QStringLiteral("TFrmConfigMessageOpeNew_number_inuse"),
                       QStringLiteral("此号码已经被其他使用,请检查！"));
        return;
    }

    // The person as shown in the log and the boxes, e.g. Li and 13812345678 give
    // "Li(13812345678)".
    const QString who = rows.Name + QStringLiteral("(") + rows.Phone + QStringLiteral(")");
    // The modify form finds the rows to replace by the name, phone and type it was opened with;
    // the new form keys them by the values just entered.
    const bool ok = Modify ? SaveRecipient(ModuleOf, OldName, OldPhone, OldPhoneType, rows)
                           : SaveRecipient(ModuleOf, rows.Name, rows.Phone, rows.PhoneType, rows);
    // On a failed save the outcome is logged and shown, and the form stays open with its boxes
    // unchanged.
    if (!ok) {
        if (Modify) {
            WriteSystemLog(
                GetUserMessage(QStringLiteral("syslog_ConfigMessageOpeModify_modify_failed"),
                               QStringLiteral("%s修改%s失败"), {CurrentOperator.OpeName, who}));
            SayUserMessage(QStringLiteral("TFrmConfigMessageOpeModify_modify_failed"),
                           QStringLiteral("%s 修改失败！"), {who});
        } else {
            WriteSystemLog(
                GetUserMessage(QStringLiteral("syslog_FrmConfigMessageOpeNew_add_failed"),
                               QStringLiteral("%s添加%s失败"), {CurrentOperator.OpeName, who}));
            SayUserMessage(QStringLiteral("TFrmConfigMessageOpeNew_add_failed"),
                           QStringLiteral("%s 添加失败！"), {who});
        }
        return;
    }
    // Set before accept so Saved() is already true when exec returns to the Open functions.
    SavedFlag = true;
    if (Modify) {
        WriteSystemLog(GetUserMessage(QStringLiteral("syslog_ConfigMessageOpeModify_modify_ok"),
                                      QStringLiteral("%s修改%s成功"),
                                      {CurrentOperator.OpeName, who}));
        SayUserMessage(QStringLiteral("TFrmConfigMessageOpeModify_modify_ok"),
                       QStringLiteral("%s 修改成功！"), {who});
    } else {
        WriteSystemLog(GetUserMessage(QStringLiteral("syslog_FrmConfigMessageOpeNew_add_ok"),
                                      QStringLiteral("%s添加%s成功"),
                                      {CurrentOperator.OpeName, who}));
        SayUserMessage(QStringLiteral("TFrmConfigMessageOpeNew_add_ok"),
                       QStringLiteral("%s 添加成功！"), {who});
    }
    accept();
}

// ---- new ----

TFrmConfigMessageOpeNew::TFrmConfigMessageOpeNew(QWidget* parent, const TObjAlarmModule& module)
    : TFrmConfigMessageOpeEntry(parent, module, false)
{
    setObjectName(QStringLiteral("FrmConfigMessageOpeNew"));
    setWindowTitle(QStringLiteral("新增报警人员"));
    resize(352, 438);
    sBtnSearch = SearchButton;
    connect(sBtnSearch, &QToolButton::clicked, this, &TFrmConfigMessageOpeNew::sBtnSearchClick);
    // FormCreate runs before the list is filled and the focus is set.
    FormCreate();
    FillAlarmStates();
    edtOpeTrueName->setFocus();
}

void TFrmConfigMessageOpeNew::sBtnSearchClick()
{
    QList<TObjAlarmOpe> chosen;
    TFrmConfigMessageOpeSearch search(this, chosen);
    search.exec();
    // Nothing changes when the search was left without a choice; each person chosen is shown in
    // turn, so the last one ends in the boxes.
    if (search.Selected())
        for (const TObjAlarmOpe& person : chosen)
            TakePerson(person);
}

void TFrmConfigMessageOpeNew::TakePerson(const TObjAlarmOpe& person)
{
    ShowPerson(person);
}

void TFrmConfigMessageOpeEntry::ShowPerson(const TObjAlarmOpe& person)
{
    edtOpeTrueName->setText(person.TrueName);
    // Only the boxes of the matching phone type are written; the other type's boxes keep what they
    // held.
    if (person.PhoneType == QLatin1String("0") || person.PhoneType.isEmpty()) {
        rbtnPhone1->setChecked(true);
        edtOpePhone1->setText(person.Phone);
    } else {
        rbtnPhone2->setChecked(true);
        edtOpePhone2_01->setText(person.Phone2);
        edtOpePhone2_02->setText(person.Phone3);
        edtOpePhone2_03->setText(person.Phone4);
    }
    edtOpeLink->setText(person.Contact);
}

// ---- modify ----

TFrmConfigMessageOpeModify::TFrmConfigMessageOpeModify(QWidget* parent, const TObjAlarmOpe& person,
                                                       const TObjAlarmModule& module)
    : TFrmConfigMessageOpeEntry(parent, module, true)
{
    setObjectName(QStringLiteral("FrmConfigMessageOpeModify"));
    setWindowTitle(QStringLiteral("修改报警人员"));
    resize(353, 438);
    // Stored before anything can be edited: these are the keys btnModifyClick saves against.
    OldName = person.TrueName;
    OldPhone = person.Phone;
    OldPhoneType = ModuleNumber(person.PhoneType);
    // The name cannot be changed here; it is shown greyed.
    edtOpeTrueName->setReadOnly(true);
    edtOpeTrueName->setStyleSheet(QStringLiteral("background-color: #d4d0c8;"));
    FormCreate();
    // FillAlarmStates must come before the ticking below, since the stored states are matched
    // against the ids of the items it adds.
    ShowPerson(person);
    FillAlarmStates();
    QList<int> states;
    // The stored states are found by module, name and phone; ids not offered in the list are
    // ignored.
    LoadRecipientStates(ModuleOf, person.TrueName, person.Phone, states);
    for (int row = 0; row < chklstAlarm->count(); ++row)
        if (const QString* id = chklstAlarm->ItemObject<QString>(row))
            if (states.contains(id->toInt()))
                chklstAlarm->item(row)->setCheckState(Qt::Checked);
}

bool OpenConfigMessageOpeNew(QWidget* owner, const TObjAlarmModule& module)
{
    // The form lives on the stack for the modal run, and Saved() is read before it is destroyed.
    TFrmConfigMessageOpeNew form(owner, module);
    form.exec();
    return form.Saved();
}

bool OpenConfigMessageOpeModify(QWidget* owner, const TObjAlarmOpe& person,
                                const TObjAlarmModule& module)
{
    TFrmConfigMessageOpeModify form(owner, person, module);
    form.exec();
    return form.Saved();
}
