/*
 * Builds and fills the panel of a Vandrel6800 unit. It has three bands: lamps with supply and
 * temperature edits, remote-control items with the settings they unlock, and measurement edits.
 * Poll snapshots reach ShowDeviceData, which decodes the status list by fixed indices into lamps,
 * texts and alarm colours. Unless the operator is editing, it also decodes the configuration list
 * into sliders and radio groups. A click on any control item calls GCNTChange, which writes the
 * pump state and, on apply, the whole configuration, then moves the items through their edit,
 * cancel and apply states. SkipDisplayCount, set after each successful write, makes the next
 * display be dropped.
 */
#include "panels/vandrel/vandrelpanel.h"

#include "core/base/texts.h"
#include "core/devices/familytables.h"
#include "panels/common/devicewrite.h"
#include "panels/common/panelvalues.h"
#include "panels/common/panelwidgets.h"
#include "panels/common/thresholds.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QPainter>
#include <QRadioButton>
#include <QSlider>
#include <QToolButton>

using namespace panels;

namespace {

// Builds the full OID of a family setting from its tail, as in F("3.25.0").
QString F(const char* tail)
{
    return devices::E2Oid(QString::fromLatin1(tail));
}

// Any image code other than red, green or amber gives a grey lamp.
QColor LampColour(int image)
{
    switch (image) {
    case TbFm_sarvoemot::LampRed:
        return QColor(230, 0, 0);
    case TbFm_sarvoemot::LampGreen:
        return QColor(0, 200, 0);
    case TbFm_sarvoemot::LampAmber:
        return QColor(255, 176, 0);
    default:
        return QColor(160, 160, 160);
    }
}

// Octet i of a mask value (the value's characters are its octets); 0 when
// the mask is shorter.
int Octet(const QString& mask, int i)
{
    // Only the low eight bits of the character are kept, so each character stands for one byte.
    return i < mask.size() ? mask.at(i).unicode() & 0xFF : 0;
}

// value / 10 followed by unit; empty for a missing reading.
QString Tenths(const QString& text, const QString& unit = QString())
{
    const auto v = FieldNumber(text);
    return v ? ScaledText(*v, 10) + unit : QString();
}

// Every slider gets tick marks on both sides every 10 steps, whatever its range.
QSlider* TrackBar(QWidget* parent, const char* name, int low, int high, Qt::Orientation o)
{
    auto* s = new QSlider(o, parent);
    s->setObjectName(QString::fromLatin1(name));
    s->setRange(low, high);
    s->setTickInterval(10);
    s->setTickPosition(QSlider::TicksBothSides);
    return s;
}

// The lamps, the supplies and the temperature share the frame's 712 pixels:
// their groups keep narrow margins and gaps.
void Tight(QWidget* group, int spacing)
{
    GridOf(group)->setContentsMargins(4, 2, 4, 2);
    GridOf(group)->setHorizontalSpacing(spacing);
}

} // namespace

// Each radio button's id in the button group is its item index, which ItemIndex and SetItemIndex
// rely on.
TRadioGroup::TRadioGroup(const QString& title, const QStringList& items, QWidget* parent)
    : QGroupBox(title, parent), Buttons(new QButtonGroup(this))
{
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(6, 2, 6, 2);
    for (int i = 0; i < items.size(); ++i) {
        auto* r = new QRadioButton(items.at(i), this);
        Buttons->addButton(r, i);
        box->addWidget(r);
    }
}

// QButtonGroup returns -1 while no button is checked, so this is -1 until a configuration or the
// operator picks an item.
int TRadioGroup::ItemIndex() const
{
    return Buttons->checkedId();
}

// An index with no button, such as -1 or one past the last item, is ignored and the checked button
// stays as it was.
void TRadioGroup::SetItemIndex(int index)
{
    if (QAbstractButton* b = Buttons->button(index))
        b->setChecked(true);
}

// The bands stack in build order under the picture band. ConnectControls must run last because it
// wires the sliders and items that the builders create.
TbFm_sarvoemot::TbFm_sarvoemot(QWidget* owner)
    : TDevicePanel(owner, QStringLiteral("Vandrel6800"), 0)
{
    setObjectName(QStringLiteral("TbFm_sarvoemot"));
    resize(712, 627);

    QFrame* panel3 = Band(this, "Panel3", 121, true);
    PictureLabel(panel3);
    BuildUnitBand();
    BuildControlBand();
    BuildMeasureBand();
    ColumnOf(this)->addStretch(1);
    ConnectControls();
}

// The whole unit: lamps, supplies and temperature in one row.
void TbFm_sarvoemot::BuildUnitBand()
{
    // All three groups sit side by side in one horizontal row inside the unit group.
    QFrame* whole = Band(this, "RzGroupBox1Band", 112);
    TUGroupBox* unit = Group(whole, "RzGroupBox1", QStringLiteral("整机"));
    whole->layout()->addWidget(unit);
    auto* row = new QHBoxLayout;
    row->setSpacing(2);
    GridOf(unit)->addLayout(row, 0, 0);
    Tight(unit, 4);

    TUGroupBox* lamps = Group(unit, "GroupBox1", QStringLiteral("指示"));
    Tight(lamps, 0);
    lamps->setStyleSheet(QStringLiteral("QToolButton { padding: 0px; font-size: 8pt; }"));

    row->addWidget(lamps);
    // Two rows of lamps with their captions beside them, the pairs one above
    // the other: the row of groups then fits the frame's width in both
    // languages.
    auto lamp = [&](const char* name, const QString& caption, int row, int column) {
        auto* b = new TUSpeedButton(lamps);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(caption);
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        b->setAutoRaise(true);
        SetLamp(b, LampGreen);
        GridOf(lamps)->addWidget(b, row, column, Qt::AlignLeft);
        return b;
    };
    // Row 0 holds the key, alarm, supply A and fan A lamps; row 1 holds pump, supply B and fan B,
    // so each A/B pair shares a column. Every lamp starts green until the first status arrives.
    led_key = lamp("led_key", QStringLiteral("钥匙"), 0, 0);
    led_alarm = lamp("led_alarm", QStringLiteral("告警"), 0, 1);
    led_laser = lamp("led_laser", QStringLiteral("泵浦"), 1, 0);
    led_pa = lamp("led_pa", QStringLiteral("电源A"), 0, 2);
    led_pb = lamp("led_pb", QStringLiteral("电源B"), 1, 2);
    led_fa = lamp("led_fa", QStringLiteral("风扇A"), 0, 3);
    led_fb = lamp("led_fb", QStringLiteral("风扇B"), 1, 3);

    TUGroupBox* supplies = Group(unit, "RzGroupBox5", QStringLiteral("电源"));
    Tight(supplies, 4);
    row->addWidget(supplies);
    QGridLayout* sg = GridOf(supplies);
    sg->addWidget(Caption(supplies, "RzLabel1", QStringLiteral("名称")), 0, 0);
    sg->addWidget(Caption(supplies, "RzLabel2", QStringLiteral("电压(V)")), 1, 0);
    // Captions go in row 0 and edits in row 1, from column 1 beside the row labels in column 0.
    // The edits start disabled; ShowMasks enables those whose reading is monitored.
    auto supply = [&](const char* label, const char* caption, const char* name, int column) {
        sg->addWidget(Unit(supplies, label, QString::fromLatin1(caption)), 0, column);
        TUEdit* e = ValueEdit(supplies, name, 36);
        e->setEnabled(false);
        sg->addWidget(e, 1, column);
        return e;
    };
    p5v = supply("RzLabel3", "+5V", "p5v", 1);
    pn5v = supply("RzLabel4", "-5V", "pn5v", 2);
    p12v = supply("RzLabel5", "+12V", "p12v", 3);
    pn12v = supply("RzLabel6", "-12V", "pn12v", 4);
    p24v = supply("RzLabel7", "+24V", "p24v", 5);

    TUGroupBox* temp = Group(unit, "RzGroupBox4", QStringLiteral("温度"));
    Tight(temp, 4);
    row->addWidget(temp);
    systemp = ValueEdit(temp, "systemp", 48);
    systemp->setEnabled(false);
    GridOf(temp)->addWidget(systemp, 0, 0);
}

// Remote control: the command items, and the settings they unlock.
void TbFm_sarvoemot::BuildControlBand()
{
    QFrame* control = Band(this, "RzPanel2", 231);
    GCNT = Group(control, "GCNT", QStringLiteral("远程控制"));
    Tight(GCNT, 4);
    control->layout()->addWidget(GCNT);
    static const char* const commands[] = {"关闭泵浦", "修改配置", "取消配置", "启用配置"};
    for (int i = 0; i < 4; ++i) {
        Items[i] = new TUCheckBox(QString::fromUtf8(commands[i]), GCNT);
        Items[i]->setObjectName(QStringLiteral("GCNT_%1").arg(i));
        GridOf(GCNT)->addWidget(Items[i], i, 0);
    }
    // Cancel and apply stay disabled until an edit request succeeds in GCNTChange.
    Items[CancelConfig]->setEnabled(false);
    Items[ApplyConfig]->setEnabled(false);

    GENT = new QFrame(control);
    GENT->setObjectName(QStringLiteral("GENT"));
    control->layout()->addWidget(GENT);
    auto* cg = new QGridLayout(GENT);
    cg->setContentsMargins(4, 2, 4, 2);
    cg->setHorizontalSpacing(4);
    edt_rfmod = new TRadioGroup(
        QStringLiteral("AGC Mode"),
        {QStringLiteral("Manual"), QStringLiteral("CW"), QStringLiteral("Video")}, GENT);
    edt_rfmod->setObjectName(QStringLiteral("edt_rfmod"));
    cg->addWidget(edt_rfmod, 0, 0, 2, 1);
    edt_cnt = new TRadioGroup(QStringLiteral("Fiber Disp Control"),
                              {QStringLiteral("OFF"), QStringLiteral("ON")}, GENT);
    edt_cnt->setObjectName(QStringLiteral("edt_cnt"));
    cg->addWidget(edt_cnt, 2, 0, 2, 1);
    // Each setting takes one column from column 1 onwards: its caption in row 0, its edit in row 1
    // and its slider over rows 2 and 3. The two radio groups fill column 0.
    int column = 1;
    auto setting = [&](const char* label, const QString& caption, const char* editName,
                       const char* barName, int low, int high) {
        cg->addWidget(Unit(GENT, label, caption), 0, column, Qt::AlignHCenter);
        TUEdit* e = ValueEdit(GENT, editName, 52);
        cg->addWidget(e, 1, column);
        QSlider* s = TrackBar(GENT, barName, low, high, Qt::Vertical);
        cg->addWidget(s, 2, column, 2, 1, Qt::AlignHCenter);
        ++column;
        return std::make_pair(e, s);
    };
    std::tie(edt_att, TRA) = setting("Label1", QStringLiteral("RF_ATT"), "edt_att", "TRA", -40, 40);
    std::tie(edt_omi, TOM) = setting("Label2", QStringLiteral("OMI"), "edt_omi", "TOM", -40, 40);
    std::tie(edt_gain, TGA) = setting("Label3", QStringLiteral("Gain"), "edt_gain", "TGA", -40, 40);
    std::tie(edt_pha, TPH) = setting("Label4", QStringLiteral("Phase"), "edt_pha", "TPH", -40, 40);
    std::tie(edt_slope, TSL) =
        setting("Label5", QStringLiteral("Slope"), "edt_slope", "TSL", -40, 40);
    // SBS alone has the range 28 to 40 and starts at its top; the other five sliders span -40 to
    // 40.
    std::tie(edt_sbs, TSB) = setting("Label6", QStringLiteral("SBS"), "edt_sbs", "TSB", 28, 40);
    TSB->setValue(40);
    GENT->setEnabled(false);
}

// The laser and RF measurements, four to a column.
void TbFm_sarvoemot::BuildMeasureBand()
{
    QFrame* measures = Band(this, "RzGroupBox12Band", 132);
    TUGroupBox* m = Group(measures, "RzGroupBox12", QString());
    measures->layout()->addWidget(m);
    QGridLayout* mg = GridOf(m);
    int index = 0;
    // Measurements fill four rows per column pair. The fifth, Optical Pwr P2, therefore lands at
    // row 0 in columns 2 and 3, and column 4 takes up the remaining width.
    auto measure = [&](const char* label, const QString& caption, const char* name) {
        const int r = index % 4;
        const int c = (index / 4) * 2;
        ++index;
        mg->addWidget(Unit(m, label, caption), r, c);
        TUEdit* e = ValueEdit(m, name, 90);
        e->setEnabled(false);
        mg->addWidget(e, r, c + 1);
        return e;
    };
    m_optcurrent = measure("RzLabel10", QStringLiteral("Laser Current"), "m_optcurrent");
    m_tec = measure("RzLabel11", QStringLiteral("Tec Current"), "m_tec");
    m_opt_temp = measure("RzLabel12", QStringLiteral("Laser Temp"), "m_opt_temp");
    m_optpower1 = measure("RzLabel13", QStringLiteral("Optical Pwr P1"), "m_optpower1");
    m_optpower2 = measure("RzLabel14", QStringLiteral("Optical Pwr P2"), "m_optpower2");
    m_inlevel = measure("RzLabel15", QStringLiteral("Input RF"), "m_inlevel");
    m_comrf = measure("RzLabel16", QStringLiteral("Comoosite  RF"), "m_comrf");
    mg->setColumnStretch(4, 1);
}

void TbFm_sarvoemot::ConnectControls()
{
    // The item index i is captured so that GCNTChange knows which box to revert if the write
    // fails.
    for (int i = 0; i < 4; ++i)
        connect(Items[i], &QCheckBox::clicked, this, [this, i] { GCNTChange(i); });
    // Each setting's box follows its slider.
    auto follow = [this](QSlider* s, QLineEdit* e, int divisor, const QString& unit) {
        connect(s, &QSlider::valueChanged, this,
                [e, divisor, unit](int v) { e->setText(ScaledText(v, divisor) + unit); });
    };
    follow(TRA, edt_att, 10, QStringLiteral("dB"));
    follow(TOM, edt_omi, 10, QStringLiteral("dB"));
    follow(TGA, edt_gain, 10, QStringLiteral("V"));
    follow(TPH, edt_pha, 10, QStringLiteral("V"));
    follow(TSL, edt_slope, 10, QStringLiteral("V"));
    follow(TSB, edt_sbs, 2, QStringLiteral("dBm"));
}

// The image code is kept in the "imageIndex" property so that LampImage can read back what a lamp
// shows.
void TbFm_sarvoemot::SetLamp(QToolButton* lamp, int image)
{
    QPixmap p(16, 16);
    p.fill(Qt::transparent);
    QPainter painter(&p);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(LampColour(image));
    painter.setPen(QColor(60, 60, 60));
    painter.drawEllipse(1, 1, 14, 14);
    painter.end();
    lamp->setIcon(QIcon(p));
    lamp->setProperty("imageIndex", image);
}

int TbFm_sarvoemot::LampImage(const QToolButton* lamp)
{
    return lamp->property("imageIndex").toInt();
}

// SetNode runs before the skip check, so Node() stays current even when a display is dropped. An
// empty status list changes nothing.
void TbFm_sarvoemot::ShowDeviceData(const TMainNode& node, const QStringList& status,
                                    const QStringList& configuration)
{
    SetNode(node);
    if (SkipDisplayCount >= 1) {
        --SkipDisplayCount;
        return;
    }
    if (status.isEmpty())
        return;
    const QStringList& s = status;
    // The alarm lamp is decided by the first byte of value 0, tested in order: 0x20 green, then
    // 0x10 red, then 0x08 amber. For example, 0x30 shows green because 0x20 is tested first. Bit
    // 0x04 alone decides the pump lamp.
    const int bits = Octet(s.value(0), 0);
    SetLamp(led_alarm, bits & 0x20   ? LampGreen
                       : bits & 0x10 ? LampRed
                       : bits & 0x08 ? LampAmber
                                     : LampGrey);
    SetLamp(led_laser, bits & 0x04 ? LampGreen : LampGrey);
    QToolButton* const fed[] = {led_pa, led_pb, led_fa, led_fb};
    // Values 1 to 4 feed supply A, supply B, fan A and fan B: "1" shows green, "2" red, and any
    // other text grey.
    for (int i = 0; i < 4; ++i) {
        const QString v = s.value(i + 1).trimmed();
        SetLamp(fed[i], v == QLatin1String("1")   ? LampGreen
                        : v == QLatin1String("2") ? LampRed
                                                  : LampGrey);
    }

    // A missing reading shows empty, not "-1mA" or "-0.1dB".
    const auto current = FieldNumber(s.value(5));
    m_optcurrent->setText(current ? QString::number(*current) + QStringLiteral("mA") : QString());
    m_opt_temp->setText(Tenths(s.value(6), QStringLiteral("'C")));
    m_inlevel->setText(Tenths(s.value(7), QStringLiteral("dB")));
    m_comrf->setText(Tenths(s.value(8), QStringLiteral("dB")));
    m_optpower1->setText(Tenths(s.value(9), QStringLiteral("dBm")));
    m_optpower2->setText(Tenths(s.value(10), QStringLiteral("dBm")));
    const auto tec = FieldNumber(s.value(11));
    m_tec->setText(tec ? QString::number(*tec) + QStringLiteral("mA") : QString());
    // Values 14 to 18 are the +5, +12, +24, -5 and -12 V supplies and 19 is the temperature. The
    // alarm masks in 20 to 22 and 24 to 26 are read by ShowMasks.
    p5v->setText(Tenths(s.value(14)));
    p12v->setText(Tenths(s.value(15)));
    p24v->setText(Tenths(s.value(16)));
    pn5v->setText(Tenths(s.value(17)));
    pn12v->setText(Tenths(s.value(18)));
    systemp->setText(Tenths(s.value(19), QStringLiteral("'C")));
    ShowMasks(s);

    // "1" checks the pump-off box and "2" clears it, the same codes GCNTChange writes; any other
    // text leaves the box alone.
    const QString pump = s.value(28).trimmed();
    if (pump == QLatin1String("2"))
        Items[PumpOff]->setChecked(false);
    else if (pump == QLatin1String("1"))
        Items[PumpOff]->setChecked(true);
    // Value 29 sets the key lamp: "2" green, "1" red, and anything else keeps the lamp as it was.
    const QString key = s.value(29).trimmed();
    if (key == QLatin1String("2"))
        SetLamp(led_key, LampGreen);
    else if (key == QLatin1String("1"))
        SetLamp(led_key, LampRed);

    // The operator's edits are not overwritten while editing.
    if (!Items[EditConfig]->isChecked())
        ShowConfiguration(configuration);
}

void TbFm_sarvoemot::ShowMasks(const QStringList& s)
{
    struct Group
    {
        TUEdit* edit;
        bool supply;
        int octet;
        int bits;
    };
    const Group groups[] = {
        {m_inlevel, false, 0, 0x03}, {m_opt_temp, false, 0, 0x0C},  {m_optcurrent, false, 0, 0x30},
        {systemp, false, 0, 0xC0},   {m_optpower1, false, 1, 0xC0}, {m_optpower2, false, 1, 0xC0},
        {m_tec, false, 1, 0x20},     {p5v, true, 0, 0x03},          {p12v, true, 0, 0x0C},
        {p24v, true, 1, 0xC0},       {pn5v, true, 1, 0x30},         {pn12v, true, 1, 0x0C},
        {p12v, true, 1, 0x02},
    };
    // Each entry takes its bits from one byte of three consecutive values: monitored, major and
    // minor. These are values 20 to 22 for measurements and 24 to 26 for supplies. An unmonitored
    // edit is disabled and keeps its colour. A monitored one is painted alarm if any major bit is
    // set, else warning on a minor bit, else normal. For example, m_inlevel with byte 0 of values
    // 20, 21 and 22 at 0x01, 0 and 0x02 is enabled and painted warning. p12v has two entries, so
    // its later one, octet 1 bit 0x02, decides.
    for (const Group& g : groups) {
        const int base = g.supply ? 24 : 20;
        const int monitored = Octet(s.value(base), g.octet) & g.bits;
        const int major = Octet(s.value(base + 1), g.octet) & g.bits;
        const int minor = Octet(s.value(base + 2), g.octet) & g.bits;
        g.edit->setEnabled(monitored != 0);
        if (monitored)
            PaintColour(g.edit, major ? ClassAlarm : minor ? ClassWarning : ClassNormal);
    }
}

void TbFm_sarvoemot::ShowConfiguration(const QStringList& c)
{
    // A missing value clears its edit and leaves the slider where it was. Otherwise the slider
    // moves first, and QSlider clamps positions outside its range. The edit then gets the device's
    // value, replacing the text the slider's handler wrote.
    auto bar = [](QSlider* s, QLineEdit* e, const QString& text, int position,
                  const QString& unit) {
        const auto v = FieldNumber(text);
        if (!v) {
            e->clear();
            return;
        }
        s->setValue(position);
        e->setText(ScaledText(*v, 10) + unit);
    };
    // Falls back to 0, but bar only uses the position when the text parsed.
    const auto value = [&c](int i) { return FieldNumber(c.value(i)).value_or(0); };
    bar(TRA, edt_att, c.value(0), int(value(0)), QStringLiteral("dB"));
    bar(TOM, edt_omi, c.value(1), int(value(1)), QStringLiteral("dB"));
    // Codes 1 to 3 select Manual, CW and Video, and fibre codes 1 and 2 select OFF and ON. Other
    // codes leave the radio group unchanged.
    const QString mode = c.value(2).trimmed();
    if (mode == QLatin1String("1") || mode == QLatin1String("2") || mode == QLatin1String("3"))
        edt_rfmod->SetItemIndex(mode.toInt() - 1);
    // SBS is stored as five times the slider position, so 200 puts the slider at 40. GCNTChange
    // multiplies back by 5.
    bar(TSB, edt_sbs, c.value(3), int(value(3) / 5), QStringLiteral("dBm"));
    const QString fibre = c.value(4).trimmed();
    if (fibre == QLatin1String("1") || fibre == QLatin1String("2"))
        edt_cnt->SetItemIndex(fibre.toInt() - 1);
    bar(TGA, edt_gain, c.value(5), int(value(5)), QStringLiteral("V"));
    bar(TPH, edt_pha, c.value(6), int(value(6)), QStringLiteral("V"));
    bar(TSL, edt_slope, c.value(7), int(value(7)), QStringLiteral("V"));
}

// Restores the idle state: settings locked, the edit item unchecked and clickable again, cancel
// and apply disabled.
void TbFm_sarvoemot::LeaveEditing()
{
    GENT->setEnabled(false);
    Items[EditConfig]->setChecked(false);
    Items[EditConfig]->setEnabled(true);
    Items[CancelConfig]->setEnabled(false);
    Items[ApplyConfig]->setEnabled(false);
}

void TbFm_sarvoemot::GCNTChange(int item)
{
    // Every click writes the pump-off state at 3.25.0 (1 checked, 2 clear), whichever item was
    // clicked. Apply adds all eight settings to the same RunIntegerSets call. Radio indices are
    // sent plus one, so a group with nothing checked sends 0.
    QList<TIntegerSet> sets{{F("3.25.0"), Items[PumpOff]->isChecked() ? 1 : 2}};
    const bool apply = Items[ApplyConfig]->isChecked();
    if (apply) {
        sets << TIntegerSet{F("3.15.0"), TRA->value()} << TIntegerSet{F("3.16.0"), TOM->value()}
             << TIntegerSet{F("3.17.0"), edt_rfmod->ItemIndex() + 1}
             << TIntegerSet{F("3.18.0"), TSB->value() * 5}
             << TIntegerSet{F("3.19.0"), edt_cnt->ItemIndex() + 1}
             << TIntegerSet{F("3.20.0"), TGA->value()} << TIntegerSet{F("3.21.0"), TPH->value()}
             << TIntegerSet{F("3.22.0"), TSL->value()};
    }
    if (!RunIntegerSets(Node(), sets)) {
        // Refused or unanswered: the item goes back to what it was, the
        // configuration stays as the operator left it.
        QSignalBlocker block(Items[item]);
        // The box is flipped back under a QSignalBlocker, so the revert raises no signals of its
        // own.
        Items[item]->setChecked(!Items[item]->isChecked());
        ShowUserMessage(NetworkErrorText(), ProgramTitle, MB_OK);
        return;
    }
    // The next display is dropped after a successful write.
    SkipDisplayCount = 1;
    // The edit branch runs before the cancel branch. A cancel click, with the edit box still
    // checked, first unlocks the settings; LeaveEditing then locks everything again.
    if (Items[EditConfig]->isChecked()) {
        Items[EditConfig]->setEnabled(false);
        Items[CancelConfig]->setEnabled(true);
        Items[ApplyConfig]->setEnabled(true);
        GENT->setEnabled(true);
    }
    if (Items[CancelConfig]->isChecked()) {
        Items[CancelConfig]->setChecked(false);
        LeaveEditing();
    }
    if (apply) {
        Items[ApplyConfig]->setChecked(false);
        LeaveEditing();
        SkipDisplayCount = 1;
    }
}

void TbFm_sarvoemot::ShowPoll(const TPollSnapshot& poll)
{
    // Poll list 1 is the status and list 2 the configuration.
    ShowDeviceData(Node(), poll.List(1), poll.List(2));
}
