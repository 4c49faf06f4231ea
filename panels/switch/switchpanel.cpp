/*
 * Builds and drives the switch panel from one TSwitchFrameSpec row. The constructor lays out the
 * bands, pre-renders one diagram per mode and wires the four buttons. A read goes through
 * ReadSwitch, must bring SwitchReadCount values and is handed to ShowValues, which picks the
 * visible diagram and fills the edits by the indices in the spec. Every command goes through Send,
 * which writes one integer under the frame's OID and then calls RefreshState. The Busy flag shared
 * by both refuses a read or set while another is running.
 */
#include "panels/switch/switchpanel.h"

#include "core/base/convert.h"
#include "core/base/texts.h"
#include "core/jobs/jobthreads.h"
#include "panels/common/devicewrite.h"
#include "panels/common/panelfactory.h"
#include "panels/common/panelwidgets.h"

#include <QDateTime>
#include <QPainter>
#include <QPainterPath>

using namespace panels;

namespace {

// The fixed pixel size of every mode diagram; PortAt, the device box in Drawing and the state
// labels all derive from it.
constexpr int DrawingWidth = 180;
constexpr int DrawingHeight = 100;

// Inputs sit at x 14 and outputs at x 166 (180 − 14). A single port is centred at y 50; otherwise
// port 0 sits at y 28 and port 1 at y 72 (28 + 44).
QPointF PortAt(int index, int count, bool input)
{
    const double x = input ? 14 : DrawingWidth - 14;
    const double y = count == 1 ? DrawingHeight / 2.0 : 28 + index * 44;
    return {x, y};
}

// Draws each path in three segments: 40 px straight out of the input port, a slant to 40 px before
// the output port, then straight into it. Two paths therefore only meet in their slanted middle
// parts.
void DrawPaths(QPainter& p, const TSwitchFrameSpec& spec, const std::vector<TSwitchPath>& paths,
               const QColor& colour, Qt::PenStyle style)
{
    p.setPen(QPen(colour, 3, style, Qt::RoundCap));
    for (const TSwitchPath& path : paths) {
        const QPointF from = PortAt(path.Input, spec.Inputs, true);
        const QPointF to = PortAt(path.Output, spec.Outputs, false);
        QPainterPath line(from);
        line.lineTo(from.x() + 40, from.y());
        line.lineTo(to.x() - 40, to.y());
        line.lineTo(to);
        p.drawPath(line);
    }
}

// Looks up a user message by its key, passing the Chinese text as the second argument.
QString Message(const char* key, const char* text)
{
    return GetUserMessage(QString::fromLatin1(key), QString::fromUtf8(text));
}

} // namespace

// Picture 3 draws both switch positions dashed, the first green and the second blue, under an AUTO
// caption. Pictures 1 and 2 draw only their own paths solid, and an empty path list is drawn as an
// open lever. The port circles come last and are filled white, so they cover the line ends.
QPixmap TbSwitchFrame::Drawing(const TSwitchFrameSpec& spec, int picture)
{
    QPixmap pixmap(DrawingWidth, DrawingHeight);
    pixmap.fill(Qt::white);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::darkGray, 1));
    // The device box spans x 50 to 130 and y 6 to 94, which leaves 50 px on each side for the port
    // leads.
    p.drawRect(QRectF(50, 6, DrawingWidth - 100, DrawingHeight - 12));
    const QColor live(0, 140, 0);
    if (picture == 3) {
        DrawPaths(p, spec, spec.Sw1Paths, live, Qt::DashLine);
        DrawPaths(p, spec, spec.Sw2Paths, QColor(0, 90, 200), Qt::DashLine);
        p.setPen(Qt::black);
        p.drawText(QRectF(50, DrawingHeight - 26, DrawingWidth - 100, 18), Qt::AlignCenter,
                   QStringLiteral("AUTO"));
    } else {
        // Any picture number other than 1 or 3 shows the second switch position's paths.
        const auto& paths = picture == 1 ? spec.Sw1Paths : spec.Sw2Paths;
        if (paths.empty()) {
            // An open switch: the lever lifted off the output.
            const QPointF from = PortAt(0, spec.Inputs, true);
            p.setPen(QPen(Qt::red, 3, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(from, QPointF(from.x() + 40, from.y()));
            p.drawLine(QPointF(from.x() + 40, from.y()), QPointF(from.x() + 90, from.y() - 30));
            const QPointF to = PortAt(0, spec.Outputs, false);
            p.drawLine(QPointF(to.x() - 40, to.y()), to);
        } else {
            DrawPaths(p, spec, paths, live, Qt::SolidLine);
        }
    }
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::white);
    for (int i = 0; i < spec.Inputs; ++i)
        p.drawEllipse(PortAt(i, spec.Inputs, true), 6, 6);
    for (int o = 0; o < spec.Outputs; ++o)
        p.drawEllipse(PortAt(o, spec.Outputs, false), 6, 6);
    return pixmap;
}

// Frame keeps a reference to spec, so the spec row must outlive the panel. The supply row is built
// first and placed afterwards, because SupplyInDiagram decides whether it goes in the panel's
// column or inside the diagram.
TbSwitchFrame::TbSwitchFrame(const TSwitchFrameSpec& spec, QWidget* owner)
    : TDevicePanel(owner, QString(), 0), Frame(spec)
{
    setObjectName(QString::fromLatin1(spec.Name));
    resize(738, 445);

    QFrame* top = Band(this, "Pntop", 124, true);
    Image1 = PictureLabel(top);
    Image1->setFixedSize(513, 96);

    // The supply and temperature row: under the picture, or at the top of
    // the diagram.
    QFrame* supplies = new QFrame(this);
    supplies->setObjectName(QStringLiteral("Panel4"));
    supplies->setFixedHeight(42);
    auto* sr = new QHBoxLayout(supplies);
    sr->setContentsMargins(8, 2, 8, 2);
    auto addPair = [&](const char* label, const char* caption, const char* edit, const char* unit,
                       const char* unitText) {
        sr->addWidget(Caption(supplies, label, QString::fromUtf8(caption)));
        TUEdit* e = ValueEdit(supplies, edit, 64);
        sr->addWidget(e);
        sr->addWidget(Unit(supplies, unit, QString::fromUtf8(unitText)));
        sr->addSpacing(16);
        return e;
    };
    Edit3 = addPair("Label3", "A路电源", "Edit3", "Label4", "[V]");
    Edit4 = addPair("Label5", "B路电源", "Edit4", "Label6", "[V]");
    Edit1 = addPair("Label1", "机箱温度", "Edit1", "Label2", "[℃]");
    sr->addStretch(1);
    if (!spec.SupplyInDiagram)
        ColumnOf(this)->addWidget(supplies);

    auto* diagram = new QFrame(this);
    diagram->setObjectName(QStringLiteral("Panel3"));
    auto* dv = new QVBoxLayout(diagram);
    dv->setContentsMargins(4, 2, 4, 2);
    if (spec.SupplyInDiagram)
        dv->addWidget(supplies);
    auto* grid = new QGridLayout();
    dv->addLayout(grid);
    ColumnOf(this)->addWidget(diagram, 1);

    auto* states = new QWidget(diagram);
    auto* stack = new QGridLayout(states);
    stack->setContentsMargins(0, 0, 0, 0);
    // The three diagrams share grid cell (0,0) of one widget and are switched by visibility. Only
    // Img_state1 shows until the first read arrives.
    QLabel** pictures[] = {&Img_state1, &Img_state2, &Img_state3};
    for (int i = 0; i < 3; ++i) {
        auto* img = new QLabel(states);
        img->setObjectName(QStringLiteral("Img_state%1").arg(i + 1));
        img->setPixmap(Drawing(spec, i + 1));
        img->setFixedSize(DrawingWidth, DrawingHeight);
        img->setVisible(i == 0);
        stack->addWidget(img, 0, 0);
        *pictures[i] = img;
    }
    grid->addWidget(states, 0, 4, 2, 1, Qt::AlignCenter);
    int inputRow = 0, outputRow = 0;
    // Inputs fill column 0 and outputs column 5, and each side counts its rows on its own. For
    // example, two inputs and two outputs give rows 0 and 1 on both sides.
    for (const TSwitchPowerEdit& pe : spec.Powers) {
        const int row = pe.Input ? inputRow++ : outputRow++;
        const int column = pe.Input ? 0 : 5;
        TUEdit* e =
            AddValueRow(grid, row, column, pe.Label, QString::fromUtf8(pe.Caption), pe.Edit,
                        (QByteArray(pe.Label) + "_unit").constData(), QStringLiteral("[dBm]"));
        const QByteArray name(pe.Edit);
        // An edit name other than Edit5, Edit6 or Edit7 is stored in Edit8.
        TUEdit** slot = name == "Edit5"   ? &Edit5
                        : name == "Edit6" ? &Edit6
                        : name == "Edit7" ? &Edit7
                                          : &Edit8;
        *slot = e;
    }
    // Output 2 of the two-output frames may be overwritten by the operator.
    if (Edit6)
        Edit6->setReadOnly(false);
    grid->setColumnStretch(3, 1);
    grid->setColumnStretch(8, 1);

    QFrame* point = Band(this, "Panel7", 40);
    Edit2 = new TUEdit(point);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->setFixedWidth(72);
    // The starting switch point matches the spec's unit: 50 dBuV for RF and 5 for optical.
    Edit2->setText(spec.Rf ? QStringLiteral("50") : QStringLiteral("5"));
    lb_switch_range = Unit(point, "lb_switch_range",
                           spec.Rf ? QStringLiteral("dBuV") : QStringLiteral("dBm(0-30.0)"));
    btn_set_switch_point = new TUBitBtn(QStringLiteral("设置自动切换点"), point);
    btn_set_switch_point->setObjectName(QStringLiteral("btn_set_switch_point"));
    point->layout()->addWidget(Edit2);
    point->layout()->addWidget(lb_switch_range);
    point->layout()->addWidget(btn_set_switch_point);
    static_cast<QHBoxLayout*>(point->layout())->addStretch(1);

    QFrame* buttons = Band(this, "Panel6", 44);
    sw_0 = new TUBitBtn(QStringLiteral("自动切换"), buttons);
    sw_0->setObjectName(QStringLiteral("sw_0"));
    sw_1 = new TUBitBtn(QString::fromUtf8(spec.Sw1Caption), buttons);
    sw_1->setObjectName(QStringLiteral("sw_1"));
    sw_2 = new TUBitBtn(QString::fromUtf8(spec.Sw2Caption), buttons);
    sw_2->setObjectName(QStringLiteral("sw_2"));
    for (QPushButton* b : {sw_0, sw_1, sw_2}) {
        b->setMinimumWidth(120);
        buttons->layout()->addWidget(b);
    }
    static_cast<QHBoxLayout*>(buttons->layout())->addStretch(1);

    // The default read describes the family's get job for the frame's step and runs it behind the
    // wait window. It hands back DeviceTableList1, and JobResult decides success.
    ReadSwitch = [this](QStringList& values) {
        DescribeGetJob(Node(), Frame.JobStep);
        RunGetThread(Message("ThreadInfo_get_rundate_info", "系统正在采集设备信息..."));
        values = DeviceTableList1;
        return bool(JobResult);
    };
    connect(sw_0, &QPushButton::clicked, this, &TbSwitchFrame::sw_0Click);
    connect(sw_1, &QPushButton::clicked, this, &TbSwitchFrame::sw_1Click);
    connect(sw_2, &QPushButton::clicked, this, &TbSwitchFrame::sw_2Click);
    connect(btn_set_switch_point, &QPushButton::clicked, this,
            &TbSwitchFrame::btn_set_switch_pointClick);
}

// RF switches choose their picture by device identity, optical ones by model.
QString TbSwitchFrame::PictureKey() const
{
    return Frame.Rf ? Node().DevIdStr : Node().Model;
}

// Busy is cleared before the result is examined, so the error box or ShowValues cannot leave the
// panel locked. A missing ReadSwitch counts as a failed read.
bool TbSwitchFrame::RefreshState()
{
    if (Busy)
        return false; // a read or set is under way: its own read follows
    Busy = true;
    QStringList values;
    const bool ok = ReadSwitch && ReadSwitch(values) && values.size() == SwitchReadCount;
    Busy = false;
    if (!ok) {
        const QString text = NetworkErrorText();
        if (Frame.WritesRefreshTime)
            emit StatusText(text);
        ShowUserMessage(text, ProgramTitle, MB_OK);
        return false;
    }
    ShowValues(values);
    if (Frame.WritesRefreshTime)
        emit StatusText(Message("cs_lastpulltime", "上次刷新时间") +
                        QDateTime::currentDateTime().toString(DateTimeFormat));
    return true;
}

// The read's indices are: 0 the mode, 2 and 3 the A and B supplies, 4 to 7 the powers named by the
// spec, 8 the case temperature in whole degrees and 9 the switch point in tenths. An Unchanged
// view leaves the buttons and diagrams as they were but still refreshes every number.
void TbSwitchFrame::ShowValues(const QStringList& values)
{
    if (values.size() != SwitchReadCount)
        return;
    const TSwitchView view = SwitchViewOf(Frame, values.at(0));
    if (view != TSwitchView::Unchanged) {
        const bool automatic = view == TSwitchView::Automatic;
        // In automatic mode both manual buttons are disabled and sw_0 offers manual switching.
        // sw_0Click reads this enabled state back to decide what to send.
        sw_1->setEnabled(!automatic);
        sw_2->setEnabled(!automatic);
        sw_0->setText(automatic ? Message("manualswitch", "手动切换")
                                : Message("autoswitch", "自动切换"));
        Img_state1->setVisible(view == TSwitchView::Manual1);
        Img_state2->setVisible(view == TSwitchView::Manual2);
        Img_state3->setVisible(automatic);
    }
    Edit3->setText(TenthsText(values.at(2)));
    Edit4->setText(TenthsText(values.at(3)));
    for (const TSwitchPowerEdit& pe : Frame.Powers)
        findChild<TUEdit*>(QString::fromLatin1(pe.Edit))->setText(TenthsText(values.at(pe.Index)));
    Edit1->setText(WholeText(values.at(8)));
    Edit2->setText(TenthsText(values.at(9)));
}

// Busy is reset before RefreshState, otherwise the follow-up read would be refused by its own
// guard. A failed set shows the network error and skips the read, so the display keeps the old
// state.
bool TbSwitchFrame::Send(const QString& oid, qint64 value)
{
    if (Busy)
        return false;
    Busy = true;
    const bool ok = RunIntegerSets(Node(), {TIntegerSet{oid, value}});
    Busy = false;
    if (!ok) {
        ShowUserMessage(NetworkErrorText(), ProgramTitle, MB_OK);
        return false;
    }
    RefreshState();
    return true;
}

bool TbSwitchFrame::SetMode(int mode)
{
    return Send(Frame.Oid(QStringLiteral("2.0")), mode);
}

void TbSwitchFrame::sw_0Click()
{
    // An enabled sw_1 means a manual mode is shown, so ToggleMode sends 3 (automatic); from
    // automatic it sends 1.
    SetMode(ToggleMode(sw_1->isEnabled()));
}

void TbSwitchFrame::sw_1Click()
{
    SetMode(Frame.Sw1Value);
}

void TbSwitchFrame::sw_2Click()
{
    SetMode(Frame.Sw2Value);
}

// A refused entry shows the message for its error key and sends nothing. An accepted one is
// written in tenths under tail 3.0, so "12.5" is sent as 125.
void TbSwitchFrame::btn_set_switch_pointClick()
{
    const TSwitchPoint point = ParseSwitchPoint(Frame, Edit2->text());
    if (!point.Tenths) {
        const QString text = point.ErrorKey == QLatin1String("switchpoint_range")
                                 ? Message("switchpoint_range", "自动切换点超出范围(0-30.0)")
                                 : Message("switchpoint_inputnumberic", "请输入数字");
        ShowUserMessage(text, ProgramTitle, MB_OK);
        return;
    }
    Send(Frame.Oid(QStringLiteral("3.0")), *point.Tenths);
}
