/*
 * Shows the optical node's panel as one column: a chassis-values frame, the module groups, and a
 * bottom strip with the power rows and A/B switches. ShowJobResult passes the job's table lists to
 * ShowDeviceData, which creates only the parts whose list is non-empty, and then ShowParts makes
 * them visible. TFmeFnDevice shows the chassis values and writes the two attenuation settings.
 * After a forward write, it reloads the RF port group through the panel pointer it was given, by
 * running the port-table job and refilling that group's rows.
 */
#include "panels/closed/fnnode.h"

#include "core/base/convert.h"
#include "core/base/devicekinds.h"
#include "core/base/texts.h"
#include "core/devices/familytables.h"
#include "core/jobs/jobthreads.h"
#include "panels/closed/closedhelpers.h"
#include "panels/common/devicewrite.h"
#include "panels/common/panelfactory.h"
#include "panels/common/panelvalues.h"
#include "panels/common/panelwidgets.h"

#include <QHBoxLayout>
#include <QThread>

namespace panels {

QString FnAmpPresentWord(int value)
{
    // Code 1 means absent, so any other code, including -1, reads as present.
    return value == 1 ? GetUserMessage(QStringLiteral("FnDevice_amplifier_absent"),
                                       QStringLiteral("未包含"))
                      : GetUserMessage(QStringLiteral("FnDevice_amplifier_present"),
                                       QStringLiteral("包含"));
}

QString FnSupplyModeWord(int value)
{
    return value == 1 ? GetUserMessage(QStringLiteral("FnDevice_supply_shared"),
                                       QStringLiteral("负载分担"))
                      : GetUserMessage(QStringLiteral("FnDevice_supply_standby"),
                                       QStringLiteral("备用切换"));
}

namespace {

void Message(const QString& key, const QString& text)
{
    // Shows a translated text in a box with only an OK button.
    ShowUserMessage(GetUserMessage(key, text), ProgramTitle, MB_OK);
}

} // namespace

// ---- chassis values ----

TFmeFnDevice::TFmeFnDevice(QWidget* owner, TFmeFnPMV4* panel) : TbFrame(owner), Panel(panel)
{
    setObjectName(QStringLiteral("TFmeFnDevice"));
    setFixedHeight(111);
    resize(526, 111);
    auto* box = new QGroupBox(this);
    box->setObjectName(QStringLiteral("grpFnDevice"));
    box->setGeometry(0, 0, 526, 111);
    PlacedCaption(box, "LblOpticalAmpPresent", QStringLiteral("是否包含光放大器"), 8, 14);
    EdtOpticalAmpPresent = PlacedEdit(box, "EdtOpticalAmpPresent", 112, 12, 56);
    PlacedCaption(box, "LblPortMasterAttControl", QStringLiteral("上行通道衰减状态"), 8, 46);
    EdtPortMasterAttControl = PlacedEdit(box, "EdtPortMasterAttControl", 112, 44, 56);
    PlacedCaption(box, "LblPowerSupplyMode", QStringLiteral("电源工作模式"), 8, 78);
    EdtPowerSupplyMode = PlacedEdit(box, "EdtPowerSupplyMode", 112, 76, 56);
    PlacedCaption(box, "LblTemperature", QStringLiteral("温度"), 180, 10);
    EdtTemperature = PlacedEdit(box, "EdtTemperature", 250, 12, 56);
    PlacedCaption(box, "LblLinePowerVoltage1", QStringLiteral("线路电压"), 180, 42);
    EdtLinePowerVoltage1 = PlacedEdit(box, "EdtLinePowerVoltage1", 250, 44, 56);
    LblPowerCurrent = PlacedCaption(box, "LblPowerCurrent", QStringLiteral("总电流"), 180, 74);
    EdtPowerCurrent = PlacedEdit(box, "EdtPowerCurrent", 250, 76, 56);
    PlacedCaption(box, "LblProRetPowLevel", QStringLiteral("上行信道功率电平"), 316, 10);
    EdtProRetPowLevel = PlacedEdit(box, "EdtProRetPowLevel", 428, 12, 56);
    PlacedCaption(box, "LblReturnLevelAtt", QStringLiteral("上行信道衰减设置"), 316, 42);
    EdtReturnLevelAtt = PlacedEdit(box, "EdtReturnLevelAtt", 428, 44, 56);
    // The two attenuation edits are the only writable ones. Their "…" buttons send the typed
    // value.
    EdtReturnLevelAtt->setReadOnly(false);
    PlacedCaption(box, "LblForwardLevelAtt", QStringLiteral("下行信道衰减设置"), 316, 74);
    EdtForwardLevelAtt = PlacedEdit(box, "EdtForwardLevelAtt", 428, 76, 56);
    EdtForwardLevelAtt->setReadOnly(false);
    BtnReturnLevelAtt = new QPushButton(QStringLiteral("…"), box);
    BtnReturnLevelAtt->setObjectName(QStringLiteral("BtnReturnLevelAtt"));
    BtnReturnLevelAtt->setGeometry(486, 44, 20, 19);
    BtnForwardLevelAtt = new QPushButton(QStringLiteral("…"), box);
    BtnForwardLevelAtt->setObjectName(QStringLiteral("BtnForwardLevelAtt"));
    BtnForwardLevelAtt->setGeometry(486, 76, 20, 19);
    connect(BtnReturnLevelAtt, &QPushButton::clicked, this, &TFmeFnDevice::BtnReturnLevelAttClick);
    connect(BtnForwardLevelAtt, &QPushButton::clicked, this,
            &TFmeFnDevice::BtnForwardLevelAttClick);
    // These are the waits the click handlers use. PauseSecond runs inside the return read-back,
    // and PauseNotice runs before the port reload.
    PauseSecond = [] { QThread::msleep(1000); };
    PauseNotice = [] { RunTimeThread(QStringLiteral("系统正在处理，请稍候..."), 5); };
}

// Values are taken by position: 0 temperature, 1 amplifier code, 2 attenuation code, 3 line
// voltage, 4 supply code, 5 return power, 6 return attenuation, 7 forward attenuation, and 8
// current (second model only). A missing position reads as empty text, or as code -1.
void TFmeFnDevice::ShowValues(const TMainNode& node, const QStringList& values)
{
    Device = node;
    const struct
    {
        const char* name;
        const char* unit;
    } units[] = {{"LblTemperature", "(℃)"},
                 {"LblLinePowerVoltage1", "  (V)"},
                 {"LblProRetPowLevel", "    (dBuV)"},
                 {"LblReturnLevelAtt", "    (dBuV)"},
                 {"LblForwardLevelAtt", "    (dBuV)"},
                 {"LblPowerCurrent", "(A)"}};
    // Translation and unit appending run only while Translated() is false, which keeps units from
    // being appended twice. ClearCaptions runs after the units are appended so that it measures
    // the full captions.
    if (!Translated()) {
        QList<QPair<QLabel*, QString>> list;
        for (const auto& u : units)
            if (auto* l = findChild<QLabel*>(QString::fromLatin1(u.name)))
                list.append({l, QString::fromUtf8(u.unit)});
        TranslateThenAppendUnits(*this, list);
        ClearCaptions(findChild<QGroupBox*>(QStringLiteral("grpFnDevice")));
    }
    const bool modelB = IsFnModelB(node.Model);
    auto code = [&values](int i) { return StrToIntDefTrim(values.value(i), -1); };
    EdtTemperature->setText(values.value(0));
    EdtOpticalAmpPresent->setText(FnAmpPresentWord(code(1)));
    const int att = code(2);
    // Codes outside 1..3 leave the edit blank instead of taking FnAttenuationWord's high fallback.
    EdtPortMasterAttControl->setText(att >= 1 && att <= 3 ? FnAttenuationWord(att) : QString());
    EdtLinePowerVoltage1->setText(values.value(3));
    EdtPowerSupplyMode->setText(FnSupplyModeWord(code(4)));
    EdtProRetPowLevel->setText(values.value(5));
    EdtReturnLevelAtt->setText(values.value(6));
    EdtForwardLevelAtt->setText(values.value(7));
    LblPowerCurrent->setVisible(modelB);
    EdtPowerCurrent->setVisible(modelB);
    if (modelB)
        EdtPowerCurrent->setText(values.value(8));

    // Without threshold rows, the values stay as raw text.
    const TThresholdSet rows = panels::DeviceRowsByOid(node.Id);
    if (rows.Empty())
        return;
    const struct
    {
        QLineEdit* edit;
        const char* tail;
        int position;
    } analog[] = {{EdtTemperature, "3.1.13.0", 0},
                  {EdtLinePowerVoltage1, "10.14.0", 3},
                  {EdtPowerCurrent, "10.16.0", 8}};
    // Each analog value is scaled with the threshold row found by its OID tail. The raw code is
    // parsed from values, not from the edit. The current is skipped on the first model, where its
    // edit is hidden.
    for (const auto& a : analog) {
        if (a.position == 8 && !modelB)
            continue;
        const TThresholdRow* r = rows.ByOid(devices::EOid(QString::fromLatin1(a.tail)));
        if (r)
            ShowScaled(a.edit, *r, StrToIntDefTrim(values.value(a.position), -1));
    }
}

std::optional<int> TFmeFnDevice::TypedAttenuation(const QLineEdit* edit)
{
    // Text that does not read as a number gives -1 and is refused together with negative numbers.
    // Zero is accepted.
    const int v = StrToIntDefTrim(edit->text(), -1);
    if (v < 0) {
        Message(QStringLiteral("FnDevice_inputnumberic"), QStringLiteral("请输入数字"));
        return std::nullopt;
    }
    return v;
}

void TFmeFnDevice::BtnReturnLevelAttClick()
{
    const auto value = TypedAttenuation(EdtReturnLevelAtt);
    if (!value)
        return;
    // When the write fails, the typed value stays in the edit and nothing is read back.
    if (!RunIntegerSets(Device, {{devices::EOid(QStringLiteral("10.20.1.0")), *value}})) {
        ShowUserMessage(NetworkErrorText(), ProgramTitle, MB_OK);
        return;
    }
    // The device takes a second to settle; the pause and the read-back run
    // behind the wait window.
    QStringList level;
    // When the read-back fails, it returns without the success message.
    if (!RunGets(Device, {devices::EOid(QStringLiteral("3.2.2.3.0"))}, level, PauseSecond))
        return;
    EdtProRetPowLevel->setText(level.value(0));
    Message(QStringLiteral("FnDevice_setup_ok"), QStringLiteral("设置成功"));
}

void TFmeFnDevice::BtnForwardLevelAttClick()
{
    const auto value = TypedAttenuation(EdtForwardLevelAtt);
    if (!value)
        return;
    if (!RunIntegerSets(Device, {{devices::EOid(QStringLiteral("10.20.2.0")), *value}})) {
        ShowUserMessage(NetworkErrorText(), ProgramTitle, MB_OK);
        return;
    }
    TFnGroup* ports = Panel ? Panel->RFPortFrame() : nullptr;
    if (!ports) {
        // The set was made; there is no port list to read again.
        ShowUserMessage(NetworkErrorText(), ProgramTitle, MB_OK);
        return;
    }
    // The job must be described before RunGetThread runs it. JobResult and DeviceTableList3 then
    // hold its outcome and the port lines.
    if (PauseNotice)
        PauseNotice();
    DescribeGetJob(Device, StepFnRFPorts);
    RunGetThread(GetUserMessage(QStringLiteral("ThreadInfo_get_rundate_info"),
                                QStringLiteral("系统正在采集设备信息...")));
    if (!JobResult) {
        ShowUserMessage(NetworkErrorText(), ProgramTitle, MB_OK);
        return;
    }
    const QStringList lines = DeviceTableList3;
    // Clearing first resets the group's NextTop, so that the reloaded rows start at the top
    // instead of below the old ones.
    ports->ClearRows();
    ports->ShowRows(Device, lines);
    Message(QStringLiteral("FnDevice_setup_ok"), QStringLiteral("设置成功"));
}

// ---- container ----

TFmeFnPMV4::TFmeFnPMV4(QWidget* owner) : TDevicePanel(owner, QString(), StepFn)
{
    setObjectName(QStringLiteral("TFmeFnPMV4"));
    resize(610, 274);
    ColumnOf(this);
    // The panel stays hidden until ShowParts runs after it is filled.
    hide();
}

TFnGroup* TFmeFnPMV4::Group(TFnGroupKind kind) const
{
    // A kind whose list was empty when the panel was filled returns null, because its pointer was
    // never set.
    switch (kind) {
    case TFnGroupKind::ReturnLaser:
        return ReturnLasers;
    case TFnGroupKind::OpticalReceiver:
        return Receivers;
    case TFnGroupKind::RFPort:
        return RFPorts;
    case TFnGroupKind::RFActive:
        return RFActive;
    case TFnGroupKind::ABSwitch:
        return ABSwitches;
    }
    return nullptr;
}

void TFmeFnPMV4::ShowDeviceData(const TMainNode& node, const QStringList& returnLasers,
                                const QStringList& receivers, const QStringList& rfPorts,
                                const QStringList& power, const QStringList& abSwitches,
                                const QStringList& rfActive, const QStringList& chassis)
{
    SetNode(node);
    QVBoxLayout* column = ColumnOf(this);
    // Top to bottom: chassis values, return lasers, receivers, active
    // channels, RF ports, the strip.
    if (!chassis.isEmpty()) {
        Values = new TFmeFnDevice(this, this);
        column->addWidget(Values);
        Values->ShowValues(node, chassis);
    }
    auto group = [&](QPointer<TFnGroup>& g, TFnGroupKind kind, const QStringList& lines) {
        g = new TFnGroup(this, kind, node);
        column->addWidget(g);
        g->ShowRows(node, lines);
    };
    if (!returnLasers.isEmpty())
        group(ReturnLasers, TFnGroupKind::ReturnLaser, returnLasers);
    if (!receivers.isEmpty())
        group(Receivers, TFnGroupKind::OpticalReceiver, receivers);
    // An active-channel list made of one line of five empty fields counts as no data.
    if (!rfActive.isEmpty() && !(rfActive.size() == 1 && rfActive.first() == QLatin1String(",,,,")))
        group(RFActive, TFnGroupKind::RFActive, rfActive);
    if (!rfPorts.isEmpty())
        group(RFPorts, TFnGroupKind::RFPort, rfPorts);
    if (!power.isEmpty() || !abSwitches.isEmpty()) {
        BottomStrip = new QFrame(this);
        BottomStrip->setObjectName(QStringLiteral("TFmeIdentBottom"));
        auto* row = new QHBoxLayout(BottomStrip);
        // The last frame keeps its right border clear of the panel's edge
        // when the panel is at its smallest width.
        row->setContentsMargins(0, 0, 4, 0);
        column->addWidget(BottomStrip);
        // The strip is at least 62 high and grows to the taller of the power strip and the A/B
        // switch group.
        int height = 62;
        if (!power.isEmpty()) {
            PowerStrip = new TPowerStrip(BottomStrip, FnPowerKind);
            row->addWidget(PowerStrip);
            // The power lines are reordered by FnPowerOrder. Each strip row r gets its thresholds
            // from row r of FnDCPowerTable.
            PowerStrip->ShowRows(FnPowerOrder(power), [&node](int r) {
                return TableThresholds(node.Id, r, QStringLiteral("FnDCPowerTable"));
            });
            height = std::max(height, PowerStrip->height());
        }
        if (!abSwitches.isEmpty()) {
            // The A/B switch group starts at 250 by 27, and ShowRows then sets its height from its
            // lines.
            ABSwitches = new TFnGroup(BottomStrip, TFnGroupKind::ABSwitch, node, 250, 27);
            ABSwitches->setMinimumWidth(ABSwitches->width()); // its box is drawn that wide
            row->addWidget(ABSwitches, 1, Qt::AlignTop);
            ABSwitches->ShowRows(node, abSwitches);
            height = std::max(height, ABSwitches->height());
        } else {
            // Without A/B switches, the stretch keeps the power strip at the left.
            row->addStretch(1);
        }
        BottomStrip->setFixedHeight(height);
    }
    // The final stretch keeps the frames packed at the top of the column.
    column->addStretch(1);
}

void TFmeFnPMV4::ShowParts()
{
    // Only direct children are shown here. Rows inside the groups are shown by AddRow as they are
    // made.
    for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        w->show();
    show();
}

void TFmeFnPMV4::ShowJobResult()
{
    // The job lists go in this order: List1 lasers, List2 receivers, List3 RF ports, List4 power,
    // List5 A/B switches, then the active-channel and chassis lists.
    ShowDeviceData(Node(), DeviceTableList1, DeviceTableList2, DeviceTableList3, DeviceTableList4,
                   DeviceTableList5, FnRFActiveList, FnScalarList);
    ShowParts();
}

} // namespace panels
