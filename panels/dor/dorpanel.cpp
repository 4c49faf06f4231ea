/*
 * Builds and fills the panel of one receiver. It has a picture band, an input band, an output
 * band, a return band, and a band holding the power pairs and the case temperature. The
 * constructor creates Rows edits per band but shows only the first. Each Show method reads
 * comma-separated lines and reveals one edit row per line. It writes the value scaled by ten and
 * then, when a threshold row exists for that table row, rescales and colours it. Job results and
 * polls both reach ShowDeviceData, which hides the output and return bands when their lists are
 * empty.
 */
#include "panels/dor/dorpanel.h"

#include "panels/common/panelvalues.h"
#include "panels/common/panelwidgets.h"

using namespace panels;

namespace {

// The height of a band holding n rows.
int RowsHeight(int n)
{
    // A fixed 22 pixels a row plus 53: two rows give 97 and four give 141.
    return n * 22 + 53;
}

// Object names for the per-row edits, e.g. Name("level", 2) gives "level2".
QByteArray Name(const char* stem, int i)
{
    return QByteArray(stem) + QByteArray::number(i);
}

} // namespace

TFmeDorJXN::TFmeDorJXN(QWidget* owner) : TDevicePanel(owner, QStringLiteral("jxn"), StepDor)
{
    setObjectName(QStringLiteral("TFmeDorJXN"));
    resize(672, 578);

    QFrame* panel3 = Band(this, "Panel3", 121, true);
    Image1 = PictureLabel(panel3);

    inputfram = Band(this, "inputfram", 64);
    TUGroupBox* in = Group(inputfram, "GroupInputModule", QStringLiteral("输入模块"));
    inputfram->layout()->addWidget(in);
    QGridLayout* ig = GridOf(in);
    ig->addWidget(Caption(in, "Label2", QStringLiteral("输入光功率(mW)")), 0, 0);
    ig->addWidget(Caption(in, "Label6", QStringLiteral("输入光功率(dBm)")), 0, 2);
    // One "=" label per input row, named in order; all start hidden and ShowInputs shows one for
    // each input it displays.
    static const char* const equalNames[Rows] = {"Label1", "Label3", "Label4", "Label5"};
    for (int i = 0; i < Rows; ++i) {
        m_ipt_mw[i] = ValueEdit(in, Name("m_ipt_mw", i).constData());
        equals[i] = Unit(in, equalNames[i], QStringLiteral("="));
        m_ipt_dbm[i] = ValueEdit(in, Name("m_ipt_dbm", i).constData());
        ig->addWidget(m_ipt_mw[i], i + 1, 0);
        ig->addWidget(equals[i], i + 1, 1);
        ig->addWidget(m_ipt_dbm[i], i + 1, 2);
        // Only the first row shows until data arrives, so an empty panel keeps a one-row band.
        m_ipt_mw[i]->setVisible(i == 0);
        m_ipt_dbm[i]->setVisible(i == 0);
        equals[i]->hide();
    }
    ig->setColumnStretch(3, 1);

    outputfram = Band(this, "outputfram", 72);
    TUGroupBox* out = Group(outputfram, "groupoutputmodule", QStringLiteral("输出模块"));
    outputfram->layout()->addWidget(out);
    QGridLayout* og = GridOf(out);
    og->addWidget(Caption(out, "Label7", QStringLiteral("输出电平")), 0, 0);
    for (int i = 0; i < Rows; ++i) {
        level[i] = ValueEdit(out, Name("level", i).constData(), 90);
        og->addWidget(level[i], i + 1, 0);
        level[i]->setVisible(i == 0);
    }
    og->setColumnStretch(1, 1);

    Panel1 = Band(this, "Panel1", 60);
    auto* ret = Group(Panel1, "returnfram", QStringLiteral("回传模块"));
    returnfram = ret;
    Panel1->layout()->addWidget(ret);
    QGridLayout* rg = GridOf(ret);
    rg->addWidget(Caption(ret, "Label8", QStringLiteral("输出光功率(dBm)")), 0, 0);
    rg->addWidget(Caption(ret, "Label9", QStringLiteral("偏置电流(mA)")), 0, 1);
    for (int i = 0; i < Rows; ++i) {
        rpower[i] = ValueEdit(ret, Name("rpower", i).constData());
        rbias[i] = ValueEdit(ret, Name("rbias", i).constData());
        rg->addWidget(rpower[i], i + 1, 0);
        rg->addWidget(rbias[i], i + 1, 1);
        rpower[i]->setVisible(i == 0);
        rbias[i]->setVisible(i == 0);
    }
    rg->setColumnStretch(2, 1);

    QFrame* upanel1 = Band(this, "UPanel1", 73, true);
    Pairs = std::make_unique<TPowerPairs>(upanel1, "GroupDCPower");
    upanel1->layout()->addWidget(Pairs->GroupBox());
    TUGroupBox* machine = Group(upanel1, "GroupEV", QStringLiteral("机箱"));
    edt_temp = AddValueRow(GridOf(machine), 0, 0, "Label10", QStringLiteral("温度"), "edt_temp",
                           "Label11", QStringLiteral("[℃]"));
    upanel1->layout()->addWidget(machine);
    ColumnOf(this)->addStretch(1);
}

void TFmeDorJXN::ShowDeviceData(const TMainNode& node, const QString& temperature,
                                const QStringList& inputs, const QStringList& outputs,
                                const QStringList& power, const QStringList& returns)
{
    SetNode(node);
    // An empty input list leaves the input band as it was, unlike the output and return bands,
    // which are hidden.
    if (!inputs.isEmpty())
        ShowInputs(inputs);
    if (outputs.isEmpty()) {
        outputfram->hide();
    } else {
        ShowOutputs(outputs);
        outputfram->show();
    }
    if (!power.isEmpty())
        Pairs->Show(power, TPowerPairs::Before::TenthsOneDecimal,
                    QStringLiteral("dorDCPowerVoltage"),
                    [this](int row) { return TableRows(row, QStringLiteral("dorDCPowerTable")); });
    if (returns.isEmpty()) {
        returnfram->hide();
    } else {
        ShowReturns(returns);
        returnfram->show();
    }
    ShowTemperature(temperature);
}

void TFmeDorJXN::ShowInputs(const QStringList& lines)
{
    // At most Rows lines are used; extra lines are ignored.
    const int n = int(qMin<qsizetype>(lines.size(), Rows));
    for (int i = 0; i < n; ++i) {
        if (lines.at(i).isEmpty())
            return; // the band keeps its size
        const QStringList f = lines.at(i).split(u',');
        bool statusOk = false;
        // Only whether field 3 parses as a number matters; its value is discarded.
        LineField(f, 3).trimmed().toLongLong(&statusOk);
        if (!statusOk)
            continue; // an input without its status is not shown
        m_ipt_mw[i]->show();
        equals[i]->show();
        m_ipt_dbm[i]->show();
        const auto power = FieldNumber(LineField(f, 1));
        if (!power) {
            m_ipt_mw[i]->clear();
            m_ipt_dbm[i]->clear();
            continue;
        }
        // Written with divisor 10 first, so the value shows even when the threshold row is missing
        // or has no positive divisor; the lines below overwrite it with the row's own divisor.
        m_ipt_mw[i]->setText(ScaledText(*power, 10));
        m_ipt_dbm[i]->setText(DbmText(*power, 10));
        // Table rows count from 1, so edit i reads row i + 1.
        const TThresholdSet rows = TableRows(i + 1, QStringLiteral("opRxInputTable"));
        const TThresholdRow* row = rows.ByName(QStringLiteral("dorInputPower"));
        if (!row || row->Divisor <= 0)
            continue;
        const int cls = AlarmClass(row->Hihi, row->Hi, row->Lo, row->Lolo, *power);
        m_ipt_mw[i]->setText(ScaledText(*power, row->Divisor));
        // In the alarm class the dBm edit shows "No Input" instead of a number, while the mW edit
        // keeps the scaled value.
        m_ipt_dbm[i]->setText(cls == ClassAlarm ? QStringLiteral("No Input")
                                                : DbmText(*power, row->Divisor));
        PaintColour(m_ipt_mw[i], cls);
        PaintColour(m_ipt_dbm[i], cls);
    }
    // The height follows n, the number of lines taken, not the number that showed a value, since
    // lines skipped for a missing status still count.
    SetBandHeight(inputfram, RowsHeight(n));
}

void TFmeDorJXN::ShowOutputs(const QStringList& lines)
{
    const int n = int(qMin<qsizetype>(lines.size(), Rows));
    for (int i = 0; i < n; ++i) {
        if (lines.at(i).isEmpty())
            return;
        const QStringList f = lines.at(i).split(u',');
        const auto value = FieldNumber(LineField(f, 3));
        level[i]->show();
        level[i]->setText(value ? ScaledText(*value, 10) : QString());
        if (!value)
            continue;
        const TThresholdSet rows = TableRows(i + 1, QStringLiteral("opRxOutputTable"));
        const TThresholdRow* row = rows.ByName(QStringLiteral("dorOutputLevel"));
        if (!row)
            continue;
        // With a threshold row, the number gives way to a level word from the reading against Lo
        // and Hi, and the colour comes from the whole row.
        level[i]->setText(LevelWordText(RfLevelWord(*value, row->Lo, row->Hi)));
        PaintClass(level[i], *row, *value);
    }
    SetBandHeight(outputfram, RowsHeight(n));
}

void TFmeDorJXN::ShowReturns(const QStringList& lines)
{
    const int n = int(qMin<qsizetype>(lines.size(), Rows));
    for (int i = 0; i < n; ++i) {
        if (lines.at(i).isEmpty())
            return;
        const QStringList f = lines.at(i).split(u',');
        const auto power = FieldNumber(LineField(f, 1));
        const auto bias = FieldNumber(LineField(f, 2));
        rpower[i]->show();
        rbias[i]->show();
        rpower[i]->setText(power ? ScaledText(*power, 10) : QString());
        rbias[i]->setText(bias ? QString::number(*bias) : QString());
        // ByName ignores case, so the lowercase names used here still match.
        const TThresholdSet rows = TableRows(i + 1, QStringLiteral("opRxreturnTable"));
        // Each value is painted only when both its threshold row and a parsed reading exist;
        // otherwise the edit keeps its text and its earlier colour.
        if (const TThresholdRow* row = rows.ByName(QStringLiteral("doroutputpower")); row && power)
            PaintClass(rpower[i], *row, *power);
        if (const TThresholdRow* row = rows.ByName(QStringLiteral("dorbias")); row && bias)
            PaintClass(rbias[i], *row, *bias);
    }
    SetBandHeight(Panel1, RowsHeight(n));
}

void TFmeDorJXN::ShowTemperature(const QString& text)
{
    const auto value = FieldNumber(text);
    edt_temp->setText(value ? QString::number(*value) : QString());
    if (!value)
        return;
    const TThresholdSet rows = DeviceLevelRows(1);
    // When the named row is missing or has no usable divisor, ShowNamed changes nothing and the
    // plain number written above stays.
    ShowNamed(edt_temp, rows, QStringLiteral("commonDeviceInternalTemperature"), value);
}

void TFmeDorJXN::ShowJobResult()
{
    // Job results come in the lists the job filled: list 1 inputs, 2 outputs, 3 power, 4 returns.
    ShowDeviceData(Node(), ThreadInfo.Result1, DeviceTableList1, DeviceTableList2, DeviceTableList3,
                   DeviceTableList4);
}

void TFmeDorJXN::ShowPoll(const TPollSnapshot& poll)
{
    // A poll snapshot numbers its lists differently (1 inputs, 3 outputs, 2 power, 5 returns); the
    // argument order maps them onto ShowDeviceData's.
    ShowDeviceData(Node(), poll.Temperature, poll.List(1), poll.List(3), poll.List(2),
                   poll.List(5));
}
