/*
 * Builds the device parameter form and carries a pick through to the device. FormShow loads the
 * writable scalars and module columns of the node's kind into the list and the tree. A tree row or
 * list pick goes through SelectParameter, which sets Param and Target (OID plus instance) and
 * chooses a free-text edit or an enumerated list for the new value. BtnSaveClick turns that value
 * into one integer, writes it to Target behind the wait window, and logs and reports the outcome.
 * Param, Target and Items are the state these steps share.
 */
#include "panels/settings/paramsetfrm.h"

#include "core/base/texts.h"
#include "core/jobs/jobthreads.h"
#include "core/snmp/devicebase.h"
#include "core/ui/hintfrm.h"
#include "panels/common/devicewrite.h"
#include "panels/common/panelvalues.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <atomic>
#include <memory>

using namespace settings;

namespace {
// The device's current value of oid, read behind the wait window.
std::optional<QString> ReadValue(const TMainNode& node, const QString& oid)
{
    // Value and flag are shared pointers, so the job lambda that captures them by value writes
    // into the same objects read here once RunJobBehindWait returns.
    auto value = std::make_shared<QString>();
    auto ok = std::make_shared<std::atomic<bool>>(false);
    RunJobBehindWait(JobWaitText(QString()), [=, host = node.IP, community = node.Mac] {
        *ok = GetOidValue(oid, community, host, *value);
    });
    // A failed read gives nullopt, never a partial value.
    if (!*ok)
        return std::nullopt;
    return *value;
}
} // namespace

TFrmConfigDeviceParameterSet::TFrmConfigDeviceParameterSet(QWidget* owner, const TMainNode& node)
    : TParamSetForm(owner, node)
{
    setObjectName(QStringLiteral("FrmConfigDeviceParameterSet"));
    setWindowTitle(QStringLiteral("设备参数设置"));
    resize(541, 377);
    auto* column = new QVBoxLayout(this);

    pnltop = new QFrame(this);
    pnltop->setObjectName(QStringLiteral("pnltop"));
    auto* top = new QHBoxLayout(pnltop);
    top->setContentsMargins(0, 0, 0, 0);
    Device = MakeDeviceGroup(pnltop, QStringLiteral("设备信息"), QStringLiteral("MAC地址"),
                             QStringLiteral("所属城市"), QStringLiteral("启用时间"));
    top->addWidget(Device.Group);
    grpParameter = new TUGroupBox(QStringLiteral("模块参数设置"), pnltop);
    grpParameter->setObjectName(QStringLiteral("grpParameter"));
    auto* pv = new QVBoxLayout(grpParameter);
    TvParameter = new TUTreeView(grpParameter);
    TvParameter->setObjectName(QStringLiteral("TvParameter"));
    pv->addWidget(TvParameter, 1);
    pnlNodeParameter = new QFrame(grpParameter);
    pnlNodeParameter->setObjectName(QStringLiteral("pnlNodeParameter"));
    auto* np = new QHBoxLayout(pnlNodeParameter);
    np->setContentsMargins(0, 0, 0, 0);
    np->addWidget(
        MakeLabel(pnlNodeParameter, "LblNodeParameter", QStringLiteral("基本可读写参数")));
    CboNodeParameter = new TUComboBox(pnlNodeParameter);
    CboNodeParameter->setObjectName(QStringLiteral("CboNodeParameter"));
    AcceptOnlyEnter(CboNodeParameter);
    np->addWidget(CboNodeParameter, 1);
    pv->addWidget(pnlNodeParameter);
    top->addWidget(grpParameter, 1);
    column->addWidget(pnltop, 1);

    grpParameterValue = new TUGroupBox(QString(), this);
    grpParameterValue->setObjectName(QStringLiteral("grpParameterValue"));
    auto* vg = new QGridLayout(grpParameterValue);
    LblParameterName = MakeLabel(grpParameterValue, "LblParameterName", QStringLiteral("参数名称"));
    EdtParameterName = MakeEdit(grpParameterValue, "EdtParameterName", true);
    LblNewParameterValue =
        MakeLabel(grpParameterValue, "LblNewParameterValue", QStringLiteral("参数新值"));
    EdtNewParameterValue = MakeEdit(grpParameterValue, "EdtNewParameterValue");
    CboNewParameterValue = new TUComboBox(grpParameterValue);
    CboNewParameterValue->setObjectName(QStringLiteral("CboNewParameterValue"));
    AcceptOnlyEnter(CboNewParameterValue);
    MmoDescribe = new TUMemo(grpParameterValue);
    MmoDescribe->setObjectName(QStringLiteral("MmoDescribe"));
    MmoDescribe->setReadOnly(true);
    MmoDescribe->setMaximumHeight(60);
    vg->addWidget(LblParameterName, 0, 0);
    vg->addWidget(EdtParameterName, 0, 1);
    vg->addWidget(LblNewParameterValue, 0, 2);
    vg->addWidget(EdtNewParameterValue, 0, 3);
    // The edit and the enumerated list share cell (0, 3); SelectParameter shows one and hides the
    // other.
    vg->addWidget(CboNewParameterValue, 0, 3);
    vg->addWidget(MmoDescribe, 1, 0, 1, 4);
    column->addWidget(grpParameterValue);

    // The top panel and the value group are both locked outside editing, so the tree, the list and
    // the value fields only take input after Modify.
    PlaceButtons(
        column, TvParameter, CboNodeParameter, {pnltop, grpParameterValue},
        [this](QTreeWidgetItem* item) { TvParameterChange(item); },
        [this] { CboNodeParameterChange(); });
    FormCreate();
}

void TFrmConfigDeviceParameterSet::FormShow()
{
    Shown = true;
    Device.Show(Node);
    Pick.Scalars = WritableScalars(Node);
    // The node's SortIndex chooses the writable columns and which of them are excluded.
    const int kind = Node.SortIndex;
    Pick.Modules =
        GroupColumns(ParameterModules(Node), WritableColumns(kind),
                     [kind](const QString& oid) { return ParameterColumnExcluded(kind, oid); });
    Pick.Fill(CboNodeParameter, TvParameter);
    // Nothing is picked yet, so only the free-text edit stays in the value cell.
    CboNewParameterValue->hide();
    ViewState();
}

void TFrmConfigDeviceParameterSet::TvParameterChange(QTreeWidgetItem* item)
{
    int g = 0, c = 0;
    if (!PickedRow(item, g, c))
        return;
    // A module row has no parameter. Clearing Param and Target makes a save here fail as empty
    // rather than write the last parameter.
    if (c < 0) {
        Param.reset();
        Target.clear();
        EdtNewParameterValue->hide();
        CboNewParameterValue->hide();
        LblNewParameterValue->hide();
        LblParameterName->setText(
            GetUserMessage(QStringLiteral("cs_ConfigDeviceParameterSet_ParameterName_0"),
                           QStringLiteral("模块名称")));
        EdtParameterName->setText(Pick.Modules[g].Module.Label);
        MmoDescribe->clear();
        return;
    }
    // QList::value returns a default TParam when c is past the end. The instance is the module
    // index, e.g. ModuleIndex 3 gives Target = Oid + ".3".
    const TParam& p = Pick.Modules[g].Columns.value(c);
    SelectParameter(p, QLatin1Char('.') + QString::number(p.ModuleIndex));
}

void TFrmConfigDeviceParameterSet::CboNodeParameterChange()
{
    const int i = CboNodeParameter->currentIndex();
    if (i < 0 || i >= Pick.Scalars.size())
        return;
    // Device-level scalars always use instance .0.
    SelectParameter(Pick.Scalars[i], QStringLiteral(".0"));
}

void TFrmConfigDeviceParameterSet::SelectParameter(const TParam& p, const QString& instance)
{
    Param = p;
    Target = p.Oid + instance;
    EdtParameterName->setText(p.Label);
    MmoDescribe->setPlainText(p.Note);
    LblNewParameterValue->show();
    // Analog parameters never get a list; the others get one only when EnumItems knows values for
    // the OID.
    Items = p.Analog() ? QList<TEnumItem>() : EnumItems(p.Oid, UseEnglish());
    if (Items.isEmpty()) {
        LblParameterName->setText(
            GetUserMessage(QStringLiteral("cs_ConfigDeviceParameterSet_ParameterName_1"),
                           QStringLiteral("参数名称")));
        EdtNewParameterValue->clear();
        EdtNewParameterValue->show();
        CboNewParameterValue->hide();
        return;
    }
    LblParameterName->setText(
        GetUserMessage(QStringLiteral("cs_ConfigDeviceParameterSet_ParameterName_else"),
                       QStringLiteral("参数名称")));
    EdtNewParameterValue->hide();
    CboNewParameterValue->clear();
    for (const TEnumItem& e : Items)
        CboNewParameterValue->addItem(e.Text);
    // Starts with nothing picked, so a failed or unmatched read leaves the list blank and Save
    // reports it as empty.
    CboNewParameterValue->setCurrentIndex(-1);
    CboNewParameterValue->show();
    // Show the value the device holds now; anything not in the list shows none.
    if (const auto value = ReadValue(Node, Target)) {
        bool isNumber = false;
        // Example: the device answers " 2 ", which trimmed parses to 2, so the item whose Value is
        // 2 becomes current. The loop does not stop at a match, so with two items of value 2 the
        // later one wins.
        const int n = value->trimmed().toInt(&isNumber);
        for (int i = 0; isNumber && i < Items.size(); ++i)
            if (Items[i].Value == n)
                CboNewParameterValue->setCurrentIndex(i);
    }
}

void TFrmConfigDeviceParameterSet::BtnSaveClick()
{
    const QVariantList args{OperatorName(), EdtParameterName->text()};
    std::optional<qint64> value;
    // There is nothing to write when no parameter is picked, e.g. after a module row.
    bool empty = !Param || Target.trimmed().isEmpty();
    if (!empty && Items.isEmpty()) {
        const QString text = EdtNewParameterValue->text().trimmed();
        empty = text.isEmpty();
        if (!empty) {
            const std::optional<int> divisor = DivisorOf(Param->Oid);
            // A parameter without a divisor gives no value here and takes the failure path below.
            value = divisor ? panels::ParseScaledDecimal(text, *divisor) : std::nullopt;
            if (!value) {
                LogLine(QStringLiteral("syslog_ConfigDeviceParameterSet_setPara_failed"),
                        QStringLiteral("%s设置参数%s失败"), args);
                // A number with decimals the divisor cannot carry: say how
                // many the parameter takes rather than "try again".
                if (divisor && panels::HasTooManyDecimals(text, *divisor))
                    Say(QStringLiteral("TFrmConfigDeviceParameterSet_too_many_decimals"),
                        QStringLiteral("%s最多%d位小数"),
                        {EdtParameterName->text(), panels::DecimalsOf(*divisor)});
                else
                    Say(QStringLiteral("TFrmConfigDeviceParameterSet_setPara_failed"),
                        QStringLiteral("参数设置失败,请重试！"));
                // Focus goes back to the edit and editing stays on, so the operator can correct
                // the text.
                EdtNewParameterValue->setFocus();
                return;
            }
        }
    } else if (!empty) {
        // Enumerated case: the list position selects the item whose Value is written, e.g.
        // position 1 writes Items[1].Value.
        const int i = CboNewParameterValue->currentIndex();
        empty = i < 0 || i >= Items.size();
        if (!empty)
            value = Items[i].Value;
    }
    // Empty covers no parameter, blank text and no list pick alike; the form stays in editing.
    if (empty) {
        LogLine(QStringLiteral("syslog_ConfigDeviceParameterSet_setPara_failed"),
                QStringLiteral("%s设置参数%s失败"), args);
        Say(QStringLiteral("TFrmConfigDeviceParameterSet_failed"),
            QStringLiteral("参数设置失败,请重试！"));
        return;
    }
    // One binding: Target set to the integer value.
    if (!panels::RunIntegerSets(Node, {{Target, *value}},
                                GetUserMessage(QStringLiteral("ThreadInfo_setdev"),
                                               QStringLiteral("系统正在设置设备信息...")))) {
        LogLine(QStringLiteral("syslog_ConfigDeviceParameterSet_failed"),
                QStringLiteral("%s设置参数%s失败"), args);
        Say(QStringLiteral("TFrmConfigDeviceParameterSet_failed"),
            QStringLiteral("参数设置失败,请重试！"));
        return;
    }
    LogLine(QStringLiteral("syslog_ConfigDeviceParameterSet_ok"),
            QStringLiteral("%s设置参数%s成功"), args);
    Say(QStringLiteral("TFrmConfigDeviceParameterSet_ok"), QStringLiteral("参数设置成功！"));
    // Only a successful write leaves editing and locks the parts again.
    ViewState();
}

void OpenDeviceParamSettings(const TMainNode& node, QWidget* parent)
{
    ExecForDevice<TFrmConfigDeviceParameterSet>(node, parent);
}
