#include "platform/serialport.h"

#include <QStringList>

#include <array>
#include <cerrno>
#include <chrono>

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

const std::array<const char*, 23> kErrorTexts = {
    "Unable to open com port",
    "WriteFile function failed",
    "ReadFile function failed",
    "Invalid Async parameter",
    "PurgeComm function failed",
    "Unable to get async status",
    "SetCommState function failed",
    "SetCommTimeouts failed",
    "SetupComm function failed",
    "ClearCommError function failed",
    "GetCommModemStatus function failed",
    "EscapeCommFunction function failed",
    "TransmitCommChar function failed",
    "Cannot set property while connected",
    "EnumPorts function failed",
    "Failed to store settings",
    "Failed to load settings",
    "Link (un)registration failed",
    "Cannot change led state if ComPort is selected",
    "Cannot wait for event if event thread is created",
    "WaitForEvent method failed",
    "A component is linked to OnRxBuf event",
    "Registry error",
};

std::string ComPortMessage(int code, int winCode)
{
    return QStringLiteral("%1 (win error code: %2)")
        .arg(ComPortErrorText(code))
        .arg(winCode)
        .toStdString();
}

speed_t StandardSpeed(int bps)
{
    switch (bps) {
    case 110:
        return B110;
    case 300:
        return B300;
    case 600:
        return B600;
    case 1200:
        return B1200;
    case 2400:
        return B2400;
    case 4800:
        return B4800;
    case 9600:
        return B9600;
    case 19200:
        return B19200;
    case 38400:
        return B38400;
    case 57600:
        return B57600;
    case 115200:
        return B115200;
    default:
        return B0;
    }
}

int RemainingMs(Clock::time_point deadline)
{
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return left.count() > 0 ? int(left.count()) : 0;
}

} // namespace

int BaudRateValue(TBaudRate rate)
{
    static const std::array<int, 16> values = {0,     110,    300,    600,   1200,  2400,
                                               4800,  9600,   14400,  19200, 38400, 56000,
                                               57600, 115200, 128000, 256000};
    int i = int(rate);
    return i >= 0 && i < int(values.size()) ? values[i] : 0;
}

QString SerialDevicePath(const QString& portName)
{
    const QString name = portName.trimmed();
    if (name.startsWith(QLatin1String("/dev/")))
        return name;
    if (name.size() > 3 && name.left(3).compare(QLatin1String("com"), Qt::CaseInsensitive) == 0) {
        bool ok = false;
        int n = name.mid(3).toInt(&ok);
        if (ok && n >= 1 && name.mid(3).at(0).isDigit())
            return QStringLiteral("/dev/ttyS%1").arg(n - 1);
    }
    return {};
}

QString ComPortErrorText(int code)
{
    if (code < 1 || code > int(kErrorTexts.size()))
        return {};
    return QString::fromLatin1(kErrorTexts[code - 1]);
}

EComPort::EComPort(int code, int winCode)
    : std::runtime_error(ComPortMessage(code, winCode)), code_(code), winCode_(winCode)
{
}

// ---- settings objects ----

void TComBuffer::SetInputSize(int value)
{
    if (value > 0 && value % 2 == 1)
        --value;
    if (value == inputSize_)
        return;
    inputSize_ = value;
    if (owner_) // a detached value object has no port to update
        owner_->ApplyBuffer();
}

void TComBuffer::SetOutputSize(int value)
{
    if (value > 0 && value % 2 == 1)
        --value;
    if (value == outputSize_)
        return;
    outputSize_ = value;
    if (owner_) // a detached value object has no port to update
        owner_->ApplyBuffer();
}

void TComBuffer::Assign(const TComBuffer& other)
{
    inputSize_ = other.inputSize_;
    outputSize_ = other.outputSize_;
}

void TComTimeouts::Change(int& field, int value)
{
    if (field == value)
        return;
    field = value;
    if (owner_) // a detached value object has no port to update
        owner_->ApplyTimeouts();
}

void TComTimeouts::Assign(const TComTimeouts& other)
{
    readInterval_ = other.readInterval_;
    readTotalMultiplier_ = other.readTotalMultiplier_;
    readTotalConstant_ = other.readTotalConstant_;
    writeTotalMultiplier_ = other.writeTotalMultiplier_;
    writeTotalConstant_ = other.writeTotalConstant_;
}

void TComParity::Assign(const TComParity& other)
{
    bits_ = other.bits_;
    check_ = other.check_;
    replace_ = other.replace_;
    replaceChar_ = other.replaceChar_;
}

// ---- port ----

TComPort::TComPort()
{
    cancelFd_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
}

TComPort::~TComPort()
{
    Close();
    if (cancelFd_ >= 0)
        ::close(cancelFd_);
}

void TComPort::Open()
{
    if (connected_)
        return;
    CreateHandle();
    connected_ = true;
    try {
        ApplySettings();
    } catch (...) {
        DestroyHandle();
        connected_ = false;
        throw;
    }
}

void TComPort::Close()
{
    if (!connected_)
        return;
    DestroyHandle();
    connected_ = false;
}

void TComPort::CreateHandle()
{
    const QString path = SerialDevicePath(port_);
    if (path.isEmpty())
        throw EComPort(1, ENOENT);
    // Only a character device is opened: opening and closing a file the
    // station holds (the setting may name it through a link) would drop its
    // locks.
    struct stat node = {};
    const QByteArray local = path.toLocal8Bit();
    if (::stat(local.constData(), &node) == 0 && !S_ISCHR(node.st_mode))
        throw EComPort(1, ENOTTY);
    int fd = ::open(local.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        throw EComPort(1, errno);
    // Only a terminal is a port; a plain file named by the setting is refused.
    if (!::isatty(fd)) {
        ::close(fd);
        throw EComPort(1, ENOTTY);
    }
    // Not shared: the lock keeps out every other opener (root included, whom
    // TIOCEXCL alone does not stop).
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        int err = errno;
        ::close(fd);
        throw EComPort(1, err == EWOULDBLOCK ? EBUSY : err);
    }
    ::ioctl(fd, TIOCEXCL);
    fd_ = fd;
    lost_ = false;
}

void TComPort::DestroyHandle()
{
    if (fd_ < 0)
        return;
    ::ioctl(fd_, TIOCNXCL);
    ::flock(fd_, LOCK_UN);
    ::close(fd_);
    fd_ = -1;
}

void TComPort::ApplySettings()
{
    ApplyBuffer();
    ApplyCommState();
    ApplyTimeouts();
}

void TComPort::ApplyBuffer()
{
    // The kernel keeps its own queue sizes; the values are kept for the
    // settings only.
}

void TComPort::ApplyTimeouts()
{
    // Read and Write apply the time-outs themselves on every call.
}

void TComPort::ApplyCommState()
{
    if (!connected_)
        return;
    termios tio{};
    if (::tcgetattr(fd_, &tio) != 0)
        throw EComPort(7, errno);
    ::cfmakeraw(&tio);
    tio.c_cflag |= CLOCAL | CREAD;
    tio.c_cflag &= ~(CSIZE | CSTOPB | PARENB | PARODD | CMSPAR | CRTSCTS);
    static const tcflag_t sizes[] = {CS5, CS6, CS7, CS8};
    tio.c_cflag |= sizes[dataBits_];
    // Linux has no one-and-a-half stop bits; two is the nearest line setting.
    if (stopBits_ != sbOneStopBit)
        tio.c_cflag |= CSTOPB;
    switch (parity_.Bits()) {
    case prNone:
        break;
    case prOdd:
        tio.c_cflag |= PARENB | PARODD;
        break;
    case prEven:
        tio.c_cflag |= PARENB;
        break;
    case prMark:
        tio.c_cflag |= PARENB | CMSPAR | PARODD;
        break;
    case prSpace:
        tio.c_cflag |= PARENB | CMSPAR;
        break;
    }
    tio.c_iflag &= ~(INPCK | IGNPAR | PARMRK);
    if (parity_.Check()) {
        // A byte with a parity error reads as NUL, the replacement Linux offers.
        tio.c_iflag |= INPCK;
        if (!parity_.Replace())
            tio.c_iflag |= IGNPAR;
    }
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    const int bps = baudRate_ == brCustom ? customBaudRate_ : BaudRateValue(baudRate_);
    const speed_t speed = StandardSpeed(bps);
    if (speed != B0) {
        ::cfsetispeed(&tio, speed);
        ::cfsetospeed(&tio, speed);
    }
    if (::tcsetattr(fd_, TCSANOW, &tio) != 0)
        throw EComPort(7, errno);
    if (speed == B0 && !SetSerialSpeed(fd_, bps))
        throw EComPort(7, errno ? errno : EINVAL);
}

void TComPort::SetBaudRate(TBaudRate value)
{
    if (value == baudRate_)
        return;
    baudRate_ = value;
    ApplyCommState();
}

void TComPort::SetStopBits(TStopBits value)
{
    if (value == stopBits_)
        return;
    stopBits_ = value;
    ApplyCommState();
}

void TComPort::SetDataBits(TDataBits value)
{
    if (value == dataBits_)
        return;
    dataBits_ = value;
    ApplyCommState();
}

void TComPort::SetPort(const QString& value)
{
    if (value == port_)
        return;
    port_ = value;
    if (connected_) {
        Close();
        Open();
    }
}

void TComPort::SetParity(const TComParity& value)
{
    parity_.Assign(value);
    ApplyCommState();
}

void TComPort::SetTimeouts(const TComTimeouts& value)
{
    timeouts_.Assign(value);
    ApplyTimeouts();
}

void TComPort::SetBuffer(const TComBuffer& value)
{
    buffer_.Assign(value);
    ApplyBuffer();
}

void TComPort::Assign(const TComPort& other)
{
    SetParity(other.parity_);
    SetTimeouts(other.timeouts_);
    SetBuffer(other.buffer_);
}

void TComPort::Purge()
{
    // Only what has arrived is discarded: a purge follows a command after a
    // short pause, and clearing the output too could cut off that command
    // before the modem has read all of it.
    if (fd_ >= 0)
        ::tcflush(fd_, TCIFLUSH);
}

void TComPort::CancelIo()
{
    ++cancelGeneration_;
    if (cancelFd_ >= 0) {
        uint64_t one = 1;
        [[maybe_unused]] auto n = ::write(cancelFd_, &one, sizeof one);
    }
}

// Waits up to timeoutMs (negative: no limit) for events on the port. Returns
// false on time-out, on a cancel made since the caller's read or write began
// (also one made before this wait, whose wake-up this wait would otherwise
// swallow), or on a hang-up.
bool TComPort::WaitPort(short events, int timeoutMs, unsigned generation)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
    for (;;) {
        if (cancelGeneration_.load() != generation)
            return false;
        pollfd fds[2] = {{fd_, events, 0}, {cancelFd_, POLLIN, 0}};
        const int wait = timeoutMs < 0 ? -1 : RemainingMs(deadline);
        int rc = ::poll(fds, 2, wait);
        if (rc < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (rc == 0)
            return false;
        if (fds[1].revents & POLLIN) {
            uint64_t count = 0;
            [[maybe_unused]] auto n = ::read(cancelFd_, &count, sizeof count);
            if (cancelGeneration_.load() != generation)
                return false;
        }
        if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) {
            lost_ = true;
            return false;
        }
        if (fds[0].revents & events)
            return true;
        if (timeoutMs >= 0 && RemainingMs(deadline) == 0)
            return false;
    }
}

bool TComPort::Write(const QByteArray& bytes)
{
    if (bytes.isEmpty() || fd_ < 0)
        return false;
    const unsigned generation = cancelGeneration_.load();
    const long long total =
        (long long)timeouts_.WriteTotalMultiplier() * bytes.size() + timeouts_.WriteTotalConstant();
    const auto deadline = Clock::now() + std::chrono::milliseconds(total);
    qsizetype done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd_, bytes.constData() + done, size_t(bytes.size() - done));
        if (n > 0) {
            done += n;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN) {
            lost_ = true;
            return false;
        }
        const int wait = total > 0 ? RemainingMs(deadline) : -1;
        if (total > 0 && wait == 0)
            return false;
        if (!WaitPort(POLLOUT, wait, generation))
            return false;
    }
    return true;
}

bool TComPort::Read(QByteArray& bytes, int count)
{
    bytes.clear();
    if (count < 1 || fd_ < 0)
        return false;
    const unsigned generation = cancelGeneration_.load();
    const long long total =
        (long long)timeouts_.ReadTotalMultiplier() * count + timeouts_.ReadTotalConstant();
    const int interval = timeouts_.ReadInterval();
    const auto deadline = Clock::now() + std::chrono::milliseconds(total);
    QByteArray got;
    got.reserve(count);
    char buf[256];
    while (got.size() < count) {
        if (cancelGeneration_.load() != generation)
            break;
        const size_t want = std::min<size_t>(sizeof buf, size_t(count - got.size()));
        ssize_t n = ::read(fd_, buf, want);
        if (n > 0) {
            got.append(buf, n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // In raw mode without VMIN a read with nothing there gives 0 (or
        // EAGAIN); any other error means the line is gone.
        if (n < 0 && errno != EAGAIN)
            lost_ = true;
        if (!lost_) {
            int wait = total > 0 ? RemainingMs(deadline) : -1;
            if (interval > 0 && !got.isEmpty())
                wait = wait < 0 ? interval : std::min(wait, interval);
            if (total > 0 && wait == 0)
                break;
            if (WaitPort(POLLIN, wait, generation))
                continue;
            if (!lost_)
                break;
        }
        // Hang-up or device removed: keep the caller's pacing by letting the
        // read time-out pass, waiting only for a cancel, so the port is never
        // spun on.
        const auto until = total > 0 ? deadline : Clock::now() + std::chrono::milliseconds(20);
        while (cancelGeneration_.load() == generation && RemainingMs(until) > 0) {
            pollfd fd{cancelFd_, POLLIN, 0};
            if (::poll(&fd, 1, RemainingMs(until)) > 0) {
                uint64_t stale = 0;
                [[maybe_unused]] auto r = ::read(cancelFd_, &stale, sizeof stale);
            }
        }
        break;
    }
    if (got.size() != count)
        return false;
    bytes = got;
    return true;
}
