/*
 * Lets the operator view and change the alarm settings of one device's parameters. FormShow fills
 * the combo with scalar parameters and the tree with per-module columns. A pick in either goes
 * through Choose, which records the parameter, its full instance OID and module id, switches the
 * stacked page, and calls ShowProperty to load the stored values. BtnSaveClick sends the current
 * page to SaveAnalog or SaveDiscrete. These read the widgets back, write through the save helpers,
 * and log and report the outcome; only a successful save replaces the cached Analog or Discrete
 * copy.
 */
#include "panels/settings/alarmsetfrm.h"

#include "core/base/texts.h"
#include "core/jobs/regsql.h"
#include "panels/common/panelvalues.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace settings;

namespace {
// These indexes must match the order in which the constructor adds the three group boxes to
// NbClient: analog, then discrete, then module.
enum Page { AnalogPage = 0, DiscretePage = 1, ModulePage = 2 };
} // namespace

TFrmConfigDeviceAlarmParameterSet::TFrmConfigDeviceAlarmParameterSet(QWidget* owner,
                                                                     const TMainNode& node)
    : TParamSetForm(owner, node)
{
    setObjectName(QStringLiteral("FrmConfigDeviceAlarmParameterSet"));
    setWindowTitle(QStringLiteral("告警参数设置"));
    resize(491, 498);
    auto* column = new QVBoxLayout(this);

    pnlParmeter = new QFrame(this);
    pnlParmeter->setObjectName(QStringLiteral("pnlParmeter"));
    auto* top = new QHBoxLayout(pnlParmeter);
    top->setContentsMargins(0, 0, 0, 0);
    Device = MakeDeviceGroup(pnlParmeter, QStringLiteral("设备信息"), QStringLiteral("设备MAC"),
                             QStringLiteral("所属机房"), QStringLiteral("安装时间"));
    top->addWidget(Device.Group);
    grpNode = new TUGroupBox(QStringLiteral("模块参数设置"), pnlParmeter);
    grpNode->setObjectName(QStringLiteral("grpNode"));
    auto* nv = new QVBoxLayout(grpNode);
    tvParameter = new TUTreeView(grpNode);
    tvParameter->setObjectName(QStringLiteral("tvParameter"));
    nv->addWidget(tvParameter, 1);
    auto* nodeRow = new QHBoxLayout;
    nodeRow->addWidget(MakeLabel(grpNode, "LblNode", QStringLiteral("基本告警结点")));
    cboNode = new TUComboBox(grpNode);
    cboNode->setObjectName(QStringLiteral("cboNode"));
    AcceptOnlyEnter(cboNode);
    nodeRow->addWidget(cboNode, 1);
    nv->addLayout(nodeRow);
    top->addWidget(grpNode, 1);
    column->addWidget(pnlParmeter, 1);

    NbClient = new QStackedWidget(this);
    NbClient->setObjectName(QStringLiteral("NbClient"));
    grpAnalogParameter = new TUGroupBox(QStringLiteral("模拟参数属性"), NbClient);
    grpAnalogParameter->setObjectName(QStringLiteral("grpAnalogParameter"));
    auto* ag = new QGridLayout(grpAnalogParameter);
    // Edits are editable by default; only the parameter name is created read-only.
    auto edit = [this](const char* name, bool readOnly = false) {
        return MakeEdit(grpAnalogParameter, name, readOnly);
    };
    EdtParameterName = edit("EdtParameterName", true);
    EdtHIHIValue = edit("EdtHIHIValue");
    EdtHIValue = edit("EdtHIValue");
    EdtLOValue = edit("EdtLOValue");
    EdtLOLOValue = edit("EdtLOLOValue");
    EdtDeadValue = edit("EdtDeadValue");
    ag->addWidget(MakeLabel(grpAnalogParameter, "LblParameterName", QStringLiteral("参数名称")), 0,
                  0);
    ag->addWidget(EdtParameterName, 0, 1, 1, 3);
    ag->addWidget(MakeLabel(grpAnalogParameter, "LblHIHIValue", QStringLiteral("极高告警")), 1, 0);
    ag->addWidget(EdtHIHIValue, 1, 1);
    ag->addWidget(MakeLabel(grpAnalogParameter, "LblHIValue", QStringLiteral("高告警")), 1, 2);
    ag->addWidget(EdtHIValue, 1, 3);
    ag->addWidget(MakeLabel(grpAnalogParameter, "LblLOLOValue", QStringLiteral("极低告警")), 2, 0);
    ag->addWidget(EdtLOLOValue, 2, 1);
    ag->addWidget(MakeLabel(grpAnalogParameter, "LblLOValue", QStringLiteral("低告警")), 2, 2);
    ag->addWidget(EdtLOValue, 2, 3);
    ag->addWidget(MakeLabel(grpAnalogParameter, "LblDeadValue", QStringLiteral("死区值")), 3, 0);
    ag->addWidget(EdtDeadValue, 3, 1);
    auto* enables = new TUGroupBox(QStringLiteral("告警使能"), grpAnalogParameter);
    enables->setObjectName(QStringLiteral("grpAlarmEnable"));
    auto* eb = new QHBoxLayout(enables);
    auto check = [enables, eb](const char* name, const QString& text) {
        auto* c = new TUCheckBox(text, enables);
        c->setObjectName(QString::fromLatin1(name));
        eb->addWidget(c);
        return c;
    };
    // The boxes are created in LOLO, LO, HI, HIHI order, the same order as the four characters of
    // the enable string read in ShowProperty and built in SaveAnalog.
    ChkLOLOValue = check("ChkLOLOValue", QStringLiteral("极低告警"));
    ChkLOValue = check("ChkLOValue", QStringLiteral("低告警"));
    ChkHIValue = check("ChkHIValue", QStringLiteral("高告警"));
    ChkHIHIValue = check("ChkHIHIValue", QStringLiteral("极高告警"));
    ag->addWidget(enables, 4, 0, 1, 4);
    ag->addWidget(MakeLabel(grpAnalogParameter, "LblAnalogDescribe", QStringLiteral("参数描述")), 5,
                  0);
    MmoAnalogDescribe = new TUMemo(grpAnalogParameter);
    MmoAnalogDescribe->setObjectName(QStringLiteral("MmoAnalogDescribe"));
    MmoAnalogDescribe->setReadOnly(true);
    MmoAnalogDescribe->setMaximumHeight(50);
    ag->addWidget(MmoAnalogDescribe, 5, 1, 1, 3);
    NbClient->addWidget(grpAnalogParameter);

    grpDiscreteParameter = new TUGroupBox(QStringLiteral("离散参数告警"), NbClient);
    grpDiscreteParameter->setObjectName(QStringLiteral("grpDiscreteParameter"));
    auto* dg = new QVBoxLayout(grpDiscreteParameter);
    // Columns 0 and 1 hold read-only items. Column 2 holds a level combo per row (set as a cell
    // widget), which SaveDiscrete and SetLineLevel look up with cellWidget.
    grdDiscrete = new QTableWidget(0, 3, grpDiscreteParameter);
    grdDiscrete->setObjectName(QStringLiteral("grdDiscrete"));
    grdDiscrete->setHorizontalHeaderLabels(
        {QStringLiteral("告警OID"), QStringLiteral("告警参数值"), QStringLiteral("告警使能")});
    grdDiscrete->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    grdDiscrete->verticalHeader()->hide();
    dg->addWidget(grdDiscrete, 1);
    MmoDiscreteDescribe = new TUMemo(grpDiscreteParameter);
    MmoDiscreteDescribe->setObjectName(QStringLiteral("MmoDiscreteDescribe"));
    MmoDiscreteDescribe->setReadOnly(true);
    MmoDiscreteDescribe->setMaximumHeight(50);
    dg->addWidget(MmoDiscreteDescribe);
    NbClient->addWidget(grpDiscreteParameter);

    grpModuleParameter = new TUGroupBox(QStringLiteral("模块信息"), NbClient);
    grpModuleParameter->setObjectName(QStringLiteral("grpModuleParameter"));
    auto* mg = new QHBoxLayout(grpModuleParameter);
    mg->addWidget(MakeLabel(grpModuleParameter, "LblModuleName", QStringLiteral("模块名称")));
    EdtModuleName = MakeEdit(grpModuleParameter, "EdtModuleName", true);
    mg->addWidget(EdtModuleName, 1);
    NbClient->addWidget(grpModuleParameter);
    column->addWidget(NbClient);

    // The two callbacks send tree picks and combo changes to the handlers below.
    PlaceButtons(
        column, tvParameter, cboNode, {pnlParmeter, NbClient},
        [this](QTreeWidgetItem* item) { tvParameterChange(item); }, [this] { cboNodeChange(); });
    FormCreate();
}

// A list position is a level only through PositionOfLevel and LevelOfPosition, so the three
// entries must stay in this order in both languages. English texts come from the user message
// table, with the literal as fallback.
QStringList TFrmConfigDeviceAlarmParameterSet::LevelTexts() const
{
    if (!UseEnglish())
        return {QStringLiteral("不告警"), QStringLiteral("高离散告警"),
                QStringLiteral("低离散告警")};
    return {GetUserMessage(QStringLiteral("cs_ConfigDeviceAlarmParameterSet_grdDiscrete_Disable"),
                           QStringLiteral("Disable")),
            GetUserMessage(QStringLiteral("cs_ConfigDeviceAlarmParameterSet_grdDiscrete_HI"),
                           QStringLiteral("HI")),
            GetUserMessage(QStringLiteral("cs_ConfigDeviceAlarmParameterSet_grdDiscrete_LOW"),
                           QStringLiteral("LOW"))};
}

// Builds the pick lists fresh on each show. Module columns are grouped by the device kind, and any
// OID that AlarmColumnExcluded reports for that kind is dropped. The form always opens on the
// analog page.
void TFrmConfigDeviceAlarmParameterSet::FormShow()
{
    Shown = true;
    if (UseEnglish())
        grdDiscrete->setHorizontalHeaderLabels(
            {GetUserMessage(QStringLiteral("cs_ConfigDeviceAlarmParameterSet_grdDiscrete_name"),
                            QStringLiteral("Name")),
             GetUserMessage(QStringLiteral("cs_ConfigDeviceAlarmParameterSet_grdDiscrete_value"),
                            QStringLiteral("Value")),
             GetUserMessage(QStringLiteral("cs_ConfigDeviceAlarmParameterSet_grdDiscrete_Status"),
                            QStringLiteral("Status"))});
    Device.Show(Node);
    Pick.Scalars = AlarmScalars(Node);
    const int kind = Node.SortIndex;
    Pick.Modules = GroupColumns(AlarmModules(Node), AlarmColumns(kind), [kind](const QString& oid) {
        return AlarmColumnExcluded(kind, oid);
    });
    Pick.Fill(cboNode, tvParameter);
    NbClient->setCurrentIndex(AnalogPage);
    ViewState();
}

void TFrmConfigDeviceAlarmParameterSet::tvParameterChange(QTreeWidgetItem* item)
{
    int g = 0, c = 0;
    if (!PickedRow(item, g, c))
        return;
    // A negative column means the module node itself was picked. Param is cleared so that
    // BtnSaveClick saves nothing, and only the module name is shown.
    if (c < 0) {
        Param.reset();
        ParameterOid.clear();
        NbClient->setCurrentIndex(ModulePage);
        EdtModuleName->setText(Pick.Modules[g].Module.Label);
        return;
    }
    const TParam& p = Pick.Modules[g].Columns.value(c);
    // The instance OID is the column OID, a dot and the module index: for example OID "x" with
    // ModuleIndex 3 gives "x.3".
    Choose(p, p.Oid + QLatin1Char('.') + QString::number(p.ModuleIndex), Pick.Modules[g].Module.Id);
}

void TFrmConfigDeviceAlarmParameterSet::cboNodeChange()
{
    const int i = cboNode->currentIndex();
    // An index outside the scalar list (for example -1 on an empty combo) is ignored.
    if (i < 0 || i >= Pick.Scalars.size())
        return;
    Choose(Pick.Scalars[i], Pick.Scalars[i].Oid + ScalarInstance(Pick.Scalars[i].Oid), NoModuleId);
}

// The fields must be set before ShowProperty, which reads Param and ParameterOid to load the
// stored values.
void TFrmConfigDeviceAlarmParameterSet::Choose(const TParam& p, const QString& fullOid,
                                               int moduleId)
{
    Param = p;
    ParameterOid = fullOid;
    ModuleId = moduleId;
    NbClient->setCurrentIndex(p.Analog() ? AnalogPage : DiscretePage);
    if (p.Analog())
        EdtParameterName->setText(p.Label);
    ShowProperty();
    // For a discrete parameter with rows, focus goes to the first row's level column so it can be
    // changed at once.
    if (!p.Analog() && grdDiscrete->rowCount() > 0) {
        grdDiscrete->setCurrentCell(0, 2);
        grdDiscrete->setFocus();
    }
}

void TFrmConfigDeviceAlarmParameterSet::ShowProperty()
{
    if (!Param)
        return;
    if (Param->Analog()) {
        // The divisor from the OID scales both display and parsing; with no divisor the value is
        // taken as is (1).
        Divisor = DivisorOf(Param->Oid).value_or(1);
        MmoAnalogDescribe->setPlainText(NoteAnnotation(Param->Oid, UseEnglish()));
        const std::optional<TAnalogProperty> row = LoadAnalogProperty(Node.Id, ParameterOid);
        // Without a stored row, Analog falls back to a default-constructed property. SaveAnalog
        // then starts from these defaults for any field it does not overwrite.
        Analog = row.value_or(TAnalogProperty{});
        // Without a stored row the values are unknown: nothing is shown.
        auto show = [this, &row](TUEdit* e, qint64 v) {
            e->setText(row ? panels::ScaledText(v, Divisor) : QString());
        };
        show(EdtHIHIValue, Analog.Hihi);
        show(EdtHIValue, Analog.Hi);
        show(EdtLOValue, Analog.Lo);
        show(EdtLOLOValue, Analog.Lolo);
        show(EdtDeadValue, Analog.Deadband);
        // Each character enables one box. For example "0101" checks LO and HIHI. A shorter string
        // leaves the remaining boxes unchecked, because mid past the end gives an empty string.
        const QString bits = row ? Analog.Enable : QStringLiteral("0000");
        ChkLOLOValue->setChecked(bits.mid(0, 1) == QLatin1String("1"));
        ChkLOValue->setChecked(bits.mid(1, 1) == QLatin1String("1"));
        ChkHIValue->setChecked(bits.mid(2, 1) == QLatin1String("1"));
        ChkHIHIValue->setChecked(bits.mid(3, 1) == QLatin1String("1"));
        return;
    }
    // The grid is rebuilt from scratch on every pick. Old rows are dropped before the loaded
    // properties are inserted.
    Discrete = LoadDiscreteProperties(Node.Id, ParameterOid);
    grdDiscrete->setRowCount(0);
    const QStringList levels = LevelTexts();
    for (int r = 0; r < Discrete.size(); ++r) {
        grdDiscrete->insertRow(r);
        auto* oid = new QTableWidgetItem(Discrete[r].ParameterOid);
        oid->setFlags(oid->flags() & ~Qt::ItemIsEditable);
        auto* value = new QTableWidgetItem(QString::number(Discrete[r].AlarmValue));
        value->setFlags(value->flags() & ~Qt::ItemIsEditable);
        grdDiscrete->setItem(r, 0, oid);
        grdDiscrete->setItem(r, 1, value);
        auto* pick = new QComboBox(grdDiscrete);
        pick->addItems(levels);
        pick->setCurrentIndex(PositionOfLevel(Discrete[r].Level));
        grdDiscrete->setCellWidget(r, 2, pick);
    }
    MmoDiscreteDescribe->setPlainText(Param->Note);
}

void TFrmConfigDeviceAlarmParameterSet::SetLineLevel(int row, int level)
{
    // A row with no level combo is left unchanged.
    if (auto* pick = qobject_cast<QComboBox*>(grdDiscrete->cellWidget(row, 2)))
        pick->setCurrentIndex(PositionOfLevel(level));
}

void TFrmConfigDeviceAlarmParameterSet::BtnSaveClick()
{
    // With no parameter picked, or on the module page, there is nothing to save; only the view
    // state is refreshed.
    if (!Param || NbClient->currentIndex() == ModulePage) {
        ViewState();
        return;
    }
    if (NbClient->currentIndex() == AnalogPage)
        SaveAnalog();
    else
        SaveDiscrete();
}

void TFrmConfigDeviceAlarmParameterSet::SaveAnalog()
{
    const QVariantList args{OperatorName(), Param->Name};
    // Works on a copy so that a failed parse or write leaves the cached Analog untouched.
    TAnalogProperty p = Analog;
    struct Entry
    {
        TUEdit* Edit;
        const char* Label;
        qint64* Value;
    };
    // Fields are checked in HIHI, HI, LO, LOLO, deadband order. The first one that does not parse
    // stops the whole save, shows a message and takes the focus, so nothing is written.
    for (const Entry& e :
         {Entry{EdtHIHIValue, "LblHIHIValue", &p.Hihi}, Entry{EdtHIValue, "LblHIValue", &p.Hi},
          Entry{EdtLOValue, "LblLOValue", &p.Lo}, Entry{EdtLOLOValue, "LblLOLOValue", &p.Lolo},
          Entry{EdtDeadValue, "LblDeadValue", &p.Deadband}}) {
        const std::optional<qint64> v = panels::ParseScaledDecimal(e.Edit->text(), Divisor);
        if (!v) {
            // A number with decimals the divisor cannot carry is not "no
            // number": say what the field takes.
            if (panels::HasTooManyDecimals(e.Edit->text(), Divisor)) {
                // The caption is found by the label's object name, so the message names the field
                // in the form's current language.
                const auto* label = findChild<QLabel*>(QLatin1String(e.Label));
                Say(QStringLiteral("TFrmConfigDeviceAlarmParameterSet_too_many_decimals"),
                    QStringLiteral("%s最多%d位小数"),
                    {label ? label->text() : QString(), panels::DecimalsOf(Divisor)});
            } else {
                Say(QStringLiteral("ConfigDeviceAlarmParameterSet_inputnumberic"),
                    QStringLiteral("请输入数字"));
            }
            e.Edit->setFocus();
            return;
        }
        *e.Value = *v;
    }
    auto bit = [](const TUCheckBox* c) {
        return c->isChecked() ? QLatin1Char('1') : QLatin1Char('0');
    };
    // The enable string is built in the same LOLO, LO, HI, HIHI order that ShowProperty reads.
    p.Enable =
        QString() + bit(ChkLOLOValue) + bit(ChkLOValue) + bit(ChkHIValue) + bit(ChkHIHIValue);

    // On SetFailed the method returns without refreshing the view state. On TableFailed it reports
    // failure but still refreshes. Only Ok stores the written values in Analog.
    switch (SaveAnalogProperty(Node, ParameterOid, ModuleId, p)) {
    case TSaveResult::SetFailed:
        LogLine(QStringLiteral("syslog_ConfigDeviceAlarmParameterSet_modify_Alarm_failed"),
                QStringLiteral("%s修改告警参数%s失败"), args);
        Say(QStringLiteral("ConfigDeviceAlarmParameterSet_modefy_failed"),
            QStringLiteral("告警参数值修改失败"));
        return;
    case TSaveResult::TableFailed:
        LogLine(QStringLiteral("syslog_ConfigDeviceAlarmParameterSet_modify_Alarm_failed"),
                QStringLiteral("%s修改告警参数%s失败"), args);
        Say(QStringLiteral("TFrmConfigDeviceAlarmParameterSet_alarmset_failed"),
            QStringLiteral("告警参数值修改失败"));
        break;
    case TSaveResult::Ok:
        Analog = p;
        LogLine(QStringLiteral("syslog_ConfigDeviceAlarmParameterSet_modify_Alarm_ok"),
                QStringLiteral("%s修改告警参数%s成功"), args);
        Say(QStringLiteral("TFrmConfigDeviceAlarmParameterSet_modify_Alarm_ok"),
            QStringLiteral("告警参数值修改成功"));
        break;
    }
    ViewState();
}

void TFrmConfigDeviceAlarmParameterSet::SaveDiscrete()
{
    const QVariantList args{OperatorName(), Param->Name};
    // The loaded rows are copied so the cached Discrete list changes only after a successful save.
    QList<TDiscreteProperty> rows = Discrete;
    if (rows.isEmpty()) {
        ViewState();
        return;
    }
    // Each row's level is taken from its combo position. A row without a combo keeps its loaded
    // level.
    for (int r = 0; r < rows.size(); ++r)
        if (auto* pick = qobject_cast<QComboBox*>(grdDiscrete->cellWidget(r, 2)))
            rows[r].Level = LevelOfPosition(pick->currentIndex());
    // The outcomes branch as in SaveAnalog: SetFailed returns early, TableFailed still refreshes
    // the view, and only Ok replaces Discrete.
    switch (SaveDiscreteProperties(Node, rows)) {
    case TSaveResult::SetFailed:
        LogLine(QStringLiteral("syslog_ConfigDeviceAlarmParameterSet_modify_Alarm_failed"),
                QStringLiteral("%s修改告警参数%s失败"), args);
        Say(QStringLiteral("ConfigDeviceAlarmParameterSet_modify_failed"),
            QStringLiteral("告警参数值修改失败"));
        return;
    case TSaveResult::TableFailed:
        LogLine(QStringLiteral("syslog_ConfigDeviceAlarmParameterSet_modify_Alarm_failed"),
                QStringLiteral("%s修改告警参数%s失败"), args);
        Say(QStringLiteral("ConfigDeviceAlarmParameterSet_modify_failed"),
            QStringLiteral("告警参数值修改失败"));
        break;
    case TSaveResult::Ok:
        Discrete = rows;
        LogLine(QStringLiteral("syslog_ConfigDeviceAlarmParameterSet_modify_Alarm_ok"),
                QStringLiteral("%s修改告警参数%s成功"), args);
        Say(QStringLiteral("ConfigDeviceAlarmParameterSet_modify_ok"),
            QStringLiteral("告警参数值修改成功"));
        break;
    }
    ViewState();
}

void OpenDeviceAlarmSettings(const TMainNode& node, QWidget* parent)
{
    ExecForDevice<TFrmConfigDeviceAlarmParameterSet>(node, parent);
}
