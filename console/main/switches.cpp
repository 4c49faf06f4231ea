/*
 * Keeps the station switches in [IniMain] of MessageIniFile and drives the presence poller through
 * IPresencePoller. ReadAtShow loads the stored flags and interval, and RestoreAtShow then re-marks
 * the presets and restarts polling. Each menu handler stores its value as it changes it. The
 * preset tables map a menu flag to an interval in milliseconds or a delay in seconds.
 */
#include "console/main/switches.h"

#include "core/alarm/notedelay.h"
#include "core/base/globals.h"
#include "core/base/inifile.h"

namespace {
const QString Main = QStringLiteral("IniMain");

void Store(const QString& key, const QString& value)
{
    // A failed write is logged by the INI layer; the switch still applies.
    UpdateIniFileItem(MessageIniFile, Main, key, value);
}

QString Bit(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}
} // namespace

// Looked up by Flag, not by index: flag 5 gives 60000 ms. Flag 0 has no entry here, so choosing it
// changes nothing.
const std::array<TPreset, 8> TurnPresets{{
    {1, "N51", "5秒", 5000},
    {2, "N101", "10秒", 10000},
    {3, "N201", "20秒", 20000},
    {4, "N301", "30秒", 30000},
    {5, "N18", "1分钟", 60000},
    {6, "N21", "2分钟", 120000},
    {7, "N52", "5分钟", 300000},
    {8, "N102", "10分钟", 600000},
}};

// Values are seconds; flag 0 passes 0 to SetDelay.
const std::array<TPreset, 9> DelayPresets{{
    {0, "N01", "不延时", 0},
    {1, "N110", "30秒", 30},
    {2, "N28", "60秒", 60},
    {3, "N31", "90秒", 90},
    {4, "N53", "2分钟", 120},
    {5, "N103", "3分钟", 180},
    {6, "N202", "5分钟", 300},
    {7, "N302", "8分钟", 480},
    {8, "N601", "10分钟", 600},
}};

TStationSwitches::TStationSwitches(IPresencePoller& poller, std::function<void(int)> setDelay)
    : Poller(poller),
      SetDelay(setDelay ? std::move(setDelay) : std::function<void(int)>(SetNoteDelay))
{
}

int TStationSwitches::StoredTurnTime()
{
    const int ms =
        IniReadInteger(MessageIniFile, Main, QStringLiteral("TrunTime"), DefaultTurnTimeMs);
    // A stored 0 or negative value reads as the default: -3 gives 5000.
    return ms > 0 ? ms : DefaultTurnTimeMs;
}

void TStationSwitches::ReadAtShow()
{
    TurnEnabled = IniReadBool(MessageIniFile, Main, QStringLiteral("iniTurn"), false);
    SMSEnabled = IniReadBool(MessageIniFile, Main, QStringLiteral("iniMessage"), false);
    VoiceAlarmEnabled = IniReadBool(MessageIniFile, Main, QStringLiteral("iniVoiceAlarm"), false);
    PollInterval = StoredTurnTime();
}

void TStationSwitches::RestoreAtShow()
{
    SMSIdle = true;
    // Marking writes the flags straight back, so a stored flag out of range, such as 12, is
    // replaced by 0 in the file.
    MarkTurnPreset(IniReadInteger(MessageIniFile, Main, QStringLiteral("TrunFlag"), 0));
    MarkDelayPreset(IniReadInteger(MessageIniFile, Main, QStringLiteral("NoteFlag"), 0));
    // Passing the stored interval makes SetTurn start or retime the poller and write TrunTime back
    // unchanged.
    if (TurnEnabled)
        SetTurn(true, StoredTurnTime());
}

void TStationSwitches::SetTurn(bool on, int intervalMs)
{
    TurnEnabled = on;
    if (!on) {
        if (Poller.PollerRunning())
            Poller.StopPoller();
        return;
    }
    // Only a positive interval is stored. TogglePolling passes -1, so turning on resumes at the
    // stored TrunTime without writing it, and a poller already running keeps its interval.
    if (intervalMs > 0) {
        if (Poller.PollerRunning())
            Poller.SetPollerInterval(intervalMs);
        else
            Poller.StartPoller(intervalMs);
        Store(QStringLiteral("TrunTime"), QString::number(intervalMs));
    } else if (!Poller.PollerRunning()) {
        Poller.StartPoller(StoredTurnTime());
    }
}

void TStationSwitches::TogglePolling()
{
    const bool on = !TurnEnabled;
    // SetTurn never writes iniTurn; only this switch does, which leaves iniTurn untouched when a
    // preset is chosen.
    Store(QStringLiteral("iniTurn"), Bit(on));
    SetTurn(on, -1);
}

void TStationSwitches::ChooseTurnPreset(int flag)
{
    // The flags in each table are distinct, so at most one entry matches; an unknown flag leaves
    // everything as it was.
    for (const TPreset& p : TurnPresets)
        if (p.Flag == flag) {
            PollInterval = p.Value;
            MarkTurnPreset(flag);
            SetTurn(true, p.Value);
        }
}

void TStationSwitches::ChooseDelayPreset(int flag)
{
    for (const TPreset& p : DelayPresets)
        if (p.Flag == flag) {
            MarkDelayPreset(flag);
            SetDelay(p.Value);
        }
}

void TStationSwitches::SetVoiceAlarm(bool on)
{
    VoiceAlarmEnabled = on;
    Store(QStringLiteral("iniVoiceAlarm"), Bit(on));
}

void TStationSwitches::SetSMSAlarm(bool on)
{
    SMSEnabled = on;
    Store(QStringLiteral("iniMessage"), Bit(on));
}

void TStationSwitches::MarkTurnPreset(int flag)
{
    // The range 0 to 8 covers both tables; anything else marks none (0). For the delay, 0 is also
    // the no-delay preset.
    TurnFlag = flag >= 0 && flag <= 8 ? flag : 0;
    Store(QStringLiteral("TrunFlag"), QString::number(TurnFlag));
}

void TStationSwitches::MarkDelayPreset(int flag)
{
    NoteFlag = flag >= 0 && flag <= 8 ? flag : 0;
    Store(QStringLiteral("NoteFlag"), QString::number(NoteFlag));
}
