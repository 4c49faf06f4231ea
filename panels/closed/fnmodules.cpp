/*
 * Builds the optical node's module groups. Each TFnGroup takes its captions, row class, first row
 * top and extra height from a static spec table chosen by its kind, fits the caption row, and then
 * turns each comma-separated table line into a TFnRow of named read-only edits. AddRow cuts the
 * line into a fixed number of fields, fills the edits with numbers or with words from the Fn*Word
 * helpers, scales analog values against the device's thresholds, and places the row at NextTop,
 * which grows by 27 for each row. ClearRows deletes the rows and resets NextTop so that ShowRows
 * can fill the group again.
 */
#include "panels/closed/fnmodules.h"

#include "core/base/convert.h"
#include "core/base/devicekinds.h"
#include "core/base/texts.h"
#include "core/ui/stationutils.h"
#include "panels/closed/closedhelpers.h"
#include "panels/common/moduletextfrm.h"
#include "panels/common/panelvalues.h"
#include "panels/common/thresholds.h"

namespace panels {

// Codes 1, 2 and 3 give the level, slope and gain words. Any other code gives the no-fixed-type
// word, including the -1 that callers pass for an unreadable field.
QString FnControlTypeWord(int value)
{
    switch (value) {
    case 1:
        return GetUserMessage(QStringLiteral("FnModule_control_level"),
                              QStringLiteral("自动电平控制"));
    case 2:
        return GetUserMessage(QStringLiteral("FnModule_control_slope"),
                              QStringLiteral("自动斜率控制"));
    case 3:
        return GetUserMessage(QStringLiteral("FnModule_control_gain"),
                              QStringLiteral("自动增益控制"));
    default:
        return GetUserMessage(QStringLiteral("FnModule_control_none"),
                              QStringLiteral("无固定类型"));
    }
}

// Every code other than 1 or 2 falls to the high-attenuation word, so an unreadable field (-1)
// also reads as high.
QString FnAttenuationWord(int value)
{
    return value == 1   ? GetUserMessage(QStringLiteral("FnModule_attenuation_none"),
                                         QStringLiteral("无衰减"))
           : value == 2 ? GetUserMessage(QStringLiteral("FnModule_attenuation_low"),
                                         QStringLiteral("低衰减"))
                        : GetUserMessage(QStringLiteral("FnModule_attenuation_high"),
                                         QStringLiteral("高衰减"));
}

QString FnABStateWord(int value)
{
    return value == 1
               ? GetUserMessage(QStringLiteral("FnModule_channel_a"), QStringLiteral("A通道"))
               : GetUserMessage(QStringLiteral("FnModule_channel_b"), QStringLiteral("B通道"));
}

QString FnABControlWord(int value)
{
    switch (value) {
    case 1:
        return GetUserMessage(QStringLiteral("FnModule_abcontrol_force_a"),
                              QStringLiteral("强制A通道"));
    case 2:
        return GetUserMessage(QStringLiteral("FnModule_abcontrol_force_b"),
                              QStringLiteral("强制B通道"));
    case 3:
        return GetUserMessage(QStringLiteral("FnModule_abcontrol_prefer_a"),
                              QStringLiteral("A通道优先"));
    default:
        return GetUserMessage(QStringLiteral("FnModule_abcontrol_prefer_b"),
                              QStringLiteral("B通道优先"));
    }
}

// Code 1 means off, so an unreadable field (-1) reads as on.
QString FnOnOffWord(int value)
{
    return value == 1 ? GetUserMessage(QStringLiteral("FnModule_off"), QStringLiteral("关闭"))
                      : GetUserMessage(QStringLiteral("FnModule_on"), QStringLiteral("开启"));
}

// The list is taken by value, so the caller's list is not changed. The lines are reordered by
// TransposeList(2, …) only when SameLastField holds for them.
QStringList FnPowerOrder(QStringList lines)
{
    if (SameLastField(lines))
        TransposeList(2, lines);
    return lines;
}

// ---- rows ----

TFnRow::TFnRow(QWidget* owner, const char* className, int width) : TbFrame(owner)
{
    setObjectName(QString::fromLatin1(className));
    // The row height of 27 matches the 27-pixel step that AddRow uses for NextTop and that
    // ShowRows uses to size the group.
    resize(width, 27);
    // The caption starts as "1#", and AddRow replaces it with the index it parses.
    LblIndex = PlacedCaption(this, "LblIndex", QStringLiteral("1#"), 12, 6);
}

QLineEdit* TFnRow::AddEdit(const char* name, int left, int width)
{
    // Edits sit 4 below the row's top. They are kept by name so that AddRow and ScaleRow can reach
    // them through Edit(); adding the same name again replaces the map entry, but the first edit
    // stays in the row.
    QLineEdit* e = PlacedEdit(this, name, left, 4, width);
    Edits.insert(QString::fromLatin1(name), e);
    return e;
}

bool TFnRow::event(QEvent* e)
{
    // A module-text event is always consumed here and never reaches TbFrame. It updates the send
    // edit only when the row has one and the model is either Fn model.
    if (const TModuleTextInfo* info = ModuleTextOf(e)) {
        const TModuleTextInfo copy = *info;
        if (QLineEdit* send = Edit(QStringLiteral("EdtSend"));
            send && (IsFnModelA(copy.Model) || IsFnModelB(copy.Model)))
            send->setText(copy.Text);
        return true;
    }
    return TbFrame::event(e);
}

// ---- groups ----

namespace {

// One column caption: its object name, its designed text (a newline separates the caption from its
// unit), its designed left edge in the group, and whether it starts hidden.
struct TCaption
{
    const char* Name;
    const char* Text;
    int Left;
    bool Hidden = false;
};

// FirstTop is the designed top of the first row. HeightExtra is added to 27 per line when ShowRows
// sizes the group.
struct TGroupSpec
{
    const char* FrameName;
    const char* BoxName;
    const char* Title;
    const char* RowName;
    std::vector<TCaption> Captions;
    int FirstTop;
    int HeightExtra;
};

// The table is indexed by int(kind), so its entries must stay in the same order as TFnGroupKind.
const TGroupSpec& SpecOf(TFnGroupKind kind)
{
    // Captions that share a left edge (152 and 408 for RF ports, 160 for active channels) overlap.
    // Only one caption of each such pair is visible, matching the hidden edits in MakeRow.
    static const TGroupSpec specs[] = {
        {"TFmeFnReturnLaser",
         "grpFnRetrunLaser",
         "回传光发",
         "TFmeFnReturnLaserModule",
         {{"LblIndex", "模块", 16},
          {"LblCurrent", "偏置电流\n  (mA)", 60},
          {"LblTemp", "激光器温度\n(℃)", 136},
          {"LblControl", "控制使能", 212},
          {"LblType", "光发类型", 276},
          {"LblWavelength", "波长\n(nm)", 352},
          {"LblOpticalPower", "光功率\n (mW)", 428},
          {"LblRFActive", "工作通道索引", 504}},
         40,
         53},
        {"TFmeFnOpticalReceiver",
         "grpOpticalReceiver",
         "光收模块",
         "TFmeFnOpticalReceiverModule",
         {{"LblIndex", "模块", 16},
          {"LblPower", "接收光功率\n  (mW)", 60},
          {"LblState", "工作状态", 136},
          {"LblRFActive", "工作通道索引", 212}},
         40,
         48},
        {"TFmeFnRFPort",
         "grpFnRFPort",
         "RF端口",
         "TFmeFnRFPortModule",
         {{"LblIndex", "端口", 16},
          {"LblControlType", "控制类型", 56},
          {"LblControlLevel", "控制电平\n(V)", 152, true},
          {"LblOutputRFLevel", "输出电平\n(dBuV)", 152},
          {"LblRFActive", "通道索引", 216},
          {"LblName", "端口名称", 280},
          {"LblRevAttControl", "衰减状态", 344},
          {"LblPowerFeedStatus", "馈电状态", 408, true},
          {"LblSend", "后级送往", 408}},
         40,
         48},
        {"TFmeFnRFActive",
         "grpFnRFActive",
         "工作通道",
         "TFmeFnRFActiveModule",
         {{"LblIndex", "RF通道", 12},
          {"LblControlType", "控制类型", 60},
          {"LblOutputLevel", "输出电平\n(dBuV)", 160, true},
          {"LblCurrent", "电流\n(mA)", 160},
          {"LblControlLevel", "控制电平\n  (V)", 224, true}},
         40,
         48},
        {"TFmeFnABSwitch",
         "grpFnABSwitch",
         "AB开关",
         "TFmeFnABSwitchModule",
         {{"LblIndex", "索引", 12},
          {"LblABSwitchState", "开关状态", 60},
          {"LblABSwitchControl", "开关控制", 140}},
         30,
         48},
    };
    return specs[int(kind)];
}

} // namespace

TFnGroup::TFnGroup(QWidget* owner, TFnGroupKind kind, const TMainNode& node, int width, int height)
    : TbFrame(owner), GroupKind(kind), ModelB(IsFnModelB(node.Model))
{
    const TGroupSpec& spec = SpecOf(kind);
    setObjectName(QString::fromLatin1(spec.FrameName));
    resize(width, height);
    NextTop = spec.FirstTop;
    Box = new QGroupBox(QString::fromUtf8(spec.Title), this);
    Box->setObjectName(QString::fromLatin1(spec.BoxName));
    Box->setGeometry(0, 0, width, height);
    QList<QPair<QLabel*, QString>> units;
    for (const TCaption& c : spec.Captions) {
        int left = c.Left;
        bool hidden = c.Hidden;
        // The return-laser columns to the right of 100 close up. On the second model, the control
        // column moves from 212 to 136 (shift 76), into the hidden temperature column's place. On
        // the first model, control is hidden as well, and type moves from 276 to 136 (shift 140).
        if (kind == TFnGroupKind::ReturnLaser && left > 100) {
            // The laser temperature is never shown; the control enable only on
            // the second model.
            const QString name = QString::fromLatin1(c.Name);
            if (name == QLatin1String("LblTemp"))
                hidden = true;
            else if (ModelB)
                left -= 76;
            else if (name == QLatin1String("LblControl"))
                hidden = true;
            else
                left -= 140;
        }
        // Only the caption part is placed now, with its top at 10. The unit is put aside so that
        // it can be appended after translation and is not lost to it.
        const QStringList parts = QString::fromUtf8(c.Text).split(u'\n');
        QLabel* l = PlacedCaption(Box, c.Name, parts[0], left, 10);
        if (parts.size() > 1)
            units.append({l, parts[1]});
        l->setVisible(!hidden);
    }
    // Units are appended before Fit so that Fit measures the final caption widths.
    TranslateThenAppendUnits(*this, units);
    Heads.Fit(Box);
    NextTop += Heads.Down();
}

TFnRow* TFnGroup::MakeRow()
{
    const TGroupSpec& spec = SpecOf(GroupKind);
    // This width is provisional, because AddRow sets the row's final geometry.
    const int width = GroupKind == TFnGroupKind::ReturnLaser ? 580
                      : GroupKind == TFnGroupKind::ABSwitch  ? 230
                                                             : 600;
    auto* row = new TFnRow(Box, spec.RowName, width);
    switch (GroupKind) {
    case TFnGroupKind::ReturnLaser: {
        // These shifts match the caption shifts in the constructor, and each edit sits 4 left of
        // its caption. Example: on the first model, the type edit goes to 272-140=132, under its
        // caption at 136.
        const int shift = ModelB ? 76 : 140;
        row->AddEdit("EdtCurrent", 56, 70);
        row->AddEdit("EdtTemp", 132, 70)->hide();
        QLineEdit* control = row->AddEdit("EdtControl", 208 - shift, 60);
        control->setVisible(ModelB);
        row->AddEdit("EdtType", 272 - shift, 72);
        row->AddEdit("EdtWavelength", 348 - shift, 72);
        row->AddEdit("EdtOpticalPower", 424 - shift, 72);
        row->AddEdit("EdtRFActive", 500 - shift, 72);
        break;
    }
    case TFnGroupKind::OpticalReceiver:
        row->AddEdit("EdtPower", 56, 72);
        row->AddEdit("EdtState", 132, 72);
        row->AddEdit("EdtRFActive", 208, 72);
        break;
    case TFnGroupKind::RFPort:
        row->AddEdit("EdtControlType", 52, 92);
        // The control-level and power-feed edits are hidden and share their left edge with the
        // visible output-level and send edits.
        row->AddEdit("EdtControlLevel", 148, 60)->hide();
        row->AddEdit("EdtOutputRFLevel", 148, 60);
        row->AddEdit("EdtRFActive", 212, 60);
        row->AddEdit("EdtName", 276, 60);
        row->AddEdit("EdtRevAttControl", 340, 60);
        row->AddEdit("EdtPowerFeedStatus", 404, 60)->hide();
        row->AddEdit("EdtSend", 404, 150);
        row->BtnSend = new QPushButton(QStringLiteral("…"), row);
        row->BtnSend->setObjectName(QStringLiteral("BtnSend"));
        row->BtnSend->setGeometry(556, 4, 20, 19);
        // The row is the connection's context, so deleting it in ClearRows ends the connection.
        // Port is set by AddRow before any click, and it serves as both the module index and the
        // title prefix.
        QObject::connect(row->BtnSend, &QPushButton::clicked, row, [row] {
            OpenNoteEditor(row, row->Node(),
                           QString::number(row->Port) + QStringLiteral("#端口后级送往"), row->Port,
                           NoteToSend);
        });
        break;
    case TFnGroupKind::RFActive:
        row->AddEdit("EdtControlType", 56, 92);
        row->AddEdit("EdtOutputLevel", 152, 60)->hide();
        row->AddEdit("EdtCurrent", 152, 60);
        row->AddEdit("EdtControlLevel", 216, 60)->hide();
        break;
    case TFnGroupKind::ABSwitch:
        row->AddEdit("EdtABSwitchState", 56, 76);
        row->AddEdit("EdtABSwitchControl", 136, 86);
        break;
    }
    return row;
}

void TFnGroup::ShowRows(const TMainNode& node, const QStringList& lines)
{
    // ShowRows stops at the first empty line and returns before resizing, so the group keeps its
    // current height. Otherwise, the height counts every line, including any that AddRow refused.
    // Example: three RF port lines with Down 0 give 3*27+48=129.
    Rows.reserve(std::size_t(lines.size()));
    for (const QString& line : lines) {
        if (line.isEmpty())
            return; // the group keeps its height
        AddRow(node, line);
    }
    const int h = int(lines.size()) * 27 + SpecOf(GroupKind).HeightExtra + Heads.Down();
    setFixedHeight(h);
    Box->setGeometry(0, 0, width(), h);
}

void TFnGroup::ClearRows()
{
    // The rows are deleted but the group is not resized. Resetting NextTop makes the next rows
    // start below the captions instead of below the deleted rows.
    for (TFnRow* row : Rows)
        delete row;
    Rows.clear();
    NextTop = SpecOf(GroupKind).FirstTop + Heads.Down();
}

namespace {

// Fields cut at "," in order, the last one the rest of the line.
QStringList Cut(const QString& line, int count)
{
    // The result always has exactly count fields. Missing fields are empty, and extra commas stay
    // in the last field. Example: Cut("a,b",4) gives "a","b","","", and Cut("1,2,3",2) gives
    // "1","2,3". This makes f[1] up to f[count-1] safe to index in AddRow.
    QStringList out;
    QString rest = line;
    for (int i = 0; i < count - 1; ++i) {
        const qsizetype comma = rest.indexOf(u',');
        if (comma < 0) {
            out << rest;
            rest.clear();
            continue;
        }
        out << rest.left(comma);
        rest = rest.mid(comma + 1);
    }
    out << rest;
    return out;
}

// A number field's text: empty unless it reads as something other than -1.
QString NumberText(const QString& field)
{
    // A field that reads as -1 is treated the same as an unreadable one and shows as empty.
    const int v = StrToIntDefTrim(field, -1);
    return v == -1 ? QString() : QString::number(v);
}

} // namespace

void TFnGroup::ScaleRow(const TMainNode& node, TFnRow* row, int index, const QString& table,
                        const QList<QPair<const char*, QString>>& values)
{
    // Nothing is scaled when the table row has no thresholds.
    const TThresholdSet rows = TableThresholds(node.Id, index, table);
    if (rows.Empty())
        return;
    // ScaleRow reads each raw value back from its edit, so it must run after the edit's text is
    // set. Edits whose text FieldNumber does not read are left as they are.
    for (const auto& [edit, object] : values)
        if (const TThresholdRow* r = rows.ByName(object))
            if (const auto raw = FieldNumber(row->Edit(QString::fromLatin1(edit))->text()))
                ShowScaled(row->Edit(QString::fromLatin1(edit)), *r, *raw);
}

bool TFnGroup::AddRow(const TMainNode& node, const QString& line)
{
    QStringList f;
    switch (GroupKind) {
    case TFnGroupKind::ReturnLaser:
        f = Cut(line, 8);
        break;
    case TFnGroupKind::OpticalReceiver:
        f = Cut(line, 4);
        break;
    case TFnGroupKind::RFPort:
        f = Cut(line, 6);
        break;
    case TFnGroupKind::RFActive:
        f = Cut(line, 5);
        break;
    case TFnGroupKind::ABSwitch:
        f = Cut(line, 3);
        break;
    }
    // Laser, receiver and port lines need a last field that reads as a number other than -1.
    // Otherwise no row is made. Active-channel and A/B switch lines always make a row.
    const bool needsLast = GroupKind == TFnGroupKind::ReturnLaser ||
                           GroupKind == TFnGroupKind::OpticalReceiver ||
                           GroupKind == TFnGroupKind::RFPort;
    if (needsLast && StrToIntDefTrim(f.last(), -1) == -1)
        return false;

    TFnRow* row = MakeRow();
    row->SetNode(node);
    // An unreadable first field leaves the caption as "#" and makes idx -1.
    const QString index = NumberText(f.value(0));
    row->LblIndex->setText(index + u'#');
    row->LblIndex->adjustSize();
    auto set = [row](const char* edit, const QString& text) {
        row->Edit(QString::fromLatin1(edit))->setText(text);
    };
    const int idx = StrToIntDefTrim(index, -1);
    switch (GroupKind) {
    case TFnGroupKind::ReturnLaser:
        set("EdtCurrent", NumberText(f[1]));
        set("EdtTemp", NumberText(f[2]));
        set("EdtControl", FnOnOffWord(StrToIntDefTrim(f[3], -1)));
        set("EdtType", f[4]);
        set("EdtWavelength", f[5]);
        set("EdtOpticalPower", NumberText(f[6]));
        set("EdtRFActive", NumberText(f[7]));
        ScaleRow(node, row, idx, QStringLiteral("FnReturnLaserTable"),
                 {{"EdtCurrent", QStringLiteral("fnReturnLaserCurrent")},
                  {"EdtOpticalPower", QStringLiteral("fnReturnLaserOpticalPower")}});
        break;
    case TFnGroupKind::OpticalReceiver:
        set("EdtPower", NumberText(f[1]));
        set("EdtState", FnOnOffWord(StrToIntDefTrim(f[2], -1)));
        set("EdtRFActive", NumberText(f[3]));
        ScaleRow(node, row, idx, QStringLiteral("fnOpticalReceiverTable"),
                 {{"EdtPower", QStringLiteral("fnOpticalReceiverPower")}});
        break;
    case TFnGroupKind::RFPort:
        row->Port = idx;
        set("EdtControlType", FnControlTypeWord(StrToIntDefTrim(f[1], -1)));
        set("EdtOutputRFLevel", NumberText(f[2]));
        set("EdtRFActive", NumberText(f[3]));
        set("EdtName", f[4]);
        set("EdtRevAttControl", FnAttenuationWord(StrToIntDefTrim(f[5], -1)));
        ScaleRow(node, row, idx, QStringLiteral("fnRFPortTable"),
                 {{"EdtOutputRFLevel", QStringLiteral("fnRFPortOutputRFLevel")}});
        set("EdtSend",
            ModuleNote(node.Id, idx, QStringLiteral("fnRFPortTable"), QStringLiteral("Tosend")));
        break;
    case TFnGroupKind::RFActive:
        set("EdtControlType", FnControlTypeWord(StrToIntDefTrim(f[1], -1)));
        set("EdtOutputLevel", NumberText(f[2]));
        set("EdtCurrent", NumberText(f[3]));
        set("EdtControlLevel", NumberText(f[4]));
        ScaleRow(node, row, idx, QStringLiteral("fnRFActiveTable"),
                 {{"EdtCurrent", QStringLiteral("fnRFActiveCurrent")}});
        break;
    case TFnGroupKind::ABSwitch: {
        const int state = StrToIntDefTrim(f[1], -1);
        set("EdtABSwitchState", FnABStateWord(state));
        set("EdtABSwitchControl", FnABControlWord(StrToIntDefTrim(f[2], -1)));
        // The table row used here is the row's 1-based place among the rows added so far, not its
        // parsed index. The state is painted as a warning only when the alarm value exists and
        // equals the state code.
        const int position = int(Rows.size()) + 1;
        if (FirstDiscreteAlarmValue(node.Id, position, QStringLiteral("fnABSwitchTable")) == state)
            PaintColour(row->Edit(QStringLiteral("EdtABSwitchState")), ClassWarning);
        break;
    }
    }
    // The final placement is as follows. Active channels sit at left 3 and the others at left 5.
    // Lasers are 40 narrower than the group and the other kinds 30 narrower, except A/B switches,
    // which are 230 wide plus the caption widening.
    const int left = GroupKind == TFnGroupKind::RFActive ? 3 : 5;
    const int width = GroupKind == TFnGroupKind::ReturnLaser ? this->width() - 40
                      : GroupKind == TFnGroupKind::ABSwitch  ? 230 + Heads.Wider()
                                                             : this->width() - 30;
    // PlaceRow shifts the cells to follow any widened columns, and it must run only once per row.
    Heads.PlaceRow(row, left);
    row->setGeometry(left, NextTop, width, 27);
    row->show();
    Rows.push_back(row);
    NextTop += 27;
    return true;
}

} // namespace panels
