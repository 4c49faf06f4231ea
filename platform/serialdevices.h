// The serial devices of this machine, for the port lists: what is there, and
// whether a path the operator typed names one. Behind an interface so the
// windows' tests give their own.
#pragma once

#include <QString>
#include <QStringList>

class ISerialDevices
{
public:
    virtual ~ISerialDevices() = default;
    // The device paths present: on-board ports with a UART behind them, USB
    // and ACM adapters, then the stable names under serial/by-id.
    virtual QStringList Present() const = 0;
    // True when path is a terminal line a modem can sit on: a serial port or
    // a pseudo-terminal (not a console, not another kind of device).
    virtual bool IsSerialDevice(const QString& path) const = 0;
};

// The machine's own, read from /dev, /sys/class/tty and the kernel's list of
// terminal drivers; the roots are parameters for the tests.
class TMachineSerialDevices final : public ISerialDevices
{
public:
    explicit TMachineSerialDevices(QString devRoot = QStringLiteral("/dev"),
                                   QString ttyClassRoot = QStringLiteral("/sys/class/tty"),
                                   QString ttyDrivers = QStringLiteral("/proc/tty/drivers"));
    QStringList Present() const override;
    bool IsSerialDevice(const QString& path) const override;

private:
    QString DevRoot, TtyClassRoot, TtyDrivers;
};
