/*
 * Keeps the SMS modem's serial port settings and tests a port for a modem. SmsPortNames builds the
 * list of ports to offer. ReadSmsPortSettings and WriteSmsPortSetting keep the port and rate in an
 * ini file. OpenAndProbeModem opens the chosen port at the chosen rate and waits for a reply to
 * "AT".
 */
#include "notify/sms/forms/smsportsettings.h"

#include "core/base/inifile.h"
#include "core/base/syserror.h"
#include "core/base/texts.h"
#include "notify/sms/smsmodemsender.h"
#include "platform/serialdevices.h"
#include "platform/serialport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRegularExpression>

namespace {
const QString kSection = QStringLiteral("MESSAGE");
}

QStringList SmsPortNames(const ISerialDevices& devices, const QString& current)
{
    // The four Com names are always offered, whether or not such ports are present.
    QStringList names = {QStringLiteral("Com1"), QStringLiteral("Com2"), QStringLiteral("Com3"),
                         QStringLiteral("Com4")};
    static const QRegularExpression onBoard(QStringLiteral("^ttyS(\\d+)$"));
    for (const QString& path : devices.Present()) {
        // "ComN" names ttyS<N-1>, so an on-board port keeps the station's
        // kind of name and is not offered twice.
        const QRegularExpressionMatch m = onBoard.match(QFileInfo(path).fileName());
        // ttyS3 becomes Com4 and is then skipped as a duplicate of the fixed entry; a path under
        // /serial/ keeps its full path even when its file name looks like ttyS.
        const QString name = m.hasMatch() && !path.contains(QLatin1String("/serial/"))
                                 ? QStringLiteral("Com%1").arg(m.captured(1).toInt() + 1)
                                 : path;
        if (!names.contains(name))
            names.append(name);
    }
    // A device path is told by its case; a "ComN" name is not.
    const QString set = current.trimmed();
    const Qt::CaseSensitivity cs =
        set.startsWith(QLatin1String("/dev/")) ? Qt::CaseSensitive : Qt::CaseInsensitive;
    // The saved port is added when it is not listed, so a device missing now can still be shown
    // and kept.
    if (!set.isEmpty() && !names.contains(set, cs))
        names.append(set);
    return names;
}

QStringList SmsRateTexts()
{
    return {"300", "600", "1200", "2400", "4800", "9600", "14400", "19200", "38400", "56000"};
}

TSmsPortSettings ReadSmsPortSettings(const QString& fileName, bool* created, QString* error)
{
    TSmsPortSettings s;
    if (created)
        *created = false;
    // An existing file is only read; missing keys give the defaults.
    if (QFileInfo::exists(fileName)) {
        IniFile ini(fileName);
        s.Com = ini.ReadString(kSection, QStringLiteral("Com"), DefaultSmsPort);
        s.BandRate = ini.ReadString(kSection, QStringLiteral("BandRate"), DefaultSmsRate);
        return s;
    }
    // With no file, the default settings are written to a new one and returned; created is true
    // only when that save succeeded.
    IniFile ini;
    ini.WriteString(QStringLiteral("Message"), QStringLiteral("Com"), s.Com);
    ini.WriteString(QStringLiteral("Message"), QStringLiteral("BandRate"), s.BandRate);
    const bool ok = ini.Save(fileName, error);
    if (created)
        *created = ok;
    return s;
}

bool WriteSmsPortSetting(const QString& fileName, const QString& key, const QString& value)
{
    IniFile ini;
    // An existing file is loaded first so its other keys are kept; if that load fails, nothing is
    // written.
    if (QFileInfo::exists(fileName) && !ini.Load(fileName))
        return false;
    ini.WriteString(kSection, key, value);
    return ini.Save(fileName);
}

TModemProbe OpenAndProbeModem(TComPort& port, const QString& portName, const QString& rateText,
                              QString& error, int waitMs)
{
    // Closing first lets the same port object be reopened with new settings.
    port.Close();
    // A name that SerialDevicePath cannot resolve is refused before any open is tried.
    if (SerialDevicePath(portName).isEmpty()) {
        error = GetUserMessage(QStringLiteral("cs_configmessage_bad_port"),
                               QStringLiteral("端口名称%s无效"), {portName});
        return TModemProbe::NotOpened;
    }
    port.SetPort(portName);
    port.SetBaudRate(BaudTextToBaudRate(rateText));
    port.SetDataBits(dbEight);
    port.SetStopBits(sbOneStopBit);
    port.Parity().SetBits(prNone);
    try {
        port.Open();
    } catch (const std::exception& e) {
        // The port's own message is the component's English text; the
        // operator is told the system's reason in the interface language.
        const auto* failure = dynamic_cast<const EComPort*>(&e);
        // A nonzero system code is turned into the system's text; otherwise the exception's own
        // text is used.
        const QString why = failure != nullptr && failure->WinCode() != 0
                                ? SystemErrorText(failure->WinCode())
                                : QString::fromLocal8Bit(e.what());
        error = GetUserMessage(QStringLiteral("cs_configmessage_open_failed"),
                               QStringLiteral("无法打开端口%s：%s"), {portName, why});
        return TModemProbe::NotOpened;
    }
    TComTimeouts timeouts(nullptr);
    // These timeouts bound each Read, so a silent port hands control back to the loop, which then
    // checks the elapsed time.
    timeouts.SetReadInterval(-1);
    timeouts.SetReadTotalMultiplier(0);
    timeouts.SetReadTotalConstant(100);
    port.SetTimeouts(timeouts);
    // Purging discards bytes already waiting, so an earlier reply is not taken for this one.
    port.Purge();
    QByteArray reply;
    if (port.Write("AT\r")) {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < waitMs) {
            QByteArray byte;
            // A read with no byte keeps the loop waiting until waitMs has passed, unless the port
            // reports it is lost.
            if (!port.Read(byte, 1)) {
                if (port.Lost())
                    break;
                continue;
            }
            reply += byte;
            // Verbose "OK" or, after the driver's set-up, the numeric "0".
            if (reply.contains("OK\r") || reply == "0\r" || reply.endsWith("\n0\r"))
                return TModemProbe::Answered;
        }
    }
    // Reaching here, after a failed write, a lost port or no answer within waitMs, closes the port
    // before reporting no modem.
    port.Close();
    error = GetUserMessage(QStringLiteral("cs_configmessage_no_modem"),
                           QStringLiteral("端口%s上没有短信猫应答"), {portName});
    return TModemProbe::NoModem;
}
