// The operator's switches and presets, and what Message.ini keeps of them.
#include "tests/console/station_fixture.h"

#include "console/main/languages.h"
#include "console/main/mainclock.h"
#include "console/main/switches.h"
#include "core/base/inifile.h"
#include "platform/filedialog/filedialog.h"
#include "tests/support/specialnodes.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Records what the switches ask of the presence poller: whether it runs, the last interval in ms,
// and how many times it was started. This lets a test tell a restart from a retiming.
class FakePoller : public IPresencePoller
{
public:
    bool PollerRunning() const override { return Running; }
    void StartPoller(int ms) override
    {
        Running = true;
        Interval = ms;
        ++Starts;
    }
    // Changes the interval only, so Starts counts real starts and not retimings.
    void SetPollerInterval(int ms) override { Interval = ms; }
    void StopPoller() override { Running = false; }
    bool Running = false;
    int Interval = 0;
    int Starts = 0;
};

class Switches : public StationTest
{
protected:
    // "-" is the default, so an absent key reads as "-" and cannot be mistaken for a stored "0".
    QString Ini(const QString& key) { return IniReadString(MessageIniFile, "IniMain", key, "-"); }
    void SetIni(const QString& key, const QString& value)
    {
        UpdateIniFileItem(MessageIniFile, "IniMain", key, value);
    }
    FakePoller Poller;
    QList<int> Delays;
    // Poller and Delays are declared before Sw, so both exist when Sw's initializer takes them.
    // Each delay the switches apply is logged in seconds.
    TStationSwitches Sw{Poller, [this](int s) { Delays.append(s); }};
};

TEST_F(Switches, ShowRestoresMarksAndPollingWithoutStartingTheDelay)
{
    SetIni("TrunFlag", "5");
    SetIni("NoteFlag", "3");
    SetIni("iniTurn", "1");
    SetIni("TrunTime", "20000");
    SetIni("iniVoiceAlarm", "1");
    // ReadAtShow loads the ini values and RestoreAtShow applies them. Both are called because the
    // test checks state set by each.
    Sw.ReadAtShow();
    Sw.RestoreAtShow();
    EXPECT_EQ(Sw.TurnMark(), 5);
    EXPECT_EQ(Ini("TrunFlag"), "5");
    EXPECT_EQ(Sw.DelayMark(), 3);
    // NoteFlag 3 restores the delay mark but does not apply that preset's seconds.
    EXPECT_TRUE(Delays.isEmpty());
    EXPECT_TRUE(TurnEnabled);
    EXPECT_TRUE(VoiceAlarmEnabled);
    EXPECT_FALSE(SMSEnabled);
    EXPECT_EQ(PollInterval, 20000);
    EXPECT_TRUE(Poller.Running);
    EXPECT_EQ(Poller.Interval, 20000);
    // iniMessage is unset, so SMS stays off and idle.
    EXPECT_TRUE(SMSIdle);

    // A second showing (back from the tray) retimes the same poller.
    Sw.RestoreAtShow();
    // The second call retimes the poller without starting it again, so Starts stays at 1.
    EXPECT_EQ(Poller.Starts, 1);
}

TEST_F(Switches, DefaultsAndHandEditedIntervals)
{
    Sw.ReadAtShow();
    Sw.RestoreAtShow();
    EXPECT_FALSE(TurnEnabled);
    EXPECT_FALSE(Poller.Running);
    EXPECT_EQ(PollInterval, 5000);
    // With an empty Message.ini the marks are written back as "0", which Ini reads instead of "-".
    EXPECT_EQ(Ini("TrunFlag"), "0");
    EXPECT_EQ(Ini("NoteFlag"), "0");

    // 0 or less would stop the clock's division and the pollers' waits.
    for (const char* stored : {"0", "-300", "soon"}) {
        // Zero, a negative number and a non-number each fall back to 5000 ms.
        SetIni("TrunTime", stored);
        Sw.ReadAtShow();
        EXPECT_EQ(PollInterval, 5000) << stored;
    }
}

TEST_F(Switches, PresetStartsPollingButLeavesTheSwitchStored)
{
    Sw.ReadAtShow();
    SetIni("iniTurn", "0");
    // Preset 6 is two minutes, 120000 ms. It is written to TrunTime and TrunFlag and starts the
    // poller, but the iniTurn set to "0" above stays as it was.
    Sw.ChooseTurnPreset(6); // "2分钟"
    EXPECT_TRUE(Poller.Running);
    EXPECT_EQ(Poller.Interval, 120000);
    EXPECT_EQ(PollInterval, 120000);
    EXPECT_EQ(Ini("TrunTime"), "120000");
    EXPECT_EQ(Ini("TrunFlag"), "6");
    EXPECT_EQ(Ini("iniTurn"), "0");
}

TEST_F(Switches, OffAndOnAgainRestartsWithTheStoredInterval)
{
    Sw.ReadAtShow();
    // Preset 3 stores 20000 ms, which is the interval the restart below uses.
    Sw.ChooseTurnPreset(3);
    Sw.TogglePolling(); // off
    EXPECT_FALSE(Poller.Running);
    EXPECT_EQ(Ini("iniTurn"), "0");
    Sw.TogglePolling(); // on
    EXPECT_TRUE(Poller.Running);
    EXPECT_EQ(Poller.Interval, 20000);
    // Turning polling back on is a second real start, not a retiming.
    EXPECT_EQ(Poller.Starts, 2);
    EXPECT_EQ(Ini("iniTurn"), "1");
}

TEST_F(Switches, DelayPresetsApplyTheirSeconds)
{
    // Preset 8 applies 600 seconds and preset 0 applies 0. NoteFlag keeps the last preset chosen.
    Sw.ChooseDelayPreset(8);
    Sw.ChooseDelayPreset(0);
    EXPECT_EQ(Delays, (QList<int>{600, 0}));
    EXPECT_EQ(Ini("NoteFlag"), "0");
    // An index with no preset is ignored, and the callback is not called.
    Sw.ChooseDelayPreset(9); // no such preset
    EXPECT_EQ(Delays.size(), 2);
}

TEST_F(Switches, VoiceAndSmsAreStored)
{
    Sw.SetVoiceAlarm(true);
    Sw.SetSMSAlarm(true);
    Sw.SetSMSAlarm(false);
    EXPECT_EQ(Ini("iniVoiceAlarm"), "1");
    EXPECT_EQ(Ini("iniMessage"), "0");
    // Clearing the flag in memory shows that ReadAtShow reloads it from the file.
    VoiceAlarmEnabled = false;
    Sw.ReadAtShow();
    EXPECT_TRUE(VoiceAlarmEnabled);
    EXPECT_FALSE(SMSEnabled);
}

TEST(MainClock, PollProgressAndBroadcast)
{
    struct Case
    {
        int Interval, Countdown;
        const char* Text;
        int Percent;
    };
    // The text is elapsed/total seconds, with elapsed = (Interval − Countdown) / 1000. For
    // example, 10000 and 3000 give 7/10 and 70%. A zero interval gives 0/0 and 100%, and a
    // countdown longer than the interval clamps to 0/10 and 0%.
    for (const Case& c :
         {Case{10000, 3000, "7/10", 70}, Case{5000, 5000, "0/5", 0}, Case{5000, 0, "5/5", 100},
          Case{0, 0, "0/0", 100}, Case{10000, 12000, "0/10", 0}}) {
        EXPECT_EQ(PollCountText(c.Interval, c.Countdown), c.Text);
        EXPECT_EQ(PollPercent(c.Interval, c.Countdown), c.Percent);
    }
    // The last octet becomes 255. An empty address gives the same result as 0.0.0.0.
    EXPECT_EQ(BroadcastOf("0.0.0.0"), "0.0.0.255");
    EXPECT_EQ(BroadcastOf("192.168.7.31"), "192.168.7.255");
    EXPECT_EQ(BroadcastOf(""), "0.0.0.255");
}

TEST(LanguageFiles, ListedByCaptionOrFileNameAndCopiedOnlyWhenAllowed)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath("language");
    QDir().mkpath(folder);
    IniFile en;
    en.WriteString("Glob", "caption", "English");
    ASSERT_TRUE(en.Save(folder + "/english.lng"));
    QFile bare(folder + "/thai.lng");
    ASSERT_TRUE(bare.open(QIODevice::WriteOnly));
    bare.write("[UserMessage]\n");
    bare.close();
    QFile reference(folder + "/standard.ini"); // the editor's reference, no language
    ASSERT_TRUE(reference.open(QIODevice::WriteOnly));
    reference.close();

    // Only the two .lng files are listed, and standard.ini is skipped. The caption comes from
    // Glob/caption, or is the file name when there is none. The hint is the base name.
    const auto items = ListLanguageFiles(folder);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].Caption, "English");
    EXPECT_EQ(items[0].Hint, "english");
    EXPECT_EQ(items[1].Caption, "thai.lng");
    EXPECT_EQ(items[1].Hint, "thai");
    EXPECT_TRUE(ListLanguageFiles(dir.filePath("none")).empty());

    // A new file is copied without a question; an existing one only on Yes.
    IniFile fr;
    fr.WriteString("Glob", "caption", "Français");
    ASSERT_TRUE(fr.Save(dir.filePath("french.lng")));
    // asked counts how often the overwrite question is put, and the callback's value is its
    // answer. A new file is copied without asking, a No leaves the old file, and a Yes replaces
    // it.
    int asked = 0;
    EXPECT_EQ(CopyLanguageFile(dir.filePath("french.lng"), folder, [&] { return ++asked, false; }),
              TLanguageCopy::Copied);
    EXPECT_EQ(asked, 0);
    fr.WriteString("Glob", "caption", "Francais 2");
    ASSERT_TRUE(fr.Save(dir.filePath("french.lng")));
    EXPECT_EQ(CopyLanguageFile(dir.filePath("french.lng"), folder, [&] { return ++asked, false; }),
              TLanguageCopy::Declined);
    EXPECT_EQ(IniFile(folder + "/french.lng").ReadString("Glob", "caption"), "Français");
    EXPECT_EQ(CopyLanguageFile(dir.filePath("french.lng"), folder, [&] { return ++asked, true; }),
              TLanguageCopy::Copied);
    EXPECT_EQ(IniFile(folder + "/french.lng").ReadString("Glob", "caption"), "Francais 2");
    EXPECT_EQ(asked, 2);
    // A missing source file reports Failed.
    EXPECT_EQ(CopyLanguageFile(dir.filePath("missing.lng"), folder, [] { return true; }),
              TLanguageCopy::Failed);

    // A file the program holds is neither read (closing it would drop its
    // locks) nor written, whichever name or link reaches it.
    const QString held = dir.filePath("dat.mdb");
    ASSERT_TRUE(QFile::copy(dir.filePath("french.lng"), held));
    // The raw descriptor holds dat.mdb open the way the program's own files are held.
    const int fd = ::open(QFile::encodeName(held).constData(), O_RDWR);
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(QFile::link(held, dir.filePath("held.lng")));
    ASSERT_TRUE(QFile::link(held, folder + "/french2.lng"));
    // The french2.lng in the temporary folder is a regular copy, but its name in the language
    // folder is a link to the held file. The copy is refused there too.
    ASSERT_TRUE(QFile::copy(dir.filePath("french.lng"), dir.filePath("french2.lng")));
    const QString refusal = filedialog::RefusalFor(held);
    for (const QString& file : {held, dir.filePath("held.lng"), dir.filePath("french2.lng")}) {
        SCOPED_TRACE(file.toStdString());
        QString said;
        EXPECT_EQ(CopyLanguageFile(
                      file, folder, [] { return true; }, &said),
                  TLanguageCopy::Refused);
        // Each refusal gives the same text RefusalFor produces for the held file, whichever path
        // reached it.
        EXPECT_EQ(said, refusal);
    }
    ::close(fd);
    // After the descriptor is closed, the held file still has the content copied into it earlier,
    // so none of the refused copies wrote to it.
    EXPECT_EQ(IniFile(held).ReadString("Glob", "caption"), "Francais 2");
}

// A language file to load that is no regular file is refused at once with a
// box that names it, and nothing is copied: a FIFO nobody writes to would
// otherwise hold the window in its open until someone did.
TEST(LanguageFiles, AChosenFileThatIsNoRegularFileIsRefusedAtOnce)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath("language");
    ASSERT_TRUE(QDir().mkpath(folder));
    // Creates one special node of each kind with a .lng suffix. Each copy attempt goes through
    // WithinLimit, which is given the FIFO.
    const TSpecialNodes nodes(dir.path(), QStringLiteral(".lng"));
    for (const TSpecialNode& node : nodes.All()) {
        SCOPED_TRACE(node.Kind);
        QString said;
        const TLanguageCopy result = WithinLimit(nodes.Fifo, [&] {
            return CopyLanguageFile(
                node.Path, folder, [] { return true; }, &said);
        });
        EXPECT_EQ(result, TLanguageCopy::Refused);
        // The refusal text must name the node's path.
        EXPECT_TRUE(said.contains(node.Path)) << said.toStdString();
    }
    // Nothing was copied into the language folder for any of the nodes.
    EXPECT_TRUE(QDir(folder).isEmpty());
}

} // namespace
