#include "platform/serialport.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <thread>

namespace {

// The far end of a pseudo-terminal: the port under test opens SlavePath().
class PtyPeer
{
public:
    PtyPeer()
    {
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
        ::grantpt(master_);
        ::unlockpt(master_);
        path_ = QString::fromLocal8Bit(::ptsname(master_));
        // Hold the slave open so the line stays up between the port's opens.
        slave_ = ::open(::ptsname(master_), O_RDWR | O_NOCTTY);
    }
    ~PtyPeer() { Vanish(); }
    QString SlavePath() const { return path_; }
    void Send(const QByteArray& bytes)
    {
        ASSERT_EQ(::write(master_, bytes.data(), bytes.size()), bytes.size());
    }
    QByteArray Receive(int count)
    {
        QByteArray out(count, '\0');
        int got = 0;
        while (got < count) {
            ssize_t n = ::read(master_, out.data() + got, count - got);
            if (n <= 0)
                break;
            got += int(n);
        }
        return out.left(got);
    }
    void Vanish()
    {
        if (slave_ >= 0)
            ::close(slave_);
        if (master_ >= 0)
            ::close(master_);
        slave_ = master_ = -1;
    }

private:
    int master_ = -1;
    int slave_ = -1;
    QString path_;
};

} // namespace

TEST(SerialPort, PortNames)
{
    const struct
    {
        QString setting;
        QString path;
    } cases[] = {
        {"COM1", "/dev/ttyS0"},
        {"Com3", "/dev/ttyS2"},
        {"com12", "/dev/ttyS11"},
        {"/dev/ttyUSB0", "/dev/ttyUSB0"},
        {"COM0", ""},
        {"COM", ""},
        {"COMx", ""},
        {"ttyUSB0", ""},
        {"../etc/passwd", ""},
        {"COM-1", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SerialDevicePath(c.setting), c.path) << c.setting.toStdString();
}

TEST(SerialPort, OpeningAMissingPortFailsWithCodeOne)
{
    for (const QString& name : {QString("/dev/ttyHalvexMissing"), QString("nonsense")}) {
        TComPort port;
        port.SetPort(name);
        try {
            port.Open();
            FAIL() << "opened " << name.toStdString();
        } catch (const EComPort& e) {
            EXPECT_EQ(e.Code(), 1);
            EXPECT_EQ(e.WinCode(), 2);
            EXPECT_STREQ(e.what(), "Unable to open com port (win error code: 2)");
        }
        EXPECT_FALSE(port.Connected());
        EXPECT_EQ(port.Handle(), -1);
    }
    // A device that is not a terminal is refused too.
    TComPort port;
    port.SetPort("/dev/null");
    EXPECT_THROW(port.Open(), EComPort);
    EXPECT_FALSE(port.Connected());
}

TEST(SerialPort, OpensRawExclusiveAndExchangesBytes)
{
    PtyPeer peer;
    TComPort port;
    port.SetPort(peer.SlavePath());
    port.SetBaudRate(br19200);
    port.Open();
    ASSERT_TRUE(port.Connected());

    termios tio{};
    ASSERT_EQ(::tcgetattr(port.Handle(), &tio), 0);
    EXPECT_EQ(tio.c_lflag & (ICANON | ECHO | ISIG), 0u);
    EXPECT_EQ(tio.c_iflag & (ICRNL | IXON), 0u);
    EXPECT_EQ(tio.c_cflag & CSIZE, tcflag_t(CS8));
    EXPECT_EQ(::cfgetospeed(&tio), speed_t(B19200));

    // Only one user of the line at a time.
    TComPort second;
    second.SetPort(peer.SlavePath());
    try {
        second.Open();
        FAIL() << "second open succeeded";
    } catch (const EComPort& e) {
        EXPECT_EQ(e.Code(), 1);
    }

    EXPECT_TRUE(port.Write("AT\r"));
    EXPECT_EQ(peer.Receive(3), QByteArray("AT\r"));
    peer.Send("0\r\n");
    QByteArray got;
    EXPECT_TRUE(port.Read(got, 2));
    EXPECT_EQ(got, QByteArray("0\r"));
    // A CR LF is read as it came: no line processing in raw mode.
    EXPECT_TRUE(port.Read(got, 1));
    EXPECT_EQ(got, QByteArray("\n"));

    // Nothing arriving: a one-byte read gives up after its 22 ms.
    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(port.Read(got, 1));
    EXPECT_TRUE(got.isEmpty());
    EXPECT_GE(timer.elapsed(), 15);
    EXPECT_LT(timer.elapsed(), 500);
    EXPECT_FALSE(port.Lost()); // silence is not a lost line

    EXPECT_FALSE(port.Write(""));
    EXPECT_FALSE(port.Read(got, 0));

    port.Close();
    EXPECT_NO_THROW(second.Open()); // released on close
}

TEST(SerialPort, NonStandardRatesOpen)
{
    PtyPeer peer;
    for (TBaudRate rate : {br14400, br56000, br128000}) {
        TComPort port;
        port.SetPort(peer.SlavePath());
        port.SetBaudRate(rate);
        EXPECT_NO_THROW(port.Open()) << BaudRateValue(rate);
    }
}

TEST(SerialPort, CancelEndsAReadOnAnotherThread)
{
    PtyPeer peer;
    TComPort port;
    port.SetPort(peer.SlavePath());
    port.Timeouts().SetReadTotalConstant(20000);
    port.Open();
    QElapsedTimer timer;
    timer.start();
    std::thread canceller([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        port.CancelIo();
    });
    QByteArray got;
    EXPECT_FALSE(port.Read(got, 1));
    canceller.join();
    EXPECT_LT(timer.elapsed(), 5000);
    // A cancel made before a read does not spoil it.
    peer.Send("x");
    EXPECT_TRUE(port.Read(got, 1));
}

// Closing the modem cancels from another thread whatever the port is doing:
// a write stuck on a line that takes nothing (it has no time-out) ends too.
TEST(SerialPort, CancelEndsAWriteStuckOnAFullLine)
{
    PtyPeer peer; // never reads: the line fills up
    TComPort port;
    port.SetPort(peer.SlavePath());
    port.Open();
    // The pty moves bytes on to its far side a little later: fill it until
    // it has taken nothing for a while.
    const QByteArray chunk(4096, 'x');
    for (int idle = 0; idle < 5;) {
        bool took = false;
        while (::write(port.Handle(), chunk.constData(), size_t(chunk.size())) > 0)
            took = true;
        ASSERT_EQ(errno, EAGAIN);
        idle = took ? 0 : idle + 1;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }

    std::atomic<bool> finished{false};
    bool written = true;
    std::thread writer([&] {
        written = port.Write("AT\r");
        finished = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(finished); // really stuck
    port.CancelIo();
    QElapsedTimer timer;
    timer.start();
    while (!finished && timer.elapsed() < 2000)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const bool endedByCancel = finished;
    while (!finished) { // unstick it so the test can end
        port.CancelIo();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    writer.join();
    EXPECT_TRUE(endedByCancel);
    EXPECT_FALSE(written);
}

TEST(SerialPort, SurvivesThePortVanishing)
{
    PtyPeer peer;
    TComPort port;
    port.SetPort(peer.SlavePath());
    port.Open();
    peer.Vanish();

    QElapsedTimer timer;
    timer.start();
    QByteArray got;
    for (int i = 0; i < 10; ++i)
        EXPECT_FALSE(port.Read(got, 1));
    EXPECT_TRUE(port.Lost());
    // Failed reads still take their time-out, so a polling loop never spins.
    EXPECT_GE(timer.elapsed(), 100);
    EXPECT_FALSE(port.Write("AT\r"));
    port.Purge();
    port.Close();
    EXPECT_FALSE(port.Connected());
    EXPECT_THROW(port.Open(), EComPort);
}

TEST(SerialPort, PurgeDropsWhatArrivedButNotWhatWasWritten)
{
    PtyPeer peer;
    TComPort port;
    port.SetPort(peer.SlavePath());
    port.Open();
    peer.Send("stale\r");
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_TRUE(port.Write("AT\r")); // not yet read by the other side
    port.Purge();
    EXPECT_EQ(peer.Receive(3), QByteArray("AT\r"));
    peer.Send("0\r");
    QByteArray got;
    ASSERT_TRUE(port.Read(got, 2));
    EXPECT_EQ(got, QByteArray("0\r"));
}

TEST(SerialPort, SettingsBehaveAsStored)
{
    TComPort port;
    port.Buffer().SetInputSize(1025);
    EXPECT_EQ(port.Buffer().InputSize(), 1024);
    port.Buffer().SetOutputSize(2049);
    EXPECT_EQ(port.Buffer().OutputSize(), 2048);

    TComPort other;
    other.Timeouts().SetReadTotalConstant(77);
    other.Parity().SetBits(prEven);
    port.Assign(other);
    EXPECT_EQ(port.Timeouts().ReadTotalConstant(), 77);
    EXPECT_EQ(port.Parity().Bits(), prEven);

    // Settings built apart from any port, then given to one.
    TComTimeouts timeouts(nullptr);
    timeouts.SetReadInterval(-1);
    timeouts.SetReadTotalConstant(100);
    TComBuffer buffer(nullptr);
    buffer.SetInputSize(4096);
    port.SetTimeouts(timeouts);
    EXPECT_EQ(port.Timeouts().ReadInterval(), -1);
    EXPECT_EQ(port.Timeouts().ReadTotalConstant(), 100);
    EXPECT_EQ(buffer.InputSize(), 4096);

    // On a closed port a new name is only stored.
    port.SetPort("/dev/ttyHalvexMissing");
    EXPECT_FALSE(port.Connected());

    // On an open port it reopens on the new name.
    PtyPeer first, second;
    port.SetPort(first.SlavePath());
    port.Open();
    port.SetPort(second.SlavePath());
    ASSERT_TRUE(port.Connected());
    EXPECT_TRUE(port.Write("Z"));
    EXPECT_EQ(second.Receive(1), QByteArray("Z"));
}
