// The operator's station-wide switches of the main window and where they are
// kept: presence polling and its interval, spoken and SMS alarms, the marked
// interval and delay presets ([IniMain] of Message.ini). The window shows
// them; this class holds the rules, so tests drive it without a window.
#pragma once

#include <QString>

#include <array>
#include <functional>

// An entry of the interval or delay preset menu.
struct TPreset
{
    int Flag;         // what TrunFlag / NoteFlag store
    const char* Item; // menu item name
    const char* Caption;
    int Value; // milliseconds (interval) or seconds (delay)
};

// "轮巡间隔": flags 1 to 8 (0 marks none).
extern const std::array<TPreset, 8> TurnPresets;
// "短信延时": flags 0 to 8.
extern const std::array<TPreset, 9> DelayPresets;

constexpr int DefaultTurnTimeMs = 5000;

// The presence poller as the switches start, retime and stop it.
class IPresencePoller
{
public:
    virtual ~IPresencePoller() = default;
    virtual bool PollerRunning() const = 0;
    virtual void StartPoller(int intervalMs) = 0;
    virtual void SetPollerInterval(int intervalMs) = 0;
    virtual void StopPoller() = 0;
};

class TStationSwitches
{
public:
    // setDelay applies a delay in seconds (SetNoteDelay unless a test gives
    // another).
    explicit TStationSwitches(IPresencePoller& poller, std::function<void(int)> setDelay = {});

    // The show's reading: iniTurn, iniMessage, iniVoiceAlarm into the
    // globals, TrunTime into PollInterval. A stored interval of 0 or less
    // (only a hand edit makes one) reads as the default: the clock divides
    // by it and the pollers would not wait.
    void ReadAtShow();
    // SMSIdle on, the presets marked from TrunFlag and NoteFlag (and written
    // back), polling started when on. No delay thread is started here.
    void RestoreAtShow();

    // Presence polling on or off; an interval above 0 retimes or starts the
    // poller and is stored as TrunTime; 0 or less starts one (when none
    // runs) with the stored TrunTime.
    void SetTurn(bool on, int intervalMs);
    // The polling switch: flips TurnEnabled, stores iniTurn.
    void TogglePolling();
    // An interval preset: PollInterval, the mark, polling on at that
    // interval (iniTurn is left as it is).
    void ChooseTurnPreset(int flag);
    // A delay preset: the mark, then the delay (0 stops the delay thread).
    void ChooseDelayPreset(int flag);

    void SetVoiceAlarm(bool on);
    void SetSMSAlarm(bool on);

    // Marks a preset (flag out of range: none) and stores its flag.
    void MarkTurnPreset(int flag);
    void MarkDelayPreset(int flag);
    int TurnMark() const { return TurnFlag; }
    int DelayMark() const { return NoteFlag; }

    // The stored TrunTime (default, and for 0 or less, 5000).
    static int StoredTurnTime();

private:
    IPresencePoller& Poller;
    std::function<void(int)> SetDelay;
    int TurnFlag = 0;
    int NoteFlag = 0;
};
