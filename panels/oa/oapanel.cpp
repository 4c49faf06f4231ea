/*
 * Builds and fills the optical amplifier panel. The constructor lays out a picture band, a
 * main-readings band with a hidden reverse-direction block and a hidden temperature row, a grid of
 * eight tagged pump rows, and a line for two supplies. ShowJobResult and ShowPoll both feed
 * ShowDeviceData, which passes each non-empty list to ShowMain, ShowPumps or ShowPower; each of
 * these colours its edits against threshold rows found by OID or by name. ShowMain stores the
 * output-power setting in the button's tag, and configoutpowerClick reads it back as the dialog's
 * starting position before writing the chosen value.
 */
#include "panels/oa/oapanel.h"

#include "core/base/devicekinds.h"
#include "core/base/texts.h"
#include "core/devices/familytables.h"
#include "core/ui/translate.h"
#include "panels/common/devicewrite.h"
#include "panels/common/panelvalues.h"
#include "panels/common/panelwidgets.h"
#include "panels/oa/powersetfrm.h"

#include <QPushButton>

using namespace panels;

namespace {

// Expands an OID tail into the full OID through devices::EOid; the scalar reads and the
// output-power write below all use it.
QString E(const char* tail)
{
    return devices::EOid(QString::fromLatin1(tail));
}

} // namespace

TFmeOa::TFmeOa(QWidget* owner) : TDevicePanel(owner, QStringLiteral("oa"), StepOa)
{
    setObjectName(QStringLiteral("TFmeOa"));
    resize(705, 561);
    // Defaults to the real modal dialog; assigning another function lets the click handler run
    // without a window.
    AskPower = AskOutputPower;

    QFrame* panel1 = Band(this, "Panel1", 137, true);
    Image1 = PictureLabel(panel1);

    p_device = Band(this, "p_device", 128);
    auto* grid = new QGridLayout;
    // The grid goes into the band's own layout, which this cast takes to be a QHBoxLayout.
    static_cast<QHBoxLayout*>(p_device->layout())->addLayout(grid);
    edt_input = AddValueRow(grid, 0, 0, "lb_input", QStringLiteral("输入光功率"), "edt_input",
                            "Label1", QStringLiteral("[dBm]"));
    edt_output = AddValueRow(grid, 1, 0, "lb_output", QStringLiteral("输出光功率"), "edt_output",
                             "Label2", QStringLiteral("[dBm]"));
    configoutpower = new TUBitBtn(QStringLiteral("+/-"), p_device);
    configoutpower->setObjectName(QStringLiteral("configoutpower"));
    configoutpower->setFixedWidth(40);
    configoutpower->hide();
    // The button sits beside the output-power edit in column 3 and stays hidden until ShowMain
    // sees a usable setting.
    grid->addWidget(configoutpower, 1, 3);
    edt_temp = AddValueRow(grid, 2, 0, "lb_temp", QStringLiteral("机箱温度"), "edt_temp", "Label3",
                           QStringLiteral("[℃]"));
    // AddValueRow places the label at the given column, the edit one column to the right and the
    // unit two columns to the right, so (2,0) and (2,2) are the temperature row's label and unit.
    lb_temp = qobject_cast<QLabel*>(grid->itemAtPosition(2, 0)->widget());
    lb_temp_unit = qobject_cast<QLabel*>(grid->itemAtPosition(2, 2)->widget());
    edt_temp->setText(QStringLiteral("  --"));
    // The temperature row starts hidden with a placeholder; ShowMain shows it only after a third
    // main line is read and displayed.
    for (QWidget* w : {static_cast<QWidget*>(lb_temp), static_cast<QWidget*>(edt_temp),
                       static_cast<QWidget*>(lb_temp_unit)})
        w->hide();
    edt_input2 = AddValueRow(grid, 0, 4, "lb_input2", QStringLiteral("反向输入光功率"),
                             "edt_input2", "Label4", QStringLiteral("[dBm]"));
    edt_output2 = AddValueRow(grid, 1, 4, "lb_output2", QStringLiteral("反向输出光功率"),
                              "edt_output2", "Label5", QStringLiteral("[dBm]"));
    lb_input2 = qobject_cast<QLabel*>(grid->itemAtPosition(0, 4)->widget());
    lb_output2 = qobject_cast<QLabel*>(grid->itemAtPosition(1, 4)->widget());
    // Collects the label, edit and unit of both reverse rows (columns 4 to 6, six widgets) so
    // SetReverseVisible can switch them together.
    for (int r = 0; r < 2; ++r)
        for (int c = 4; c < 7; ++c)
            ReverseControls << grid->itemAtPosition(r, c)->widget();
    SetReverseVisible(false);
    grid->setColumnStretch(7, 1);

    gplaser = Band(this, "gplaser", 200);
    TUGroupBox* pumps = Group(gplaser, "Grouppump", QStringLiteral("激光泵"));
    gplaser->layout()->addWidget(pumps);
    // The band is 25 pixels a row (plus 40): no margins above or below, so
    // each row keeps an edit's whole height.
    gplaser->layout()->setContentsMargins(4, 0, 4, 0);
    QGridLayout* pg = GridOf(pumps);
    pg->setContentsMargins(8, 0, 8, 0);
    pg->setVerticalSpacing(1);
    pg->addWidget(Caption(pumps, "Label6", QStringLiteral("偏制电流(mA)")), 0, 1);
    pg->addWidget(Caption(pumps, "Label7", QStringLiteral("制冷电流(A)")), 0, 2);
    pg->addWidget(Caption(pumps, "Label8", QStringLiteral("泵浦温度(℃)")), 0, 3);
    // Each pump's label gets tag 10×n and its bias, TEC and temperature edits get 10×n+1 to
    // 10×n+3; for example, pump 3's TEC edit is tag 32. PumpControl finds controls by these tags.
    for (int n = 1; n <= PumpRows; ++n) {
        const QByteArray row = QByteArray::number(n);
        QLabel* label = Unit(pumps, QByteArray("lbPump" + row).constData(),
                             QString::number(n) + QStringLiteral("#"));
        SetTag(label, 10 * n);
        pg->addWidget(label, n, 0);
        static const char* const columns[] = {"edt_bias", "edt_tec", "edt_ptemp"};
        for (int c = 1; c <= 3; ++c) {
            TUEdit* e = ValueEdit(pumps, QByteArray(columns[c - 1] + row).constData());
            SetTag(e, 10 * n + c);
            pg->addWidget(e, n, c);
        }
    }
    pg->setColumnStretch(4, 1);
    // PumpControl returns these hidden widgets when no control carries a tag, so callers can call
    // setVisible or cast the result without checking for null.
    UEdit1 = ValueEdit(this, "UEdit1");
    UEdit1->hide();
    dftlable = Caption(this, "dftlable", QString());
    dftlable->hide();

    QFrame* panel4 = Band(this, "Panel4", 64);
    TUGroupBox* dc = Group(panel4, "GroupDCPower", QStringLiteral("电源"));
    panel4->layout()->addWidget(dc);
    // One line: the caption, then each supply's name beside its edit, so the
    // edits keep a whole text line inside the 64-pixel band.
    QGridLayout* dg = GridOf(dc);
    dg->addWidget(Caption(dc, "Label9", QStringLiteral("电压(V)")), 0, 0);
    dg->addWidget(Unit(dc, "Label10", QStringLiteral("+5V")), 0, 1);
    edt_v1 = ValueEdit(dc, "edt_v1", 64);
    dg->addWidget(edt_v1, 0, 2);
    dg->addWidget(Unit(dc, "Label11", QStringLiteral("-5V")), 0, 3);
    edt_v2 = ValueEdit(dc, "edt_v2", 64);
    dg->addWidget(edt_v2, 0, 4);
    dg->setColumnStretch(5, 1);
    ColumnOf(this)->addStretch(1);

    connect(configoutpower, &QPushButton::clicked, this, [this] { configoutpowerClick(); });
}

// Scans every descendant of the pump band on each call and returns the first match. A tag ending
// in 0 must match a QLabel and any other tag a QLineEdit. For example, 20 finds the "2#" label,
// while 93 finds nothing and returns UEdit1.
QWidget* TFmeOa::PumpControl(int tag) const
{
    const bool label = tag % 10 == 0;
    for (QWidget* w : gplaser->findChildren<QWidget*>())
        if (TagOf(w) == tag &&
            (label ? qobject_cast<QLabel*>(w) != nullptr : qobject_cast<QLineEdit*>(w) != nullptr))
            return w;
    return label ? static_cast<QWidget*>(dftlable) : static_cast<QWidget*>(UEdit1);
}

void TFmeOa::SetReverseVisible(bool visible)
{
    for (QWidget* w : ReverseControls)
        w->setVisible(visible);
}

// An empty list leaves its section exactly as the previous display left it. Special models hide
// the main band, but ShowMain still runs and updates its edits.
void TFmeOa::ShowDeviceData(const TMainNode& node, const QStringList& pumps,
                            const QStringList& power, const QStringList& mainScalars,
                            const QStringList& secondPort)
{
    SetNode(node);
    if (!mainScalars.isEmpty()) {
        p_device->setVisible(!IsOaSpecialModel(node.SortIndex, node.Model));
        ShowMain(mainScalars, secondPort);
    }
    if (!pumps.isEmpty())
        ShowPumps(pumps);
    if (!power.isEmpty())
        ShowPower(power);
}

void TFmeOa::ShowMain(const QStringList& main, const QStringList& secondPort)
{
    const QString reverseOutput = secondPort.value(0).trimmed();
    const QString reverseInput = secondPort.value(1).trimmed();
    // The reverse block depends only on the first second-port line being non-blank; the band grows
    // from 86 to 144 pixels to fit it.
    SetReverseVisible(!reverseOutput.isEmpty());
    SetBandHeight(p_device, reverseOutput.isEmpty() ? 86 : 144);

    const qsizetype count = main.size();
    // Outside two to four lines, the reverse visibility above is already set, but the temperature
    // row, the button and every value stay untouched.
    if (count < 2 || count > 4)
        return;
    if (count == 2) {
        edt_temp->hide();
        lb_temp->hide();
        lb_temp_unit->hide();
    } else if (count == 3) {
        configoutpower->hide();
    } else {
        // A fourth line such as "125" becomes tag 125, which configoutpowerClick passes to the
        // dialog as its starting position. A non-numeric or negative value hides the button
        // instead.
        bool ok = false;
        const int setting = main.at(3).trimmed().toInt(&ok);
        if (!ok || setting < 0) {
            configoutpower->hide();
        } else {
            SetTag(configoutpower, setting);
            configoutpower->show();
            configoutpower->setEnabled(true);
        }
    }

    const TThresholdSet rows = DeviceRowsByOid();
    // Without threshold rows nothing is rewritten or coloured. The lambda returns true only when
    // the OID has a row, the text parses as a number and ShowScaled succeeds.
    if (rows.Empty())
        return;
    auto show = [&rows](QLineEdit* edit, const QString& oid, const QString& text) {
        const TThresholdRow* row = rows.ByOid(oid);
        const auto value = FieldNumber(text);
        return row && value && ShowScaled(edit, *row, *value);
    };
    show(edt_output, E("11.2.0"), main.at(0));
    show(edt_input, E("11.3.0"), main.at(1));
    // If the third line is blank or cannot be shown, the temperature row keeps whatever visibility
    // it had before; it is not hidden here.
    if (count >= 3 && !main.at(2).trimmed().isEmpty() &&
        show(edt_temp, devices::InternalTemperatureOid(), main.at(2))) {
        edt_temp->show();
        lb_temp->show();
        lb_temp_unit->show();
    }
    // Reverse values are written only when both lines are non-blank, so a lone reverse output
    // leaves the visible reverse edits with their old text.
    if (!reverseOutput.isEmpty() && !reverseInput.isEmpty()) {
        show(edt_output2, E("11.9.0"), reverseOutput);
        show(edt_input2, E("11.10.0"), reverseInput);
    }
}

// Each line is a comma-separated pump record, with fields 1 to 3 holding bias, TEC current and
// temperature. A line whose field 3 is not an integer, or whose pump has no table rows, is skipped
// but still counts towards the rows shown.
void TFmeOa::ShowPumps(const QStringList& lines)
{
    for (int i = 0; i < lines.size(); ++i) {
        if (lines.at(i).isEmpty())
            return; // rows and height stay as they were
        const int n = i + 1;
        const QStringList f = lines.at(i).split(u',');
        bool tempOk = false;
        LineField(f, 3).trimmed().toLongLong(&tempOk);
        if (!tempOk)
            continue;
        const TThresholdSet rows = TableRows(n, QStringLiteral("oaPumpTable"));
        if (rows.Empty())
            continue;
        auto edit = [this](int tag) { return qobject_cast<QLineEdit*>(PumpControl(tag)); };
        ShowNamed(edit(10 * n + 1), rows, QStringLiteral("OaPumpBIAS"), FieldNumber(f.value(1)));
        ShowNamed(edit(10 * n + 2), rows, QStringLiteral("OaPumpTEC"), FieldNumber(f.value(2)));
        ShowNamed(edit(10 * n + 3), rows, QStringLiteral("OaPumpTemp"), FieldNumber(f.value(3)));
    }
    // Pump rows 1 to the line count are shown and the rest hidden. For example, three lines show
    // rows 1 to 3 and set the band to 3×25+40 = 115 pixels.
    const int shown = int(lines.size());
    for (int n = 1; n <= PumpRows; ++n)
        for (int c = 0; c <= 3; ++c)
            PumpControl(10 * n + c)->setVisible(n <= shown);
    SetBandHeight(gplaser, shown * 25 + 40);
}

// Both supply edits are hidden first and reappear only when their voltage, the first comma field,
// displays against that supply's row in OaDCPowerTable. At most two lines are read, and an empty
// line stops the loop.
void TFmeOa::ShowPower(const QStringList& lines)
{
    edt_v1->hide();
    edt_v2->hide();
    for (int i = 0; i < lines.size() && i < 2; ++i) {
        if (lines.at(i).isEmpty())
            return;
        const TThresholdSet rows = TableRows(i + 1, QStringLiteral("OaDCPowerTable"));
        QLineEdit* edit = i == 0 ? edt_v1 : edt_v2;
        if (ShowNamed(edit, rows, QStringLiteral("OaDCPowerVoltage"),
                      FieldNumber(lines.at(i).section(u',', 0, 0))))
            edit->show();
    }
}

void TFmeOa::configoutpowerClick()
{
    // The dialog starts from the setting ShowMain stored in the tag; a cancel returns here and
    // leaves the button enabled.
    const std::optional<int> position = AskPower(window(), TagOf(configoutpower));
    if (!position)
        return;
    // Writes the chosen slider position unchanged as the integer at OID tail 11.11.0. The button
    // is disabled below whether or not the write succeeded.
    const bool ok = RunIntegerSets(Node(), {TIntegerSet{E("11.11.0"), *position}});
    if (!ok)
        ShowUserMessage(GetUserMessage(QStringLiteral("TFrmConfigoutputpower_failed"),
                                       QStringLiteral("设置输出光功率失败！")),
                        ProgramTitle, MB_OK);
    // Enabled again by the next display that carries the setting.
    configoutpower->setEnabled(false);
}

void TFmeOa::ShowJobResult()
{
    // Job results map List1 to the pumps, List2 to the supplies, List3 to the main lines and
    // OaExtraList to the second port.
    ShowDeviceData(Node(), DeviceTableList1, DeviceTableList2, DeviceTableList3, OaExtraList);
}

void TFmeOa::ShowPoll(const TPollSnapshot& poll)
{
    // Poll lists 1 to 4 follow the same order; the trap receiver addresses are then stored under
    // the node's Id.
    ShowDeviceData(Node(), poll.List(1), poll.List(2), poll.List(3), poll.List(4));
    Receivers.Store(Node().Id, poll.TrapIP1, poll.TrapIP2);
}
