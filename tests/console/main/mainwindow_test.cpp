// The main window's life cycle, shell and switches, driven without a desktop.
#include "tests/console/main/mainfixture.h"

#include "console/loginfrm.h"
#include "console/main/formopeners.h"
#include "console/main/ipbindfrm.h"
#include "console/main/mainfrm.h"
#include "console/main/runmain.h"
#include "console/plant/wizardfrm.h"
#include "console/programblock.h"
#include "console/rights.h"
#include "console/startup.h"
#include "core/alarm/notedelay.h"
#include "core/alarm/trapthread.h"
#include "core/base/inifile.h"
#include "core/db/queries.h"
#include "core/jobs/getthread.h"
#include "core/ui/hintfrm.h"
#include "core/ui/ucontrols.h"
#include "core/ui/uedit.h"
#include "platform/speechfake.h"

#include <QAction>
#include <QDir>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QThread>

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace {

// Counts the entries under /proc/self/task, where Linux keeps one directory per thread of the
// process. Tests take it before and after a window's life to show that every thread the window
// started has been joined.
int ThreadCount()
{
    return int(QDir("/proc/self/task").entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

// The shared main-window fixture, with the start-up wizard counted instead
// of opened.
class MainWindow : public MainPlantTest
{
protected:
    // Starts from the shared fixture's options and replaces the wizard opener with a counter.
    // Tests can then tell how often the window would have opened the wizard, without any form
    // appearing.
    TMainWindowOptions Options()
    {
        TMainWindowOptions o = MainPlantTest::Options();
        o.OpenWizard = [this](TFrmMain&) { ++Wizards; };
        return o;
    }
    // Reads from the IniMain section of the message ini file. A missing key gives "-", so an
    // absent key can be told apart from an empty stored value, as the language test needs.
    QString Ini(const QString& key) { return IniReadString(MessageIniFile, "IniMain", key, "-"); }
    void SetIni(const QString& key, const QString& value)
    {
        UpdateIniFileItem(MessageIniFile, "IniMain", key, value);
    }
    // The menu item or tool button, or a failure naming it.
    static QAction& ItemOf(TFrmMain& w, const char* name)
    {
        // When the window has no item of this name, the expectation fails and names it. A single
        // static empty action is then returned so the test can go on without dereferencing null;
        // triggering or reading it touches nothing in the window.
        QAction* a = w.Item(name);
        EXPECT_NE(a, nullptr) << name;
        static QAction none;
        return a ? *a : none;
    }
    int Wizards = 0;
};

TEST_F(MainWindow, CreationStartsItsWorkAndWelcomesTheOperator)
{
    // Besides the items checked here, creating the window sets the globals GetThread and
    // SpeechVoice, and closing it sets both back to null.
    auto w = Open();
    EXPECT_EQ(w->windowTitle(), "Sorbalin");
    EXPECT_EQ(GetThread, w->Threads().PanelPoller());
    ASSERT_NE(w->Threads().TrapReceiver(), nullptr);
    EXPECT_TRUE(w->Threads().TrapReceiver()->Running());
    EXPECT_TRUE(w->Threads().InputLevelWatchRunning());
    EXPECT_EQ(SpeechVoice, Speech);
    // The welcome line is written twice: as the first row of the run log list and as a row of
    // SystemLogInfo.
    ASSERT_GE(w->RunLogList()->topLevelItemCount(), 1);
    EXPECT_EQ(w->RunLogList()->topLevelItem(0)->text(1), "欢迎admin登陆Sorbalin");
    EXPECT_EQ(Scalar("select LogInfo from SystemLogInfo"), "欢迎admin登陆Sorbalin");
    EXPECT_TRUE(w->StatusText(1).contains("管理员:admin"));
    EXPECT_TRUE(w->StatusText(3).contains("绑定IP：0.0.0.0"));
    EXPECT_TRUE(w->StatusText(2).startsWith("当前时间"));
    // The places the next screens fill.
    EXPECT_NE(w->PlantTree(), nullptr);
    EXPECT_NE(w->GroupTree(), nullptr);
    EXPECT_NE(w->DevicePanelArea()->layout(), nullptr);
    EXPECT_EQ(w->AlarmList()->headerItem()->text(0), "内容");
    w->close();
    EXPECT_EQ(GetThread, nullptr);
    EXPECT_EQ(SpeechVoice, nullptr);
}

TEST_F(MainWindow, WithoutSpeechTheStartGoesOnAndIsLogged)
{
    TMainWindowOptions o = Options();
    o.MakeSpeech = [] { return std::shared_ptr<ISpeech>(); };
    TFrmMain w(o);
    w.show();
    EXPECT_TRUE(LogText().contains("NO TTS"));
    EXPECT_TRUE(w.isVisible());
}

TEST_F(MainWindow, ClosingJoinsEveryThreadItStartedWithoutWaitingForSilentDevices)
{
    // A live transmitter that never answers: the presence poller and the
    // input-level watch are both inside a read of it when the window closes.
    TQuery q;
    // This row is the device that both the presence poller and the input-level watch read once the
    // window starts.
    ASSERT_TRUE(ExcuteQuery(q,
                            SqlStatement("insert into Devicestation (parentid, SORT_INDEX, "
                                         "Devtype, ip, mac, name, del, mode) values "
                                         "(1, 7, 8, '10.9.9.9', 'public', 'silent', 0, 2)"),
                            false));
    // One counter is shared by the level getter and the silent link's Send. The wait below expects
    // exactly two increments in all before the window is closed.
    std::atomic<int> reads{0};
    // Sleeps in 10 ms steps for up to 3000 steps, about 30 s, and returns early only when a stop
    // is requested. The read therefore ends within the 3 s close limit only if closing requests a
    // stop through the token. It returns false, as for a failed read.
    auto silent = [&reads](std::stop_token stop) {
        ++reads;
        for (int i = 0; i < 3000 && !stop.stop_requested(); ++i)
            QThread::msleep(10);
        return false;
    };
    // The presence poller's requests go nowhere and are never answered.
    class TSilentLink : public IDatagramLink
    {
    public:
        explicit TSilentLink(std::atomic<int>& sent) : Sent(sent) {}
        // Every request counts as sent and successful, but Receive never yields a datagram, so the
        // poller keeps waiting for answers.
        bool Send(const TDatagramPeer&, const QByteArray&) override
        {
            ++Sent;
            return true;
        }
        bool Receive(TDatagramPeer&, QByteArray&) override { return false; }
        void Wait(Monotonic deadline) override
        {
            // Blocks until the deadline or until Wake is called. The predicate guards against
            // spurious wake-ups. Awake is cleared after any return, so a later Wait blocks again
            // instead of returning at once.
            std::unique_lock lock(Mutex);
            Woken.wait_until(lock, deadline, [this] { return Awake; });
            Awake = false;
        }
        void Wake() override
        {
            // Setting Awake under the mutex before notifying means a Wake that comes before Wait
            // starts is not lost. This is how closing can cut a wait short before its deadline.
            std::lock_guard lock(Mutex);
            Awake = true;
            Woken.notify_all();
        }

    private:
        std::atomic<int>& Sent;
        std::mutex Mutex;
        std::condition_variable Woken;
        bool Awake = false;
    };
    TMainWindowOptions o = Options();
    // Each link the threads ask for is a new silent link that counts into the same reads counter.
    o.Threads.PresenceLink = [&reads] {
        return std::unique_ptr<IDatagramLink>(std::make_unique<TSilentLink>(reads));
    };
    o.Threads.LevelGet = [silent](const QString&, const QString&, const QString&, QString&,
                                  std::stop_token stop) { return silent(stop); };
    SpecialDeviceReload = true;
    // The baseline is taken before the window exists, so every thread the window starts counts as
    // extra.
    const int before = ThreadCount();
    {
        TFrmMain w(o);
        w.show();
        w.Threads().StartPoller(60000);
        SetNoteDelay(30);
        // The poller, the level watch, the trap receiver and the note delay must all be running,
        // so more than four extra threads are expected.
        EXPECT_GT(ThreadCount(), before + 4);
        QElapsedTimer wait;
        wait.start();
        // Polls for up to 5 s until both silent reads are under way, so the close below happens
        // while they are blocked.
        while (reads < 2 && wait.elapsed() < 5000)
            QThread::msleep(10);
        EXPECT_EQ(reads, 2);
        QElapsedTimer t;
        t.start();
        w.close();
        // The silent read would last about 30 s, so closing in under 3 s shows that the close
        // stopped the blocked threads instead of waiting for them to finish.
        EXPECT_LT(t.elapsed(), 3000);
        EXPECT_FALSE(NoteDelayRunning());
        EXPECT_EQ(GetThread, nullptr);
    }
    // Pending events are handled first, so anything the close posted has run before the thread
    // count is compared with the baseline.
    ProcessEvents();
    EXPECT_EQ(ThreadCount(), before);
}

TEST_F(MainWindow, ClosingShowsTheNoticeForItsSeconds)
{
    TMainWindowOptions o = Options();
    o.ClosingNoticeSeconds = 1;
    TFrmMain w(o);
    w.show();
    QString notice;
    // The hint form is modal, so its text is captured when it opens. The handler leaves it to
    // close by itself when its second has passed.
    OnModal<TFrmHint>([&](TFrmHint& hint) { notice = hint.Message(); });
    QElapsedTimer t;
    t.start();
    w.close();
    // 900 ms rather than a full 1000 leaves room for timer slack while still proving that the
    // close waited for the notice.
    EXPECT_GE(t.elapsed(), 900);
    EXPECT_EQ(notice, "程序正在结束，请稍后......");
}

TEST_F(MainWindow, WizardFollowsInisyxd)
{
    struct Case
    {
        const char* Stored; // nullptr: key absent
        int Shown;
    };
    // Only an explicit "0" suppresses the wizard; a missing key behaves like "1".
    for (const Case& c : {Case{nullptr, 1}, Case{"0", 0}, Case{"1", 1}}) {
        if (c.Stored) {
            SetIni("inisyxd", c.Stored);
        } else {
            // A key cannot be removed through SetIni, so the file is edited and saved directly.
            IniFile ini(MessageIniFile);
            ini.DeleteKey("IniMain", "inisyxd");
            ASSERT_TRUE(ini.Save(MessageIniFile));
        }
        // Only constructing the window is enough: the count is read without show() being called.
        Wizards = 0;
        TFrmMain w(Options());
        EXPECT_EQ(Wizards, c.Shown) << (c.Stored ? c.Stored : "absent");
    }
}

TEST_F(MainWindow, RightsDisableItemsForAnOperatorAndNoneForAManager)
{
    {
        auto w = Open(); // admin, a manager
        for (const char* name : {"miConfig_Check", "miConfig_Sound", "miUser_Operator"})
            EXPECT_TRUE(ItemOf(*w, name).isEnabled()) << name;
    }
    struct Case
    {
        const char* Name;
        const char* Rights;
        bool Check, Sound, Reports; // rights 3, 4 and 9
    };
    // Taking "1110111110" by index from zero, place 3 is '0', place 4 is '1' and place 9 is '0'.
    // That gives Check off, Sound on and Reports off. The second string turns each of those three
    // the other way.
    for (const Case& c : {Case{"op3", "1110111110", false, true, false},
                          Case{"op4", "1111011111", true, false, true}}) {
        AddOperatorRow(c.Name, "x", 0, QString(c.Rights), 0);
        LogInAs(c.Name);
        // The rights are parsed from the logged-in operator's row before the window opens, because
        // the window applies the parsed rights, not the stored string.
        ParseRightsString(CurrentOperator.IsManager, CurrentOperator.PowString);
        auto w = Open();
        EXPECT_EQ(ItemOf(*w, "miConfig_Check").isEnabled(), c.Check) << c.Name;
        EXPECT_EQ(ItemOf(*w, "miConfig_Sound").isEnabled(), c.Sound) << c.Name;
        EXPECT_EQ(ItemOf(*w, "miReport_HistoryAlarm").isEnabled(), c.Reports) << c.Name;
        EXPECT_TRUE(w->StatusText(1).contains(QString("操作员:") + c.Name));
        // Rights are applied again at every showing.
        w->hide();
        w->show();
        EXPECT_EQ(ItemOf(*w, "miConfig_Sound").isEnabled(), c.Sound) << c.Name;
    }
}

TEST_F(MainWindow, ItemsWithoutTheirFormAreDisabledNotInert)
{
    auto w = Open();
    for (const char* name :
         {"miUser_Operator", "miHelp_About", "miConfig_ipbind", "N15", "miManage_City",
          "miManage_Viliage", "misyxd", "miSearch_RunLog", "miReport_CurrentAlarm",
          "miManage_Machine", "N7", "N8", "N9", "miConfig_Message"})
        EXPECT_TRUE(ItemOf(*w, name).isEnabled()) << name;
    // The about box opens from its item.
    QString version;
    // Any dialog opened by the item is handled here. Its version label is read when present, and
    // the dialog is rejected so the trigger returns.
    OnModal<QDialog>([&](QDialog& d) {
        if (auto* v = d.findChild<QLabel*>("lblVersion1"))
            version = v->text();
        d.reject();
    });
    ItemOf(*w, "miHelp_About").trigger();
    EXPECT_EQ(version, "3.5.9.19");
}

TEST_F(MainWindow, PlantItemsAndTheWizardOpenTheAdministrationForms)
{
    auto w = Open();
    QStringList opened;
    // Records each form's object name and rejects it. The handler is set again before every
    // trigger below, one for each form that is expected to open.
    auto note = [&opened](QDialog& d) {
        opened << d.objectName();
        d.reject();
    };
    OnModal<QDialog>(note);
    ItemOf(*w, "miManage_City").trigger();
    OnModal<QDialog>(note);
    ItemOf(*w, "miManage_Viliage").trigger();

    // The real wizard: its first step clicks "城市管理", its third opens a
    // device window.
    OpenStartupWizard(*w);
    ASSERT_TRUE(Fsyxd);
    EXPECT_TRUE(Fsyxd->isVisible());
    EXPECT_EQ(Fsyxd->MarkedStep(), 1);
    OnModal<QDialog>(note);
    Fsyxd->lb_step1Click();
    OnModal<QDialog>(note);
    Fsyxd->lb_step3Click();
    // Two forms come from the menu items and two from the wizard steps. Step 3's form is only
    // required to carry the Frm prefix, not a fixed name.
    ASSERT_EQ(opened.size(), 4);
    EXPECT_EQ(opened.mid(0, 3), QStringList({"FrmAreaMan", "FrmTownMan", "FrmAreaMan"}));
    EXPECT_TRUE(opened[3].startsWith("Frm")) << opened[3].toStdString();
    // The QPointer becomes null when the wizard is deleted. Delivering the posted deferred deletes
    // makes a deleteLater from closing take effect now, so the final check shows that closing
    // frees it.
    QPointer<TFsyxd> wizard = Fsyxd;
    wizard->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(wizard); // closing frees it
}

TEST_F(MainWindow, SwitchesSurviveARestart)
{
    SetIni("TrunFlag", "5");
    {
        auto w = Open();
        EXPECT_TRUE(ItemOf(*w, "N18").isChecked()); // "1分钟"
        EXPECT_EQ(Ini("TrunFlag"), "5");
        EXPECT_FALSE(w->Threads().PollerRunning());

        // The interval item also turns polling on when it was off. It sets a 120000 ms presence
        // interval and moves the check mark from N18 to N21.
        ItemOf(*w, "N21").trigger(); // "2分钟" while polling is off
        EXPECT_TRUE(w->Threads().PollerRunning());
        EXPECT_EQ(w->Threads().PresenceInterval(), 120000);
        EXPECT_FALSE(ItemOf(*w, "tbtnTurnAsk").isChecked());
        EXPECT_TRUE(ItemOf(*w, "N21").isChecked());
        EXPECT_FALSE(ItemOf(*w, "N18").isChecked());

        // The preset turned polling on without storing it: the switch turns
        // it off, then on again, stored.
        EXPECT_TRUE(TurnEnabled);
        ItemOf(*w, "miConfig_Check").trigger();
        EXPECT_FALSE(w->Threads().PollerRunning());
        ItemOf(*w, "miConfig_Check").trigger();
        EXPECT_EQ(Ini("iniTurn"), "1");
        ItemOf(*w, "tbtnVoiceAlarm").trigger(); // voice on
        ItemOf(*w, "miConfig_NoteMessage").trigger();
        EXPECT_TRUE(VoiceAlarmEnabled);
        EXPECT_TRUE(SMSEnabled);
        EXPECT_EQ(ItemOf(*w, "miConfig_Sound").text(), "支持声音报警");
        ItemOf(*w, "N31").trigger(); // a delay of 90 s
        EXPECT_TRUE(NoteDelayRunning());
        w->close();
    }
    // The globals are cleared, so the second window can only get these switches back from what the
    // first one stored in the ini file.
    TurnEnabled = false;
    VoiceAlarmEnabled = false;
    SMSEnabled = false;
    auto w = Open();
    EXPECT_TRUE(TurnEnabled);
    EXPECT_TRUE(VoiceAlarmEnabled);
    EXPECT_TRUE(SMSEnabled);
    EXPECT_TRUE(ItemOf(*w, "tbtnTurnAsk").isChecked());
    EXPECT_TRUE(ItemOf(*w, "tbtnVoiceAlarm").isChecked());
    EXPECT_TRUE(ItemOf(*w, "tbtnMessageAlarm").isChecked());
    EXPECT_TRUE(ItemOf(*w, "N21").isChecked());
    EXPECT_TRUE(ItemOf(*w, "N31").isChecked());
    // The stored delay item comes back checked, but the delay thread is only started by a later
    // event, not at start-up.
    EXPECT_FALSE(NoteDelayRunning()); // marked, not started
    EXPECT_TRUE(w->Threads().PollerRunning());
    EXPECT_EQ(w->Threads().PresenceInterval(), 120000);
    EXPECT_EQ(PollInterval, 120000);
}

TEST_F(MainWindow, EnglishCaptionsOfTheSwitches)
{
    QDir().mkpath(Home() + "language");
    // The window reads language files from the home language folder, so the English file is copied
    // there from the source tree.
    ASSERT_TRUE(QFile::copy(qEnvironmentVariable("HALVEX_SOURCE_DIR") + "/language/english.lng",
                            Home() + "language/english.lng"));
    LanguageName = "english";
    SetIni("iniVoiceAlarm", "1");
    {
        auto w = Open();
        EXPECT_EQ(ItemOf(*w, "miConfig_Sound").text(), "Voice alarms on");
        ItemOf(*w, "miConfig_Sound").trigger();
        // The caption shown after toggling during a session differs from the caption the language
        // file gives at the next start.
        EXPECT_EQ(ItemOf(*w, "miConfig_Sound").text(), "No Voice");
        EXPECT_EQ(ItemOf(*w, "miHelp_About").text(), "About");
    }
    auto w = Open(); // next start: the language file's texts
    EXPECT_EQ(ItemOf(*w, "miConfig_Sound").text(), "Voice alarms off");
    EXPECT_EQ(ItemOf(*w, "miConfig_Check").text(), "Polling off");
}

// No menu needs the mouse: Alt alone puts the keyboard on the menu bar, the
// arrows walk it and Down opens a menu; in English every title has a letter
// of its own besides.
TEST_F(MainWindow, TheMenusAreReachedFromTheKeyboard)
{
    QDir().mkpath(Home() + "language");
    ASSERT_TRUE(QFile::copy(qEnvironmentVariable("HALVEX_SOURCE_DIR") + "/language/english.lng",
                            Home() + "language/english.lng"));
    LanguageName = "english";
    auto w = Open();
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    QMenuBar* bar = w->menuBar();
    QList<QAction*> titles;
    QSet<QChar> letters;
    for (QAction* title : bar->actions()) {
        // Hidden titles cannot be reached from the keyboard, so they are skipped before the
        // mnemonic check.
        if (!title->isVisible())
            continue;
        titles.append(title);
        const QString text = title->text();
        const qsizetype amp = text.indexOf(u'&');
        // Each title needs an ampersand followed by at least one character, the letter that Alt
        // plus the key would open.
        EXPECT_TRUE(amp >= 0 && amp + 1 < text.size()) << text.toStdString();
        if (amp >= 0 && amp + 1 < text.size())
            letters.insert(text.at(amp + 1).toLower());
    }
    ASSERT_GE(titles.size(), 2);
    // A set drops repeats, so a size equal to the number of titles means no two titles share a
    // letter.
    EXPECT_EQ(letters.size(), titles.size()) << "two titles share a letter";

    QTest::keyClick(w.get(), Qt::Key_Alt);
    EXPECT_EQ(bar->activeAction(), titles[0]);
    QTest::keyClick(bar, Qt::Key_Right);
    EXPECT_EQ(bar->activeAction(), titles[1]);
    QTest::keyClick(bar, Qt::Key_Down);
    // QTRY_VERIFY polls because the popup appears through the event loop, not at once.
    QTRY_VERIFY(titles[1]->menu()->isVisible());
    QTest::keyClick(titles[1]->menu(), Qt::Key_Escape);
    // The first Escape closes the open menu and the second takes the keyboard off the menu bar.
    QTest::keyClick(bar, Qt::Key_Escape);
}

TEST_F(MainWindow, ALanguageFromTheMenuTakesEffectAtTheNextStart)
{
    QDir().mkpath(Home() + "language");
    ASSERT_TRUE(QFile::copy(qEnvironmentVariable("HALVEX_SOURCE_DIR") + "/language/english.lng",
                            Home() + "language/english.lng"));
    // An empty language file has no caption of its own, so it is listed under its file name.
    QFile bare(Home() + "language/plain.lng");
    ASSERT_TRUE(bare.open(QIODevice::WriteOnly));
    bare.close();

    auto w = Open();
    QMenu* lng = w->findChild<QMenu*>("mlng");
    ASSERT_NE(lng, nullptr);
    QStringList captions;
    QAction* english = nullptr;
    for (QAction* a : lng->actions()) {
        captions << a->text();
        // The English entry is found by its data, which holds the file's base name, not by its
        // caption.
        if (a->data().toString() == "english")
            english = a;
    }
    // Inserted one by one at the top: reverse name order, above the design items.
    EXPECT_EQ(captions.mid(0, 3), (QStringList{"plain.lng", "English", "简体中文(Chinese)"}));
    ASSERT_NE(english, nullptr);
    EXPECT_EQ(LanguageName, "");
    // Choosing a language stores it and closes the window. LanguageName stays unchanged until the
    // ini file is read again at the next start.
    english->trigger();
    EXPECT_FALSE(w->isVisible()); // closed
    EXPECT_TRUE(w->IsClosing());
    EXPECT_EQ(Ini("language"), "english");

    LanguageName.clear();
    // This rereads the ini file the way a new start does; the language stored by the menu must
    // come back.
    ReadMessageIniValues(QLocale(QLocale::Chinese, QLocale::China));
    EXPECT_EQ(LanguageName, "english");
    auto next = Open();
    EXPECT_EQ(ItemOf(*next, "miHelp_About").text(), "About");
    ItemOf(*next, "Chinese1").trigger();
    // Choosing the Chinese item stores an empty language, so the built-in texts are used at the
    // next start.
    EXPECT_EQ(Ini("language"), "");
}

TEST_F(MainWindow, LoadingALanguageCopiesItAndAsksBeforeReplacing)
{
    QTemporaryDir elsewhere;
    IniFile fr;
    fr.WriteString("Glob", "caption", "Francais");
    ASSERT_TRUE(fr.Save(elsewhere.filePath("french.lng")));
    TMainWindowOptions o = Options();
    QString picked = elsewhere.filePath("french.lng");
    // The dialog is replaced by a function returning the picked path. An empty path stands for a
    // cancelled dialog.
    o.PickLanguageFile = [&picked] { return picked; };
    TFrmMain w(o);
    w.show();

    ItemOf(w, "N27").trigger(); // new: copied without a question
    EXPECT_EQ(Prompter->Count(), 0);
    EXPECT_EQ(IniFile(Home() + "language/french.lng").ReadString("Glob", "caption"), "Francais");

    fr.WriteString("Glob", "caption", "Français 2");
    ASSERT_TRUE(fr.Save(elsewhere.filePath("french.lng")));
    // The answer is set before the trigger. When the file name already exists, the copy asks first
    // and keeps the old file on No.
    Prompter->Answer(IDNO);
    ItemOf(w, "N27").trigger();
    ASSERT_EQ(Prompter->Count(), 1);
    EXPECT_EQ(Prompter->Boxes()[0].Text, "是否覆盖同名文件？");
    EXPECT_EQ(IniFile(Home() + "language/french.lng").ReadString("Glob", "caption"), "Francais");
    Prompter->Answer(IDYES);
    ItemOf(w, "N27").trigger();
    EXPECT_EQ(IniFile(Home() + "language/french.lng").ReadString("Glob", "caption"), "Français 2");

    picked.clear(); // the dialog cancelled
    ItemOf(w, "N27").trigger();
    // A cancelled pick opens no question, so the count stays at the two earlier ones.
    EXPECT_EQ(Prompter->Count(), 2);
}

TEST_F(MainWindow, BoundAddressIsStoredCheckedAndClosesTheWindow)
{
    auto w = Open();
    OnModal<Tbipconfig>([](Tbipconfig& d) {
        EXPECT_EQ(d.cb_iplist->itemText(0), "0.0.0.0");
        EXPECT_EQ(d.cb_iplist->currentText(), "0.0.0.0");
        // 300 is not a valid part of an IPv4 address, so OK refuses the address, stores nothing
        // and keeps the dialog open.
        d.cb_iplist->setEditText("10.0.0.300"); // refused, nothing stored
        d.BitBtn1->click();
        EXPECT_TRUE(d.isVisible());
        d.cb_iplist->setEditText("127.0.0.1");
        d.BitBtn1->click();
    });
    ItemOf(*w, "miConfig_ipbind").trigger();
    // One message box is expected in all: the notice that comes with the accepted address, after
    // which the window closes.
    EXPECT_EQ(Prompter->Count(), 1);
    EXPECT_EQ(Ini("localip"), "127.0.0.1");
    EXPECT_FALSE(w->isVisible());

    // Rereading the ini file fills LocalIP, which the next window shows in its status bar.
    ReadMessageIniValues(QLocale(QLocale::Chinese, QLocale::China));
    EXPECT_EQ(LocalIP, "127.0.0.1");
    auto next = Open();
    EXPECT_TRUE(next->StatusText(3).contains("127.0.0.1"));

    // Cancel changes nothing and keeps the window.
    OnModal<Tbipconfig>([](Tbipconfig& d) {
        d.cb_iplist->setEditText("10.1.1.1");
        // BitBtn2 cancels, so the edited text is neither checked nor stored.
        d.BitBtn2->click();
    });
    ItemOf(*next, "miConfig_ipbind").trigger();
    EXPECT_EQ(Ini("localip"), "127.0.0.1");
    EXPECT_TRUE(next->isVisible());
}

TEST_F(MainWindow, ShellExitDocksAndTray)
{
    auto w = Open();
    // No on the exit question keeps the program; Yes closes.
    Prompter->Answer(IDNO);
    ItemOf(*w, "tbtnSystemExit").trigger();
    EXPECT_TRUE(w->isVisible());
    ASSERT_EQ(Prompter->Count(), 1);
    EXPECT_EQ(Prompter->Boxes()[0].Text, "退出程序");

    // Closing the alarm panel sets its button up; the button shows it again.
    auto* alarm = w->findChild<QDockWidget*>("tdpAlarm");
    ASSERT_NE(alarm, nullptr);
    // Closing the dock from its own frame must also clear the toolbar button's check.
    alarm->close();
    EXPECT_FALSE(ItemOf(*w, "tbtnAlarmInfo").isChecked());
    ItemOf(*w, "tbtnAlarmInfo").trigger();
    EXPECT_TRUE(alarm->isVisible());

    // The tray: a double click hides and brings back, a right click does
    // nothing.
    w->TrayActivated(QSystemTrayIcon::DoubleClick);
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(w->InTray());
    w->TrayActivated(QSystemTrayIcon::Context);
    EXPECT_FALSE(w->isVisible());
    w->TrayActivated(QSystemTrayIcon::DoubleClick);
    EXPECT_TRUE(w->isVisible());
    // Back from the tray the show runs again; the watch is not made twice.
    EXPECT_TRUE(w->Threads().InputLevelWatchRunning());

    Prompter->Answer(IDYES);
    ItemOf(*w, "tbtnSystemExit").trigger();
    EXPECT_FALSE(w->isVisible());
}

// The program: login, then the main window, then the end with every
// thread joined.
TEST_F(MainWindow, TheProgramReachesTheMainWindowAfterTheLogin)
{
    // The connection, its string and the operator are cleared so that RunProgram connects and logs
    // in from scratch, as a real start does.
    Dm.reset();
    ConnectionString.clear();
    CurrentOperator = TFRecNode{};
    const int before = ThreadCount();
    bool reached = false;
    ProgramOptions o;
    o.StartupWaitMs = 0;
    o.Locale = QLocale(QLocale::Chinese, QLocale::China);
    // Fills in the login form as soon as it is shown and clicks Login, so the program goes on
    // without any input.
    o.LoginShown = [](TFrmLogin& login) {
        login.edtOpeName->setText("admin");
        login.edtOpePwd->setText(AdminPassword);
        login.btnLogin->click();
    };
    o.MainWindow = [&] {
        // The main window runs with this fixture's options. The callback sees it once it is up,
        // records whether it is visible and maximized, and closes it so RunProgram can return.
        return RunMainWindow(Options(), [&](TFrmMain& main) {
            reached = main.isVisible() && main.isMaximized();
            main.close();
        });
    };
    EXPECT_EQ(RunProgram(o), 0);
    EXPECT_TRUE(reached);
    ProcessEvents();
    // After RunProgram returns, every thread started by the login and the main window must have
    // been joined.
    EXPECT_EQ(ThreadCount(), before);
}

} // namespace

TEST_F(MainWindow, SmsSettingsOpenFromTheMenuAndGiveTheSwitchesBack)
{
    auto w = Open();
    SMSEnabled = true;
    QString opened;
    bool pausedWhileOpen = true;
    OnModal<QDialog>([&](QDialog& d) {
        opened = d.objectName();
        // Short messages must be switched off while the settings form is open; the value is
        // sampled from inside the modal.
        pausedWhileOpen = !SMSEnabled;
        d.reject();
    });
    ItemOf(*w, "miConfig_Message").trigger();
    EXPECT_EQ(opened, "FrmConfigMessage");
    EXPECT_TRUE(pausedWhileOpen);
    // After the form is rejected, the earlier on state of the switch comes back.
    EXPECT_TRUE(SMSEnabled);
}
