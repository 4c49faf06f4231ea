/*
 * Builds and fills the OTD transmitter panel on top of TLaserPanel. It adds a hidden gain band, a
 * band holding the supply pairs beside a hidden chassis group, and a satellite grid of four
 * channels of which only channel A is visible. ShowDeviceData uses only the first module line for
 * the laser readings and hands the supply lines to TPowerPairs, which looks up otdDCPowerTable
 * rows one row index at a time. The temperature and fan arguments are ignored.
 */
#include "panels/otd/otdpanel.h"

#include "panels/common/panelvalues.h"
#include "panels/common/panelwidgets.h"

#include <QSpinBox>

using namespace panels;

TFmeOtd::TFmeOtd(QWidget* owner)
    : TLaserPanel(owner, QStringLiteral("otd"), StepOtd, "GroupBox1", QStringLiteral("CATV模块"))
{
    setObjectName(QStringLiteral("TFmeOtd"));
    resize(692, 490);
    LaserGrid->itemAtPosition(0, 2)->widget()->hide(); // the level's unit is not shown

    // Designed but never filled: the gain setting and the chassis temperature.
    QFrame* panel2 = Band(this, "Panel2", 48);
    TUGroupBox* config = Group(panel2, "GroupBox3", QStringLiteral("配置"));
    panel2->layout()->addWidget(config);
    edt_agc = AddValueRow(GridOf(config), 0, 0, "Label11", QStringLiteral("增益控制"), "edt_agc",
                          nullptr, QString());
    auto* updown = new TUUpDown(config);
    updown->setObjectName(QStringLiteral("UpDown1"));
    GridOf(config)->addWidget(updown, 0, 2);
    panel2->hide();

    QFrame* upanel1 = Band(this, "UPanel1", 73, true);
    Pairs = std::make_unique<TPowerPairs>(upanel1, "GroupBox2");
    upanel1->layout()->addWidget(Pairs->GroupBox());
    TUGroupBox* machine = Group(upanel1, "UGroupBox1", QStringLiteral("机箱"));
    edt_temp = AddValueRow(GridOf(machine), 0, 0, "Label12", QStringLiteral("温度"), "edt_temp",
                           "Label13", QStringLiteral("[℃]"));
    upanel1->layout()->addWidget(machine);
    machine->hide();

    QFrame* upanel2 = Band(this, "UPanel2", 103);
    TUGroupBox* sat = Group(upanel2, "gpsat", QStringLiteral("卫星"));
    upanel2->layout()->addWidget(sat);
    QGridLayout* sg = GridOf(sat);
    sg->addWidget(Caption(sat, "lbChannel", QStringLiteral("通道")), 0, 0);
    sg->addWidget(Caption(sat, "lbIfLevel", QStringLiteral("IF Level")), 0, 1);
    sg->addWidget(Caption(sat, "lbSatVoltage", QStringLiteral("电压(V)")), 0, 3);
    static const char* const channels[] = {"A", "B", "C", "D"};
    for (int i = 0; i < 4; ++i) {
        const QByteArray n = QByteArray::number(i + 1);
        QLabel* ch =
            Unit(sat, QByteArray("lbCh" + n).constData(), QString::fromLatin1(channels[i]));
        TUEdit* level = ValueEdit(sat, QByteArray("edt_if" + n).constData());
        auto* levelUpDown = new TUUpDown(sat);
        levelUpDown->setObjectName(QString::fromLatin1("ud_if" + n));
        TUEdit* volt = ValueEdit(sat, QByteArray("edt_sv" + n).constData());
        sg->addWidget(ch, i + 1, 0);
        sg->addWidget(level, i + 1, 1);
        sg->addWidget(levelUpDown, i + 1, 2);
        sg->addWidget(volt, i + 1, 3);
        // Only channel A's row is visible; the B to D rows are created but stay hidden.
        for (QWidget* w : {static_cast<QWidget*>(ch), static_cast<QWidget*>(level),
                           static_cast<QWidget*>(levelUpDown), static_cast<QWidget*>(volt)})
            w->setVisible(i == 0);
    }
    sg->setColumnStretch(4, 1);
    ColumnOf(this)->addStretch(1);
}

void TFmeOtd::ShowDeviceData(const TMainNode& node, const QStringList& modules,
                             const QString& temperature, const QStringList& power,
                             const QStringList& fans)
{
    Q_UNUSED(temperature);
    Q_UNUSED(fans);
    SetNode(node);
    // Any module lines after the first are ignored, and an empty list leaves the laser edits as
    // they were.
    if (!modules.isEmpty())
        ShowModule(modules.first());
    if (!power.isEmpty())
        Pairs->Show(power, TPowerPairs::Before::Tenths, QStringLiteral("otdDCPowerVoltage"),
                    [this](int row) { return TableRows(row, QStringLiteral("otdDCPowerTable")); });
}

void TFmeOtd::ShowModule(const QString& line)
{
    // Fields 1 to 5 are the RF input level, laser temperature, laser current, optical output power
    // and TEC current.
    const QStringList f = line.split(u',');
    const auto input = FieldNumber(LineField(f, 1));
    const auto laserTemp = FieldNumber(LineField(f, 2));
    const auto current = FieldNumber(LineField(f, 3));
    const auto outputPower = FieldNumber(LineField(f, 4));
    const auto tec = FieldNumber(LineField(f, 5));

    // First display without the database; a missing reading shows empty.
    auto tenths = [](const std::optional<qint64>& v) { return v ? ScaledText(*v, 10) : QString(); };
    m_inlevel->setText(tenths(input));
    m_opt_temp->setText(tenths(laserTemp));
    m_optcurrent->setText(tenths(current));
    // A TEC reading of 7 shows as "70". The output-power edit gets no first-pass text and is
    // written only through its threshold row below.
    m_tec->setText(tec ? QString::number(*tec * 10) : QString());

    const TThresholdSet rows = TableRows(1, QStringLiteral("otdOptDeviceTable"));
    // Without table rows the first-pass texts stay uncoloured and the output power is left
    // unchanged.
    if (rows.Empty())
        return;
    ShowNamed(m_inlevel, rows, QStringLiteral("otdInputRFLevel"), input);
    ShowNamed(m_opt_temp, rows, QStringLiteral("otdLaserTemp"), laserTemp);
    ShowNamed(m_optcurrent, rows, QStringLiteral("otdLaserCurrent"), current);
    ShowNamed(m_optpower, rows, QStringLiteral("otdOpicalOutputPower"), outputPower);
    // The cooling current is shown times ten whatever its divisor.
    if (const TThresholdRow* row = rows.ByName(QStringLiteral("otdTecCurrent")); row && tec) {
        m_tec->setText(QString::number(*tec * 10));
        // Colours the raw reading while the text stays at ten times that value, unlike ShowNamed.
        PaintClass(m_tec, *row, *tec);
    }
}

void TFmeOtd::ShowJobResult()
{
    // Job results map List1 to the modules, Result2 to the temperature, List3 to the supplies and
    // List2 to the fans.
    ShowDeviceData(Node(), DeviceTableList1, ThreadInfo.Result2, DeviceTableList3,
                   DeviceTableList2);
}

void TFmeOtd::ShowPoll(const TPollSnapshot& poll)
{
    // A poll supplies no fan list, and its list 2 carries the supply lines.
    ShowDeviceData(Node(), poll.List(1), poll.Temperature, poll.List(2), {});
}
