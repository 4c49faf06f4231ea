/*
 * Holds the fixed table of switch frames and the helpers that match a node to a frame and convert
 * between device text and what the frame shows. SwitchFrames is the only source of specs.
 * SwitchFrameOf and the panel factory return pointers into it, which stay valid because the vector
 * is a function-level static.
 */
#include "panels/switch/switchframes.h"

#include "core/devices/familytables.h"
#include "panels/common/panelvalues.h"

namespace panels {

QString TSwitchFrameSpec::Oid(const QString& tail) const
{
    // E.g. Branch 5 and tail "1.2" pass "5.1.2" to EOid.
    return devices::EOid(QString::number(Branch) + u'.' + tail);
}

const std::vector<TSwitchFrameSpec>& SwitchFrames()
{
    static const std::vector<TSwitchFrameSpec> frames{
        {"bkuvmfrm2x1",
         "KUVM201",
         15,
         StepOsw,
         "连接主输入",
         2,
         "连接辅输入",
         1,
         {{"Edit7", "lb_in1", "主输入", 4, true},
          {"Edit8", "lb_in2", "辅输入", 5, true},
          {"Edit5", "lb_out1", "输出", 6, false}},
         2,
         1,
         {{0, 0}},
         {{1, 0}},
         false,
         false,
         false},
        {"bkuvmfrm2x2",
         "KUVM202",
         15,
         StepOsw,
         "主输入连接输出1",
         2,
         "主输入连接输出2",
         1,
         {{"Edit7", "lb_in1", "主输入", 4, true},
          {"Edit8", "lb_in2", "辅输入", 5, true},
          {"Edit5", "lb_out1", "输出1", 6, false},
          {"Edit6", "lb_out2", "输出2", 7, false}},
         2,
         2,
         {{0, 0}, {1, 1}},
         {{0, 1}, {1, 0}},
         false,
         true,
         false},
        {"bkuvmfrm1x2",
         "KUVM102",
         15,
         StepOsw,
         "切换到输出1",
         1,
         "切换到输出2",
         2,
         {{"Edit7", "lb_in1", "输入", 5, true},
          {"Edit5", "lb_out1", "输出1", 6, false},
          {"Edit6", "lb_out2", "输出2", 7, false}},
         1,
         2,
         {{0, 0}},
         {{0, 1}},
         true,
         false,
         false},
        {"bkuvmfrm1x1",
         "KUVM101",
         15,
         StepOsw,
         "闭合",
         2,
         "断开",
         1,
         {{"Edit7", "lb_in1", "输入", 4, true}, {"Edit5", "lb_out1", "输出", 6, false}},
         1,
         1,
         {{0, 0}},
         {},
         false,
         false,
         false},
        {"bRFfrm2x1",
         "",
         16,
         StepRFsw,
         "切换到主输入",
         2,
         "切换到辅输入",
         1,
         {{"Edit7", "lb_in1", "主输入", 4, true},
          {"Edit8", "lb_in2", "辅输入", 5, true},
          {"Edit5", "lb_out1", "输出", 6, false}},
         2,
         1,
         {{0, 0}},
         {{1, 0}},
         true,
         false,
         true},
    };
    return frames;
}

const TSwitchFrameSpec* SwitchFrameOf(const TMainNode& node)
{
    const QString model = node.Model.toUpper();
    // Table order matters: the first spec that fits wins.
    for (const TSwitchFrameSpec& spec : SwitchFrames()) {
        // Kind 16 takes the first Rf spec whatever the model. Kind 15 takes the first non-Rf spec
        // whose ModelCode occurs in the upper-cased model, e.g. "kuvm102-a" matches KUVM102. Any
        // other kind gets nullptr.
        if (node.SortIndex == 16 && spec.Rf)
            return &spec;
        if (node.SortIndex == 15 && !spec.Rf && model.contains(QLatin1String(spec.ModelCode)))
            return &spec;
    }
    return nullptr;
}

TSwitchView SwitchViewOf(const TSwitchFrameSpec& spec, const QString& mode)
{
    bool ok = false;
    // Text that is not a whole number, e.g. "abc", leaves the view as it is. 3 is tested before
    // Mode1 and Mode2, so it always reads as automatic.
    const int m = mode.trimmed().toInt(&ok);
    if (!ok)
        return TSwitchView::Unchanged;
    if (m == 3)
        return TSwitchView::Automatic;
    if (m == spec.Mode1())
        return TSwitchView::Manual1;
    if (m == spec.Mode2())
        return TSwitchView::Manual2;
    return TSwitchView::Unchanged;
}

int ToggleMode(bool manualShown)
{
    // 3 is the value SwitchViewOf reads as automatic; otherwise 1 is returned.
    return manualShown ? 3 : 1;
}

QString TenthsText(const QString& value)
{
    bool ok = false;
    const qint64 v = value.trimmed().toLongLong(&ok);
    // Unparsable text is shown as 0 scaled by 10.
    return ScaledText(ok ? v : 0, 10);
}

QString WholeText(const QString& value)
{
    bool ok = false;
    const qint64 v = value.trimmed().toLongLong(&ok);
    // E.g. " 42" gives "42", and "x" gives "0".
    return QString::number(ok ? v : 0);
}

TSwitchPoint ParseSwitchPoint(const TSwitchFrameSpec& spec, const QString& typed)
{
    TSwitchPoint point;
    point.Tenths = ParseScaledDecimal(typed, 10);
    // The caller gets either Tenths or an ErrorKey, never both. A failed parse sets the numeric
    // key, and for non-Rf specs a value outside 0 to 300 is dropped with the range key.
    if (!point.Tenths) {
        point.ErrorKey = QStringLiteral("switchpoint_inputnumberic");
    } else if (!spec.Rf && (*point.Tenths < 0 || *point.Tenths > 300)) {
        point.Tenths.reset();
        point.ErrorKey = QStringLiteral("switchpoint_range");
    }
    return point;
}

} // namespace panels
