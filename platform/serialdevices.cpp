#include "platform/serialdevices.h"

#include "core/base/heldfile.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>

namespace {

// ttyUSB2 before ttyUSB10.
void SortByNumber(QStringList& names)
{
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        return a.size() != b.size() ? a.size() < b.size() : a < b;
    });
}

QStringList Entries(const QString& folder, const QStringList& patterns)
{
    QStringList names = QDir(folder).entryList(patterns, QDir::System | QDir::Files);
    SortByNumber(names);
    return names;
}

// "4", "136-143": the first and last number of a field of the driver list.
std::optional<std::pair<unsigned, unsigned>> Range(const QString& field)
{
    const QStringList ends = field.split(QLatin1Char('-'));
    bool ok1 = false, ok2 = false;
    const unsigned first = ends.value(0).toUInt(&ok1);
    const unsigned last = ends.size() > 1 ? ends[1].toUInt(&ok2) : first;
    if (!ok1 || (ends.size() > 1 && !ok2) || ends.size() > 2)
        return std::nullopt;
    return std::make_pair(first, last);
}

// What the kernel's list of terminal drivers says of a device number: a
// serial line or a pseudo-terminal's slave side (true), another terminal
// such as a console or /dev/tty (false), or nothing when the list cannot be
// read.
std::optional<bool> LineDriver(const QString& driversFile, unsigned major, unsigned minor)
{
    const heldfile::TFileRead read = heldfile::ReadWholeFile(driversFile);
    if (!read.Ok)
        return std::nullopt;
    // name, node, major, minor range, type
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    bool known = false;
    for (const QByteArray& line : read.Bytes.split('\n')) {
        const QStringList f = QString::fromLatin1(line).trimmed().split(blanks, Qt::SkipEmptyParts);
        if (f.size() < 5)
            continue;
        known = true;
        const auto majors = Range(f[2]), minors = Range(f[3]);
        if (!majors || !minors || major < majors->first || major > majors->second ||
            minor < minors->first || minor > minors->second)
            continue;
        return f[4] == QLatin1String("serial") || f[4] == QLatin1String("pty:slave");
    }
    // A list that names no driver of this number: not a terminal line.
    return known ? std::optional<bool>(false) : std::nullopt;
}

} // namespace

TMachineSerialDevices::TMachineSerialDevices(QString devRoot, QString ttyClassRoot,
                                             QString ttyDrivers)
    : DevRoot(std::move(devRoot)), TtyClassRoot(std::move(ttyClassRoot)),
      TtyDrivers(std::move(ttyDrivers))
{
}

QStringList TMachineSerialDevices::Present() const
{
    QStringList paths;
    // Every ttyS node exists whether or not a UART answers behind it; the
    // kernel gives the UART's type, 0 for none.
    for (const QString& name : Entries(DevRoot, {QStringLiteral("ttyS*")})) {
        const heldfile::TFileRead type = heldfile::ReadWholeFile(TtyClassRoot + QLatin1Char('/') +
                                                                 name + QStringLiteral("/type"));
        if (type.Ok && type.Bytes.trimmed() != "0")
            paths << DevRoot + QLatin1Char('/') + name;
    }
    for (const char* kind : {"ttyUSB*", "ttyACM*"})
        for (const QString& name : Entries(DevRoot, {QLatin1String(kind)}))
            paths << DevRoot + QLatin1Char('/') + name;
    const QString byId = DevRoot + QStringLiteral("/serial/by-id");
    QStringList stable = QDir(byId).entryList(QDir::System | QDir::Files, QDir::Name);
    for (const QString& name : stable)
        paths << byId + QLatin1Char('/') + name;
    return paths;
}

bool TMachineSerialDevices::IsSerialDevice(const QString& path) const
{
    const QByteArray local = path.toLocal8Bit();
    struct stat st
    {
    };
    if (path.isEmpty() || ::stat(local.constData(), &st) != 0 || !S_ISCHR(st.st_mode))
        return false;
    // Only a terminal line is opened to look closer: opening some other
    // devices acts by itself (a watchdog starts counting).
    const std::optional<bool> driver = LineDriver(TtyDrivers, major(st.st_rdev), minor(st.st_rdev));
    if (driver == false)
        return false;
    if (!driver) {
        // Without the list, go by the name the node has.
        const QString real = QFileInfo(path).canonicalFilePath();
        if (!real.section(QLatin1Char('/'), -1).startsWith(QLatin1String("tty")) &&
            !real.startsWith(QLatin1String("/dev/pts/")))
            return false;
    }
    const int fd = ::open(local.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // An on-board node without a UART cannot be opened; a line in use or
        // one this user may not open is still a port, and the port test
        // says why it cannot be had.
        return errno != EIO && errno != ENXIO && errno != ENODEV;
    }
    termios tio{};
    const bool line = ::isatty(fd) && ::tcgetattr(fd, &tio) == 0;
    ::close(fd);
    return line;
}
