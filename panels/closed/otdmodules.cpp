/*
 * Parses the transmitter platform's module lines, rewrites each module's output-power alarm
 * thresholds on the device and in the station table, and lays the modules out as table rows.
 * ShowModules drives the path: it cuts the lines at the first empty one and parses them. It then
 * runs RewriteModuleThresholds once for all parsed modules, reports the slots that failed, and
 * hands each module to ShowModule, which reuses or creates a row, fills it and colours it. Rows
 * persist in Rows across fills, while RunningTop and Shown restart on each fill.
 */
#include "panels/closed/otdmodules.h"

#include "core/base/convert.h"
#include "core/base/devicekinds.h"
#include "core/base/texts.h"
#include "core/db/queries.h"
#include "core/devices/familytables.h"
#include "core/devices/propertytables.h"
#include "core/jobs/jobthreads.h"
#include "core/snmp/devicebase.h"
#include "core/ui/hintfrm.h"
#include "core/ui/stationutils.h"
#include "panels/closed/chassis.h"
#include "panels/closed/closedhelpers.h"
#include "panels/common/moduletextfrm.h"
#include "panels/common/panelvalues.h"
#include "panels/common/thresholds.h"

#include <memory>

namespace panels {

// Splits off six text fields at successive commas, and the text after the sixth comma is the set
// power. For example, "3,45,30,120,15,7,2" gives Slot "3", Input "45" through Tec "7", and
// SetPower 2. A field is stored only when StrToIntDefTrim returns something other than -1, so a
// field reading -1 stays empty like a non-integer.
std::optional<TOtdModuleLine> ParseOtdModuleLine(const QString& line)
{
    TOtdModuleLine out;
    QString rest = line;
    for (QString* field :
         {&out.Slot, &out.Input, &out.Temperature, &out.Current, &out.Output, &out.Tec}) {
        const qsizetype comma = rest.indexOf(u',');
        // With fewer than six commas, the rest is dropped, so the set power is parsed from empty
        // text rather than from a field.
        if (comma < 0) {
            rest.clear();
            break;
        }
        const QString text = rest.left(comma);
        if (StrToIntDefTrim(text, -1) != -1)
            *field = text.trimmed();
        rest = rest.mid(comma + 1);
    }
    // -9999 is the failure marker, so a set power written as -9999 is rejected too.
    const int power = StrToIntDefTrim(rest, -9999);
    if (power == -9999)
        return std::nullopt;
    out.SetPower = power;
    return out;
}

// The set power is scaled by ten before the fixed offsets are applied: set power 2 gives p = 20
// and {50, 40, 0, -10}.
std::array<qint64, 4> ModuleThresholds(qint64 setPower)
{
    const qint64 p = setPower * 10;
    return {p + 30, p + 20, p - 20, p - 30};
}

namespace {

// The same OID text addresses the device set and keys the analogPropertyTb rows, so both writes
// reach the same reading.
QString OutputPowerOid(int slot)
{
    return devices::EOid(QStringLiteral("6.3.1.10.%1").arg(slot));
}

} // namespace

QList<int> RewriteModuleThresholds(const TMainNode& node,
                                   const std::vector<TOtdModuleLine>& modules)
{
    // The sets run on a worker behind the wait window so the window stays
    // painted however slowly the device answers.
    auto accepted = std::make_shared<std::vector<bool>>(modules.size(), false);
    // The worker gets its own copy of modules. accepted is shared, so its per-module results are
    // still readable below.
    RunJobBehindWait(
        JobWaitText(QString()), [accepted, modules, host = node.IP, community = node.Mac] {
            // A module's four values go to cells 4 to 7 in HIHI, HI, LO, LOLO order. ok ends the
            // loop at the first refused set, leaving the later cells unwritten.
            for (std::size_t m = 0; m < modules.size(); ++m) {
                const int slot = StrToIntDefTrim(modules[m].Slot, -1);
                const auto limits = ModuleThresholds(modules[m].SetPower);
                bool ok = true;
                for (int i = 0; i < 4 && ok; ++i)
                    ok = SetOidValue(devices::AnalogPropertyCell(4 + i, OutputPowerOid(slot)),
                                     community, host, QString::number(limits[std::size_t(i)]), 2);
                (*accepted)[m] = ok;
            }
        });
    // Only modules whose four sets all succeeded get the table update. Every other module's slot
    // goes into failed, as -1 when the slot is not an integer.
    QList<int> failed;
    for (std::size_t m = 0; m < modules.size(); ++m) {
        const int slot = StrToIntDefTrim(modules[m].Slot, -1);
        if (!(*accepted)[m]) {
            failed.append(slot);
            continue;
        }
        const auto limits = ModuleThresholds(modules[m].SetPower);
        TQuery q;
        ExcuteQuery(
            q,
            SqlStatement(
                QStringLiteral("update analogPropertyTb set analogAlarmHIHI = ?, "
                               "analogAlarmHI = ?, analogAlarmLO = ?, analogAlarmLOLO = ? "
                               "where StationId = ? and analogParameterOID = ?"),
                {limits[0], limits[1], limits[2], limits[3], node.Id, OutputPowerOid(slot)}),
            false);
    }
    return failed;
}

// ---- row ----

TFmeOtdOptDeviceModule::TFmeOtdOptDeviceModule(QWidget* owner) : TbFrame(owner)
{
    setObjectName(QStringLiteral("TFmeOtdOptDeviceModule"));
    resize(612, 33);
    LblIndex = PlacedCaption(this, "LblIndex", QStringLiteral("1#"), 16, 4);
    EdtSetPower = PlacedEdit(this, "EdtSetPower", 51, 2, 68);
    EdtInputRFLevel = PlacedEdit(this, "EdtInputRFLevel", 121, 2, 54);
    EdtLaserTemp = PlacedEdit(this, "EdtLaserTemp", 177, 2, 40);
    EdtLaserCurrent = PlacedEdit(this, "EdtLaserCurrent", 219, 2, 83);
    EdtOpicalOutputPower = PlacedEdit(this, "EdtOpicalOutputPower", 303, 2, 91);
    EdtTecCurrent = PlacedEdit(this, "EdtTecCurrent", 396, 2, 57);
    EdtSend = PlacedEdit(this, "EdtSend", 455, 2, 56);
    BtnSend = new QPushButton(QStringLiteral("…"), this);
    BtnSend->setObjectName(QStringLiteral("BtnSend"));
    BtnSend->setGeometry(514, 2, 23, 19);
    connect(BtnSend, &QPushButton::clicked, this, &TFmeOtdOptDeviceModule::BtnSendClick);
}

void TFmeOtdOptDeviceModule::SetIndex(const QString& text)
{
    // Index holds the slot as an integer for the note editor and threshold lookups. Non-integer
    // text gives -1, while the label still shows the raw text.
    Slot = StrToIntDefTrim(text, -1);
    LblIndex->setText(text + u'#');
}

void TFmeOtdOptDeviceModule::BtnSendClick()
{
    const QString title = GetUserMessage(QStringLiteral("%dOtdOptDeviceModule_to"),
                                         QStringLiteral("%d#模块后级信号"));
    // The editor gets a copy with SortIndex 6, so the row's own Device is unchanged.
    TMainNode node = Device;
    node.SortIndex = 6;
    // title is const and replace edits in place, so it is copied first. Each %d becomes the slot,
    // e.g. 3 gives "3#模块后级信号" with the default text.
    OpenNoteEditor(this, node, QString(title).replace(QLatin1String("%d"), QString::number(Slot)),
                   Slot, NoteNone);
}

bool TFmeOtdOptDeviceModule::event(QEvent* e)
{
    // Module-text events are always consumed here, but only text for a transmitter device or
    // platform model reaches EdtSend.
    if (const TModuleTextInfo* info = ModuleTextOf(e)) {
        const TModuleTextInfo copy = *info;
        if (IsOtdDevice(copy.SortIndex, copy.Model) || IsOtdPlatform(copy.SortIndex, copy.Model))
            EdtSend->setText(copy.Text);
        return true;
    }
    return TbFrame::event(e);
}

// ---- table ----

TFmeOtdOptDevice::TFmeOtdOptDevice(QWidget* owner, int height, int width) : TbFrame(owner)
{
    setObjectName(QStringLiteral("TFmeOtdOptDevice"));
    resize(width, height);
    grpOtdOptDevice = new QGroupBox(QStringLiteral("光发模块"), this);
    grpOtdOptDevice->setObjectName(QStringLiteral("grpOtdOptDevice"));
    // Units are kept apart from the caption text and handed to TranslateThenAppendUnits with their
    // labels. Captions with a null unit get none.
    const struct
    {
        const char* name;
        const char* text;
        const char* unit;
        int left;
    } captions[] = {{"LblIndex", "模块", nullptr, 16},
                    {"LblSetPower", "设置光功率", "   (mW)", 56},
                    {"LblInputRFLevel", "输入电平", " (dBuV)", 126},
                    {"LblLaserTemp", "温度", "(℃)", 182},
                    {"LblLaserCurrent", "工作电流", "  (mA)", 224},
                    {"LblOpicalOutputPower", "输出光功率", "  (mW)", 306},
                    {"LblTecCurrent", "制冷电流", "  (mA)", 400},
                    {"LblSend", "后级送往", nullptr, 455}};
    QList<QPair<QLabel*, QString>> units;
    for (const auto& c : captions) {
        QLabel* l = PlacedCaption(grpOtdOptDevice, c.name, QString::fromUtf8(c.text), c.left, 16);
        if (c.unit)
            units.append({l, QString::fromUtf8(c.unit)});
    }
    TranslateThenAppendUnits(*this, units);
    grpOtdOptDevice->setGeometry(0, 0, width, height);
    Heads.Fit(grpOtdOptDevice);
}

void TFmeOtdOptDevice::ShowModules(const TMainNode& node, const QStringList& lines)
{
    // Each fill starts over: the first row sits 45 pixels plus the heads' offset down.
    Shown = 0;
    RunningTop = 45 + Heads.Down();
    int end = 0;
    // Only lines before the first empty one are parsed and counted for the height. A line that
    // fails to parse is skipped but still counts in end.
    while (end < lines.size() && !lines[end].isEmpty())
        ++end;
    std::vector<TOtdModuleLine> modules;
    for (int i = 0; i < end; ++i)
        if (auto m = ParseOtdModuleLine(lines[i]))
            modules.push_back(*m);
    // Thresholds are rewritten before any row is coloured. A failure produces a single message
    // naming every failed slot, e.g. "(3#, 5#)", and the rows are still shown.
    if (!modules.empty()) {
        const QList<int> failed = RewriteModuleThresholds(node, modules);
        if (!failed.isEmpty()) {
            QStringList names;
            for (int s : failed)
                names << QString::number(s) + u'#';
            ShowUserMessage(GetUserMessage(QStringLiteral("NETWORK_ERROR"),
                                           QStringLiteral("网络通信不畅,请稍后再试")) +
                                QStringLiteral(" (") + names.join(QStringLiteral(", ")) + u')',
                            ProgramTitle, MB_OK);
        }
    }
    // position indexes the parsed modules, not the lines, so rows stay packed when a line is
    // skipped.
    for (std::size_t m = 0; m < modules.size(); ++m)
        ShowModule(node, int(m), modules[m]);
    // Every row shows: the table grows with its rows.
    const int h = std::max(22 * end + 60 + Heads.Down(), RunningTop + 8);
    // The height is the larger of the line-based size and the last row's bottom. For example, 3
    // lines, Down() 0 and 33-pixel rows give max(126, 45 + 99 + 8) = 152.
    setFixedHeight(h);
    grpOtdOptDevice->setGeometry(0, 0, width(), h);
}

void TFmeOtdOptDevice::ShowModule(const TMainNode& node, int position, const TOtdModuleLine& line)
{
    // Rows gains null entries on demand and keeps its rows between fills, so each position builds
    // its row once.
    if (Rows.size() <= std::size_t(position))
        Rows.resize(std::size_t(position) + 1, nullptr);
    TFmeOtdOptDeviceModule*& row = Rows[std::size_t(position)];
    if (!row) {
        row = new TFmeOtdOptDeviceModule(grpOtdOptDevice);
        Heads.PlaceRow(row, 5);
    }
    row->setGeometry(5, RunningTop, width() - 20, row->height());
    row->SetNode(node);
    row->SetIndex(line.Slot);
    row->EdtInputRFLevel->setText(line.Input);
    row->EdtLaserTemp->setText(line.Temperature);
    row->EdtLaserCurrent->setText(line.Current);
    row->EdtOpicalOutputPower->setText(line.Output);
    row->EdtTecCurrent->setText(line.Tec);
    row->EdtSetPower->setText(QString::number(line.SetPower));
    // Each edit is reset to normal first, so a reading without a threshold row loses any earlier
    // fill's colour.
    for (QLineEdit* e : row->findChildren<QLineEdit*>())
        PaintColour(e, ClassNormal);
    row->show();

    const int slot = row->Index();
    // Thresholds are keyed by the slot from the line, not by position.
    const TThresholdSet rows = TableThresholds(node.Id, slot, QStringLiteral("otdOptDeviceTable"));
    if (!rows.Empty()) {
        int sum = 0;
        // A reading is rescaled and coloured only when it has a threshold row by that name and its
        // text is an integer. The class always comes from the raw value.
        auto show = [&](QLineEdit* edit, const char* object, const QString& text, bool tec) {
            const TThresholdRow* r = rows.ByName(QString::fromLatin1(object));
            const auto raw = FieldNumber(text);
            if (!r || !raw)
                return;
            if (tec)
                edit->setText(QString::number(*raw * 10));
            else if (r->Divisor > 0)
                edit->setText(ScaledText(*raw, r->Divisor));
            else
                return; // no usable divisor: raw and uncoloured
            const int c = AlarmClass(r->Hihi, r->Hi, r->Lo, r->Lolo, *raw);
            PaintColour(edit, c);
            sum += c;
        };
        show(row->EdtInputRFLevel, "otdInputRFLevel", line.Input, false);
        show(row->EdtLaserTemp, "otdLaserTemp", line.Temperature, false);
        show(row->EdtLaserCurrent, "otdLaserCurrent", line.Current, false);
        show(row->EdtOpicalOutputPower, "otdOpicalOutputPower", line.Output, false);
        show(row->EdtTecCurrent, "otdTecCurrent", line.Tec, true);
        if (slot >= 1 && slot <= 8) // a module's place; other indexes have none
            SetGfptSlotState(1, PlatformSlotIndex(1, slot), StateOfClassSum(sum));
    }
    // The stored note for this slot replaces any text an event put in EdtSend.
    row->EdtSend->setText(
        ModuleNote(node.Id, slot, QStringLiteral("otdOptDeviceTable"), QStringLiteral("Tosend")));
    RunningTop += row->height();
    ++Shown;
}

} // namespace panels
