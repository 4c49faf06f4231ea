/*
 * Builds the running-state report records for four device families from a device's database row,
 * the divisors in mibnote and one live read of the device. Each LoadXxx call goes through
 * LoadRecord. ReadHeader fetches the device row, ReadScales collects the divisors, and ReadDevice
 * runs the family's get-job step on the calling thread and copies the job's global result lists
 * into a TReportRead. Only after that does the matching FillXxxRecord parse those comma-separated
 * lines into the record. The job state (ThreadInfo, JobResult and the result lists) is global, so
 * ReadDevice copies it straight after the job runs.
 */
#include "notify/reports/reportloaders.h"

#include "core/base/convert.h"
#include "core/base/globals.h"
#include "core/db/dataset.h"
#include "core/db/queries.h"
#include "core/jobs/getthread.h"
#include "core/jobs/jobsteps.h"
#include "core/ui/stationutils.h"

#include <optional>

namespace {

// The fields of a line: at most count, the last one taking the rest whole.
QStringList Fields(const QString& line, int count)
{
    // For example, "1,2,a,b" with count 3 splits into four parts and becomes "1", "2" and the
    // rejoined rest "a,b". A line with count or fewer fields comes back as split, so callers must
    // accept short lists.
    QStringList parts = line.split(QLatin1Char(','));
    if (parts.size() > count) {
        const QStringList rest = parts.mid(count - 1);
        parts = parts.mid(0, count - 1);
        parts << rest.join(QLatin1Char(','));
    }
    return parts;
}

// A position past the end yields an empty text, which every numeric reader below treats as no
// value.
QString Field(const QStringList& fields, int position)
{
    return position < fields.size() ? fields[position] : QString();
}

// An integer field other than -1 (the device's "no value").
std::optional<int> Number(const QStringList& fields, int position)
{
    bool ok = false;
    // " 12 " gives 12, while "", "x", "1.5" and "-1" all give no value, so the caller's target
    // keeps its default.
    const int n = Field(fields, position).trimmed().toInt(&ok);
    if (!ok || n == -1)
        return std::nullopt;
    return n;
}

void SetScaled(TReportValue& target, const QStringList& fields, int position,
               const TReportScales& scales, const char* name)
{
    // A field with no value leaves the target untouched (0.0 from the record's default). A present
    // field whose divisor is unknown gets an empty reading from Scale. With divisor 10, for
    // example, raw 235 gives 23.5.
    if (const auto n = Number(fields, position))
        target = scales.Scale(*n, QString::fromLatin1(name));
}

void SetInteger(int& target, const QStringList& fields, int position)
{
    if (const auto n = Number(fields, position))
        target = *n;
}

void SetRaw(TReportValue& target, const QStringList& fields, int position)
{
    // Stored as read, with no divisor applied.
    if (const auto n = Number(fields, position))
        target = double(*n);
}

// A coded field mapped only when it is a number.
template <class Map>
void SetCoded(QString& target, const QStringList& fields, int position, Map map)
{
    // Unlike the Code path, a missing or -1 field leaves the target text as it was instead of
    // mapping it.
    if (const auto n = Number(fields, position))
        target = map(*n);
}

// A coded field mapped whatever it holds (anything but the listed codes
// gives the last text).
int Code(const QStringList& fields, int position)
{
    // Callers compare the result with their listed codes and let the last branch take every other
    // value, so their target is always assigned.
    return StrToIntDefTrim(Field(fields, position), -1);
}

// The power rows of the transmitter's layout: voltage, current, type;
// numbered by their line from 1.
std::vector<TRecDCPower> PowerRows(const QStringList& lines, const TReportScales& scales)
{
    // Rows are sized to the line count up front, and each index is the line's position, not a
    // field. Voltage and current stay 0.0 when their field has no value.
    std::vector<TRecDCPower> rows(lines.size());
    for (int i = 0; i < lines.size(); ++i) {
        const QStringList f = Fields(lines[i], 3);
        TRecDCPower& p = rows[i];
        p.Index = i + 1;
        SetScaled(p.Voltage, f, 0, scales, "otdDCPowerVoltage");
        SetScaled(p.Current, f, 1, scales, "otdDCPowerCurrent");
        // The third field is the rest of the line, commas included.
        p.PowerType = Field(f, 2);
    }
    return rows;
}

// A module line ends the reading when its last field is not a number (-9999
// marks such a field too).
bool EndsReading(const QStringList& fields)
{
    bool ok = false;
    // An empty list counts as ending. A last field of "ok" or "-9999" ends the reading, while "3"
    // or "-1" does not.
    const int n = fields.isEmpty() ? 0 : fields.last().trimmed().toInt(&ok);
    return !ok || n == -9999;
}

// ---- the database side ----

bool ReadHeader(int stationId, TRecReportHeader& rec, DataSet& row)
{
    // The sub-area and device type are joined through the where clause. A device whose parent
    // sub-area row or type row is missing is therefore not found, just like an unknown id.
    const SqlStatement sql(
        QStringLiteral("select devicestation.*,SubAreaName,label from Devicestation,nm_SubArea,"
                       "DevType where Devicestation.id=? and "
                       "devicestation.parentid=nm_SubArea.SubAreaId and "
                       "DevType.id=Devicestation.DevType"),
        {stationId});
    // rec is filled only once a row is found. row stays open because ReadDevice takes the id,
    // SORT_INDEX, mac, ip and model from it.
    if (!ReopenDataSet(row, sql, false) || row.Eof())
        return false;
    rec.mac = row.Text(QStringLiteral("mac"));
    rec.ip = row.Text(QStringLiteral("ip"));
    rec.name = row.Text(QStringLiteral("name"));
    rec.label = row.Text(QStringLiteral("label"));
    rec.address = row.Text(QStringLiteral("address"));
    rec.SubAreaName = row.Text(QStringLiteral("SubAreaName"));
    rec.manufacturer = row.Text(QStringLiteral("manufacturer"));
    rec.model = row.Text(QStringLiteral("model"));
    // A null date is skipped, so the record's date stays invalid rather than taking whatever a
    // null reads as.
    if (!row.IsNull(QStringLiteral("fixdate")))
        rec.fixdate = row.DateTime(QStringLiteral("fixdate"));
    return true;
}

TReportScales ReadScales()
{
    TReportScales scales;
    DataSet notes;
    // When the query fails the scales stay empty and every Scale call returns empty, so all scaled
    // cells print blank.
    if (ReopenDataSet(notes,
                      SqlStatement(QStringLiteral("select NAME, divisionvalue from mibnote")),
                      false)) {
        for (notes.First(); !notes.Eof(); notes.Next()) {
            // Objects with a null divisor are left out, which Scale treats the same as an unknown
            // name.
            if (!notes.IsNull(QStringLiteral("divisionvalue")))
                scales.Set(notes.Text(QStringLiteral("NAME")),
                           notes.Int(QStringLiteral("divisionvalue")));
        }
    }
    return scales;
}

// The note column of the device's module rows of one table.
TNoteLookup NotesOf(int stationId, const QString& column, const QString& table)
{
    // The lookup captures its arguments by value and runs one query for each call. column is
    // spliced into the SQL text, while the ids are bound parameters; the callers pass fixed
    // literals for column. No row or a failed query gives an empty note.
    return [stationId, column, table](int index) {
        DataSet row;
        const SqlStatement sql(QStringLiteral("select %1 from ModuleInfo where stationid=? and "
                                              "mdindex=? and tablename=?")
                                   .arg(column),
                               {stationId, index, table});
        if (!ReopenDataSet(row, sql, false) || row.Eof())
            return QString();
        return row.Text(column);
    };
}

// Runs the family's step of the get job for the device on this thread and
// takes what it left. model: passed on for the families whose step asks.
bool ReadDevice(int step, const DataSet& row, bool withModel, TReportRead& read)
{
    // Clearing first and then setting only this step makes the job run just the family's step.
    ThreadInfo.ClearSteps();
    ThreadInfo.DeviceId = row.Int(QStringLiteral("id"));
    ThreadInfo.SortIndex = row.Int(QStringLiteral("SORT_INDEX"));
    ThreadInfo.Community = row.Text(QStringLiteral("mac"));
    ThreadInfo.Host = row.Text(QStringLiteral("ip"));
    ThreadInfo.Model = withModel ? row.Text(QStringLiteral("model")) : QString();
    ThreadInfo.Step(step) = 1;
    {
        // The pause lasts only across RunGetJob, so the poller resumes before the results are
        // copied.
        TPanelPollerPause pause(GetThread);
        RunGetJob();
    }
    // On failure read is left untouched and no list is copied.
    if (!JobResult)
        return false;
    // The temperature goes to the first result text for the transmitters and
    // the receiver platform (whose slot mask takes the second), to the second
    // for the downstream receiver.
    read.Temperature = step == StepDor ? ThreadInfo.Result2 : ThreadInfo.Result1;
    read.SlotMask = step == StepUpor ? ThreadInfo.Result2 : QString();
    // The global lists are copied into read, so the record is built from this read alone.
    read.List1 = DeviceTableList1;
    read.List2 = DeviceTableList2;
    read.List3 = DeviceTableList3;
    read.List4 = DeviceTableList4;
    read.List5 = DeviceTableList5;
    read.RFActive = FnRFActiveList;
    read.Scalars = FnScalarList;
    return true;
}

} // namespace

void TReportScales::Set(const QString& name, int divisor)
{
    // Keys are stored lower-cased so lookups ignore case. A repeated name keeps the last divisor
    // set.
    Divisors[name.toLower()] = divisor;
}

TReportValue TReportScales::Scale(int raw, const QString& name) const
{
    const auto it = Divisors.find(name.toLower());
    // A zero divisor returns empty rather than dividing by zero. With divisor 4, for example, raw
    // 48 gives 12.0.
    if (it == Divisors.end() || it->second == 0)
        return std::nullopt;
    return double(raw) / double(it->second);
}

void FillOtdRecord(const TReportRead& read, const TReportScales& scales, const TNoteLookup& notes,
                   TRecOtdPrint& rec)
{
    rec.ChassisTemp = read.Temperature;
    const int lines = int(read.List1.size());
    // Modules, power settings and notes each get one slot per line before parsing. This keeps them
    // index-aligned with List1 even when a line is short or the reading stops early.
    rec.Modules.assign(lines, {});
    rec.PowerSets.assign(lines, 0.0);
    rec.Notes = QStringList(QList<QString>(lines));
    for (int i = 0; i < lines; ++i) {
        const QStringList f = Fields(read.List1[i], 7);
        TRecOtdModule& m = rec.Modules[i];
        // The note is looked up only for lines whose index parses and only when a lookup was
        // given; otherwise it stays empty.
        if (const auto index = Number(f, 0)) {
            m.Index = *index;
            if (notes)
                rec.Notes[i] = notes(*index);
        }
        SetRaw(m.InputRFLevel, f, 1);
        SetScaled(m.LaserTemp, f, 2, scales, "otdLaserTemp");
        SetScaled(m.LaserCurrent, f, 3, scales, "otdLaserCurrent");
        SetScaled(m.OutputPower, f, 4, scales, "otdOpicalOutputPower");
        SetScaled(m.TecCurrent, f, 5, scales, "otdTecCurrent");
        // A six-field line leaves this module's power setting at the 0.0 it was assigned.
        if (f.size() > 6)
            SetScaled(rec.PowerSets[i], f, 6, scales, "otdPowerSetValue");
        // The stopping line is already filled. Returning here skips the fans and supplies, which
        // keep whatever rec held.
        if (EndsReading(f))
            return;
    }
    // The fan index is the line position from 1. The state maps 1 and 2 to their texts and any
    // other number to the third; a missing or -1 field leaves it empty.
    rec.Fans.assign(read.List2.size(), {});
    for (int i = 0; i < read.List2.size(); ++i) {
        const QStringList f = Fields(read.List2[i], 4);
        TRecOtdFan& fan = rec.Fans[i];
        fan.Index = i + 1;
        SetCoded(fan.State, f, 0, [](int n) {
            return n == 1   ? QStringLiteral("正常")
                   : n == 2 ? QStringLiteral("失效")
                            : QStringLiteral("关闭");
        });
        SetScaled(fan.Speed, f, 1, scales, "otdFansSpeed");
        SetCoded(fan.Control, f, 2,
                 [](int n) { return n == 1 ? QStringLiteral("开启") : QStringLiteral("关闭"); });
        fan.FanName = Field(f, 3);
    }
    // For this family the supply lines come in List3.
    rec.Powers = PowerRows(read.List3, scales);
}

void FillUporRecord(const TReportRead& read, const TReportScales& scales, const TNoteLookup& notes,
                    TRecUporPrint& rec)
{
    rec.ChassisTemp = read.Temperature;
    // The slot mask arrives as a number in text and is stored as binary digits. The sheet writer
    // reads those digits from the end.
    rec.SlotMask = IntToBinText(StrToIntDefTrim(read.SlotMask, -1));
    const int lines = int(read.List1.size());
    rec.Receivers.assign(lines, {});
    rec.Notes = QStringList(QList<QString>(lines));
    for (int i = 0; i < lines; ++i) {
        // The fields are index, input power, attenuation range, attenuation and AGC state. The two
        // attenuation fields are stored unscaled.
        const QStringList f = Fields(read.List1[i], 5);
        TRecUporReceiver& r = rec.Receivers[i];
        if (const auto index = Number(f, 0)) {
            r.Index = *index;
            if (notes)
                rec.Notes[i] = notes(*index);
        }
        SetScaled(r.InputPower, f, 1, scales, "uporOpicalInputPower");
        SetInteger(r.AttenuationRange, f, 2);
        SetInteger(r.Attenuation, f, 3);
        SetCoded(r.State, f, 4,
                 [](int n) { return n == 1 ? QStringLiteral("关闭") : QStringLiteral("开启"); });
    }
    // For this family the supplies come in List2, not List3.
    rec.Powers = PowerRows(read.List2, scales);
}

void FillDorRecord(const TReportRead& read, const TReportScales& scales, const TNoteLookup& notes,
                   TRecDorPrint& rec)
{
    rec.ChassisTemp = read.Temperature;
    const int lines = int(read.List1.size());
    rec.Inputs.assign(lines, {});
    rec.Notes = QStringList(QList<QString>(lines));
    for (int i = 0; i < lines; ++i) {
        const QStringList f = Fields(read.List1[i], 4);
        TRecDorInput& in = rec.Inputs[i];
        if (const auto index = Number(f, 0)) {
            in.Index = *index;
            if (notes)
                rec.Notes[i] = notes(*index);
        }
        SetScaled(in.InputPower, f, 1, scales, "DorInputPower");
        // The wavelength is stored as text. A numeric field with no known divisor gives an empty
        // text, while a missing field leaves the text untouched.
        if (const auto n = Number(f, 2)) {
            const TReportValue nm = scales.Scale(*n, QStringLiteral("DorInputWavelengthControl"));
            in.Wavelength = nm ? FloatToText(*nm) : QString();
        }
        // Codes other than 1 and 2 give an empty text here, not a fallback text.
        SetCoded(in.PowerState, f, 3, [](int n) {
            return n == 1   ? QStringLiteral("光功率正常")
                   : n == 2 ? QStringLiteral("光功率异常")
                            : QString();
        });
    }
    rec.Outputs.assign(read.List2.size(), {});
    for (int i = 0; i < read.List2.size(); ++i) {
        // Output lines carry eight fields, with the port name last and taking any further commas.
        // The index comes from the first field rather than the line position.
        const QStringList f = Fields(read.List2[i], 8);
        TRecDorOutput& out = rec.Outputs[i];
        SetInteger(out.Index, f, 0);
        SetCoded(out.Switch, f, 1, [](int n) {
            return n == 1   ? QStringLiteral("开关关闭")
                   : n == 2 ? QStringLiteral("开关开启")
                            : QString();
        });
        SetCoded(out.OutputType, f, 2, [](int n) {
            return n == 1   ? QStringLiteral("恒定输出")
                   : n == 2 ? QStringLiteral("衰减输出")
                            : QString();
        });
        SetScaled(out.OutputLevel, f, 3, scales, "DorOutputLevel");
        SetScaled(out.ConfigLevel, f, 4, scales, "DorConfigurationOutputLevel");
        SetScaled(out.Attenuation, f, 5, scales, "DorOutputRFlevelatt");
        SetScaled(out.ConfigAttenuation, f, 6, scales, "DorConfigurationOutputRFlevelatt");
        out.PortName = Field(f, 7);
    }
    rec.Powers = PowerRows(read.List3, scales);
}

// The lists map one to one onto the record's tables: List1 holds lasers, List2 receivers, List3 RF
// ports, List4 supplies and List5 AB switches. RFActive and Scalars cover the rest.
void FillFnRecord(const TReportRead& read, const TReportScales& scales, TRecFnPrint& rec)
{
    rec.ReturnLasers.assign(read.List1.size(), {});
    for (int i = 0; i < read.List1.size(); ++i) {
        // The line carries eight columns; the channel is the sixth.
        const QStringList f = Fields(read.List1[i], 8);
        TRecFnReturnLaser& l = rec.ReturnLasers[i];
        SetInteger(l.Index, f, 0);
        SetScaled(l.BiasCurrent, f, 1, scales, "fnReturnLaserCurrent");
        l.LaserType = Field(f, 2);
        SetScaled(l.Wavelength, f, 3, scales, "FnReturnLaserWaveLength");
        SetScaled(l.OpticalPower, f, 4, scales, "fnReturnLaserOpticalPower");
        SetInteger(l.Channel, f, 5);
    }
    rec.OpticalReceivers.assign(read.List2.size(), {});
    for (int i = 0; i < read.List2.size(); ++i) {
        const QStringList f = Fields(read.List2[i], 4);
        TRecFnOpticalReceiver& r = rec.OpticalReceivers[i];
        SetInteger(r.Index, f, 0);
        SetScaled(r.Power, f, 1, scales, "FnOpticalReceiverPower");
        // Always assigned: code 1 gives the first text, and anything else, including a missing
        // field, gives the second.
        r.State = Code(f, 2) == 1 ? QStringLiteral("关闭") : QStringLiteral("开启");
        SetInteger(r.Channel, f, 3);
    }
    rec.RFPorts.assign(read.List3.size(), {});
    for (int i = 0; i < read.List3.size(); ++i) {
        const QStringList f = Fields(read.List3[i], 6);
        TRecFnRFPort& p = rec.RFPorts[i];
        SetInteger(p.Index, f, 0);
        const int control = Code(f, 1);
        // Codes 1 to 3 pick a control type. Any other value, including a missing field, falls to
        // the last text.
        p.ControlType = control == 1   ? QStringLiteral("自动电平控制")
                        : control == 2 ? QStringLiteral("自动斜率控制")
                        : control == 3 ? QStringLiteral("自动增益控制")
                                       : QStringLiteral("无固定控制");
        SetScaled(p.OutputLevel, f, 2, scales, "fnRFPortOutputRFLevel");
        SetInteger(p.Channel, f, 3);
        p.PortName = Field(f, 4);
        const int att = Code(f, 5);
        p.Attenuation = att == 1   ? QStringLiteral("无衰减")
                        : att == 2 ? QStringLiteral("低衰减")
                                   : QStringLiteral("高衰减");
    }
    // The lines are copied so that reshaping them leaves read intact.
    QStringList powers = read.List4;
    // With more than one line, and SameLastField true for them, the list first goes through
    // TransposeList with 2 before the four-field parse.
    if (powers.size() > 1 && SameLastField(powers))
        TransposeList(2, powers);
    rec.Powers.assign(powers.size(), {});
    for (int i = 0; i < powers.size(); ++i) {
        const QStringList f = Fields(powers[i], 4);
        TRecDCPower& p = rec.Powers[i];
        // Unlike the other families' supplies, the index comes from field 0, voltage and current
        // from fields 1 and 2 with the fn divisors, and the type from field 3.
        SetInteger(p.Index, f, 0);
        SetScaled(p.Voltage, f, 1, scales, "fnDCPowerVoltage");
        SetScaled(p.Current, f, 2, scales, "fnDCPowerCurrent");
        p.PowerType = Field(f, 3);
    }
    rec.ABSwitches.assign(read.List5.size(), {});
    for (int i = 0; i < read.List5.size(); ++i) {
        const QStringList f = Fields(read.List5[i], 3);
        TRecFnABSwitch& s = rec.ABSwitches[i];
        SetInteger(s.Index, f, 0);
        s.State = Code(f, 1) == 1 ? QStringLiteral("A通道") : QStringLiteral("B通道");
        const int control = Code(f, 2);
        s.Control = control == 1   ? QStringLiteral("强制A通道")
                    : control == 2 ? QStringLiteral("强制B通道")
                    : control == 3 ? QStringLiteral("A通道优先")
                                   : QStringLiteral("B通道优先");
    }
    rec.RFActives.assign(read.RFActive.size(), {});
    for (int i = 0; i < read.RFActive.size(); ++i) {
        const QStringList f = Fields(read.RFActive[i], 5);
        TRecFnRFActive& a = rec.RFActives[i];
        SetInteger(a.Index, f, 0);
        const int control = Code(f, 1);
        a.ControlType = control == 1   ? QStringLiteral("自动电平控制")
                        : control == 2 ? QStringLiteral("自动斜率控制")
                        : control == 3 ? QStringLiteral("自动增益控制")
                                       : QStringLiteral("无固定类型");
        SetScaled(a.OutputLevel, f, 2, scales, "fnRFActiveOutputLevel");
        SetScaled(a.Current, f, 3, scales, "fnRFActiveCurrent");
        SetScaled(a.ControlLevel, f, 4, scales, "fnRFActiveControlLevel");
    }
    // The scalars, one a line.
    const QStringList& s = read.Scalars;
    // Each scalar is wrapped as a one-field line so the usual readers apply. A missing scalar
    // becomes an empty field and reads as no value.
    auto line = [&s](int n) { return QStringList{n < s.size() ? s[n] : QString()}; };
    // The temperature is kept as trimmed text, and only when it parses as a number other than -1.
    if (Number(line(0), 0))
        rec.ChassisTemp = line(0)[0].trimmed();
    TRecFnDevice& d = rec.Device;
    // The size checks keep these texts empty when the scalar is absent. Without them, Code would
    // map the missing value to the last text.
    if (s.size() > 1)
        d.Amplifier =
            Code(line(1), 0) == 1 ? QStringLiteral("不包含放大器") : QStringLiteral("包含放大器");
    if (s.size() > 2) {
        const int att = Code(line(2), 0);
        d.TotalAttenuation = att == 1   ? QStringLiteral("无衰减")
                             : att == 2 ? QStringLiteral("低衰减")
                                        : QStringLiteral("高衰减");
    }
    // Scalars 3, 5, 6 and 7 need no size check, because a missing one reads as no value and leaves
    // the default.
    SetScaled(d.LineVoltage, line(3), 0, scales, "fnLinePowerVoltage1");
    if (s.size() > 4)
        d.PowerMode =
            Code(line(4), 0) == 1 ? QStringLiteral("负载分担") : QStringLiteral("备用切换");
    SetScaled(d.ReturnLevel, line(5), 0, scales, "commonProvisionedReturnPowerLevel");
    SetInteger(d.UpAttenuation, line(6), 0);
    SetInteger(d.DownAttenuation, line(7), 0);
}

namespace {

// The common steps: the device row, the divisors, the read.
template <class Rec, class Fill>
bool LoadRecord(int stationId, Rec& rec, int step, bool withModel, Fill fill)
{
    DataSet row;
    // On this path rec is untouched. The job's steps are cleared and JobResult is set false, so a
    // later check of JobResult sees a failed read.
    if (!ReadHeader(stationId, rec, row)) {
        // No device: nothing to read from (an empty host fails the read).
        ThreadInfo.ClearSteps();
        JobResult = false;
        return false;
    }
    // The divisors are read before the device, once per report.
    const TReportScales scales = ReadScales();
    TReportRead read;
    // A failed read keeps the header already in rec and skips the fill.
    if (!ReadDevice(step, row, withModel, read))
        return false;
    fill(read, scales);
    return true;
}

} // namespace

bool LoadOtdPrintRecord(int stationId, TRecOtdPrint& rec)
{
    // Passing true hands the device model to the job. Notes come from the Tosend column of the
    // ModuleInfo rows tagged with this table.
    return LoadRecord(stationId, rec, StepOtd, true,
                      [&](const TReportRead& r, const TReportScales& s) {
                          FillOtdRecord(r, s,
                                        NotesOf(stationId, QStringLiteral("Tosend"),
                                                QStringLiteral("otdOptDeviceTable")),
                                        rec);
                      });
}

bool LoadUporPrintRecord(int stationId, TRecUporPrint& rec)
{
    return LoadRecord(stationId, rec, StepUpor, true,
                      [&](const TReportRead& r, const TReportScales& s) {
                          // Notes come from the front column of ModuleInfo for the receiver table.
                          FillUporRecord(r, s,
                                         NotesOf(stationId, QStringLiteral("front"),
                                                 QStringLiteral("uporDeviceTable")),
                                         rec);
                      });
}

bool LoadDorPrintRecord(int stationId, TRecDorPrint& rec)
{
    // The model is not passed for this family.
    return LoadRecord(
        stationId, rec, StepDor, false, [&](const TReportRead& r, const TReportScales& s) {
            FillDorRecord(
                r, s, NotesOf(stationId, QStringLiteral("front"), QStringLiteral("opRxInputTable")),
                rec);
        });
}

bool LoadFnPrintRecord(int stationId, TRecFnPrint& rec)
{
    // The workstation record takes no note lookup.
    return LoadRecord(
        stationId, rec, StepFn, false,
        [&](const TReportRead& r, const TReportScales& s) { FillFnRecord(r, s, rec); });
}
