/*
 * Shows the receiver-platform chassis: a module table with two optical inputs per slot, and a
 * bottom strip with the power supplies and the chassis temperature. ShowJobResult hands the
 * collected texts to ShowDeviceData, which builds each part only when data for it exists.
 * TFmeUporDevice picks the slots from a bit mask and adds one row per slot from two consecutive
 * lines. It reads the front-stage notes from the ModuleInfo table and scales the input powers
 * against each module's thresholds. Slot, input and power states are recorded with
 * SetGsptSlotState along the way, and ShowParts then shows the parts that were made together with
 * the panel, which its constructor hides.
 */
#include "panels/closed/uporplatform.h"

#include "core/base/convert.h"
#include "core/base/devicekinds.h"
#include "core/base/texts.h"
#include "core/db/queries.h"
#include "core/db/sqldialect.h"
#include "core/ui/stationutils.h"
#include "panels/closed/chassis.h"
#include "panels/closed/closedhelpers.h"
#include "panels/common/moduletextfrm.h"
#include "panels/common/panelvalues.h"
#include "panels/common/panelwidgets.h"

#include <QHBoxLayout>

namespace panels {

namespace {

// Returns empty when the query fails or finds no row. The station is the undeleted one with the
// node's IP and MAC, and mdindex is the module index.
QString FrontNote(const TMainNode& node, int index)
{
    DataSet rows;
    if (!OpenDataSet(
            rows,
            SqlStatement(QStringLiteral("select front from ModuleInfo where mdindex = ? and "
                                        "tablename = 'uporDeviceTable' and stationid = (select "
                                        "id from Devicestation where ip = ? and mac = ? and "
                                        "del = 0)"),
                         {index, node.IP, node.Mac}),
            false) ||
        rows.IsEmpty())
        return {};
    return rows.Text(QStringLiteral("front"));
}

} // namespace

// Fields are taken by position: "3,-250,a,b,2" and "4,-180" give indices 3 and 4, powers "-250"
// and "-180", and AGC 2. The AGC comes from the first line's fifth field only.
TUporDevice AssembleUporDevice(const QString& first, const QString& second)
{
    const QStringList a = first.split(u',');
    const QStringList b = second.split(u',');
    TUporDevice d;
    d.Index1 = StrToIntDefTrim(a.value(0), -1);
    d.Index2 = StrToIntDefTrim(b.value(0), -1);
    d.InputPower1 = a.value(1);
    d.InputPower2 = b.value(1);
    d.AGCControl = StrToIntDefTrim(a.value(4), -1);
    return d;
}

std::vector<int> UporSlotsOfMask(const QString& maskBits, int lineCount)
{
    std::vector<int> out;
    // Slot k reads the k-th character from the right and needs both of its lines. Mask "0101" with
    // 6 lines gives slots 1 and 3; with 4 lines it gives slot 1 only.
    for (int slot = 1; slot <= maskBits.size(); ++slot)
        if (maskBits[maskBits.size() - slot] == u'1' && 2 * slot <= lineCount)
            out.push_back(slot);
    return out;
}

QString UporAgcWord(int agc)
{
    // Values other than 1 and 2 leave the field empty.
    if (agc == 1)
        return GetUserMessage(QStringLiteral("UporDevice_agc_off"), QStringLiteral("关闭"));
    if (agc == 2)
        return GetUserMessage(QStringLiteral("UporDevice_agc_on"), QStringLiteral("开启"));
    return {};
}

// ---- module row ----

TFmeUporDeviceModule::TFmeUporDeviceModule(QWidget* owner) : TbFrame(owner)
{
    setObjectName(QStringLiteral("TFmeUporDeviceModule"));
    resize(590, 23);
    LblIndex = PlacedCaption(this, "LblIndex", QStringLiteral("1#"), 16, 4);
    EdtOpicalInputPower1 = PlacedEdit(this, "EdtOpicalInputPower1", 56, 2, 70);
    EdtFront1 = PlacedEdit(this, "EdtFront1", 130, 2, 100);
    BtnFront1 = new QPushButton(QStringLiteral("…"), this);
    BtnFront1->setObjectName(QStringLiteral("BtnFront1"));
    BtnFront1->setGeometry(231, 2, 20, 19);
    EdtOpicalInputPower2 = PlacedEdit(this, "EdtOpicalInputPower2", 256, 2, 70);
    EdtFront2 = PlacedEdit(this, "EdtFront2", 330, 2, 100);
    BtnFront2 = new QPushButton(QStringLiteral("…"), this);
    BtnFront2->setObjectName(QStringLiteral("BtnFront2"));
    BtnFront2->setGeometry(431, 2, 20, 19);
    EdtAGCControl = PlacedEdit(this, "EdtAGCControl", 458, 2, 60);
    connect(BtnFront1, &QPushButton::clicked, this, &TFmeUporDeviceModule::BtnFront1Click);
    connect(BtnFront2, &QPushButton::clicked, this, &TFmeUporDeviceModule::BtnFront2Click);
}

void TFmeUporDeviceModule::SetSlot(int slot)
{
    SlotNumber = slot;
    LblIndex->setText(QString::number(slot) + u'#');
    LblIndex->adjustSize();
}

void TFmeUporDeviceModule::OpenFront(int input)
{
    // Input 1 of slot k is module 2k-1 and input 2 is module 2k, so slot 3 opens notes 5 and 6.
    OpenNoteEditor(this, Device,
                   QString::number(SlotNumber) + QStringLiteral("#光收前级信号") +
                       QString::number(input),
                   SlotNumber * 2 - (input == 1 ? 1 : 0), NoteNone);
}

bool TFmeUporDeviceModule::event(QEvent* e)
{
    if (const TModuleTextInfo* info = ModuleTextOf(e)) {
        const TModuleTextInfo copy = *info;
        // Odd module indices fill the first note and even ones the second, matching OpenFront. A
        // module-text event is consumed even when the model is not this platform.
        if (IsUporPlatform(copy.SortIndex, copy.Model))
            (copy.ModuleIndex % 2 != 0 ? EdtFront1 : EdtFront2)->setText(copy.Text);
        return true;
    }
    return TbFrame::event(e);
}

// ---- module frame ----

TFmeUporDevice::TFmeUporDevice(QWidget* owner) : TbFrame(owner)
{
    setObjectName(QStringLiteral("TFmeUporDevice"));
    resize(596, 324);
    grpDevice = new QGroupBox(QStringLiteral("光收模块"), this);
    grpDevice->setObjectName(QStringLiteral("grpDevice"));
    PlacedCaption(grpDevice, "LblIndex", QStringLiteral("模块"), 16, 12);
    PlacedCaption(grpDevice, "LblOpicalInputPower1", QStringLiteral("输入光功率1"), 58, 12);
    PlacedCaption(grpDevice, "LblFront1", QStringLiteral("前级信号1"), 132, 12);
    PlacedCaption(grpDevice, "LblOpicalInputPower2", QStringLiteral("输入光功率2"), 258, 12);
    PlacedCaption(grpDevice, "LblFront2", QStringLiteral("前级信号2"), 332, 12);
    PlacedCaption(grpDevice, "LblAGCControl", QStringLiteral("AGC状态"), 460, 12);
    // These captions are made under their names but stay hidden.
    for (const char* hidden : {"LblOutputRFAttenuationRange1", "LblOutputRFAttenuationRange2",
                               "LblOutputRFAttenuation1", "LblOutputRFAttenuation2"})
        PlacedCaption(grpDevice, hidden, QString(), 0, 0)->hide();
    grpDevice->setGeometry(0, 0, 596, 324);
    TranslateThenAppendUnits(*this, {});
    Heads.Fit(grpDevice);
    // Rows start below the fitted column heads.
    NextTop += Heads.Down();
}

void TFmeUporDevice::ShowRows(const TMainNode& node, const QStringList& lines,
                              const QString& maskBits)
{
    Rows.reserve(std::size_t(lines.size() / 2));
    for (int slot : UporSlotsOfMask(maskBits, int(lines.size())))
        AddRow(node, lines[2 * slot - 2], slot, lines[2 * slot - 1]);
    // The frame and its group end 5 px below the last row.
    setFixedHeight(NextTop + 5);
    grpDevice->setGeometry(0, 0, width(), NextTop + 5);
}

std::optional<int> TFmeUporDevice::ShowInput(const TMainNode& node, QLineEdit* edit, int index,
                                             const QString& power)
{
    // Without thresholds for the module, the edit keeps the raw text AddRow put there and no state
    // is returned.
    const TThresholdSet rows = TableThresholds(node.Id, index, QStringLiteral("uporDeviceTable"));
    if (!rows.Ok || rows.Empty())
        return std::nullopt;
    const TThresholdRow* row = rows.ByName(QStringLiteral("uporOpicalInputPower"));
    const auto raw = FieldNumber(power);
    // A value with no row, no number or no positive divisor counts as the normal class.
    int alarmClass = ClassNormal;
    if (row && raw && row->Divisor > 0) {
        edit->setText(ScaledText(*raw, row->Divisor));
        alarmClass = AlarmClass(row->Hihi, row->Hi, row->Lo, row->Lolo, *raw);
        PaintColour(edit, alarmClass);
    }
    return StateOfClassSum(alarmClass);
}

void TFmeUporDevice::AddRow(const TMainNode& node, const QString& first, int slot,
                            const QString& second)
{
    TUporDevice d = AssembleUporDevice(first, second);
    // Makes two queries per slot, one for each input's module index.
    d.Front1 = FrontNote(node, d.Index1);
    d.Front2 = FrontNote(node, d.Index2);

    auto* row = new TFmeUporDeviceModule(grpDevice);
    Heads.PlaceRow(row, 2);
    row->SetNode(node);
    row->SetSlot(slot);
    row->EdtOpicalInputPower1->setText(d.InputPower1);
    row->EdtOpicalInputPower2->setText(d.InputPower2);
    row->EdtAGCControl->setText(UporAgcWord(d.AGCControl));
    row->EdtFront1->setText(d.Front1);
    row->EdtFront2->setText(d.Front2);

    // For slot k the first argument is k + 2, and the AGC argument is 1 when the AGC value is 2,
    // else 2.
    SetGsptSlotState(slot + 2, 1, slot, -99, d.AGCControl == 2 ? 1 : 2, -99, -99);
    const struct
    {
        QLineEdit* edit;
        int index;
        QString power;
    } inputs[] = {{row->EdtOpicalInputPower1, d.Index1, d.InputPower1},
                  {row->EdtOpicalInputPower2, d.Index2, d.InputPower2}};
    for (const auto& in : inputs) {
        const auto state = ShowInput(node, in.edit, in.index, in.power);
        // Inputs without thresholds, or with an index below 1, record nothing.
        if (!state || in.index < 1)
            continue;
        // Module index 5 gives entry 5 with 3 as the third argument and its state in the sixth
        // argument. Index 6 gives the same entry with the state in the seventh, so both inputs of
        // slot 3 share the entry the AGC used.
        const int entry = (in.index + 1) / 2 + 2;
        if (in.index % 2 != 0)
            SetGsptSlotState(entry, 1, entry - 2, -99, -99, *state, -99);
        else
            SetGsptSlotState(entry, 1, entry - 2, -99, -99, -99, *state);
    }
    // Rows stack 23 px apart at the full inner width of the group.
    row->setGeometry(3, NextTop, grpDevice->contentsRect().width(), 23);
    row->show();
    Rows.push_back(row);
    NextTop += 23;
}

// ---- temperature ----

TFmeUporMachine::TFmeUporMachine(QWidget* owner) : TbFrame(owner)
{
    setObjectName(QStringLiteral("TFmeUporMachine"));
    setFixedSize(201, 68);
    auto* box = new QGroupBox(QStringLiteral("机箱"), this);
    box->setObjectName(QStringLiteral("grpUporMachine"));
    box->setGeometry(0, 0, 201, 68);
    PlacedCaption(box, "LblMachineTemp", QStringLiteral("温度(℃)"), 10, 30);
    EdtMachineTemp = PlacedEdit(box, "EdtMachineTemp", 90, 28, 80);
    TranslateThenAppendUnits(*this, {});
    ClearCaptions(box);
}

void TFmeUporMachine::ShowTemperature(const TMainNode& node, const QString& temperature)
{
    // Without a threshold row or a numeric temperature, the edit stays as it was.
    const TThresholdSet rows = DeviceLevelThresholds(node.Id, 1);
    const TThresholdRow* row = rows.ByName(QStringLiteral("commonDeviceInternalTemperature"));
    const auto raw = FieldNumber(temperature);
    if (row && raw)
        ShowScaled(EdtMachineTemp, *row, *raw);
}

// ---- container ----

TFmeUporZKT3600::TFmeUporZKT3600(QWidget* owner) : TDevicePanel(owner, QString(), StepUpor)
{
    setObjectName(QStringLiteral("TFmeUporZKT3600"));
    resize(631, 331);
    ColumnOf(this);
    // The panel stays hidden until ShowParts.
    hide();
}

void TFmeUporZKT3600::ShowDeviceData(const TMainNode& node, const QString& temperature,
                                     const QStringList& modules, const QStringList& power,
                                     const QString& maskBits)
{
    SetNode(node);
    QVBoxLayout* column = ColumnOf(this);
    // Each part is made only when its data is non-empty, so its QPointer may stay null.
    if (!modules.isEmpty()) {
        DeviceFrame = new TFmeUporDevice(this);
        column->addWidget(DeviceFrame);
        DeviceFrame->ShowRows(node, modules, maskBits);
    }
    if (!power.isEmpty()) {
        BottomStrip = new QFrame(this);
        BottomStrip->setObjectName(QStringLiteral("TFmeIdentBottom"));
        BottomStrip->setFixedHeight(90);
        auto* row = new QHBoxLayout(BottomStrip);
        // The chassis group ends short of the panel's right edge, where the
        // device area ends: its right border shows.
        row->setContentsMargins(0, 0, 4, 0);
        column->addWidget(BottomStrip);
        PowerStrip = new TPowerStrip(BottomStrip, UporPowerKind);
        MachineFrame = new TFmeUporMachine(BottomStrip);
        // The power strip takes the spare width; the chassis box keeps its size at the top.
        row->addWidget(PowerStrip, 1);
        row->addWidget(MachineFrame, 0, Qt::AlignTop);
        MachineFrame->ShowTemperature(node, temperature);
        // Holds the sum of the alarm classes of a pair of supply lines, shared by the callback
        // across its calls; a -1 class counts as 0.
        int sum = 0;
        PowerStrip->ShowRows(
            power,
            [&node](int r) {
                return TableThresholds(node.Id, r, QStringLiteral("uporDCPowerTable"));
            },
            [&sum](const TPowerCellResult& cell) {
                // Voltage-only cells neither add to the sum nor close a pair, so the classes
                // gathered so far carry over.
                if (!cell.HasCurrent)
                    return;
                sum += std::max(0, cell.VoltageClass) + std::max(0, cell.CurrentClass);
                const int position = cell.Line + 1;
                if (position % 2 == 0) {
                    const int p = position / 2;
                    SetGsptSlotState(p, 2, p, StateOfClassSum(sum), -99, -99, -99);
                    sum = 0;
                }
            });
        // As tall as what it holds needs.
        BottomStrip->setFixedHeight(std::max(
            {90, PowerStrip->height(), PowerStrip->minimumHeight(), MachineFrame->height()}));
    }
    // The stretch keeps the parts at the top of the column.
    column->addStretch(1);
}

void TFmeUporZKT3600::ShowParts()
{
    // Shows only the parts that ShowDeviceData made.
    for (QWidget* w :
         {static_cast<QWidget*>(PowerStrip.data()), static_cast<QWidget*>(DeviceFrame.data()),
          static_cast<QWidget*>(MachineFrame.data()), static_cast<QWidget*>(BottomStrip.data())})
        if (w)
            w->show();
    show();
}

// The mask text from IntToBinText is read with its last character as slot 1.
void TFmeUporZKT3600::ShowJobResult()
{
    // The collector leaves the temperature in the first result text and the
    // slot mask's integer in the second.
    ShowDeviceData(Node(), ThreadInfo.Result1, DeviceTableList1, DeviceTableList2,
                   IntToBinText(StrToIntDefTrim(ThreadInfo.Result2, 0)));
    ShowParts();
}

} // namespace panels
