// Any datagram through the trap receiver's handling, and any octets through
// the alarm information decoder. No database is open, so the handling runs
// through the decoding and the alarm information up to the device look-up,
// which fails and is logged, as every failure of the receiver is.
#include "core/alarm/alarminfo.h"
#include "core/alarm/traphandler.h"

#include <QByteArray>
#include <QDir>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The failures go to a daily log of a scratch station folder.
    static QByteArray home = QDir::tempPath().toUtf8() + "/halvex-trap-fuzz";
    QDir().mkpath(QString::fromUtf8(home));
    qputenv("HALVEX_HOME", home);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray buffer =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    static TTrapHandler handler(nullptr);
    handler.HandleDatagram(buffer, QStringLiteral("127.0.0.1"));

    TAlarmRecord alarm;
    if (ParseAlarmInformation(buffer, alarm)) {
        const qsizetype oidLength = std::uint8_t(buffer.at(7));
        const qsizetype valueLength = buffer.size() - 10 - oidLength;
        if (valueLength < 1 || valueLength > 4)
            std::abort(); // a value must be one to four octets
    }
    return 0;
}
