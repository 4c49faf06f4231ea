/*
 * Builds the supply cells, fan rows and power strips, and fills a strip from supply lines.
 * ShowRows removes the previous cells, plans the group captions with PlanPowerLabels and calls
 * AddRow for each line. AddRow parses the line with ParsePowerLine and places one TFmePowerModule
 * at the running left edge. It then scales and colours the cell's values from the threshold rows
 * that the caller's RowsOf returns, and reports a TPowerCellResult through the CellShown callback.
 * RunningLeft, CaptionTop and CellTop are shared by the constructor, ShowRows and AddRow, so the
 * constructor's layout must run before any fill.
 */
#include "panels/closed/powerrows.h"

#include "core/base/convert.h"
#include "core/base/globals.h"
#include "core/base/texts.h"
#include "core/ui/uedit.h"
#include "panels/closed/closedhelpers.h"
#include "panels/common/panelvalues.h"

#include <QFont>
#include <QResizeEvent>

#include <algorithm>

namespace panels {

// Fills the fields in order, one per comma, and leaves the rest as the name. With a leading index,
// "3,120,35,PS1" gives index 3, voltage 120, current 35 and name PS1. Without one, "120,PS1" gives
// voltage 120, an empty current and name PS1.
TPowerLine ParsePowerLine(const QString& line, bool leadingIndex)
{
    TPowerLine out;
    std::vector<QString*> fields;
    if (leadingIndex)
        fields.push_back(&out.Index);
    fields.push_back(&out.Voltage);
    fields.push_back(&out.Current);
    QString rest = line;
    for (QString* field : fields) {
        const qsizetype comma = rest.indexOf(u',');
        // Once a comma is missing, the later fields stay empty and the whole remainder, digits
        // included, becomes the name.
        if (comma < 0)
            break;
        *field = rest.left(comma);
        rest = rest.mid(comma + 1);
    }
    out.Name = rest;
    return out;
}

std::vector<TPowerLabel> PlanPowerLabels(int lines, int group)
{
    std::vector<TPowerLabel> plan;
    if (lines <= 0 || group <= 0)
        return plan;
    plan.push_back({0, 0});
    // For 7 lines in groups of 3 this gives {0,0}, {3,1}, {6,2}, since (3+1)/3 is 1 and (6+1)/3 is
    // 2. With groups of 2 and 5 lines it gives {0,0}, {2,1}, {4,2}.
    for (int line = group; line < lines; line += group)
        plan.push_back({line, (line + 1) / group});
    return plan;
}

QString PowerLabelText(int number, bool english)
{
    if (number == 0)
        return english ? QStringLiteral("Main") : QStringLiteral("主电源");
    return (english ? QStringLiteral("Mothball ") : QStringLiteral("备电源")) +
           QString::number(number);
}

QString FanStateWord(int state)
{
    // Any state other than 1 and 2 shows the closed word.
    switch (state) {
    case 1:
        return GetUserMessage(QStringLiteral("FansModule_normal"), QStringLiteral("正常"));
    case 2:
        return GetUserMessage(QStringLiteral("FansModule_disenable"), QStringLiteral("失效"));
    default:
        return GetUserMessage(QStringLiteral("FansModule_close"), QStringLiteral("关闭"));
    }
}

QString FanControlWord(int control)
{
    if (control == 1)
        return GetUserMessage(QStringLiteral("FansModule_Control_open"), QStringLiteral("开"));
    return GetUserMessage(QStringLiteral("FansModule_Control_close"), QStringLiteral("关"));
}

namespace {

QLineEdit* ReadOnlyEdit(QWidget* parent, const char* name, QRect geometry)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setReadOnly(true);
    e->setGeometry(geometry);
    KeepStartShown(e);
    return e;
}

QLabel* PlacedLabel(QWidget* parent, const char* name, const QString& text, QPoint at)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->move(at);
    l->adjustSize();
    return l;
}

} // namespace

// ---- cells ----

TFmePowerModule::TFmePowerModule(QWidget* owner, int mode, const QString& name)
    : TbFrame(owner), CellMode(mode)
{
    setObjectName(QStringLiteral("TFmePowerModule"));
    LblPowerName = PlacedLabel(this, "LblPowerName", name, {4, 7});
    QFont f(QStringLiteral("宋体"));
    f.setPixelSize(12);
    LblPowerName->setFont(f);
    LblPowerName->setFixedWidth(30);
    EdtPowerVoltage = ReadOnlyEdit(this, "EdtPowerVoltage", {3, 26, DesignedEditWidth, 19});
    EdtPowerCurrent = ReadOnlyEdit(this, "EdtPowerCurrent", {3, 50, DesignedEditWidth, 19});
    // AddRow passes mode 1 for a line without a current, so such a cell shows its voltage alone.
    EdtPowerCurrent->setVisible(mode != 1);
    setGeometry(5, 0, 56, 66);
    // A value wider than the designed edit widens it, up to the cell's own
    // width, so that it shows whole.
    for (QLineEdit* e : {EdtPowerVoltage, EdtPowerCurrent})
        connect(e, &QLineEdit::textChanged, e, [this, e] {
            // With the cell 56 wide and the edit at x 3, the bound is 50. A text needing 40 px
            // gets 40, one needing 70 gets 50, and one needing 20 keeps the designed 32.
            const int most = std::max(DesignedEditWidth, width() - 2 * e->x());
            e->resize(std::clamp(WholeTextWidth(e, e->text()), DesignedEditWidth, most),
                      e->height());
        });
}

void TFmePowerModule::SetIndex(const QString& text)
{
    Index = StrToIntDefTrim(text, -1);
}

// Class 0 paints black: a refilled value whose alarm cleared must not keep
// its old alarm colour.
void TFmePowerModule::SetVoltageClass(int alarmClass)
{
    PaintColour(EdtPowerVoltage, alarmClass);
}

void TFmePowerModule::SetCurrentClass(int alarmClass)
{
    PaintColour(EdtPowerCurrent, alarmClass);
}

TFmeFansModule::TFmeFansModule(QWidget* owner, const QString& name) : TbFrame(owner)
{
    setObjectName(QStringLiteral("TFmeFansModule"));
    resize(561, 21);
    LblIndex = PlacedLabel(this, "LblIndex", QStringLiteral("1#"), {16, 4});
    EdtFansState = ReadOnlyEdit(this, "EdtFansState", {51, 2, 86, 19});
    EdtFansSpeed = ReadOnlyEdit(this, "EdtFansSpeed", {139, 2, 86, 19});
    EdtFansControl = ReadOnlyEdit(this, "EdtFansControl", {227, 2, 86, 19});
    EdtFansName = ReadOnlyEdit(this, "EdtFansName", {315, 2, 150, 19});
    if (name.isEmpty())
        move(5, y());
    else
        EdtFansName->setText(name);
}

void TFmeFansModule::SetStateClass(int alarmClass)
{
    PaintColour(EdtFansState, alarmClass);
}

void TFmeFansModule::SetSpeedClass(int alarmClass)
{
    PaintColour(EdtFansSpeed, alarmClass);
}

// ---- strips ----

const TPowerStripKind OtdPowerKind{
    "TFmeOtdPower",     false, 3, 46, 72, true, true, "otdDCPowerTable", "otdDCPowerVoltage",
    "otdDCPowerCurrent"};
// The constructor tells the kinds apart by object address, so only these objects count as
// AddPowerKind, FnPowerKind or UporPowerKind there.
const TPowerStripKind AddPowerKind{
    "TFmeAddPower",     false, 2, 56, 76, false, false, "AddDCPowerTable", "AddDCPowerVoltage",
    "AddDCPowerCurrent"};
const TPowerStripKind UporPowerKind{
    "TFmeUporPower",     false, 2, 56, 76, false, false, "uporDCPowerTable", "uporDCPowerVoltage",
    "uporDCPowerCurrent"};
const TPowerStripKind FnPowerKind{
    "TFmeFnPower",     true, 2, 46, 72, false, false, "FnDCPowerTable", "FnDCPowerVoltage",
    "FnDCPowerCurrent"};

TPowerStrip::TPowerStrip(QWidget* owner, const TPowerStripKind& kind) : TbFrame(owner), Kind(kind)
{
    setObjectName(QString::fromLatin1(kind.FrameName));
    const bool amplifierOrNode = &kind == &AddPowerKind || &kind == &FnPowerKind;
    DesignedHeight = amplifierOrNode ? 95 : 88;
    resize(594, DesignedHeight);
    setMinimumHeight(DesignedHeight);
    grpPower = new QGroupBox(QStringLiteral("电源模块"), this);
    grpPower->setObjectName(QStringLiteral("grpPower"));
    grpPower->setGeometry(0, 0, 594, DesignedHeight);
    LblPowerVoltage = PlacedLabel(grpPower, "LblPowerVoltage",
                                  &kind == &UporPowerKind ? QStringLiteral("电源电压(V)")
                                                          : QStringLiteral("电源电压1 "),
                                  {8, 40});
    LblPowerCurrent = PlacedLabel(grpPower, "LblPowerCurrent",
                                  &kind == &UporPowerKind ? QStringLiteral("电源电流(A)")
                                                          : QStringLiteral("电源电流"),
                                  {8, 64});
    TranslateThenAppendUnits(*this, {});
    // When the group's frame and title need more room than the defaults, the caption row and the
    // cell row move down to fit. With a content top of 18 and a font 14 high, CaptionTop becomes
    // 18, CellTop 33, and the row captions move down by 23.
    CaptionTop = std::max(CaptionTop, grpPower->contentsRect().top());
    CellTop = std::max(CellTop, CaptionTop + fontMetrics().height() + 1);
    const int down = CellTop - 10;
    for (QLabel* l : {LblPowerVoltage, LblPowerCurrent})
        l->move(l->x(), l->y() + down);
    // The tallest cell inside the group's frame.
    DesignedHeight = std::max(DesignedHeight + down, CellTop + Kind.CellHeightCurrent + 4);
    // Continuing that example for the platform kind, DesignedHeight is max(88 + 23, 33 + 72 + 4) =
    // 111.
    resize(width(), DesignedHeight);
    setMinimumHeight(DesignedHeight);
}

QList<QLabel*> TPowerStrip::GroupLabels() const
{
    QList<QLabel*> out;
    for (QLabel* l : grpPower->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        if (l->objectName() == QLatin1String("LblMainPower") ||
            l->objectName().startsWith(QLatin1String("LblMothballPower")))
            out.append(l);
    return out;
}

QLabel* TPowerStrip::GroupLabel(int number)
{
    const QString name = number == 0 ? QStringLiteral("LblMainPower")
                                     : QStringLiteral("LblMothballPower%1").arg(number);
    // With LabelsOnce an existing caption of that number is reused. Otherwise each call makes a
    // new one, which ShowRows deletes at the next fill.
    if (Kind.LabelsOnce)
        if (auto* found = grpPower->findChild<QLabel*>(name, Qt::FindDirectChildrenOnly))
            return found;
    // Every strip's captions follow the interface language.
    auto* l = new QLabel(PowerLabelText(number, !LanguageName.isEmpty()), grpPower);
    l->setObjectName(name);
    l->adjustSize();
    l->show();
    return l;
}

void TPowerStrip::ShowRows(const QStringList& lines, const RowsOf& rowsOf, const CellShown& shown)
{
    // A refill starts a fresh strip; the made-once captions are kept.
    for (TFmePowerModule* cell : Cells)
        delete cell;
    Cells.clear();
    if (!Kind.LabelsOnce)
        for (QLabel* l : GroupLabels())
            delete l;
    // The first cell sits at x 92, right of the row captions.
    RunningLeft = 92;
    LblPowerCurrent->show();
    // Clears the fixed height that a voltage-only line may have set in the previous fill.
    setMinimumHeight(DesignedHeight);
    setMaximumHeight(QWIDGETSIZE_MAX);
    resize(width(), DesignedHeight);

    int end = 0;
    while (end < lines.size() && !lines[end].isEmpty())
        ++end;
    const std::vector<TPowerLabel> plan = PlanPowerLabels(end, Kind.Group);
    std::size_t next = 0;
    for (int i = 0; i < end; ++i) {
        if (next < plan.size() && plan[next].Line == i) {
            QLabel* l = GroupLabel(plan[next].Number);
            l->setFixedWidth(qMax(48, l->sizeHint().width()));
            if (plan[next].Number == 0) {
                // The main caption sits at a fixed x and takes no cell room; only standby captions
                // push the following cells right.
                l->move(56, CaptionTop);
            } else {
                l->move(RunningLeft + 5, CaptionTop);
                RunningLeft += l->width();
            }
            ++next;
        }
        AddRow(i, lines[i], rowsOf, shown);
    }
    // Every cell stays visible: the strip is at least as wide as its cells.
    setMinimumWidth(RunningLeft + 8);
}

void TPowerStrip::resizeEvent(QResizeEvent* event)
{
    TbFrame::resizeEvent(event);
    grpPower->setGeometry(rect());
}

void TPowerStrip::AddRow(int line, const QString& text, const RowsOf& rowsOf,
                         const CellShown& shown)
{
    const TPowerLine p = ParsePowerLine(text, Kind.LeadingIndex);
    TPowerCellResult result;
    result.Line = line;
    result.HasCurrent = !p.Current.isEmpty();
    auto* cell = new TFmePowerModule(grpPower, result.HasCurrent ? 2 : 1, p.Name);
    // A line with neither a current nor a name hides the current caption for the rest of this
    // fill; the next ShowRows shows it again.
    if (!result.HasCurrent && p.Name.isEmpty())
        LblPowerCurrent->hide();
    if (Kind.LeadingIndex)
        cell->SetIndex(p.Index);
    cell->setGeometry(RunningLeft, CellTop, 56,
                      result.HasCurrent ? Kind.CellHeightCurrent : Kind.CellHeight);
    const auto volts = FieldNumber(p.Voltage);
    const auto amps = FieldNumber(p.Current);
    // For TenthsFirst kinds a numeric voltage first shows divided by 10; a threshold row with a
    // divisor replaces this text below.
    cell->SetVoltage(Kind.TenthsFirst && volts ? ScaledText(*volts, 10) : p.Voltage);
    cell->SetCurrent(p.Current);
    cell->show();
    RunningLeft += cell->width();

    // Kinds with a leading index look up their threshold row by the cell's own index; the others
    // use the line's position counted from 1.
    const int row = Kind.LeadingIndex ? cell->GetIndex() : line + 1;
    const TThresholdSet rows = rowsOf ? rowsOf(row) : TThresholdSet();
    // Returns -1 and leaves the edit as it is when there is no row, no numeric value or no
    // positive divisor. Otherwise it shows raw / Divisor and paints the class that the raw,
    // unscaled value falls in.
    auto scale = [](QLineEdit* edit, const TThresholdRow* r, const std::optional<qint64>& raw) {
        if (!r || !raw || r->Divisor <= 0)
            return -1;
        edit->setText(ScaledText(*raw, r->Divisor));
        const int c = AlarmClass(r->Hihi, r->Hi, r->Lo, r->Lolo, *raw);
        PaintColour(edit, c);
        return c;
    };
    result.VoltageClass =
        scale(cell->EdtPowerVoltage, rows.ByName(QString::fromLatin1(Kind.VoltageObject)), volts);
    if (result.HasCurrent)
        result.CurrentClass = scale(cell->EdtPowerCurrent,
                                    rows.ByName(QString::fromLatin1(Kind.CurrentObject)), amps);
    // With CellTop 33, a strip with no current caption left is 83 tall; otherwise it keeps
    // DesignedHeight.
    if (!result.HasCurrent) {
        // Short only where no current caption is left to show.
        setFixedHeight(LblPowerCurrent->isHidden() ? 60 + CellTop - 10 : DesignedHeight);
    }
    Cells.push_back(cell);
    // The caller gets each line's result as soon as its cell is placed, in line order.
    if (shown)
        shown(result);
}

} // namespace panels
