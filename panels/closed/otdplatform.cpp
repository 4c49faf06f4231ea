/*
 * Builds the transmitter chassis panel: a module table, a fan list, and a bottom strip with the
 * power supplies beside the chassis values, stacked in one column. ShowJobResult passes the job's
 * lists to ShowDeviceData, which creates each part on the first non-empty list for it, keeps it
 * for later fills and refreshes it. ShowParts then shows whatever exists. Power rows and modules
 * also push alarm states into chassis slots. TFmeOtdMachine shows either two levels read from the
 * device or a level and temperature taken from the job's data, and TFmeOtdFans keeps one reusable
 * row per fan line.
 */
#include "panels/closed/otdplatform.h"

#include "core/base/convert.h"
#include "core/base/devicekinds.h"
#include "core/base/texts.h"
#include "core/devices/familytables.h"
#include "core/ui/stationutils.h"
#include "panels/closed/chassis.h"
#include "panels/closed/closedhelpers.h"
#include "panels/common/devicewrite.h"
#include "panels/common/panelvalues.h"
#include "panels/common/panelwidgets.h"

#include <QHBoxLayout>

namespace panels {

namespace {

// The whole trimmed text must be an integer: empty text or text such as "12a" gives nullopt.
std::optional<qint64> Integer(const QString& text)
{
    bool ok = false;
    const qint64 v = text.trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(v) : std::nullopt;
}

} // namespace

// ---- chassis values ----

TFmeOtdMachine::TFmeOtdMachine(QWidget* owner) : TbFrame(owner), MachineModel(IsOtdMachineModel)
{
    setObjectName(QStringLiteral("TFmeOtdMachine"));
    setFixedWidth(236);
    resize(236, 105);
    grpOtdMachine = new QGroupBox(QStringLiteral("机箱"), this);
    grpOtdMachine->setObjectName(QStringLiteral("grpOtdMachine"));
    grpOtdMachine->setGeometry(0, 0, 236, 105);
    LblMachineTemp =
        PlacedCaption(grpOtdMachine, "LblMachineTemp", QStringLiteral("温度(℃)"), 8, 14);
    EdtMachineTemp = PlacedEdit(grpOtdMachine, "EdtMachineTemp", 140, 12, 80);
    LblMachineInPutLevel1 = PlacedCaption(grpOtdMachine, "LblMachineInPutLevel1",
                                          QStringLiteral("输入射频(dBuV/ch)"), 8, 38);
    EdtMachineInPutLevel1 = PlacedEdit(grpOtdMachine, "EdtMachineInPutLevel1", 140, 36, 80);
    LblMachineInPutLevel2 = PlacedCaption(grpOtdMachine, "LblMachineInPutLevel2",
                                          QStringLiteral("输入射频(dBuV/ch)"), 8, 70);
    EdtMachineInPutLevel2 = PlacedEdit(grpOtdMachine, "EdtMachineInPutLevel2", 140, 68, 80);
    TranslateThenAppendUnits(*this, {});
    // TitleDown is the offset ShowMachine adds below the group title whenever it moves the input
    // rows.
    TitleDown = KeepBelowTitle(grpOtdMachine);
    ClearCaptions(grpOtdMachine);
}

void TFmeOtdMachine::ShowMachine(const TMainNode& node, const QStringList& modules,
                                 const QString& temperature)
{
    // A level of 0 stays "0" and any other level gets the offset, e.g. 70 with add 8 shows "78".
    auto plus = [](qint64 level, int add) {
        return level == 0 ? QStringLiteral("0") : QString::number(level + add);
    };
    // For the machine model, the levels are read from the device rather than taken from the module
    // lines, and the temperature row is hidden.
    if (MachineModel && MachineModel()) {
        // The two input levels are read behind the wait window; a failed
        // read shows as 0.
        QStringList levels;
        RunGets(node,
                {devices::EOid(QStringLiteral("6.3.1.5.1")),
                 devices::EOid(QStringLiteral("6.3.1.5.5"))},
                levels);
        const QString first = levels.value(0), second = levels.value(1);
        LblMachineTemp->hide();
        EdtMachineTemp->hide();
        LblMachineInPutLevel1->move(8, 12 + TitleDown);
        EdtMachineInPutLevel1->move(140, 10 + TitleDown);
        LblMachineInPutLevel2->move(8, 37 + TitleDown);
        EdtMachineInPutLevel2->move(140, 35 + TitleDown);
        // Two lines: the level, then the modules it feeds.
        LblMachineInPutLevel1->setText(GetUserMessage(QStringLiteral("OtdMachine_input_1"),
                                                      QStringLiteral("输入射频1(dBuV/ch)")) +
                                       u'\n' +
                                       GetUserMessage(QStringLiteral("OtdMachine_input_1_modules"),
                                                      QStringLiteral("(1#模块～4#模块)")));
        LblMachineInPutLevel2->setText(GetUserMessage(QStringLiteral("OtdMachine_input_2"),
                                                      QStringLiteral("输入射频2(dBuV/ch)")) +
                                       u'\n' +
                                       GetUserMessage(QStringLiteral("OtdMachine_input_2_modules"),
                                                      QStringLiteral("(5#模块～8#模块)")));
        LblMachineInPutLevel1->adjustSize();
        LblMachineInPutLevel2->adjustSize();
        EdtMachineInPutLevel1->setText(plus(StrToIntDefTrim(first, 0), 8));
        EdtMachineInPutLevel2->setText(plus(StrToIntDefTrim(second, 0), 8));
        return;
    }
    // Otherwise the level is the second field of the last module line, e.g. "8,60,..." gives 60.
    // Which rows show depends on whether the level and the temperature are integers. With neither,
    // nothing changes.
    std::optional<qint64> level;
    if (!modules.isEmpty())
        level = Integer(modules.last().section(u',', 1, 1));
    const std::optional<qint64> temp = Integer(temperature);
    // Temperature only: both input-level rows are hidden.
    if (!level && temp) {
        for (QWidget* w : {static_cast<QWidget*>(LblMachineInPutLevel1),
                           static_cast<QWidget*>(EdtMachineInPutLevel1),
                           static_cast<QWidget*>(LblMachineInPutLevel2),
                           static_cast<QWidget*>(EdtMachineInPutLevel2)})
            w->hide();
        ShowTemperature(node, temperature);
    } else if (level && !temp) {
        for (QWidget* w :
             {static_cast<QWidget*>(LblMachineTemp), static_cast<QWidget*>(EdtMachineTemp),
              static_cast<QWidget*>(LblMachineInPutLevel2),
              static_cast<QWidget*>(EdtMachineInPutLevel2)})
            w->hide();
        // Level only: the single input row moves down to the group's middle and shows level + 12,
        // with 0 kept as "0".
        LblMachineInPutLevel1->move(8, 24 + TitleDown);
        EdtMachineInPutLevel1->move(140, 20 + TitleDown);
        LblMachineInPutLevel1->adjustSize();
        EdtMachineInPutLevel1->setText(plus(*level, 12));
    } else if (level && temp) {
        // With both, the offset is added without the zero rule, so a level of 0 shows as 12.
        EdtMachineInPutLevel1->setText(QString::number(*level + 12));
        ShowTemperature(node, temperature);
    }
}

void TFmeOtdMachine::ShowTemperature(const TMainNode& node, const QString& temperature)
{
    // Without a commonDeviceInternalTemperature row or an integer reading, EdtMachineTemp keeps
    // its earlier text.
    const TThresholdSet rows = DeviceLevelThresholds(node.Id, 1);
    const TThresholdRow* row = rows.ByName(QStringLiteral("commonDeviceInternalTemperature"));
    if (const auto raw = Integer(temperature); row && raw)
        ShowScaled(EdtMachineTemp, *row, *raw);
}

// ---- fans ----

TFmeOtdFans::TFmeOtdFans(QWidget* owner) : TbFrame(owner)
{
    setObjectName(QStringLiteral("TFmeOtdFans"));
    resize(597, 33);
    grpFans = new QGroupBox(QStringLiteral("机箱风扇"), this);
    grpFans->setObjectName(QStringLiteral("grpFans"));
    PlacedCaption(grpFans, "LblModuleIndex", QStringLiteral("模块"), 16, 16);
    PlacedCaption(grpFans, "LblFansState", QStringLiteral("风扇状态"), 56, 16);
    PlacedCaption(grpFans, "LblFansSpeed", QStringLiteral("风扇转速"), 144, 16);
    PlacedCaption(grpFans, "LblFansControl", QStringLiteral("风扇开关"), 232, 16);
    PlacedCaption(grpFans, "LblName", QStringLiteral("风扇名称"), 320, 16);
    grpFans->setGeometry(0, 0, 597, 33);
    TranslateThenAppendUnits(*this, {});
    Heads.Fit(grpFans);
}

void TFmeOtdFans::ShowFans(const TMainNode& node, const QStringList& lines)
{
    Shown = 0;
    // Rows start below the heads, at 32 pixels plus their offset.
    int top = 32 + Heads.Down();
    for (int i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        if (line.isEmpty())
            return; // the list keeps its height
        // The fields are state, speed and control, then the name as everything after the third
        // comma, so a name may contain commas. State and control fall back to 0 when they are not
        // integers.
        const QString stateText = line.section(u',', 0, 0);
        const QString speedText = line.section(u',', 1, 1);
        const QString controlText = line.section(u',', 2, 2);
        const QString name = line.count(u',') >= 3 ? line.section(u',', 3) : QString();
        const int state = Integer(stateText).value_or(0);
        const int control = Integer(controlText).value_or(0);
        const auto speed = Integer(speedText);

        // Rows are reused by line position, and SetFanName refreshes the name each fill, since the
        // constructor only sees the first fill's name.
        if (Rows.size() <= std::size_t(i))
            Rows.resize(std::size_t(i) + 1, nullptr);
        TFmeFansModule*& row = Rows[std::size_t(i)];
        if (!row) {
            row = new TFmeFansModule(grpFans, name);
            Heads.PlaceRow(row, 5);
        }
        row->move(5, top);
        row->SetIndexText(QString::number(i + 1) + u'#');
        row->SetState(state);
        row->SetControl(control);
        row->SetSpeed(speed ? QString::number(*speed) : QString());
        // An empty name falls back to the default message, which is given i + 1 for its %d.
        row->SetFanName(name.isEmpty() ? GetUserMessage(QStringLiteral("OtdFans_name"),
                                                        QStringLiteral("风扇%d"), {i + 1})
                                       : name);
        // Both classes are reset before the threshold checks, so an earlier fill's alarm colour
        // does not linger.
        row->SetStateClass(ClassNormal);
        row->SetSpeedClass(ClassNormal);
        row->show();
        top += row->height();
        ++Shown;

        // Thresholds are keyed by the 1-based line number. Speed is rescaled and classed only with
        // a positive divisor, and the class comes from the raw speed.
        const TThresholdSet rows = TableThresholds(node.Id, i + 1, QStringLiteral("otdFansTable"));
        if (const TThresholdRow* r = rows.ByName(QStringLiteral("otdFansSpeed"));
            r && speed && r->Divisor > 0) {
            row->SetSpeed(ScaledText(*speed, r->Divisor));
            row->SetSpeedClass(AlarmClass(r->Hihi, r->Hi, r->Lo, r->Lolo, *speed));
        }
        // A state equal to the table's first discrete alarm value turns the state cell to warning.
        if (FirstDiscreteAlarmValue(node.Id, i + 1, QStringLiteral("otdFansTable")) == state)
            row->SetStateClass(ClassWarning);
    }
    // The height counts every line, e.g. 4 lines with Down() 0 give 22 × 4 + 38 = 126.
    const int h = 22 * int(lines.size()) + 38 + Heads.Down();
    setFixedHeight(h);
    grpFans->setGeometry(0, 0, width(), h);
}

// ---- container ----

TFmeOtdJBM2400::TFmeOtdJBM2400(QWidget* owner) : TDevicePanel(owner, QString(), StepOtd)
{
    setObjectName(QStringLiteral("TFmeOtdJBM2400"));
    resize(443, 270);
    // ColumnOf gives the panel its vertical column. The panel stays hidden until ShowParts.
    ColumnOf(this);
    hide();
}

void TFmeOtdJBM2400::ShowDeviceData(const TMainNode& node, const QStringList& modules,
                                    const QString& temperature, const QStringList& power,
                                    const QStringList& fans)
{
    SetNode(node);
    QVBoxLayout* column = ColumnOf(this);
    // Each part is created on the first non-empty list for it and refilled afterwards. An empty
    // list leaves an existing part as it was.
    if (!modules.isEmpty()) {
        if (!Modules) {
            Modules = new TFmeOtdOptDevice(this, 274, 610);
            column->insertWidget(0, Modules);
        }
        Modules->ShowModules(node, modules);
    }
    if (!fans.isEmpty()) {
        if (!FanList) {
            FanList = new TFmeOtdFans(this);
            // The fan list follows the module table, or comes first when there is none. A module
            // table created later still goes to the top.
            column->insertWidget(Modules ? 1 : 0, FanList);
        }
        FanList->ShowFans(node, fans);
    }
    if (!power.isEmpty()) {
        // The strip is added once, after the other parts, and the stretch added after it keeps
        // everything packed at the top.
        if (!BottomStrip) {
            BottomStrip = new QFrame(this);
            BottomStrip->setObjectName(QStringLiteral("TFmeIdentBottom"));
            auto* row = new QHBoxLayout(BottomStrip);
            // The chassis group ends short of the panel's right edge, where the
            // device area ends: its right border shows.
            row->setContentsMargins(0, 0, 4, 0);
            column->addWidget(BottomStrip);
            column->addStretch(1);
            PowerStrip = new TPowerStrip(BottomStrip, OtdPowerKind);
            MachineValues = new TFmeOtdMachine(BottomStrip);
            row->addWidget(PowerStrip, 1);
            row->addWidget(MachineValues);
        }
        // The chassis values also take the module lines, since without the machine model the input
        // level comes from their last line.
        MachineValues->ShowMachine(node, modules, temperature);
        int sum = 0;
        PowerStrip->ShowRows(
            power,
            [&node](int row) {
                return TableThresholds(node.Id, row, QStringLiteral("otdDCPowerTable"));
            },
            [&sum](const TPowerCellResult& cell) {
                sum += std::max(0, cell.VoltageClass) + std::max(0, cell.CurrentClass);
                if ((cell.Line + 1) % 3 == 0) {
                    const int k = (cell.Line + 1) / 3;
                    SetGfptSlotState(2, PlatformSlotIndex(2, k), StateOfClassSum(sum));
                    sum = 0;
                }
            });
        // The strip is as tall as the larger of the power rows' minimum height and the chassis
        // group.
        BottomStrip->setFixedHeight(std::max(PowerStrip->minimumHeight(), MachineValues->height()));
    }
}

void TFmeOtdJBM2400::ShowParts()
{
    // Only parts that exist are shown: data() is null for a part never created or already deleted.
    for (QWidget* w :
         {static_cast<QWidget*>(PowerStrip.data()), static_cast<QWidget*>(FanList.data()),
          static_cast<QWidget*>(Modules.data()), static_cast<QWidget*>(MachineValues.data()),
          static_cast<QWidget*>(BottomStrip.data())})
        if (w)
            w->show();
    show();
}

void TFmeOtdJBM2400::ShowJobResult()
{
    // The argument order maps DeviceTableList1 to modules, Result1 to temperature,
    // DeviceTableList3 to power and DeviceTableList2 to fans.
    ShowDeviceData(Node(), DeviceTableList1, ThreadInfo.Result1, DeviceTableList3,
                   DeviceTableList2);
    ShowParts();
}

} // namespace panels
