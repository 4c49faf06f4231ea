/*
 * Fills the external-modulation transmitter panel from two sources, a finished job (ShowJobResult)
 * and a poll snapshot (ShowPoll), and both go through ShowDeviceData. That method records the
 * node, then shows the first module line, the power supply lines through the shared power pairs,
 * and the temperature, each only when its input is non-empty. Module and temperature values are
 * coloured against threshold rows read for the node, and the settings band is shown only when the
 * SBS field is 100 or more. After each poll, the trap receiver addresses are kept under the node's
 * id.
 */
#include "panels/otx/otxpanel.h"

#include "panels/common/panelvalues.h"
#include "panels/common/panelwidgets.h"

using namespace panels;

// Adds two bands: a configuration band (RF mode, SBS, OMI) and a band holding the power pairs and
// the chassis temperature. The final stretch in the column pushes spare height below them.
TFmeOtx::TFmeOtx(QWidget* owner)
    : TLaserPanel(owner, QStringLiteral("otx"), StepOtx, "GroupOptDevice", QStringLiteral("模块"))
{
    setObjectName(QStringLiteral("TFmeOtx"));
    resize(621, 496);

    // Kept as a member because ShowModule shows or hides the whole band on every module line.
    Panel2 = Band(this, "Panel2", 96, true);
    TUGroupBox* config = Group(Panel2, "Groupconfigurtion", QStringLiteral("配置"));
    Panel2->layout()->addWidget(config);
    QGridLayout* cg = GridOf(config);
    edt_agc =
        AddValueRow(cg, 0, 0, "Label11", QStringLiteral("RF Mode"), "edt_agc", nullptr, QString());
    edt_sbs = AddValueRow(cg, 1, 0, "Label12", QStringLiteral("SBS"), "edt_sbs", "Label13",
                          QStringLiteral("[dBm]"));
    edt_omi = AddValueRow(cg, 2, 0, "Label14", QStringLiteral("OMI Adjust"), "edt_omi", "Label15",
                          QStringLiteral("[dBm]"));
    cg->setColumnStretch(3, 1);

    QFrame* upanel1 = Band(this, "UPanel1", 73, true);
    Pairs = std::make_unique<TPowerPairs>(upanel1, "GroupDCPower");
    upanel1->layout()->addWidget(Pairs->GroupBox());
    TUGroupBox* machine = Group(upanel1, "GroupMachine", QStringLiteral("机箱"));
    edt_temp = AddValueRow(GridOf(machine), 0, 0, "Label16", QStringLiteral("温度"), "edt_temp",
                           "Label17", QStringLiteral("[℃]"));
    upanel1->layout()->addWidget(machine);
    ColumnOf(this)->addStretch(1);
}

// The parameter order differs from the direct-modulation panel's ShowDeviceData: temperature comes
// before modules, and fans before power. Callers must pass them in this order. Fans are accepted
// but never shown.
void TFmeOtx::ShowDeviceData(const TMainNode& node, const QString& temperature,
                             const QStringList& modules, const QStringList& fans,
                             const QStringList& power)
{
    Q_UNUSED(fans);
    SetNode(node);
    if (!modules.isEmpty())
        ShowModule(modules.first());
    if (!power.isEmpty())
        Pairs->Show(power, TPowerPairs::Before::Raw, QStringLiteral("otxDCPowerVoltage"),
                    [this](int row) { return TableRows(row, QStringLiteral("otxDCPowerTable")); });
    if (!temperature.isEmpty())
        ShowTemperature(temperature);
}

void TFmeOtx::ShowModule(const QString& line)
{
    // Nine fields, then the rest as the tenth: a line cut short (or a column
    // that failed) has no whole last field and shows nothing of the module.
    QStringList f = line.split(u',');
    if (f.size() < 10)
        return;
    const QString last = f.mid(9).join(u',');
    bool lastOk = false;
    last.trimmed().toLongLong(&lastOk);
    if (!lastOk)
        return;
    f = f.mid(0, 9) << last;

    // Only a field 7 of exactly "0" (after trimming) reads AGC; any other text, including an empty
    // field, reads MGC.
    edt_agc->setText(LineField(f, 7).trimmed() == QLatin1String("0") ? QStringLiteral("AGC")
                                                                     : QStringLiteral("MGC"));
    const auto sbs = FieldNumber(LineField(f, 8));
    const auto omi = FieldNumber(LineField(f, 9));
    // A field that is not a number blanks its edit rather than leaving the previous value.
    edt_sbs->setText(sbs ? FixedText(*sbs, 10, 1) : QString());
    edt_omi->setText(omi ? FixedText(*omi, 10, 1) : QString());
    // The band shows from an SBS setting of 10.0 dBm (field 100) up.
    Panel2->setVisible(sbs && *sbs >= 100);

    // Without module threshold rows the laser values are left as they were: neither text nor
    // colour is updated.
    const TThresholdSet rows = TableRows(1, QStringLiteral("otxModuleTable"));
    if (rows.Empty())
        return;
    const auto input = FieldNumber(LineField(f, 2));
    if (const TThresholdRow* row = rows.ByName(QStringLiteral("otxInputRFLevel")); row && input) {
        // The RF input shows as a level word rather than a number. Only the Normal word is painted
        // normal; every other word is painted as an alarm.
        const LevelWord word = RfLevelWord(*input, row->Lo, row->Hi);
        m_inlevel->setText(LevelWordText(word));
        PaintColour(m_inlevel, word == LevelWord::Normal ? ClassNormal : ClassAlarm);
    }
    ShowNamed(m_optcurrent, rows, QStringLiteral("otxLaserCurrent"), FieldNumber(LineField(f, 3)));
    ShowNamed(m_optpower, rows, QStringLiteral("otxLaserOutputPower"),
              FieldNumber(LineField(f, 4)));
    ShowNamed(m_opt_temp, rows, QStringLiteral("otxLaserTemperature"),
              FieldNumber(LineField(f, 5)));
    ShowNamed(m_tec, rows, QStringLiteral("otxLaserTecCurrent"), FieldNumber(LineField(f, 6)));
}

void TFmeOtx::ShowTemperature(const QString& text)
{
    // The internal temperature uses the device-level threshold rows, not the module table.
    const TThresholdSet rows = DeviceLevelRows(1);
    ShowNamed(edt_temp, rows, QStringLiteral("commonDeviceInternalTemperature"), FieldNumber(text));
}

void TFmeOtx::ShowJobResult()
{
    // Result2 is passed as the temperature, and the three device table lists as modules, fans and
    // power, in that order.
    ShowDeviceData(Node(), ThreadInfo.Result2, DeviceTableList1, DeviceTableList2,
                   DeviceTableList3);
}

void TFmeOtx::ShowPoll(const TPollSnapshot& poll)
{
    // A poll carries no fan list, so an empty one is passed. List 2 is used as the power lines.
    ShowDeviceData(Node(), poll.Temperature, poll.List(1), {}, poll.List(2));
    Receivers.Store(Node().Id, poll.TrapIP1, poll.TrapIP2);
}
