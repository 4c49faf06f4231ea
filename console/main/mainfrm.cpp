/*
 * Builds and runs the station's main window: the constructor lays out the menus, docks, tool bar,
 * device area and status bar, starts the timers and then runs FormCreate, and every show the
 * program makes runs FormShow. The operator's switches live in TStationSwitches over the
 * TMainThreads work, and ShowSwitchState copies them onto buttons and menu marks after each
 * change. Alarm lines arrive in bursts and are trimmed and measured once per burst through a
 * zero-delay timer. FormClose runs once, guarded by Closing, from closeEvent or the destructor,
 * and stops the timers, the signal check, the sync worker and the remaining threads.
 */
#include "console/main/mainfrm.h"

#include "console/consoleui.h"
#include "console/main/formopeners.h"
#include "console/main/ipbindfrm.h"
#include "console/main/languages.h"
#include "console/main/mainclock.h"
#include "console/main/referencerows.h"
#include "console/rights.h"
#include "core/alarm/traplist.h"
#include "core/base/convert.h"
#include "core/base/globals.h"
#include "core/base/inifile.h"
#include "core/base/logfile.h"
#include "core/base/stationpath.h"
#include "core/base/texts.h"
#include "core/db/dmconnect.h"
#include "core/generic/genericthreads.h"
#include "core/generic/oidlist.h"
#include "core/jobs/jobthreads.h"
#include "core/snmp/ber.h"
#include "core/snmp/devicebase.h"
#include "core/snmp/snmprec.h"
#include "core/ui/stationutils.h"
#include "core/ui/translate.h"
#include "core/ui/ucontrols.h"
#include "notify/sms/smsactivity.h"
#include "notify/sms/smsmodemsender.h"
#include "platform/filedialog/filedialog.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QStatusBar>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>
#include <QWindowStateChangeEvent>

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace {
// The ini section read for the wizard flag and written for the language choice.
const QString Main = QStringLiteral("IniMain");

// Decodes the UTF-8 literals used as the Chinese default texts.
QString U(const char* text)
{
    return QString::fromUtf8(text);
}

// The width the caption column needs for the lines from row first on.
// Measuring a line costs microseconds and a burst can bring ten thousand:
// only the lines longest by a quick count (a wide character counts two)
// are measured.
int WidestCaption(QTreeWidget& list, int first)
{
    constexpr std::size_t Measured = 16;
    // Each row gives one pair, so an empty range from first on leaves the vector empty and the
    // result is 0.
    std::vector<std::pair<int, int>> longest; // (count, row)
    for (int row = first; row < list.topLevelItemCount(); ++row) {
        int count = 0;
        for (const QChar c : list.topLevelItem(row)->text(0))
            count += c.unicode() >= 0x1100 ? 2 : 1;
        longest.emplace_back(count, row);
    }
    const auto end = longest.begin() + qsizetype(std::min(Measured, longest.size()));
    // Sorting the pairs descending puts the largest counts first, ties going to the higher row;
    // with fewer than 16 rows every row is measured.
    std::partial_sort(longest.begin(), end, longest.end(), std::greater<>());
    int widest = 0;
    for (auto it = longest.begin(); it != end; ++it)
        widest =
            std::max(widest, list.sizeHintForIndex(list.model()->index(it->second, 0)).width());
    return widest;
}
} // namespace

TFrmMain::TFrmMain(TMainWindowOptions options, QWidget* parent)
    : QMainWindow(parent), Options(std::move(options))
{
    // Each option left empty gets its default before anything uses it, so a test can replace only
    // the parts it needs.
    if (!Options.MakeSpeech)
        Options.MakeSpeech = CreateStationSpeech;
    if (!Options.OpenWizard)
        Options.OpenWizard = OpenStartupWizard;
    if (!Options.OpenDocument)
        Options.OpenDocument = [](const QString& file) {
            return QDesktopServices::openUrl(QUrl::fromLocalFile(file));
        };
    if (!Options.PickLanguageFile)
        Options.PickLanguageFile = [this] {
            return filedialog::ChooseOpenFile(this, QString(), QString(), QStringLiteral("*.lng"));
        };
    // Switch is built over *Work; Work is declared first, so it is created before Switch and
    // destroyed after it.
    Work = std::make_unique<TMainThreads>(Options.Threads);
    Switch = std::make_unique<TStationSwitches>(*Work);

    setObjectName(QStringLiteral("FrmMain"));
    // The window is not deleted on close: closeEvent only runs FormClose and emits Closed, and
    // whoever owns the window destroys it.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setMinimumSize(1000, 750);
    resize(1000, 810);
    setFont(QFont(QStringLiteral("宋体")));

    BuildMenu();
    BuildDocks();
    BuildToolBar();
    BuildDeviceArea();
    BuildStatusBar();

    Timer1 = new QTimer(this);
    // Every 100 ms this tick refreshes the poll count, the poll bar and the clock panel.
    Timer1->setInterval(100);
    connect(Timer1, &QTimer::timeout, this, &TFrmMain::Timer1Timer);
    Timer1->start();
    tSingnal = new QTimer(this); // the modem's signal check
    tSingnal->setInterval(3000);
    connect(tSingnal, &QTimer::timeout, this, &TFrmMain::tSingnalTimer);
    tSMSReSend = new QTimer(this);
    tSMSReSend->setObjectName(QStringLiteral("tSMSReSend"));
    connect(tSMSReSend, &QTimer::timeout, this,
            [this] { TSmsActivity::ResendPass(Work->SmsSender()); });
    // The value lookup of the generic device opened last, every second.
    Timer3 = new QTimer(this);
    Timer3->setInterval(1000);
    connect(Timer3, &QTimer::timeout, this, &TFrmMain::Timer3Timer);

    FOtherList = std::make_unique<toidlist>();
    // The signal check gets a callback that closes the SMS sender's port, and the probe from the
    // options.
    Signal = std::make_unique<TSignalCheck>([this] { Work->SmsSender().CloseSMSComm(); },
                                            Options.SignalProbe);
    BuildTreeMenus();
    FormCreate();
    Timer3->start();
}

TFrmMain::~TFrmMain()
{
    // A window destroyed without being closed still runs FormClose; the Closing flag keeps a
    // closed window from running it a second time. In both cases the run-log view is detached
    // afterwards.
    if (!Closing)
        FormClose();
    SetRunLogView(nullptr);
}

// ---------------------------------------------------------------- creation

void TFrmMain::FormCreate()
{
    TranslateForm(*this);
    TitleDocks();
    BuildLanguageItems();
    // Reference rows are rewritten only when a database connection exists.
    if (DMConnect)
        RewriteReferenceRows(DMConnect->connHFC);
    ReSendList.clear();
    TrapList.Clear();
    Work->StartAtCreation();

    SpeechVoice = Options.MakeSpeech();
    if (!SpeechVoice)
        WriteLog(QStringLiteral("NO TTS"), QStringLiteral("OpenCallConnection"));

    BuildTray();
    SetRunLogView(this);
    WriteSystemLog(GetUserMessage(QStringLiteral("syslog_welcome"), U("欢迎%s登陆%s"),
                                  {CurrentOperator.OpeName, ProgramTitle}),
                   false);
    LoadCurrentAlarms(); // voice alarms are still off: none is spoken
    // The start-up wizard opens at creation unless inisyxd in the Main section is false; a missing
    // key counts as true.
    if (IniReadBool(MessageIniFile, Main, QStringLiteral("inisyxd"), true))
        Options.OpenWizard(*this);
}

void TFrmMain::TitleDocks()
{
    // A panel's title is its tool button's caption.
    tdpDevice->setWindowTitle(Item("tbtnDeviceList")->text());
    tdpParameter->setWindowTitle(Item("tbtnDeviceInfo")->text());
    tdpAlarm->setWindowTitle(Item("tbtnAlarmInfo")->text());
    tdpLog->setWindowTitle(Item("tbtnRunLog")->text());
}

// ---------------------------------------------------------------- showing

void TFrmMain::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Spontaneous shows, which come from the window system, skip FormShow; so does any show once
    // closing has begun.
    if (!event->spontaneous() && !Closing)
        FormShow();
}

void TFrmMain::FormShow()
{
    // 1. The signal panel lies on the first panel of the status bar.
    // The panel is as tall as the signal panel needs, so the bars lie inside it.
    StatusPanel[0]->setFixedSize(pnlSignal->width() + 5, qMax(18, StatusPanel[0]->height()));
    // The signal panel is moved onto the status panel only at the first show; later shows only
    // resize the status panel.
    if (pnlSignal->parentWidget() != StatusPanel[0]) {
        pnlSignal->setParent(StatusPanel[0]);
        pnlSignal->move(0, 0);
        pnlSignal->setFixedHeight(StatusPanel[0]->height());
        pnlSignal->show();
    }

    // 2. Settings of Message.ini.
    const QString com =
        IniReadString(MessageIniFile, QStringLiteral("MESSAGE"), QStringLiteral("Com"), "Com1");
    const QString baud = IniReadString(MessageIniFile, QStringLiteral("MESSAGE"),
                                       QStringLiteral("BandRate"), QStringLiteral("9600"));
    Switch->ReadAtShow();

    // 3. The signal port, 4. the SMS driver.
    SignalPort = com;
    // A rate of " 9600 " becomes "9600,N,8,1"; the port falls back to "Com1" when Com is missing.
    SignalSettings = baud.trimmed() + QStringLiteral(",N,8,1");
    Work->ConfigureSms(com, baud);

    // 5. to 7.
    tSingnal->start();
    RestoreSwitches();
    // start() with an interval restarts the resend timer, so each show begins a fresh 10 s period.
    tSMSReSend->start(10000);

    // 8. and 9.
    ApplyRights();
    // Translating again before TitleDocks lets the panel titles take the translated button
    // captions.
    TranslateForm(*this);
    TitleDocks();

    // 10. Who is logged in and the bound address.
    StatusPanel[1]->setText(CurrentOperator.IsManager == 1
                                ? GetUserMessage(QStringLiteral("cs_Manager"), U("管理员:%s"),
                                                 {CurrentOperator.OpeName})
                                : GetUserMessage(QStringLiteral("cs_Operator"), U("操作员:%s"),
                                                 {CurrentOperator.OpeName}));
    StatusPanel[3]->setText(
        GetUserMessage(QStringLiteral("cs_gLocalIpAddress"), U("绑定IP：%s"), {LocalIP}));

    // 11. and 12.
    Work->StartInputLevelWatch();
    setWindowTitle(ProgramTitle);
    // One tick right away fills the status bar without waiting the first 100 ms.
    Timer1Timer();
}

void TFrmMain::RestoreSwitches()
{
    Switch->RestoreAtShow();
    ShowSwitchState(true);

    // The tree layout: the plant tree shown, the group tree folded away,
    // its header only when there is a group.
    tvDevice->show();
    tvNetDevice->hide();
    pnlAllDevice->show();
    pnlNetDevice->setVisible(RingNetExists());
    RebuildTrees();
}

void TFrmMain::ShowSwitchState(bool restoring)
{
    const bool turn = TurnEnabled;
    Item("tbtnTurnAsk")->setChecked(turn);
    QAction* check = Item("miConfig_Check");
    // An item is checkable only while its switch is on, so a switch that is off shows as a plain
    // unchecked item.
    check->setCheckable(turn);
    check->setChecked(turn);
    check->setText(
        turn ? GetUserMessage(QStringLiteral("FrmMain_miConfig_Check_support"), U("支持设备轮巡"))
             : GetUserMessage(QStringLiteral("FrmMain_miConfig_Check_unsupport"),
                              U("取消设备轮巡")));

    const bool voice = VoiceAlarmEnabled;
    Item("tbtnVoiceAlarm")->setChecked(voice);
    QAction* sound = Item("miConfig_Sound");
    sound->setCheckable(voice);
    sound->setChecked(voice);
    const bool sms = SMSEnabled;
    Item("tbtnMessageAlarm")->setChecked(sms);
    QAction* note = Item("miConfig_NoteMessage");
    note->setCheckable(sms);
    note->setChecked(sms);
    // Only the restoring call takes the sound and SMS captions from the language file's texts; a
    // toggle writes short English captions when a language name is set, else the built-in Chinese
    // ones. The polling caption always comes from the language file's texts.
    if (restoring) {
        sound->setText(voice ? GetUserMessage(QStringLiteral("FrmMain_miConfig_Sound_support"),
                                              U("支持声音报警"))
                             : GetUserMessage(QStringLiteral("FrmMain_miConfig_Sound_unsupport"),
                                              U("取消声音报警")));
        note->setText(sms ? GetUserMessage(QStringLiteral("FrmMain_miConfig_NoteMessage_enable"),
                                           U("支持短信报警"))
                          : GetUserMessage(QStringLiteral("FrmMain_miConfig_NoteMessage_disenable"),
                                           U("取消短信报警")));
    } else if (!LanguageName.trimmed().isEmpty()) {
        sound->setText(voice ? QStringLiteral("Voice") : QStringLiteral("No Voice"));
        note->setText(sms ? QStringLiteral("SMS") : QStringLiteral("No SMS"));
    } else {
        sound->setText(voice ? U("支持声音报警") : U("取消声音报警"));
        note->setText(sms ? U("支持短信报警") : U("取消短信报警"));
    }

    // Only a preset whose flag equals the current mark is checked; when none matches, every preset
    // stays unchecked.
    for (const TPreset& p : TurnPresets)
        Item(QLatin1String(p.Item))->setChecked(p.Flag == Switch->TurnMark());
    for (const TPreset& p : DelayPresets)
        Item(QLatin1String(p.Item))->setChecked(p.Flag == Switch->DelayMark());
}

void TFrmMain::ApplyRights()
{
    // An item opens its form only once the form exists; never an item that
    // does nothing.
    for (const char* name : FormItems()) {
        QAction* a = Item(QLatin1String(name));
        a->setEnabled(FormOpeners().count(a->objectName()) > 0);
    }
    Item("misyxd")->setEnabled(StartupWizardAvailable());
    // The three switch items are enabled again at every call, because the rights table below may
    // have disabled them in an earlier one.
    for (const char* name : {"miConfig_Check", "miConfig_Sound", "miConfig_NoteMessage"})
        Item(QLatin1String(name))->setEnabled(true);
    // Managers keep every item as enabled above; for anyone else each listed item stays enabled
    // only if it already was and the operator's right at that index is set.
    if (CurrentOperator.IsManager == 1)
        return;
    struct TItemRight
    {
        const char* Item;
        int Right;
    };
    static const TItemRight rights[] = {
        {"miConfig_Message", RightSmsSettings},   {"miSearch_CurrentAlarm", RightCurrentAlarms},
        {"miSearch_OldAlarm", RightAlarmHistory}, {"miConfig_Check", RightPolling},
        {"miConfig_Sound", RightVoiceAlarm},      {"miConfig_NoteMessage", RightSmsAlarm},
        {"miReport_HistoryAlarm", RightReports},  {"miReport_Jbm", RightReports},
        {"miReport_NZR", RightReports},
    };
    for (const TItemRight& r : rights) {
        QAction* a = Item(QLatin1String(r.Item));
        // An item disabled for lacking its form stays disabled whatever the right says.
        a->setEnabled(a->isEnabled() && OperatorRights[std::size_t(r.Right)]);
    }
}

// ---------------------------------------------------------------- closing

void TFrmMain::closeEvent(QCloseEvent* event)
{
    if (!Closing)
        FormClose();
    event->accept();
    emit Closed();
}

void TFrmMain::FormClose()
{
    // Closing is set first, so showEvent, closeEvent and the destructor skip a second close.
    Closing = true;
    OtherDeviceName.clear();
    Timer1->stop();
    Timer3->stop();
    tSingnal->stop();
    tSMSReSend->stop();
    Signal.reset(); // a check under way ends at once
    // The work stops before the closing notice and the tray teardown; StopRemaining at the end
    // ends whatever is still running.
    Work->StopForClose();
    if (Options.ClosingNoticeSeconds > 0)
        RunTimeThread(
            GetUserMessage(QStringLiteral("cs_syscloseing"), U("程序正在结束，请稍后......")),
            Options.ClosingNoticeSeconds);
    if (Tray) {
        Tray->hide();
        delete Tray;
        Tray = nullptr;
    }
    FreeListObjects(*this);
    SpeechVoice.reset();
    // The worker is asked to stop and joined here, so its set cannot outlive the window.
    if (SyncWorker.joinable()) {
        SyncWorker.request_stop();
        SyncWorker.join();
    }
    // What is left ends with the window instead of with the process, so the
    // program never leaves a thread behind.
    Work->StopRemaining();
    SetRunLogView(nullptr);
}

// ---------------------------------------------------------------- shell

void TFrmMain::Timer1Timer()
{
    const int interval = PollInterval;
    // Without a poll thread the countdown equals the interval: with 10000 ms this shows "0/10" and
    // 0%, and without an interval "0/0" and 100%.
    const int countdown = GetThread ? GetThread->Countdown() : interval;
    stimec->setText(PollCountText(interval, countdown));
    sttime->setValue(PollPercent(interval, countdown));
    // The last-refresh text changes only once the thread has a tag: a nonzero failure count clears
    // it, otherwise it shows the last refresh time.
    if (GetThread && !GetThread->Tag().isEmpty()) {
        if (GetThread->Failed() != 0)
            st5->clear();
        else
            st5->setText(CaptionBeforeValue(
                             GetUserMessage(QStringLiteral("cs_lastpulltime"), U("上次刷新时间"))) +
                         GetThread->LastRefresh().toString(DateTimeFormat));
    }
    StatusPanel[2]->setText(
        CaptionBeforeValue(GetUserMessage(QStringLiteral("cs_currenttime"), U("当前时间"))) +
        QDateTime::currentDateTime().toString(DateTimeFormat));
}

QString TFrmMain::StatusText(int panel) const
{
    // A panel number outside 0..4 gives an empty string instead of indexing past the five labels.
    return panel >= 0 && panel < 5 ? StatusPanel[panel]->text() : QString();
}

void TFrmMain::RefreshListViews()
{
    for (TUListview* list : {lvParameter, lvAlarm, lvLog})
        list->doItemsLayout();
    // The caption column is fitted only when the list has columns.
    if (lvAlarm->columnCount() > 0)
        lvAlarm->resizeColumnToContents(0);
}

void TFrmMain::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    RefreshListViews();
    pnlDeviceShow->update();
}

void TFrmMain::AddRunLogLine(const QString& timeText, const QString& text)
{
    lvLog->AddLine(timeText, {text});
    lvLog->scrollToBottom();
}

void TFrmMain::AddAlarmLine(const QString& caption, const QString& chinese, const QString& english)
{
    lvAlarm->AddLine(caption, {chinese, english});
    // The new line is the last row, so its index is the count minus one.
    AlarmLinesAdded(lvAlarm->topLevelItemCount() - 1);
}

void TFrmMain::AddAlarmLines(const QList<TAlarmLine>& lines, bool englishCaption)
{
    // The list keeps its lines long after a burst; their texts are copied
    // here, on the window's thread, instead of sharing the composing
    // thread's: kept texts scattered among that thread's freed notices held
    // its memory for good after a trap flood.
    const auto own = [](const QString& s) { return QString(s.constData(), s.size()); };
    QList<QStringList> texts;
    texts.reserve(lines.size());
    for (const TAlarmLine& l : lines) {
        const QString chinese = own(l.Chinese);
        const QString english = own(l.English);
        texts.append({englishCaption ? english : chinese, chinese, english});
    }
    // The burst's first row is taken before adding, so only the new rows are measured.
    const int first = lvAlarm->topLevelItemCount();
    lvAlarm->AddLines(texts);
    AlarmLinesAdded(first);
}

void TFrmMain::AlarmLinesAdded(int first)
{
    // Lines come in bursts (a head-end falling silent gives hundreds at
    // once, and the list may hold tens of thousands): once the burst is in,
    // the caption column is widened for the new lines alone. Laying out
    // every list, or measuring the list's lines again, per line or per burst
    // kept the window from its events for seconds.
    if (AlarmWidthFrom >= 0) {
        AlarmWidthFrom = std::min(AlarmWidthFrom, first);
        return;
    }
    AlarmWidthFrom = first;
    QTimer::singleShot(0, this, [this] {
        // Taking the start row and resetting it to -1 makes any later burst queue a fresh pass.
        int from = std::max(0, std::exchange(AlarmWidthFrom, -1));
        const int before = lvAlarm->topLevelItemCount();
        TrimAlarmList();
        // Rows trimmed from the top shift the start row up by the same count: start 9000 with 300
        // trimmed gives 8700, and it is clamped at 0 when the trim reaches past it.
        from = std::max(0, from - (before - lvAlarm->topLevelItemCount()));
        const int width = WidestCaption(*lvAlarm, from);
        // The column only ever widens; narrower new lines never shrink it.
        if (width > lvAlarm->columnWidth(0))
            lvAlarm->setColumnWidth(0, width);
    });
}

// The oldest lines past the bound go in one step after a burst; the run log
// tells how many, at most once a minute.
void TFrmMain::TrimAlarmList()
{
    // The oldest rows sit at the top, so the excess goes from row 0 in one removeRows call.
    if (const int excess = AlarmBound.Excess(lvAlarm->topLevelItemCount()); excess > 0)
        lvAlarm->model()->removeRows(0, excess);
    if (const qint64 removed = AlarmBound.TakeReport(); removed > 0) {
        WriteSystemLog(GetUserMessage(QStringLiteral("AlarmList_trimmed"),
                                      U("告警列表移除了%d条较早的告警（保留最新的%d条），"
                                        "这些告警仍在历史告警和当前告警中"),
                                      {removed, TAlarmListBound::Keep}));
    } else if (const auto due = AlarmBound.ReportDueIn(); due.count() > 0 && !AlarmReportPending) {
        AlarmReportPending = true;
        QTimer::singleShot(due, this, [this] {
            AlarmReportPending = false;
            TrimAlarmList();
        });
    }
}

void TFrmMain::TrayActivated(QSystemTrayIcon::ActivationReason reason)
{
    if (reason != QSystemTrayIcon::DoubleClick)
        return;
    if (isVisible())
        ToTray();
    else
        FromTray();
}

void TFrmMain::ToTray()
{
    HiddenInTray = true;
    hide();
    SetTrayImage(0);
}

void TFrmMain::FromTray()
{
    HiddenInTray = false;
    show();
    SetTrayImage(1);
    raise();
    activateWindow();
}

void TFrmMain::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    // Minimising puts the window in the tray; without a tray it stays a
    // normal minimised window.
    if (event->type() == QEvent::WindowStateChange && Tray && (windowState() & Qt::WindowMinimized))
        QTimer::singleShot(0, this, [this] {
            if (windowState() & Qt::WindowMinimized) {
                setWindowState(windowState() & ~Qt::WindowMinimized);
                ToTray();
            }
        });
}

void TFrmMain::OpenForm(const QString& item)
{
    // An item with no opener in the form table does nothing.
    if (const TFormOpener open = FormOpenerOf(item))
        open(*this);
}

void TFrmMain::act_miSystem_LogoutExecute()
{
    // The window closes only when the operator answers yes.
    if (AskUserYesNo(GetUserMessage(QStringLiteral("FrmMain_exit_confirm_content"), U("退出程序")),
                     ProgramTitle, MB_YESNO | MB_ICONQUESTION))
        close();
}

void TFrmMain::act_miHelp_HelpExecute()
{
    Options.OpenDocument(StationFile(QStringLiteral("help.chm")));
}

// ---------------------------------------------------------------- switches

void TFrmMain::act_miConfig_Check_Execute()
{
    Switch->TogglePolling();
    ShowSwitchState();
}

void TFrmMain::act_miConfig_Sound_Execute()
{
    // The menu item flips the current state, while the tool button below passes its own checked
    // state, which its click has already toggled.
    Switch->SetVoiceAlarm(!VoiceAlarmEnabled);
    ShowSwitchState();
}

void TFrmMain::act_miConfig_NoteMessage_Execute()
{
    Switch->SetSMSAlarm(!SMSEnabled);
    ShowSwitchState();
}

void TFrmMain::tbtnVoiceAlarmClick()
{
    Switch->SetVoiceAlarm(Item("tbtnVoiceAlarm")->isChecked());
    ShowSwitchState();
}

void TFrmMain::tbtnMessageAlarmClick()
{
    Switch->SetSMSAlarm(Item("tbtnMessageAlarm")->isChecked());
    ShowSwitchState();
}

void TFrmMain::TurnPresetClick(int flag)
{
    // The polling state is read before the preset runs, and after ShowSwitchState the two polling
    // marks are set back to it.
    const bool polling = TurnEnabled;
    Switch->ChooseTurnPreset(flag);
    ShowSwitchState();
    // A preset starts the presence poller but leaves the polling switch's
    // button and mark as they were.
    Item("tbtnTurnAsk")->setChecked(polling);
    Item("miConfig_Check")->setChecked(polling);
}

void TFrmMain::DelayPresetClick(int flag)
{
    Switch->ChooseDelayPreset(flag);
    ShowSwitchState();
}

void TFrmMain::milngClick(QAction* item)
{
    // The item's data is the language name; it is stored in the Main section before the window
    // closes.
    LanguageName = item->data().toString();
    UpdateIniFileItem(MessageIniFile, Main, QStringLiteral("language"), LanguageName);
    close();
}

void TFrmMain::Chinese1Click()
{
    // The Chinese item reuses milngClick with the anchor item's data as the language name.
    milngClick(LanguageAnchor);
}

void TFrmMain::N27Click()
{
    const QString file = Options.PickLanguageFile();
    // An empty pick, such as a cancelled dialog, does nothing.
    if (file.isEmpty())
        return;
    QString refusal;
    const TLanguageCopy result = CopyLanguageFile(
        file, StationFile(QStringLiteral("language")),
        [] {
            return AskUserYesNo(
                GetUserMessage(QStringLiteral("cs_is_override_exists"), U("是否覆盖同名文件？")),
                ProgramTitle, MB_YESNO | MB_ICONQUESTION);
        },
        &refusal);
    // Refused shows the refusal text and Failed names the file; Copied and Declined show nothing.
    if (result == TLanguageCopy::Refused)
        ShowUserMessage(refusal, ProgramTitle, MB_OK);
    if (result == TLanguageCopy::Failed)
        SayUserMessage(QStringLiteral("FrmMain_language_copy_failed"), U("无法复制语言文件：%s"),
                       {file});
}

void TFrmMain::OpenAddressBinding()
{
    bool stored = false;
    {
        // The dialog lives in its own block, so it is destroyed before close() runs.
        Tbipconfig dialog(this);
        stored = dialog.exec() == QDialog::Accepted;
    }
    if (stored)
        close(); // the new address takes effect at the next start
}

void TFrmMain::miAlarm_synchClick()
{
    const QString target = BroadcastOf(LocalIP);
    const QString community = DefaultCommunity();
    // A set still under way ends at the stop (its socket waits watch the
    // token), so the join returns at once.
    if (SyncWorker.joinable()) {
        SyncWorker.request_stop();
        SyncWorker.join();
    }
    // The target and the community are captured by value, so the worker reads none of the window's
    // state, and the set's result is discarded.
    SyncWorker = std::jthread([target, community](std::stop_token stop) {
        SetOidValue(QStringLiteral("1.3.6.1.4.1.39652.1.3.1.8.0"), community, target,
                    QStringLiteral("3"), Asn1::Integer, stop);
    });
}
