// The main window's alarm list: the current alarms at start, a real trap
// reaching it (and the speech), the operator's confirmations, and the
// modem's signal bars.
#include "mainfixture.h"

#include "console/main/alarmlistbound.h"
#include "core/alarm/trapthread.h"
#include "core/ui/runlog.h"
#include "tests/support/trapbuilder.h"

#include <QProcess>
#include <QTest>

#include <atomic>

namespace {

using MainAlarms = MainPlantTest;

// Reads one column of every top-level alarm row in list order. Column 1 holds the Chinese text and
// column 2 the English, as the checks below compare.
QStringList Lines(TFrmMain& w, int column = 0)
{
    QStringList out;
    for (int i = 0; i < w.AlarmList()->topLevelItemCount(); ++i)
        out << w.AlarmList()->topLevelItem(i)->text(column);
    return out;
}

// Only rows that are still alarms, for a live device at its own address, are listed, oldest first.
// The row without an OID becomes a connection line after them.
TEST_F(MainAlarms, CurrentAlarmsAtStartOldestFirstThenConnections)
{
    const int room = AddRoom(AddArea("杭州"), "余杭前端");
    const int otx = AddDevice(room, 7, "光发甲", "10.0.0.7");
    // del = 1 marks this device deleted, so its alarm row 4 must stay out of the list.
    const int gone = AddDevice(room, 7, "已删除", "10.0.0.8", "public", "M", 1);
    Exec("insert into Mibnote (ID, SORT_INDEX, Oid, NAME, LALBEL, LALBELe, basalunit, "
         "divisionvalue, tablename) values (9001, 7, '1.9.9.1', 'lvl', '输入电平', 'Input level', "
         "'dBuV', 10, 'otxModuleTable'), (9002, 7, '1.9.9.2', 'tmp', '机箱温度', 'Temperature', "
         "'摄氏度', 10, '')");
    Exec("insert into moduleinfo (StationID, mdINDEX, mdname, mdnamee, tablename) values "
         "(?, 1, '模块1', 'Module1', 'otxModuleTable')",
         {otx});
    const QString insert = "insert into currentAlarmTb (ID, StationID, ip, currentAlarmOID, "
                           "mdindex, currentAlarmType, currentAlarmState, currentAlarmValue, "
                           "happentime) values (?, ?, ?, ?, ?, ?, '', ?, ?)";
    Exec(insert, {1, otx, "10.0.0.7", "1.9.9.1", 1, 4, "65", "2026-12-14 10:00:00"});
    // This row has a two-digit year, and the listed line shows it as 2026. Although inserted
    // second, it sorts first because 09:00 comes before row 1's 10:00.
    Exec(insert, {2, otx, "10.0.0.7", "1.9.9.2", 0, 2, "61", "26-12-14 09:00:00"});
    // Type 1 is the normal state, so this row is expected to be absent.
    Exec(insert, {3, otx, "10.0.0.7", "1.9.9.1", 1, 1, "80", "2026-12-14 08:00:00"}); // normal
    Exec(insert, {4, gone, "10.0.0.8", "1.9.9.2", 0, 2, "70", "2026-12-14 07:00:00"});
    Exec(insert, {5, otx, "10.0.0.99", "1.9.9.2", 0, 2, "70", "2026-12-14 07:00:00"});
    // No OID, module -1 and type 9: this row turns into the line "设备'光发甲'断开连接", listed after the
    // dated alarms.
    Exec(insert, {6, otx, "10.0.0.7", QVariant(), -1, 9, "", "2026-12-14 06:00:00"});

    auto w = Open();
    // Module 0 has no moduleinfo row, so its field stays empty (",,"). Module 1 finds 模块1 through
    // the shared tablename. The values appear as stored ("65", "61") with the unit appended.
    EXPECT_EQ(Lines(*w, 1), (QStringList{"光发甲,,机箱温度,极高告警,61摄氏度,2026-12-14 09:00:00",
                                         "光发甲,模块1,输入电平,低告警,65dBuV,2026-12-14 10:00:00",
                                         "设备'光发甲'断开连接"}));
    EXPECT_EQ(Lines(*w, 2).last(), "Device:'光发甲'Disconnected");
    EXPECT_EQ(Lines(*w, 0), Lines(*w, 1));       // no language: the Chinese text leads
    EXPECT_TRUE(Speech->Utterances().isEmpty()); // voice alarms are off at creation
    w.reset();

    // In English the unit noted in a Chinese word is the language file's.
    ASSERT_TRUE(CopyShippedLanguage());
    LanguageName = "english";
    w = Open();
    EXPECT_EQ(Lines(*w, 0).first(), "光发甲,,Temperature,HIHI alarm,61℃,2026-12-14 09:00:00");
    // Column 1 keeps the Chinese text whatever the language.
    EXPECT_EQ(Lines(*w, 1).first(), "光发甲,,机箱温度,极高告警,61摄氏度,2026-12-14 09:00:00");
}

// Each confirmation removes one list row and writes "告警确认：" plus a text to the run log. The alarm
// table is only touched by the clear-all action.
TEST_F(MainAlarms, ConfirmingAndClearingLinesLeavesTheTableAlone)
{
    auto w = Open();
    AddAlarmLine("设备'甲'断开连接", "Device:'A'Connection lost", false);
    AddAlarmLine("设备'乙'断开连接", "Device:'B'Connection lost", false);
    AddAlarmLine("设备'丙'断开连接", "Device:'C'Connection lost", false);
    TUListview* list = w->AlarmList();
    ASSERT_EQ(list->topLevelItemCount(), 3);

    list->setCurrentItem(list->topLevelItem(0));
    w->miAlarm_DeleteClick(); // logs the caption
    // Removing 甲 moved 乙 into row 0, so the same index now confirms the second line.
    list->setCurrentItem(list->topLevelItem(0));
    w->lvAlarmDblClick(); // logs the English text, even without a language
    EXPECT_EQ(Lines(*w), QStringList{"设备'丙'断开连接"});
    const int logs = w->RunLogList()->topLevelItemCount();
    // The two confirmations are the newest run-log rows, the earlier one above.
    EXPECT_EQ(w->RunLogList()->topLevelItem(logs - 2)->text(1), "告警确认：设备'甲'断开连接");
    EXPECT_EQ(w->RunLogList()->topLevelItem(logs - 1)->text(1),
              "告警确认：Device:'B'Connection lost");

    // Nothing selected: nothing confirmed.
    list->setCurrentItem(nullptr);
    w->miAlarm_DeleteClick();
    EXPECT_EQ(list->topLevelItemCount(), 1);
    // Clearing empties the list without needing a selection.
    w->miAlarm_ClearClick();
    EXPECT_EQ(list->topLevelItemCount(), 0);

    // Clearing all current alarms sets every row back to normal.
    Exec("insert into currentAlarmTb (ID, StationID, ip, mdindex, currentAlarmType, "
         "currentAlarmState) values (1, 1, '10.0.0.1', -1, 9, '断开连接')");
    w->act_miConfig_Clear_AllExecute();
    // The concatenation checks both columns at once: the state must read 正常 and the type must be
    // 1, the type the start-up test leaves out of the list.
    EXPECT_EQ(Scalar("select currentAlarmState || currentAlarmType from currentAlarmTb"), "正常1");
}

TEST_F(MainAlarms, ATrapOfARegisteredDeviceIsListedAndSpoken)
{
    // The recording is registered twice, under phys and under its lower-case form. The device row
    // below stores the lower-case form.
    const QString phys = QStringLiteral("0011AABB2233");
    SnmpSimulator sim(std::vector<SnmpSimulator::Data>{
        {QStringLiteral("tests/data/alarm/otx-trap.snmprec"), phys},
        {QStringLiteral("tests/data/alarm/otx-trap.snmprec"), phys.toLower()}});
    ASSERT_TRUE(sim.Ready()) << sim.Error().toStdString();
    // The simulator's port and a 1000 ms limit are given through the environment, and both are
    // unset at the end of the test.
    qputenv("HALVEX_SNMP_PORT", QByteArray::number(sim.Port()));
    qputenv("HALVEX_SNMP_TIMEOUT_MS", "1000");
    const int room = AddRoom(AddArea("杭州"), "余杭前端");
    const int station = AddDevice(room, 7, "仿真光发", sim.Host(), phys.toLower(), "OTX-1550");
    Exec("update Devicestation set mode = 2 where id = ?", {station});
    Exec("insert into moduleinfo (StationID, mdINDEX, mdname, mdnamee, tablename) values "
         "(?, 2, '模块2', 'Module2', 'otxModuleTable')",
         {station});
    // Voice alarms are switched on in the message ini before the window opens. Left alone they are
    // off at creation, as the start-up test shows.
    UpdateIniFileItem(MessageIniFile, "IniMain", "iniVoiceAlarm", "1");
    auto w = Open();
    ASSERT_TRUE(VoiceAlarmEnabled);
    // The receiver's bound port, on the free port the fixture chose, is where the trap is sent
    // below.
    ASSERT_NE(w->Threads().TrapReceiver(), nullptr);

    // The alarm bytes come from AlarmInformation and travel hex-encoded as the trap's last,
    // hex-typed varbind.
    const QByteArray info =
        AlarmInformation(1700000000, 3, "1.3.6.1.4.1.39652.1.7.3.1.12.2", ValueOctets(125));
    QProcess p;
    // snmptrap sends an SNMPv1 trap to the window's receiver on loopback. --clientaddr makes it
    // come from the simulator's address, matching the device row's ip.
    p.start(
        "snmptrap",
        QStringList{"-v",
                    "1",
                    "-c",
                    "public",
                    "--clientaddr=" + sim.Host(),
                    QStringLiteral("127.0.0.1:%1").arg(w->Threads().TrapReceiver()->BoundPort()),
                    "1.3.6.1.4.1.39652",
                    sim.Host(),
                    "1",
                    "0",
                    "0",
                    "1.3.6.1.4.1.39652.1.3.3.1.1.0",
                    "x",
                    phys,
                    "1.3.6.1.4.1.39652.1.3.1.1.0",
                    "s",
                    "otx-trap",
                    "1.3.6.1.4.1.39652.1.3.3.1.6.0",
                    "x",
                    QString::fromLatin1(info.toHex())});
    // Waits up to 10 s for the tool. A nonzero exit code fails the test and prints the tool's
    // stderr.
    ASSERT_TRUE(p.waitForFinished(10000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();

    // The line reaches the list asynchronously, so the list is polled for up to 15 s.
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->AlarmList()->topLevelItemCount() > 0; }, 15000));
    const QString line = Lines(*w).last();
    EXPECT_TRUE(line.contains("仿真光发")) << line.toStdString();
    EXPECT_TRUE(line.contains("高告警")) << line.toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Speech->Utterances().isEmpty(); }, 5000));
    EXPECT_EQ(Speech->Utterances().last().Text, Lines(*w, 2).last()); // the other language
    qunsetenv("HALVEX_SNMP_PORT");
    qunsetenv("HALVEX_SNMP_TIMEOUT_MS");
}

// A burst of lines, as a head-end falling silent gives: every line is listed
// at once, in order, and the list is laid out after the burst (its column
// fits the widest line).
TEST_F(MainAlarms, ABurstOfLinesIsListedAndLaidOutAfterIt)
{
    auto w = Open();
    // Lines listed at start are counted first, so the checks below are relative to them.
    const int before = w->AlarmList()->topLevelItemCount();
    for (int i = 0; i < 300; ++i)
        ::AddAlarmLine(QStringLiteral("设备'光发%1'断开连接").arg(i),
                       QStringLiteral("Device 'TX%1'Disconnect").arg(i), false);
    const QString widest = QStringLiteral("设备'一台名字很长很长很长很长很长的光发射机'断开连接");
    ::AddAlarmLine(widest, QStringLiteral("Device 'long'Disconnect"), false);
    // All 301 rows are present as soon as the calls return. Only the column width below is waited
    // for.
    ASSERT_EQ(w->AlarmList()->topLevelItemCount(), before + 301);
    EXPECT_EQ(Lines(*w).at(before + 7), QStringLiteral("设备'光发7'断开连接"));
    // Column 0 must grow to at least the pixel width of the widest text.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return w->AlarmList()->columnWidth(0) >=
                   w->AlarmList()->fontMetrics().horizontalAdvance(widest);
        },
        5000));

    // A head-end's lines handed over at once, the widest in their middle.
    QList<TAlarmLine> batch;
    for (int i = 0; i < 500; ++i)
        batch.append({QStringLiteral("设备'头端%1'断开连接").arg(i),
                      QStringLiteral("Device 'H%1'Disconnect").arg(i), false});
    const QString wider = widest + QStringLiteral("又一台又一台");
    // Row 250 of the batch carries the wider text, and lands at before + 301 + 250 = before + 551.
    batch[250].Chinese = wider;
    ::AddAlarmLines(batch);
    // 301 earlier lines plus the 500 in the batch make 801.
    ASSERT_EQ(w->AlarmList()->topLevelItemCount(), before + 801);
    EXPECT_EQ(Lines(*w).at(before + 301), QStringLiteral("设备'头端0'断开连接"));
    // The list keeps texts of its own, not the composing thread's: shared,
    // they would hold that thread's memory as long as the lines are listed.
    const QTreeWidgetItem* listed = w->AlarmList()->topLevelItem(before + 301);
    // Equal QStrings that are implicitly shared point to one buffer. Different constData pointers
    // holding equal text (checked next) show that the item holds its own copy.
    EXPECT_NE(listed->text(1).constData(), batch[0].Chinese.constData());
    EXPECT_NE(listed->text(2).constData(), batch[0].English.constData());
    EXPECT_EQ(listed->text(2), batch[0].English);
    EXPECT_EQ(Lines(*w).at(before + 551), wider);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return w->AlarmList()->columnWidth(0) >=
                   w->AlarmList()->fontMetrics().horizontalAdvance(wider);
        },
        5000));
}

// A flood keeps only the newest lines in the list; the run log says how many
// older ones went, once a minute at most.
TEST_F(MainAlarms, AlarmListKeepsTheNewestLinesAndSaysHowManyWent)
{
    auto w = Open();
    // The run log's lines in the window (its rows are written there too).
    const auto trimmed = [&] {
        QStringList lines;
        // Found by object name. If no lvLog child exists, the loop runs zero times and no lines
        // are returned.
        auto* log = w->findChild<TUListview*>(QStringLiteral("lvLog"));
        for (int i = 0; log && i < log->topLevelItemCount(); ++i)
            if (log->topLevelItem(i)->text(1).contains(QStringLiteral("告警列表移除了")))
                lines << log->topLevelItem(i)->text(1);
        return lines;
    };
    // Starting empty makes the number of removed lines exactly 50.
    w->AlarmList()->clear();
    const int total = TAlarmListBound::Keep + 50;
    for (int i = 0; i < total; ++i)
        w->AddAlarmLine(QStringLiteral("line %1").arg(i), QStringLiteral("第%1条").arg(i),
                        QStringLiteral("line %1").arg(i));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return w->AlarmList()->topLevelItemCount() == TAlarmListBound::Keep; }, 15000));
    EXPECT_EQ(w->AlarmList()->topLevelItem(0)->text(0), QStringLiteral("line 50"));
    EXPECT_EQ(w->AlarmList()->topLevelItem(TAlarmListBound::Keep - 1)->text(0),
              QStringLiteral("line %1").arg(total - 1));
    // A single run-log line reports the whole batch of 50.
    ASSERT_TRUE(QTest::qWaitFor([&] { return trimmed().size() == 1; }, 5000));
    EXPECT_TRUE(trimmed()[0].contains(QStringLiteral("移除了50条"))) << trimmed()[0].toStdString();

    // More within the minute: removed at once, told only when the minute is up.
    for (int i = 0; i < 10; ++i)
        w->AddAlarmLine(QStringLiteral("more %1").arg(i), QString(), QString());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return w->AlarmList()->topLevelItem(0)->text(0) == QStringLiteral("line 60"); },
        5000));
    // Leaves time for any second report to appear. The count must stay at 1 because the minute is
    // not yet up.
    QTest::qWait(200);
    EXPECT_EQ(trimmed().size(), 1);
}

// The bound's own arithmetic: excess counted, one report a minute.
TEST(AlarmListBound, CountsWhatGoesAndReportsOnceAMinute)
{
    // The clock is injected, so time moves only when now is changed. The bound keeps 3.
    auto now = std::chrono::steady_clock::time_point{};
    TAlarmListBound bound(3, [&] { return now; });
    // Excess(n) is n minus 3, never below 0. Excess(3) is 0 and Excess(5) is 2.
    EXPECT_EQ(bound.Excess(3), 0);
    // With nothing pending, TakeReport gives 0 and does not start the minute: the report of 2 at
    // the same instant is still given.
    EXPECT_EQ(bound.TakeReport(), 0);
    EXPECT_EQ(bound.Excess(5), 2);
    EXPECT_EQ(bound.TakeReport(), 2);
    EXPECT_EQ(bound.Excess(4), 1);
    // Within the minute of the last report, the new excess of 1 is held back and 0 is returned.
    EXPECT_EQ(bound.TakeReport(), 0);
    EXPECT_EQ(bound.ReportDueIn(), std::chrono::seconds(60));
    now += std::chrono::seconds(45);
    EXPECT_EQ(bound.Excess(6), 3);
    // At 45 s, 1 + 3 = 4 lines are pending and the report is due in 60 - 45 = 15 s.
    EXPECT_EQ(bound.ReportDueIn(), std::chrono::seconds(15));
    now += std::chrono::seconds(15);
    // At 60 s the held counts are given together: 1 + 3 = 4.
    EXPECT_EQ(bound.TakeReport(), 4);
    EXPECT_EQ(bound.ReportDueIn(), std::chrono::seconds(0));
}

TEST(SignalBars, QualityFromTheModemsAnswer)
{
    struct Case
    {
        const char* Answer;
        int Q;
    };
    // The number before the comma is the quality: "18,99" gives 18 and "99,99" gives 99. No comma
    // or empty text gives 0, a non-number gives -1, and an empty field gives 0.
    for (const Case& c :
         {Case{"+CSQ: 18,99\r\n0\r", 18}, Case{"+CSQ: 99,99", 99}, Case{"+CSQ: 18", 0}, Case{"", 0},
          Case{"+CSQ: x,1", -1}, Case{"+CSQ: ,1", 0}})
        EXPECT_EQ(SignalQuality(c.Answer), c.Q) << c.Answer;
    const QColor w(255, 255, 255), r(255, 0, 0), y(255, 255, 0), g(0, 255, 0);
    using Bars = std::array<QColor, 5>;
    // -1 leaves all five white. 10 lights one red bar, 17 and 18 light two and three yellow bars,
    // 25 lights four green bars and 99 lights all five.
    EXPECT_EQ(SignalBarColours(-1), (Bars{w, w, w, w, w}));
    EXPECT_EQ(SignalBarColours(10), (Bars{r, w, w, w, w}));
    EXPECT_EQ(SignalBarColours(17), (Bars{y, y, w, w, w}));
    EXPECT_EQ(SignalBarColours(18), (Bars{y, y, y, w, w}));
    EXPECT_EQ(SignalBarColours(25), (Bars{g, g, g, g, w}));
    EXPECT_EQ(SignalBarColours(99), (Bars{g, g, g, g, g}));
}

TEST_F(MainAlarms, ASilentModemNeverHoldsTheWindow)
{
    std::atomic<int> asked{0};
    UpdateIniFileItem(MessageIniFile, "IniMain", "iniMessage", "1");
    TMainWindowOptions o = Options();
    // The probe counts its calls and checks its stop token every 10 ms for up to 5 s, so only a
    // stop request ends it early.
    o.SignalProbe = [&asked](const QString&, int, std::stop_token stop) {
        ++asked;
        for (int i = 0; i < 500 && !stop.stop_requested(); ++i)
            QThread::msleep(10); // a modem that never answers
        return QString();
    };
    TFrmMain w(o);
    w.show();
    QElapsedTimer t;
    t.start();
    w.CheckSignal();
    w.CheckSignal(); // the first is still waiting: no second one
    // Both calls return in under 500 ms although the probe is still waiting, so the probe does not
    // hold the calling thread.
    EXPECT_LT(t.elapsed(), 500);
    EXPECT_TRUE(w.SignalCheckRunning());
    EXPECT_TRUE(QTest::qWaitFor([&] { return asked == 1; }, 2000));
    // An extra 100 ms gives a wrongly started second probe time to show up in asked.
    QTest::qWait(100);
    EXPECT_EQ(asked, 1);

    // With SMS alarms off the bars go white and the modem is not asked.
    SMSEnabled = false;
    // The bars are coloured first, so white bars after CheckSignal show that the check reset them.
    w.ShowSignalBars(26);
    w.CheckSignal();
    const QColor white(255, 255, 255);
    EXPECT_EQ(w.SignalBars()[0], white);
    EXPECT_EQ(w.SignalBars()[4], white);
    t.restart();
    // The probe can only end early through its stop token, so closing in under 2 s instead of its
    // 5 s loop shows that close requested the stop.
    w.close(); // ends the waiting check at once
    EXPECT_LT(t.elapsed(), 2000);
}

TEST_F(MainAlarms, AnsweredSignalCheckShowsItsBars)
{
    UpdateIniFileItem(MessageIniFile, "IniMain", "iniMessage", "1");
    TMainWindowOptions o = Options();
    o.SignalProbe = [](const QString&, int, std::stop_token) {
        // This answer parses to 18, which lights three yellow bars and leaves the fourth white.
        return QStringLiteral("+CSQ: 18,99\r\n0\r");
    };
    TFrmMain w(o);
    w.show();
    w.CheckSignal();
    const QColor yellow(255, 255, 0);
    // The answer is applied asynchronously, so the third bar is polled for up to 3 s.
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.SignalBars()[2] == yellow; }, 3000));
    EXPECT_EQ(w.SignalBars()[3], QColor(255, 255, 255));
}

} // namespace
