// The SMS settings window opened from the main window: it tests the modem on
// the station's signal port, shows that port's state, closes it, and leaves
// the line free for the signal check and the driver.
#include "mainfixture.h"

#include "notify/sms/forms/configmessagefrm.h"
#include "platform/serialport.h"
#include "tests/support/fakemodem.h"

#include <QAction>
#include <QElapsedTimer>
#include <QFrame>
#include <QTest>
#include <QThread>

#include <atomic>

namespace {

using MainSmsSettings = MainPlantTest;

TEST_F(MainSmsSettings, ThePortsStateFollowsTheSignalPortAndClosingWorks)
{
    FakeModem modem;
    UpdateIniFileItem(MessageIniFile, "MESSAGE", "Com", modem.SlavePath());
    UpdateIniFileItem(MessageIniFile, "MESSAGE", "BandRate", "9600");
    UpdateIniFileItem(MessageIniFile, "IniMain", "iniMessage", "1");
    // A signal check that holds the line until it is told to stop, as one
    // waiting for a silent modem does.
    std::atomic<bool> holding{false};
    TMainWindowOptions o = Options();
    o.SignalProbe = [&holding](const QString& port, int, std::stop_token stop) {
        TComPort line;
        line.SetPort(port);
        line.Open();
        holding = true;
        QElapsedTimer limit;
        limit.start();
        while (!stop.stop_requested() && limit.elapsed() < 10000)
            QThread::msleep(5);
        holding = false;
        return QString();
    };
    TFrmMain w(o);
    w.show();
    ASSERT_TRUE(SMSEnabled);
    w.CheckSignal();
    ASSERT_TRUE(QTest::qWaitFor([&] { return holding.load(); }, 5000));

    struct Look
    {
        bool Open;
        QString Button, Circle;
    };
    std::vector<Look> seen;
    OnModal<TFrmConfigMessage>([&seen](TFrmConfigMessage& f) {
        const auto look = [&] {
            const QString style = f.spColor->styleSheet();
            seen.push_back({f.PortOpen(), f.btnOpenClose->text(),
                            style.contains("red")     ? "red"
                            : style.contains("black") ? "black"
                                                      : style});
        };
        look();
        f.btnOpenCloseClick(); // closes
        look();
        f.btnOpenCloseClick(); // opens
        look();
        f.cboBandRate->setCurrentText("19200");
        look();
        f.close();
    });
    QAction* item = w.Item("miConfig_Message");
    ASSERT_TRUE(item && item->isEnabled());
    item->trigger();

    ASSERT_EQ(seen.size(), 4u);
    const QString open = "关闭端口", closed = "打开端口";
    for (int i : {0, 2, 3}) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(seen[i].Open);
        EXPECT_EQ(seen[i].Button, open);
        EXPECT_EQ(seen[i].Circle, "red");
    }
    EXPECT_FALSE(seen[1].Open);
    EXPECT_EQ(seen[1].Button, closed);
    EXPECT_EQ(seen[1].Circle, "black");
    EXPECT_FALSE(holding) << "the check under way let go of the line";

    // The line is free again, and the signal check asks what the window set.
    TComPort line;
    line.SetPort(modem.SlavePath());
    EXPECT_NO_THROW(line.Open());
    line.Close();
    EXPECT_EQ(w.SignalPortName(), modem.SlavePath());
    EXPECT_EQ(w.SignalPortSettings(), "19200,N,8,1");
    EXPECT_TRUE(SMSEnabled);
    const QString port = modem.SlavePath();
    QStringList log;
    DataSet ds;
    ASSERT_TRUE(ReopenDataSet(
        ds, SqlStatement("select LogInfo from SystemLogInfo where LogInfo like '%端口%'"), false));
    for (ds.First(); !ds.Eof(); ds.Next())
        log << ds.Text("LogInfo");
    EXPECT_EQ(log, QStringList({"admin打开端口" + port + "成功", "admin关闭端口" + port + "成功",
                                "admin打开端口" + port + "成功", "admin打开端口" + port + "成功"}));
    w.close();
}

} // namespace
