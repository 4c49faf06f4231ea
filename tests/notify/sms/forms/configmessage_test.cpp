// The SMS alarm settings window: Message.ini, the port test against the
// scripted modem, the module and recipient lists, and the pause of alarm
// messages while it is open.
#include "notify/sms/forms/configmessagefrm.h"
#include "notify/sms/forms/smsportsettings.h"
#include "notify/sms/smsmodemsender.h"
#include "smsforms_fixture.h"
#include "tests/support/fakemodem.h"

#include "core/base/inifile.h"
#include "core/ui/ucontrols.h"
#include "platform/serialdevices.h"
#include "platform/serialport.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QTest>

#include <algorithm>

namespace {

// Serial devices as a test says the machine has them.
struct FakeSerialDevices : ISerialDevices
{
    // Paths is what Present reports; Lines is the set of paths accepted as serial lines.
    QStringList Paths, Lines;
    QStringList Present() const override { return Paths; }
    bool IsSerialDevice(const QString& path) const override { return Lines.contains(path); }
};

TEST(SmsPortNames, EveryDeviceOnceThenThePortSet)
{
    FakeSerialDevices devices;
    devices.Paths = {"/dev/ttyS0",   "/dev/ttyS3",
                     "/dev/ttyS5",   "/dev/ttyUSB0",
                     "/dev/ttyACM1", "/dev/serial/by-id/usb-FTDI_FT232R-if00-port0"};
    // Com1 to Com4 are listed though only ttyS0 and ttyS3 exist, and ttyS5 shows as Com6 (its
    // number plus one). The other devices follow by path, each once.
    const QStringList machine = {"Com1", "Com2",         "Com3",         "Com4",
                                 "Com6", "/dev/ttyUSB0", "/dev/ttyACM1", devices.Paths.last()};
    const struct
    {
        QString current;
        QStringList extra;
    } cases[] = {
        {"Com2", {}}, {"/dev/ttyUSB0", {}}, {"/dev/pts/7", {"/dev/pts/7"}}, {"Com12", {"Com12"}},
        {"com3", {}}, // Com3 under another case: nothing new, nothing chosen
        {"", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.current.toStdString());
        EXPECT_EQ(SmsPortNames(devices, c.current), machine + c.extra);
    }
}

class ConfigMessage : public SmsFormsTest
{
protected:
    void SetUp() override
    {
        SmsFormsTest::SetUp();
        // Message.ini is removed, so each test starts without one unless it writes its own.
        MessageIniFile = Home() + "Message.ini";
        QFile::remove(MessageIniFile);
        host.SignalPort = &signal;
        // released counts how many times the form asks the host to release the modem.
        host.CloseSMSModem = [this] { ++released; };
    }
    void WriteIni(const QString& text)
    {
        QFile file(MessageIniFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
    }
    QString IniValue(const QString& key)
    {
        // The section is asked for in lower case while the files write [Message]; the later
        // mixed-case test relies on section lookup ignoring case.
        return IniFile(MessageIniFile).ReadString("message", key);
    }
    void AddDevice(int id, const QString& name, const QString& model, int modules)
    {
        // Each device is inserted as not deleted, with modules numbered from 1 and tables named
        // table1, table2, and so on.
        Exec("insert into Devicestation (id, name, model, del) values (?, ?, ?, 0)",
             {id, name, model});
        for (int i = 1; i <= modules; ++i)
            Exec("insert into moduleinfo (StationID, mdINDEX, mdname, mdnamee, tablename) "
                 "values (?, ?, ?, ?, ?)",
                 {id, i, QString("模块%1").arg(i), QString("Module %1").arg(i),
                  QString("table%1").arg(i)});
    }

    FakeModem modem;
    TComPort signal;
    TSmsSettingsHost host;
    int released = 0;
};

TEST_F(ConfigMessage, SavedPortAndRateAreSelectedAndTheModemAnswers)
{
    // The form opens the saved port as it is built and probes it, so the fake modem must see AT
    // before any click.
    WriteIni("[Message]\nCom=" + modem.SlavePath() + "\nBandRate=19200\n");
    TSMSComm comm;
    host.Modem = &comm;
    TFrmConfigMessage form(nullptr, host);
    EXPECT_EQ(form.cboCom->currentText(), modem.SlavePath());
    EXPECT_EQ(form.cboBandRate->currentText(), "19200");
    EXPECT_TRUE(form.PortOpen());
    EXPECT_TRUE(signal.Connected());
    EXPECT_EQ(signal.BaudRate(), br19200);
    EXPECT_TRUE(modem.Commands().contains("AT"));
    // The host's modem gets the same port and rate as the signal port.
    EXPECT_EQ(comm.ComPort().Port(), modem.SlavePath());
    EXPECT_EQ(comm.ComPort().BaudRate(), br19200);
    EXPECT_EQ(form.btnOpenClose->text(), "关闭端口");
    EXPECT_EQ(RunLog(), QStringList{"admin打开端口" + modem.SlavePath() + "成功"});
    EXPECT_TRUE(BoxTexts().isEmpty());

    // The same button now closes the port, and a second log line records it.
    form.btnOpenCloseClick();
    EXPECT_FALSE(signal.Connected());
    EXPECT_FALSE(form.PortOpen());
    EXPECT_EQ(form.btnOpenClose->text(), "打开端口");
    EXPECT_EQ(RunLog().last(), "admin关闭端口" + modem.SlavePath() + "成功");
}

TEST_F(ConfigMessage, PortTestFailsClearlyWhereNoModemAnswers)
{
    modem.Silent = true;
    const struct
    {
        const char* name;
        QString port;
        TModemProbe probe;
        QString why;
    } cases[] = {
        {"silent line", modem.SlavePath(), TModemProbe::NoModem,
         "端口" + modem.SlavePath() + "上没有短信猫应答"},
        {"no device", "/dev/halvex-no-such-port", TModemProbe::NotOpened,
         "无法打开端口/dev/halvex-no-such-port：文件或目录不存在"},
        {"not a port name", "LPT1", TModemProbe::NotOpened, "端口名称LPT1无效"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QString error;
        // A 300 ms wait keeps the silent cases short. The error is checked with startsWith because
        // more text may follow the reason.
        EXPECT_EQ(OpenAndProbeModem(signal, c.port, "9600", error, 300), c.probe);
        EXPECT_TRUE(error.startsWith(c.why)) << error.toStdString();
        EXPECT_FALSE(signal.Connected());
    }
    modem.Silent = false;
    QString error;
    // With the modem answering, the default wait is used.
    EXPECT_EQ(OpenAndProbeModem(signal, modem.SlavePath(), "9600", error), TModemProbe::Answered);
}

// Opened where no modem answers, the window shows the port closed as any
// failure to open it, with the reason in the run log and no box.
TEST_F(ConfigMessage, NoModemOnThePortSetShowsThePortClosedWithoutABox)
{
    modem.Silent = true;
    WriteIni("[Message]\nCom=" + modem.SlavePath() + "\nBandRate=9600\n");
    TFrmConfigMessage form(nullptr, host);
    EXPECT_FALSE(form.PortOpen());
    EXPECT_FALSE(signal.Connected());
    // spColor marks the port state through its "open" property and a black style sheet.
    EXPECT_EQ(form.spColor->property("open").toBool(), false);
    EXPECT_TRUE(form.spColor->styleSheet().contains("black"));
    EXPECT_EQ(form.btnOpenClose->text(), "打开端口");
    EXPECT_EQ(RunLog(), QStringList{"admin打开端口" + modem.SlavePath() + "失败：没有短信猫应答"});
    EXPECT_TRUE(BoxTexts().isEmpty()) << BoxTexts().join('|').toStdString();

    // Tried again by hand: the same, still no box.
    form.btnOpenCloseClick();
    EXPECT_FALSE(form.PortOpen());
    EXPECT_EQ(RunLog().size(), 2);
    EXPECT_TRUE(BoxTexts().isEmpty());
}

// Built with no Message.ini, the form writes one at once with Com1 and 9600.
TEST_F(ConfigMessage, MissingIniIsCreatedAndChoicesAreWrittenAtOnce)
{
    {
        TFrmConfigMessage form(nullptr, host);
        EXPECT_EQ(form.cboCom->currentText(), "Com1");
        EXPECT_EQ(form.cboBandRate->currentText(), "9600");
        {
            // Closed again before the form writes: a file the program holds
            // open is one it never reads nor writes by name.
            QFile file(MessageIniFile);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(QString::fromUtf8(file.readAll()).split('\n').first().trimmed(), "[Message]");
        }
        EXPECT_EQ(IniValue("Com"), "Com1");

        // Written even though the port then fails to open.
        form.cboCom->setCurrentIndex(1);
        EXPECT_EQ(IniValue("Com"), "Com2");
        EXPECT_FALSE(form.PortOpen());
        EXPECT_EQ(form.spColor->property("open").toBool(), false);
        EXPECT_EQ(RunLog().last(), "admin打开端口Com2失败");
        form.cboBandRate->setCurrentText("4800");
        EXPECT_EQ(IniValue("BandRate"), "4800");
    }
    // One section whatever its case; a rate not offered leaves 9600.
    WriteIni("[MESSAGE]\ncom=Com2\nBANDRATE=115200\n");
    TFrmConfigMessage form(nullptr, host);
    EXPECT_EQ(form.cboCom->currentText(), "Com2");
    EXPECT_EQ(form.cboBandRate->currentText(), "9600");
}

TEST_F(ConfigMessage, TheMachinesDevicesAreOfferedAndAnyLineCanBeTyped)
{
    FakeSerialDevices devices;
    devices.Paths = {"/dev/ttyUSB0", "/dev/serial/by-id/usb-modem-if00"};
    // The modem's pty is accepted as a line but not listed by Present, so it is not offered and
    // can only be typed.
    devices.Lines = {modem.SlavePath()};
    host.SerialDevices = &devices;
    WriteIni("[Message]\nCom=/dev/ttyUSB0\nBandRate=9600\n");
    TFrmConfigMessage form(nullptr, host);
    QStringList offered;
    for (int i = 0; i < form.cboCom->count(); ++i)
        offered << form.cboCom->itemText(i);
    // Com1 to Com4 come first, then each device present; /dev/ttyUSB0, being present, is listed
    // once.
    EXPECT_EQ(offered, QStringList({"Com1", "Com2", "Com3", "Com4", "/dev/ttyUSB0",
                                    "/dev/serial/by-id/usb-modem-if00"}));
    EXPECT_EQ(form.cboCom->currentText(), "/dev/ttyUSB0");
    EXPECT_FALSE(form.PortOpen());
    const int boxes = BoxTexts().size();

    // Enter in the port box takes the port and presses no button.
    form.show();
    // The button is made the default so that a stray Enter would press it; the checks below show
    // Enter in the box does not.
    form.btnOpenClose->setDefault(true);
    const auto typeAndEnter = [&](const QString& text) {
        form.cboCom->lineEdit()->setText(text);
        // As typed: the combo box has the focus and hands the key to its edit.
        QTest::keyClick(form.cboCom, Qt::Key_Return);
    };

    // Not a line: refused with the reason, the port set stays.
    for (const QString typed : {"/etc/passwd", "LPT1"}) {
        typeAndEnter(typed);
        EXPECT_EQ(BoxTexts().last(),
                  typed + "不是串口设备，请选择列表中的端口或输入串口设备的路径");
        EXPECT_EQ(form.cboCom->currentText(), "/dev/ttyUSB0");
        EXPECT_EQ(IniValue("Com"), "/dev/ttyUSB0");
    }
    EXPECT_EQ(BoxTexts().size(), boxes + 2);
    typeAndEnter("  "); // emptied: the port set comes back, nothing said
    EXPECT_EQ(form.cboCom->currentText(), "/dev/ttyUSB0");
    EXPECT_EQ(BoxTexts().size(), boxes + 2);

    // A line (here the modem's pseudo-terminal) is taken, saved and tried.
    typeAndEnter(" " + modem.SlavePath() + " ");
    EXPECT_EQ(form.cboCom->currentText(), modem.SlavePath());
    EXPECT_EQ(IniValue("Com"), modem.SlavePath());
    EXPECT_TRUE(form.PortOpen());
    EXPECT_EQ(form.btnOpenClose->text(), "关闭端口");
    EXPECT_EQ(BoxTexts().size(), boxes + 2);
    // Two port log lines: the failed open of /dev/ttyUSB0 as the form was built, and the open of
    // the pty.
    EXPECT_EQ(RunLog().filter("端口").size(), 2) << RunLog().join("\n").toStdString();

    // Leaving the box after typing takes the port as well.
    form.cboCom->lineEdit()->setText("Com2");
    // Emitting editingFinished takes the same path as focus leaving the box.
    emit form.cboCom->lineEdit()->editingFinished();
    EXPECT_EQ(IniValue("Com"), "Com2");
}

TEST_F(ConfigMessage, ModulesRecipientsAndDeletingOneLine)
{
    // Device 7 has two modules and device 8 none. The recipient rows put three alarm states (2, 3,
    // 9) on module 2 and one on module 1.
    AddDevice(7, "一号光机", "OR-860", 2);
    AddDevice(8, "空设备", "X", 0);
    Exec("insert into m_Module_Alarm (Stationid, Moduleid, TableName, OpeTrueName, OpePhone, "
         "OpeLink, AlarmState, PhoneType) values "
         "(7, 2, 'table2', '张三', '13812345678', '机房', 2, 0), "
         "(7, 2, 'table2', '张三', '13812345678', '机房', 3, 0), "
         "(7, 2, 'table2', '张三', '13812345678', '机房', 9, 0), "
         "(7, 1, 'table1', '张三', '13812345678', '机房', 3, 0)");
    TFrmConfigMessage form(nullptr, host);
    EXPECT_EQ(form.cboDevice->count(), 2);
    EXPECT_EQ(form.cboDevice->itemText(0), "一号光机(OR-860)");
    EXPECT_EQ(form.cboDevice->currentIndex(), -1);
    EXPECT_EQ(form.lvDevice->topLevelItemCount(), 0) << "no device chosen, no modules";

    form.btnAddNewClick();
    form.btnModifyClick();
    form.btnDeleteClick();
    // With nothing chosen, each of the three buttons shows its own box; the last three box texts
    // are checked in order.
    EXPECT_EQ(
        BoxTexts().mid(BoxTexts().size() - 3),
        QStringList({"请选择要配置的模块/节点！", "请选择要修改的用户！", "请选择要删除的用户！"}));

    form.cboDevice->setCurrentIndex(0);
    // Two modules plus a chassis node, whose ModuleIndex is "0".
    ASSERT_EQ(form.lvDevice->topLevelItemCount(), 3);
    EXPECT_EQ(form.lvDevice->topLevelItem(2)->text(0), "机箱节点");
    EXPECT_EQ(TUListview::ItemObject<TObjAlarmModule>(form.lvDevice->topLevelItem(2))->ModuleIndex,
              "0");

    // Item 1 is module 2, so its three recipient rows are listed.
    form.lvDevice->setCurrentItem(form.lvDevice->topLevelItem(1));
    ASSERT_EQ(form.lvPhone->topLevelItemCount(), 3);
    EXPECT_EQ(form.lvPhone->topLevelItem(0)->text(2), "极高告警");

    // The prompter answers yes to the delete confirmation before it is asked.
    Prompter->Answer(IDYES);
    form.lvPhone->setCurrentItem(form.lvPhone->topLevelItem(0)); // state 2
    form.btnDeleteClick();
    // Only the state-2 row of module 2 is gone.
    EXPECT_EQ(Rows("select Moduleid, AlarmState from m_Module_Alarm order by Moduleid, AlarmState"),
              QStringList({"1|3", "2|3", "2|9"}));
    EXPECT_EQ(form.lvPhone->topLevelItemCount(), 2);
    EXPECT_EQ(RunLog().last(), "admin删除13812345678成功");

    form.cboDevice->setCurrentIndex(1);
    EXPECT_EQ(form.lvDevice->topLevelItemCount(), 0);
}

// Driven as an operator does: keys to the control that has the focus. Tab
// walks every control as the window reads and leaves the port box; a letter
// typed after it lands where the focus went; Shift+Tab walks back.
TEST_F(ConfigMessage, TabAndShiftTabWalkEveryControlInReadingOrder)
{
    WriteIni("[Message]\nCom=Com2\nBandRate=9600\n");
    TFrmConfigMessage form(nullptr, host);
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    form.cboCom->setFocus();
    // The object names in the order the window reads, starting from the port box.
    const QStringList order{"cboCom",    "cboBandRate", "btnOpenClose", "btnClose",
                            "cboDevice", "lvDevice",    "lvPhone",      "btnConfig",
                            "btnAddNew", "btnModify",   "btnDelete"};
    const auto focused = [] {
        QWidget* w = QApplication::focusWidget();
        return w ? w->objectName() : QString("(none)");
    };
    const auto walk = [&](Qt::Key key, Qt::KeyboardModifiers mods) {
        QStringList seen;
        for (qsizetype i = 0; i < order.size(); ++i) {
            // Each key goes to whatever holds the focus at that moment, as an operator's keys
            // would.
            QTest::keyClick(QApplication::focusWidget(), key, mods);
            seen << focused();
        }
        return seen;
    };

    QStringList forward = walk(Qt::Key_Tab, Qt::NoModifier);
    // Eleven Tabs from cboCom end back on cboCom, so the last name seen is moved to the front to
    // line up with order.
    forward.prepend(forward.takeLast()); // round to the port box again
    EXPECT_EQ(forward, order);
    QStringList back = walk(Qt::Key_Backtab, Qt::ShiftModifier);
    // Shift+Tab from cboCom visits the controls backwards and ends on cboCom, so reversing the
    // list gives order.
    std::reverse(back.begin(), back.end());
    EXPECT_EQ(back, order);

    ASSERT_EQ(focused(), "cboCom");
    // Tab moves from the port box to the rate box, so the Z must not reach the port text or
    // Message.ini.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z);
    EXPECT_EQ(form.cboCom->currentText(), "Com2");
    EXPECT_EQ(IniValue("Com"), "Com2");
}

TEST_F(ConfigMessage, RulesButtonIsForManagersOnly)
{
    {
        TFrmConfigMessage form(nullptr, host);
        EXPECT_FALSE(form.btnConfig->isHidden());
    }
    // With the operator not a manager, the rules button is hidden.
    CurrentOperator.IsManager = 0;
    TFrmConfigMessage form(nullptr, host);
    EXPECT_TRUE(form.btnConfig->isHidden());
}

TEST_F(ConfigMessage, AlarmsWaitWhileOpenAndReachTheModemAfterwards)
{
    WriteIni("[Message]\nCom=" + modem.SlavePath() + "\nBandRate=9600\n");
    TSMSComm comm;
    comm.ComPort().SetPort(modem.SlavePath());
    // Scaled(0.05) cuts the modem waits to a twentieth, keeping the sends short.
    comm.SetTimings(TModemTimings{}.Scaled(0.05));
    TSmsActivity activity([](const QString&) {});
    activity.Attach(comm);
    // The sender's third argument closes the fixture's signal port when the modem is released.
    TSmsModemSender sender(comm, activity, [this] { signal.Close(); });
    host.Modem = &comm;
    host.CloseSMSModem = [&] { sender.CloseSMSModem(); };
    SMSEnabled = true;
    ASSERT_TRUE(sender.sendSMS("13812345678", "before", 0));
    ASSERT_TRUE(comm.Active());
    {
        TFrmConfigMessage form(nullptr, host);
        // Opening the form releases the modem and stops alarm messages, so a send made while it is
        // open is refused.
        EXPECT_FALSE(comm.Active());
        EXPECT_FALSE(SMSEnabled);
        EXPECT_FALSE(SMSIdle);
        EXPECT_FALSE(sender.sendSMS("13812345678", "while open", 0));
        form.close();
        // Closing the form turns alarm messages back on.
        EXPECT_TRUE(SMSEnabled);
        EXPECT_TRUE(SMSIdle);
    }
    ASSERT_TRUE(sender.sendSMS("+8613812345678", "after", 0));
    const auto submits = modem.Submits();
    // Two submits reach the modem: the one before the form opened and the one after; the refused
    // send never gets there.
    ASSERT_EQ(submits.size(), 2u);
    auto decoded = GammuDecodePdu(submits[1].Pdu);
    EXPECT_EQ(decoded["Number"], "+8613812345678");
    EXPECT_EQ(decoded["Text"], "after");
    // SMSEnabled and ReSendList are shared state, so they are reset for the tests that follow.
    SMSEnabled = false;
    ReSendList.clear();
}

} // namespace
