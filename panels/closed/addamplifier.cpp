/*
 * Builds the bidirectional amplifier panel from the lists a one-shot read leaves in
 * DeviceTableList1..4. ShowJobResult hands them to ShowDeviceData, which creates a part only when
 * its list has data: the device values frame, the RF port table, and a bottom strip with power
 * rows and the settings frame. The word functions turn the device's numeric codes into translated
 * texts. The settings frame keeps a guarded pointer to the container: after a successful integer
 * write it runs a read-back job and redraws the other frames from the fresh lists. Module text
 * events whose node passes IsAddDevice put their text in the matching note edit.
 */
#include "panels/closed/addamplifier.h"

#include "core/base/convert.h"
#include "core/base/devicekinds.h"
#include "core/base/texts.h"
#include "core/db/queries.h"
#include "core/devices/familytables.h"
#include "core/jobs/jobthreads.h"
#include "panels/closed/closedhelpers.h"
#include "panels/common/devicewrite.h"
#include "panels/common/moduletextfrm.h"
#include "panels/common/panelfactory.h"
#include "panels/common/panelvalues.h"
#include "panels/common/panelwidgets.h"

#include <QHBoxLayout>

namespace panels {

// Maps attenuation codes 1..3 to translated words. Any other code, including the -1 that
// ShowDevice passes for an unparsable field, gives an empty string, so the caller leaves the edit
// as it was.
QString AddAttenuationWord(int value)
{
    switch (value) {
    case 1:
        return GetUserMessage(QStringLiteral("AddDevice_attenuation_1"), QStringLiteral("无衰减"));
    case 2:
        return GetUserMessage(QStringLiteral("AddDevice_attenuation_2"), QStringLiteral("低衰减"));
    case 3:
        return GetUserMessage(QStringLiteral("AddDevice_attenuation_3"), QStringLiteral("高衰减"));
    default:
        return {};
    }
}

// Same rule as the attenuation words, for supply mode codes 1..3.
QString AddSupplyModeWord(int value)
{
    switch (value) {
    case 1:
        return GetUserMessage(QStringLiteral("AddDevice_supply_1"), QStringLiteral("负载分担"));
    case 2:
        return GetUserMessage(QStringLiteral("AddDevice_supply_2"), QStringLiteral("备用切换"));
    case 3:
        return GetUserMessage(QStringLiteral("AddDevice_supply_3"), QStringLiteral("独立供电"));
    default:
        return {};
    }
}

// Codes 1..4 give a word. ShowPorts sets the result directly, so an unknown code empties the
// control type edit.
QString AddControlTypeWord(int value)
{
    switch (value) {
    case 1:
        return GetUserMessage(QStringLiteral("AddRFPort_control_1"), QStringLiteral("自动电平"));
    case 2:
        return GetUserMessage(QStringLiteral("AddRFPort_control_2"), QStringLiteral("自动斜率"));
    case 3:
        return GetUserMessage(QStringLiteral("AddRFPort_control_3"), QStringLiteral("自动增益"));
    case 4:
        return GetUserMessage(QStringLiteral("AddRFPort_control_4"), QStringLiteral("无固定"));
    default:
        return {};
    }
}

QStringList AddPortTypes(const QString& model)
{
    // The item's place is the value sent: only the texts are translated.
    QStringList types{GetUserMessage(QStringLiteral("AddDeviceSet_porttype_0"),
                                     QStringLiteral("2端口16分支配置")),
                      GetUserMessage(QStringLiteral("AddDeviceSet_porttype_1"),
                                     QStringLiteral("2端口10分支配置")),
                      GetUserMessage(QStringLiteral("AddDeviceSet_porttype_2"),
                                     QStringLiteral("2端口2分配配置"))};
    // Only these two models get the fourth, three-port type, so item 3 exists only for them.
    // ShowSettings checks count() before selecting it.
    if (model == QLatin1String("QDW-4817") || model == QLatin1String("QDW-4818"))
        types << GetUserMessage(QStringLiteral("AddDeviceSet_porttype_3"),
                                QStringLiteral("3端口3分配配置"));
    return types;
}

namespace {

// Shows a translated text, given by key with its fallback, in an OK-only box under the program
// title.
void Message(const QString& key, const QString& text)
{
    ShowUserMessage(GetUserMessage(key, text), ProgramTitle, MB_OK);
}

} // namespace

// ---- device values ----

TFmeAddDevice::TFmeAddDevice(QWidget* owner) : TbFrame(owner)
{
    setObjectName(QStringLiteral("TFmeAddDevice"));
    // The height is fixed to the group box's designed 61 pixels, so the container's column layout
    // does not stretch this frame.
    setFixedHeight(61);
    auto* box = new QGroupBox(this);
    box->setObjectName(QStringLiteral("grpAddDevice"));
    box->setGeometry(0, 0, 563, 61);
    PlacedCaption(box, "LblDeviceTemp", QStringLiteral("机箱温度(℃)"), 8, 12);
    EdtDeviceTemp = PlacedEdit(box, "EdtDeviceTemp", 86, 10, 50);
    PlacedCaption(box, "LblLinePowerVoltage1", QStringLiteral("线路电压(V)"), 142, 12);
    EdtLinePowerVoltage1 = PlacedEdit(box, "EdtLinePowerVoltage1", 216, 10, 50);
    PlacedCaption(box, "LblMasterAttControl", QStringLiteral("衰减状态"), 272, 12);
    EdtMasterAttControl = PlacedEdit(box, "EdtMasterAttControl", 328, 10, 70);
    PlacedCaption(box, "LblPowerSupplyMode", QStringLiteral("供电模式"), 404, 12);
    EdtPowerSupplyMode = PlacedEdit(box, "EdtPowerSupplyMode", 460, 10, 80);
    PlacedCaption(box, "LblFrom", QStringLiteral("前级信号"), 8, 37);
    EdtFrom = PlacedEdit(box, "EdtFrom", 86, 35, 438);
    BtnFrom = new QPushButton(QStringLiteral("…"), box);
    BtnFrom->setObjectName(QStringLiteral("BtnFrom"));
    BtnFrom->setGeometry(526, 35, 20, 19);
    connect(BtnFrom, &QPushButton::clicked, this, &TFmeAddDevice::BtnFromClick);
    // Translation resizes the captions first. ClearCaptions then pushes each control right of any
    // caption that grew into it, widening the box, and this frame too when the box fills it.
    TranslateThenAppendUnits(*this, {});
    ClearCaptions(box);
}

void TFmeAddDevice::ShowDevice(const TMainNode& node, const QStringList& scalars)
{
    // Kept for BtnFromClick, which opens the front note for this node.
    Device = node;
    // scalars holds the temperature, attenuation code, line voltage and supply mode in places
    // 0..3. A missing place reads as an empty string through value().
    EdtDeviceTemp->setText(scalars.value(0));
    if (const QString w = AddAttenuationWord(StrToIntDefTrim(scalars.value(1), -1)); !w.isEmpty())
        EdtMasterAttControl->setText(w);
    EdtLinePowerVoltage1->setText(scalars.value(2));
    if (const QString w = AddSupplyModeWord(StrToIntDefTrim(scalars.value(3), -1)); !w.isEmpty())
        EdtPowerSupplyMode->setText(w);

    // An analog edit is rescaled only when the threshold set has a row for its OID tail and its
    // text parses as a number. Otherwise it keeps the raw text set above.
    const TThresholdSet rows = panels::DeviceRowsByOid(node.Id);
    const struct
    {
        QLineEdit* edit;
        const char* tail;
        QString value;
    } analog[] = {{EdtDeviceTemp, "3.1.13.0", scalars.value(0)},
                  {EdtLinePowerVoltage1, "12.5.0", scalars.value(2)}};
    for (const auto& a : analog)
        if (const TThresholdRow* r = rows.ByOid(devices::EOid(QString::fromLatin1(a.tail))))
            if (const auto raw = FieldNumber(a.value))
                ShowScaled(a.edit, *r, *raw);

    // The front note comes from this node's Devicestation row. A failed query or an empty result
    // leaves the edit unchanged.
    DataSet front;
    if (OpenDataSet(
            front,
            SqlStatement(QStringLiteral("select DeviceFront from Devicestation where id = ?"),
                         {node.Id}),
            false) &&
        !front.IsEmpty())
        EdtFrom->setText(front.Text(QStringLiteral("DeviceFront")));
}

void TFmeAddDevice::BtnFromClick()
{
    // The front note is stored under module index 0. OpenNoteEditor waits in exec until the editor
    // closes.
    OpenNoteEditor(this, Device, QStringLiteral("双向放大器前级信号"), 0, NoteFront);
}

bool TFmeAddDevice::event(QEvent* e)
{
    // Every module text event is consumed here, matching or not. Its text reaches the front edit
    // only when the event's kind and model pass IsAddDevice. Other events go to the base frame.
    if (const TModuleTextInfo* info = ModuleTextOf(e)) {
        const TModuleTextInfo copy = *info;
        if (IsAddDevice(copy.SortIndex, copy.Model))
            EdtFrom->setText(copy.Text);
        return true;
    }
    return TbFrame::event(e);
}

// ---- RF ports ----

TFmeAddRFPortModule::TFmeAddRFPortModule(QWidget* owner) : TbFrame(owner)
{
    setObjectName(QStringLiteral("TFmeAddRFPortModule"));
    // The row height of 27 is the step ShowPorts uses when it sums the table height.
    resize(575, 27);
    LblIndex = PlacedCaption(this, "LblIndex", QStringLiteral("1#"), 12, 6);
    EdtControlType = PlacedEdit(this, "EdtControlType", 50, 4, 62);
    EdtOutputRFLevel = PlacedEdit(this, "EdtOutputRFLevel", 115, 4, 62);
    EdtName = PlacedEdit(this, "EdtName", 179, 4, 62);
    EdtSend = PlacedEdit(this, "EdtSend", 243, 4, 278);
    BtnSend = new QPushButton(QStringLiteral("…"), this);
    BtnSend->setObjectName(QStringLiteral("BtnSend"));
    BtnSend->setGeometry(522, 4, 20, 19);
    connect(BtnSend, &QPushButton::clicked, this, &TFmeAddRFPortModule::BtnSendClick);
}

void TFmeAddRFPortModule::SetIndex(const QString& text)
{
    // An unparsable text leaves Port at -1, which Index() then returns for threshold and note
    // lookups. The label still shows the text, for example "3" becomes "3#".
    Port = StrToIntDefTrim(text, -1);
    LblIndex->setText(text + u'#');
    LblIndex->adjustSize();
}

void TFmeAddRFPortModule::BtnSendClick()
{
    // The port number is both the start of the title and the module index the to-send note is
    // stored under.
    OpenNoteEditor(this, Device, QString::number(Port) + QStringLiteral("#端口后级送往"), Port,
                   NoteToSend);
}

bool TFmeAddRFPortModule::event(QEvent* e)
{
    // Consumed like the device frame's events: only a node passing IsAddDevice changes the to-send
    // edit.
    if (const TModuleTextInfo* info = ModuleTextOf(e)) {
        const TModuleTextInfo copy = *info;
        if (IsAddDevice(copy.SortIndex, copy.Model))
            EdtSend->setText(copy.Text);
        return true;
    }
    return TbFrame::event(e);
}

TFmeAddRFPort::TFmeAddRFPort(QWidget* owner) : TbFrame(owner)
{
    setObjectName(QStringLiteral("TFmeAddRFPort"));
    resize(606, 193);
    grpAddRFPort = new QGroupBox(QStringLiteral("RF端口"), this);
    grpAddRFPort->setObjectName(QStringLiteral("grpAddRFPort"));
    PlacedCaption(grpAddRFPort, "LblIndex", QStringLiteral("模块"), 16, 16);
    PlacedCaption(grpAddRFPort, "LblControlType", QStringLiteral("控制类型"), 56, 16);
    QLabel* level =
        PlacedCaption(grpAddRFPort, "LblOutputRFLevel", QStringLiteral("输出电平"), 120, 12);
    PlacedCaption(grpAddRFPort, "LblName", QStringLiteral("端口名称"), 184, 16);
    PlacedCaption(grpAddRFPort, "LblSend", QStringLiteral("后级送往"), 248, 16);
    // These captions are created empty and hidden. Fit skips hidden or empty labels, so they take
    // no column.
    for (const char* hidden : {"LblControlLevel", "LblRevAttControl", "LblPowerStatus"})
        PlacedCaption(grpAddRFPort, hidden, QString(), 0, 0)->hide();
    grpAddRFPort->setGeometry(0, 0, 606, 193);
    // Only the output level caption gets a unit, on a second line.
    TranslateThenAppendUnits(*this, {{level, QStringLiteral("(dBuV)")}});
    // Fit spaces the translated heads and records a shift per column, which PlaceRow later applies
    // to each row's cells. FirstRowTop gives the first row's top below the heads.
    Heads.Fit(grpAddRFPort);
    RunningTop = Heads.FirstRowTop(RunningTop);
}

void TFmeAddRFPort::ClearPorts()
{
    // Rows are parented to the group box, so deleting them removes them from it. RunningTop
    // restarts where the constructor began, the first row top below 40.
    for (TFmeAddRFPortModule* row : Rows)
        delete row;
    Rows.clear();
    RunningTop = Heads.FirstRowTop(40);
}

void TFmeAddRFPort::ShowPorts(const TMainNode& node, const QStringList& lines)
{
    // Each line is one port, with comma-separated fields: 0 index, 1 control code, 3 output level,
    // 4 name. An empty line ends the list. Rows stack from RunningTop, so ClearPorts must come
    // before a new list. For example "2,1,x,95,Out" shows "2#", the control word for 1, level 95
    // and the name Out.
    Rows.reserve(std::size_t(lines.size()));
    for (const QString& line : lines) {
        if (line.isEmpty())
            break;
        const QStringList f = line.split(u',');
        auto* row = new TFmeAddRFPortModule(grpAddRFPort);
        // Moves the row's cells by the heads' column shifts; 5 is the row's x inside the group.
        Heads.PlaceRow(row, 5);
        row->setGeometry(5, RunningTop, width() - 12, row->height());
        row->SetNode(node);
        const auto index = FieldNumber(f.value(0));
        row->SetIndex(index ? QString::number(*index) : QString());
        row->EdtControlType->setText(AddControlTypeWord(StrToIntDefTrim(f.value(1), -1)));
        const auto level = FieldNumber(f.value(3));
        row->EdtOutputRFLevel->setText(level ? QString::number(*level) : QString());
        row->EdtName->setText(f.value(4));
        // Thresholds and the note are looked up by the parsed port index, so a row whose index
        // field does not parse uses -1.
        const TThresholdSet rows =
            TableThresholds(node.Id, row->Index(), QStringLiteral("addRFPortTable"));
        ShowNamed(row->EdtOutputRFLevel, rows, QStringLiteral("AddRFPortOutputRFLevel"), level);
        row->EdtSend->setText(ModuleNote(node.Id, row->Index(), QStringLiteral("addRFPortTable"),
                                         QStringLiteral("ToSend")));
        row->show();
        Rows.push_back(row);
        RunningTop += row->height();
    }
    // Each line takes 27 pixels, plus 45 for the title and heads, plus how far Fit moved the heads
    // down. For example, 4 lines with no downward move give 153.
    const int h = 27 * int(lines.size()) + 45 + Heads.Down();
    setFixedHeight(h);
    grpAddRFPort->setGeometry(0, 0, width(), h);
}

// ---- settings ----

TFmeAddDeviceSet::TFmeAddDeviceSet(QWidget* owner, const TMainNode& node, TFmeAddQDW* panel)
    : TbFrame(owner), Device(node), Panel(panel)
{
    setObjectName(QStringLiteral("TFmeAddDeviceSet"));
    setFixedSize(303, 95);
    auto* box = new QGroupBox(QStringLiteral("类型与电平设置"), this);
    box->setObjectName(QStringLiteral("grpAddDeviceSet"));
    box->setGeometry(0, 0, 303, 95);
    PlacedCaption(box, "LblRFPortType", QStringLiteral("RF端口类型设置"), 8, 22);
    CboRFPortType = new QComboBox(box);
    CboRFPortType->setObjectName(QStringLiteral("CboRFPortType"));
    CboRFPortType->setGeometry(110, 18, 180, 22);
    // Items come from the node's model. An item's index is the value CboRFPortTypeChange writes.
    CboRFPortType->addItems(AddPortTypes(node.Model));
    CboRFPortType->setCurrentIndex(0);
    QLabel* att = PlacedCaption(box, "LblRevAttValue", QStringLiteral("衰减值"), 8, 46);
    EdtRevAttValue = PlacedEdit(box, "EdtRevAttValue", 56, 50, 50);
    QLabel* set = PlacedCaption(box, "LblSetLevel", QStringLiteral("输出电平恒定设置"), 112, 46);
    EdtSetLevel = PlacedEdit(box, "EdtSetLevel", 212, 50, 50);
    // The set level is the only editable field here. Its button writes the value to the device.
    EdtSetLevel->setReadOnly(false);
    BtnFrom = new QPushButton(QStringLiteral("…"), box);
    BtnFrom->setObjectName(QStringLiteral("BtnFrom"));
    BtnFrom->setGeometry(266, 50, 20, 19);
    TranslateThenAppendUnits(
        *this, {{att, QStringLiteral("(dBuV)")}, {set, QStringLiteral("     (dBuV)")}});
    KeepBelowTitle(box);
    // activated is emitted only for a user's choice, so the setCurrentIndex calls in the handler
    // and in ShowSettings do not re-enter it.
    connect(CboRFPortType, &QComboBox::activated, this, &TFmeAddDeviceSet::CboRFPortTypeChange);
    connect(BtnFrom, &QPushButton::clicked, this, &TFmeAddDeviceSet::BtnFromClick);
    Pause = [] { RunTimeThread(QStringLiteral("系统正在处理，请稍候..."), 5); };
}

void TFmeAddDeviceSet::ShowSettings(const QStringList& scalars)
{
    // scalars holds the attenuation value, the set level and the port type index in places 0..2. A
    // type outside 0..3, or past the box's items, leaves both the box and ShownType as they were.
    // For example, type 3 is ignored for a model offering three items.
    const int type = StrToIntDefTrim(scalars.value(2), -1);
    if (type >= 0 && type <= 3 && type < CboRFPortType->count()) {
        CboRFPortType->setCurrentIndex(type);
        ShownType = type;
    }
    EdtRevAttValue->setText(scalars.value(0));
    EdtSetLevel->setText(scalars.value(1));
}

bool TFmeAddDeviceSet::ReadBack(int step)
{
    // The notice runs before the job is described and started.
    if (Pause)
        Pause();
    // Describes a get job for this device at the given step and runs it. Callers read JobResult
    // and the DeviceTableList lists it fills once it returns.
    DescribeGetJob(Device, step);
    RunGetThread(GetUserMessage(QStringLiteral("ThreadInfo_get_rundate_info"),
                                QStringLiteral("系统正在采集设备信息...")));
    return JobResult;
}

void TFmeAddDeviceSet::CboRFPortTypeChange()
{
    const int type = CboRFPortType->currentIndex();
    // Writes the chosen item index as the port type to 12.11.4.0.
    if (!RunIntegerSets(Device, {{devices::EOid(QStringLiteral("12.11.4.0")), type}})) {
        // The device keeps its type: so does the box.
        CboRFPortType->setCurrentIndex(ShownType);
        ShowUserMessage(NetworkErrorText(), ProgramTitle, MB_OK);
        return;
    }
    ShownType = type;
    // The redraw below uses all three frames. Panel is a QPointer and is null once the container
    // is gone.
    if (!Panel || !Panel->DeviceValues() || !Panel->RFPorts() || !Panel->Settings()) {
        ShowUserMessage(NetworkErrorText(), ProgramTitle, MB_OK);
        return;
    }
    if (!ReadBack(StepAdd)) {
        ShowUserMessage(NetworkErrorText(), ProgramTitle, MB_OK);
        return;
    }
    // Ports are in list 1, device scalars in list 3 and settings in list 4, the same places
    // ShowJobResult uses.
    const QStringList ports = DeviceTableList1, scalars = DeviceTableList3,
                      settings = DeviceTableList4;
    Panel->DeviceValues()->ShowDevice(Device, scalars);
    ShowSettings(settings);
    // Clearing first makes the new rows stack from the first row top again.
    Panel->RFPorts()->ClearPorts();
    Panel->RFPorts()->ShowPorts(Device, ports);
}

void TFmeAddDeviceSet::BtnFromClick()
{
    // A level that does not parse, or is negative, is refused before any write. For example, "abc"
    // gives -1 and asks for a number.
    const int level = StrToIntDefTrim(EdtSetLevel->text(), -1);
    if (level < 0) {
        Message(QStringLiteral("AddDeviceSet_inputnumberic"), QStringLiteral("请输入数字"));
        return;
    }
    // The constant output level is written to 12.11.3.0.
    if (!RunIntegerSets(Device, {{devices::EOid(QStringLiteral("12.11.3.0")), level}})) {
        ShowUserMessage(NetworkErrorText(), ProgramTitle, MB_OK);
        return;
    }
    // ReadBack runs only when the container and both frames it redraws still exist. The
    // short-circuit order keeps it from running otherwise.
    if (!Panel || !Panel->RFPorts() || !Panel->Settings() || !ReadBack(StepAddPart)) {
        ShowUserMessage(NetworkErrorText(), ProgramTitle, MB_OK);
        return;
    }
    // After this read-back only the ports and settings are redrawn; the device values frame keeps
    // what it showed.
    const QStringList ports = DeviceTableList1, settings = DeviceTableList4;
    Panel->RFPorts()->ClearPorts();
    Panel->RFPorts()->ShowPorts(Device, ports);
    ShowSettings(settings);
    Message(QStringLiteral("AddDeviceSet_setup_ok"), QStringLiteral("设置成功"));
}

// ---- container ----

TFmeAddQDW::TFmeAddQDW(QWidget* owner) : TDevicePanel(owner, QString(), StepAdd)
{
    setObjectName(QStringLiteral("TFmeAddQDW"));
    resize(610, 274);
    // The panel starts hidden. ShowParts shows it once ShowDeviceData has built its parts.
    ColumnOf(this);
    hide();
}

void TFmeAddQDW::ShowDeviceData(const TMainNode& node, const QStringList& ports,
                                const QStringList& settings, const QStringList& device,
                                const QStringList& power)
{
    // Without power rows there is no bottom strip, so the settings list goes unused and no
    // settings frame exists.
    SetNode(node);
    QVBoxLayout* column = ColumnOf(this);
    if (!device.isEmpty()) {
        Values = new TFmeAddDevice(this);
        column->addWidget(Values);
        Values->ShowDevice(node, device);
    }
    if (!ports.isEmpty()) {
        Ports = new TFmeAddRFPort(this);
        column->addWidget(Ports);
        Ports->ShowPorts(node, ports);
    }
    if (!power.isEmpty()) {
        BottomStrip = new QFrame(this);
        BottomStrip->setObjectName(QStringLiteral("TFmeIdentBottom"));
        BottomStrip->setFixedHeight(95);
        auto* row = new QHBoxLayout(BottomStrip);
        // The settings group ends short of the panel's right edge, where the
        // device area ends: its right border shows.
        row->setContentsMargins(0, 0, 4, 0);
        column->addWidget(BottomStrip);
        SettingsFrame = new TFmeAddDeviceSet(BottomStrip, node, this);
        SettingsFrame->ShowSettings(settings);
        PowerStrip = new TPowerStrip(BottomStrip, AddPowerKind);
        // The power strip takes the stretch, and the settings frame keeps its fixed 303 width at
        // the right.
        row->addWidget(PowerStrip, 1);
        row->addWidget(SettingsFrame);
        // Each power row's thresholds come from AddDCPowerTable by row number for this node.
        PowerStrip->ShowRows(power, [&node](int r) {
            return TableThresholds(node.Id, r, QStringLiteral("AddDCPowerTable"));
        });
        // As tall as what it holds needs.
        BottomStrip->setFixedHeight(std::max(
            {95, PowerStrip->height(), PowerStrip->minimumHeight(), SettingsFrame->height()}));
    }
    // The trailing stretch keeps the parts at the top of the column.
    column->addStretch(1);
}

void TFmeAddQDW::ShowParts()
{
    // data() is null for a part that was never created, so only existing parts are shown, then the
    // panel itself.
    for (QWidget* w :
         {static_cast<QWidget*>(Ports.data()), static_cast<QWidget*>(PowerStrip.data()),
          static_cast<QWidget*>(Values.data()), static_cast<QWidget*>(SettingsFrame.data()),
          static_cast<QWidget*>(BottomStrip.data())})
        if (w)
            w->show();
    show();
}

void TFmeAddQDW::ShowJobResult()
{
    // Lists 1..4 hold ports, power, device scalars and settings. They are passed in
    // ShowDeviceData's parameter order.
    ShowDeviceData(Node(), DeviceTableList1, DeviceTableList4, DeviceTableList3, DeviceTableList2);
    ShowParts();
}

} // namespace panels
