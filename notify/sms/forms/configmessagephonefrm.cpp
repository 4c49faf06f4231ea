/*
 * Edits the three phone-number rule lists (mobile length, PHS service number, PHS length) side by
 * side, each as a Section with a grid, an edit box and replace, add and delete buttons. Every
 * button hands its section's type and text to AddRule, ReplaceRule or DeleteRule and reacts to the
 * outcome: a message for empty or existing input, a log line and a reload after a change.
 * LoadSection rebuilds a section's grid from the stored rows and reselects a value, which also
 * sets what Replace replaces. Section index i selects the type, title and kTexts entry, so all
 * three follow the same order.
 */
#include "notify/sms/forms/configmessagephonefrm.h"

#include "core/base/texts.h"
#include "core/ui/formhelpers.h"
#include "core/ui/runlog.h"
#include "core/ui/ucontrols.h"
#include "core/ui/udbgrid.h"
#include "core/ui/uedit.h"
#include "notify/sms/forms/phonerules.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace {

// A message key with its default text; Def is UTF-8.
struct Text
{
    const char* Key;
    const char* Def;
};

// The boxes and run-log lines of each section and operation.
struct SectionTexts
{
    Text AddEmpty, AddExists, AddLog;
    Text ReplaceEmpty, ReplaceExists, ReplaceLog;
    Text DeleteEmpty, DeleteLog;
};

// Indexed by section: 0 is the mobile length, 1 the PHS service number and 2 the PHS length,
// matching the order of types in the constructor.
const SectionTexts kTexts[3] = {
    {{"TFrmConfigMessagePhone_phonelength", "请输入手机号码长度"},
     {"TFrmConfigMessagePhone_phonelength_exists", "此号码长度已经存在,请检查！"},
     {"ConfigMessagePhone_phonelength_add_ok", "%s新增手机号码长度%s成功"},
     {"TFrmConfigMessagePhone_input_phonelength", "请输入手机号码长度"},
     {"phonelength_exists", "此号码长度已经存在,请检查！"},
     {"syslog_FrmConfigMessagePhone_replace_ok", "%s替换手机号码长度%s成功"},
     {"TFrmConfigMessagePhone_phonelength_err", "请输入手机号码长度"},
     {"syslog_ConfigMessagePhone_phonelength_del_ok", "%s删除手机号码长度%s成功"}},
    {{"TFrmConfigMessagePhone_input_spid", "请输入小灵通特服号"},
     {"TFrmConfigMessagePhone_spid_exists", "此特服号已经存在,请检查！"},
     {"syslog_ConfigMessagePhone_spid_add_ok", "%s新增小灵通特服号%s成功"},
     {"TFrmConfigMessagePhone_input_spid", "请输入小灵通特服号"},
     {"TFrmConfigMessagePhone_spid_exists", "此特服号已经存在,请检查！"},
     {"syslog_ConfigMessagePhone_spid_replace_ok", "%s替换小灵通特服号%s成功"},
     {"TFrmConfigMessagePhone_input_spid", "请输入小灵通特服号"},
     {"TFrmConfigMessagePhone_spid_del_ok", "%s删除小灵通特服号%s成功"}},
    {{"TFrmConfigMessagePhone_input_phs_length", "请输入小灵通号码长度"},
     {"TFrmConfigMessagePhone_phslength_exists", "此小灵通号码长度已经存在,请检查！"},
     {"ConfigMessagePhone_phonelengt_add_ok", "%s新增小灵通号码长度%s成功"},
     {"TFrmConfigMessagePhone_input_phs_length", "请输入小灵通号码长度"},
     {"TFrmConfigMessagePhone_phslength_exists", "此小灵通号码长度已经存在,请检查！"},
     {"ConfigMessagePhone_phs_length_replace_ok", "%s替换小灵通号码长度%s成功"},
     {"TFrmConfigMessagePhone_input_phs_length", "请输入小灵通号码长度"},
     {"ConfigMessagePhone_phslength_del_ok", "%s删除小灵通号码长度%s成功"}},
};

// The key is read as Latin-1 and the default text as UTF-8.
void Say(const Text& t)
{
    SayUserMessage(QString::fromLatin1(t.Key), QString::fromUtf8(t.Def));
}

// The operator's name fills the first %s of the text and the value the second.
void Log(const Text& t, const QString& value)
{
    WriteSystemLog(GetUserMessage(QString::fromLatin1(t.Key), QString::fromUtf8(t.Def),
                                  {CurrentOperator.OpeName, value}));
}

} // namespace

TFrmConfigMessagePhone::TFrmConfigMessagePhone(QWidget* parent) : TbForm(parent)
{
    setObjectName(QStringLiteral("FrmConfigMessagePhone"));
    setWindowTitle(QStringLiteral("设置短信号码格式"));
    setFixedSize(536, 363);

    const QString types[3] = {RuleMobileLength, RulePhsService, RulePhsLength};
    const QString titles[3] = {QStringLiteral("手机号码长度"), QStringLiteral("小灵通特服号"),
                               QStringLiteral("小灵通号码长度")};
    auto* layout = new QGridLayout(this);
    for (int i = 0; i < 3; ++i) {
        Section& s = Sections[size_t(i)];
        // Names are numbered from 1, e.g. section 0 gets grpPhone1, dbgPhone1 and edtPhone1Value.
        const QString n = QString::number(i + 1);
        s.Type = types[i];
        s.Group = new TUGroupBox(titles[i], this);
        s.Group->setObjectName(QStringLiteral("grpPhone") + n);
        s.Grid = new TUDBGrid(s.Group);
        s.Grid->setObjectName(QStringLiteral("dbgPhone") + n);
        s.Grid->setACanSort(false);
        s.Rows = new QStandardItemModel(this);
        s.Grid->SetDataSet(s.Rows);
        // Only the service-number section shows the PhoneValue column; both length sections use
        // PhoneLength.
        s.Grid->SetColumns({titles[i]},
                           {i == 1 ? QStringLiteral("PhoneValue") : QStringLiteral("PhoneLength")});
        s.Edit = MakeEdit(s.Group, qPrintable(QStringLiteral("edtPhone%1Value").arg(n)), 20);
        // Only the first section's box takes integers alone; the other two take any text.
        if (IsLengthRule(s.Type) && i == 0)
            s.Edit->setAEditType(etInteger);
        s.Replace = MakeButton(s.Group, qPrintable(QStringLiteral("btnPhone%1Replace").arg(n)),
                               QStringLiteral("替换"));
        s.Add = MakeButton(s.Group, qPrintable(QStringLiteral("btnPhone%1Add").arg(n)),
                           QStringLiteral("新增"));
        s.Delete = MakeButton(s.Group, qPrintable(QStringLiteral("btnPhone%1Del").arg(n)),
                              QStringLiteral("删除"));
        s.Grid->horizontalHeader()->setStretchLastSection(true);
        for (TUBitBtn* b : {s.Replace, s.Add, s.Delete})
            b->setMinimumWidth(0);
        auto* box = new QGridLayout(s.Group);
        box->setContentsMargins(4, 4, 4, 4);
        box->setHorizontalSpacing(2);
        for (int column = 0; column < 3; ++column)
            box->setColumnStretch(column, 1);
        box->addWidget(s.Grid, 0, 0, 1, 3);
        box->addWidget(s.Edit, 1, 0, 1, 3);
        box->addWidget(s.Replace, 2, 0);
        box->addWidget(s.Add, 2, 1);
        box->addWidget(s.Delete, 2, 2);
        layout->addWidget(s.Group, 0, i);

        connect(s.Grid, &QAbstractItemView::clicked, this, [this, i] { GridClick(i); });
        connect(s.Add, &QPushButton::clicked, this, [this, i] { AddClick(i); });
        connect(s.Replace, &QPushButton::clicked, this, [this, i] { ReplaceClick(i); });
        connect(s.Delete, &QPushButton::clicked, this, [this, i] { DeleteClick(i); });
    }
    FormCreate();
    // A translated caption longer than the designed third of a group keeps
    // its text: the button takes what it needs and the window grows.
    for (Section& s : Sections)
        for (TUBitBtn* b : {s.Replace, s.Add, s.Delete})
            b->setMinimumWidth(CaptionWidth(b));
    // The width only grows: a layout needing e.g. 600 pixels makes the window 600 wide, otherwise
    // it keeps 536.
    setFixedSize(std::max(width(), layout->minimumSize().width()), height());
    // Loaded after sizing, with no value, so each section starts with nothing selected and Replace
    // and Delete off.
    for (int i = 0; i < 3; ++i)
        LoadSection(i);
}

void TFrmConfigMessagePhone::LoadSection(int index, const QString& value)
{
    Section& s = SectionAt(index);
    QList<TRuleRow> rows;
    LoadRuleRows(s.Type, rows);
    // The model is rebuilt from the stored rows each time, so the grid always shows what is stored
    // and not what was typed.
    s.Rows->clear();
    s.Rows->setColumnCount(1);
    s.Rows->setHorizontalHeaderLabels(
        {IsLengthRule(s.Type) ? QStringLiteral("PhoneLength") : QStringLiteral("PhoneValue")});
    for (const TRuleRow& r : rows)
        s.Rows->appendRow(new QStandardItem(r.Value));
    s.Edit->clear();
    bool found = false;
    // Only an exact match reselects: the row becomes current, the box shows it and Current holds
    // it for Replace.
    if (!value.isEmpty()) {
        for (int row = 0; row < int(rows.size()); ++row) {
            if (rows[row].Value == value) {
                s.Edit->setText(value);
                s.Grid->setCurrentIndex(s.Grid->model()->index(row, 0));
                s.Current = value;
                found = true;
                break;
            }
        }
    }
    s.Replace->setEnabled(found);
    s.Delete->setEnabled(found);
    // Without a match the box is empty, Current is cleared and Replace and Delete stay off until a
    // row is clicked.
    if (!found)
        s.Current.clear();
}

void TFrmConfigMessagePhone::GridClick(int index)
{
    Section& s = SectionAt(index);
    // An empty grid leaves the box, Current and the buttons as they were.
    if (s.Rows->rowCount() == 0)
        return;
    // With no current index the row is -1, which falls back to the first row.
    const int row = std::max(0, s.Grid->currentIndex().row());
    s.Current = s.Rows->item(row, 0)->text();
    s.Edit->setText(s.Current);
    s.Replace->setEnabled(true);
    s.Delete->setEnabled(true);
}

// The value a length section shows after writing it: the number it became.
static QString Shown(const QString& type, const QString& text)
{
    // Used for reselection after a write, so the reload looks for the row as it is stored rather
    // than as typed.
    return IsLengthRule(type) ? QString::number(RuleLengthOf(text)) : text.trimmed();
}

void TFrmConfigMessagePhone::AddClick(int index)
{
    Section& s = SectionAt(index);
    const QString text = s.Edit->text();
    // Empty and existing input only show a message, keeping the box and selection for correction.
    switch (AddRule(s.Type, text)) {
    case TRuleOutcome::Empty:
        Say(kTexts[index].AddEmpty);
        return;
    case TRuleOutcome::Exists:
        Say(kTexts[index].AddExists);
        return;
    case TRuleOutcome::Done:
        // The log names the text as typed, while the reload selects its stored form.
        Log(kTexts[index].AddLog, text);
        LoadSection(index, Shown(s.Type, text));
        return;
    default:
        // Any other outcome reloads and keeps the previous selection when it still exists.
        LoadSection(index, s.Current);
        return;
    }
}

void TFrmConfigMessagePhone::ReplaceClick(int index)
{
    Section& s = SectionAt(index);
    const QString text = s.Edit->text();
    // The row replaced is Current, which only a grid click or a reload with a match sets; Replace
    // is off otherwise.
    switch (ReplaceRule(s.Type, s.Current, text)) {
    case TRuleOutcome::Empty:
        Say(kTexts[index].ReplaceEmpty);
        return;
    case TRuleOutcome::Exists:
        Say(kTexts[index].ReplaceExists);
        return;
    case TRuleOutcome::Done:
        Log(kTexts[index].ReplaceLog, text);
        LoadSection(index, Shown(s.Type, text));
        return;
    default:
        LoadSection(index, s.Current);
        return;
    }
}

void TFrmConfigMessagePhone::DeleteClick(int index)
{
    Section& s = SectionAt(index);
    const QString text = s.Edit->text();
    // The row deleted is named by the box text, not by Current, so editing the box after a click
    // changes what is deleted.
    switch (DeleteRule(s.Type, text)) {
    case TRuleOutcome::Empty:
        Say(kTexts[index].DeleteEmpty);
        return;
    case TRuleOutcome::Done:
        Log(kTexts[index].DeleteLog, text);
        // Every outcome except empty input reloads with no selection, turning Replace and Delete
        // off.
        LoadSection(index);
        return;
    default:
        LoadSection(index);
        return;
    }
}

void OpenConfigMessagePhone(QWidget* owner)
{
    // Runs modally on the stack; nothing is returned to the caller.
    TFrmConfigMessagePhone form(owner);
    form.exec();
}
