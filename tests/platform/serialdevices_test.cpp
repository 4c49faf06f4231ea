// The machine's serial devices: which nodes are offered, and which paths are
// lines a modem can sit on.
#include "platform/serialdevices.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

namespace {

void Write(const QString& file, const QByteArray& text)
{
    QDir().mkpath(QFileInfo(file).path());
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

TEST(MachineSerialDevices, OnBoardPortsWithAUartAdaptersAndStableNames)
{
    QTemporaryDir root;
    const QString dev = root.filePath("dev"), sys = root.filePath("sys");
    for (const char* node : {"ttyS0", "ttyS1", "ttyS2", "ttyS10", "ttyUSB10", "ttyUSB2", "ttyACM0",
                             "tty1", "null", "serial/by-id/usb-FTDI-if00-port0"})
        Write(dev + "/" + node, "");
    Write(sys + "/ttyS0/type", "4\n");  // a 16550A
    Write(sys + "/ttyS1/type", "0\n");  // a node with nothing behind it
    Write(sys + "/ttyS10/type", "4\n"); // ttyS2: the kernel says nothing
    const TMachineSerialDevices devices(dev, sys, root.filePath("drivers"));
    EXPECT_EQ(devices.Present(),
              QStringList({dev + "/ttyS0", dev + "/ttyS10", dev + "/ttyUSB2", dev + "/ttyUSB10",
                           dev + "/ttyACM0", dev + "/serial/by-id/usb-FTDI-if00-port0"}));
}

// The slave side of a pseudo-terminal, as socat or openpty makes it.
class Pty
{
public:
    Pty()
    {
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
        ::grantpt(master_);
        ::unlockpt(master_);
        path_ = QString::fromLocal8Bit(::ptsname(master_));
    }
    ~Pty() { ::close(master_); }
    QString Path() const { return path_; }

private:
    int master_ = -1;
    QString path_;
};

TEST(MachineSerialDevices, OnlyTerminalLinesAreSerialDevices)
{
    Pty pty;
    QTemporaryDir dir;
    Write(dir.filePath("plain"), "AT\r");
    Write(dir.filePath("nopty"), "serial /dev/ttyS 4 64-111 serial\n"
                                 "mem /dev/null 1 3 system\n");
    const QString link = dir.filePath("by-id-link");
    ASSERT_EQ(::symlink(pty.Path().toLocal8Bit().constData(), link.toLocal8Bit().constData()), 0);

    const TMachineSerialDevices machine;
    // Without the kernel's driver list the node's name decides.
    const TMachineSerialDevices noList("/dev", "/sys/class/tty", dir.filePath("missing"));
    const TMachineSerialDevices listWithoutPty("/dev", "/sys/class/tty", dir.filePath("nopty"));
    const struct
    {
        QString path;
        bool line, lineWithoutList, lineWithoutPty;
    } cases[] = {
        {pty.Path(), true, true, false},    {link, true, true, false},
        {"/dev/null", false, false, false}, {"/dev/ptmx", false, false, false},
        {"/dev/tty", false, false, false},  {dir.filePath("plain"), false, false, false},
        {dir.path(), false, false, false},  {"/dev/halvex-no-such-port", false, false, false},
        {"", false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        EXPECT_EQ(machine.IsSerialDevice(c.path), c.line);
        EXPECT_EQ(listWithoutPty.IsSerialDevice(c.path), c.lineWithoutPty);
        if (c.path != "/dev/tty") { // opening it depends on the test's terminal
            EXPECT_EQ(noList.IsSerialDevice(c.path), c.lineWithoutList);
        }
    }
}

} // namespace
