// One poll of the device on screen, by its family tag: the family's
// collectors into the poller's lists, then the device's first two trap
// receiver addresses. The idle target sends nothing.
#pragma once

#include <QString>
#include <QStringList>

#include <array>

// The host of the poller while no device is targeted.
inline const QString IdlePollHost = QStringLiteral("0.0.0.0");

struct TPollTarget
{
    QString Host = IdlePollHost;
    QString Community;
    QString Tag; // "otd", "otx", "jxn", "oa", "Vandrel6800"; empty when idle

    bool Idle() const { return Host.trimmed().isEmpty() || Host.trimmed() == IdlePollHost; }
};

struct TPollResults
{
    std::array<QStringList, 5> Lists; // result lists 1 to 5
    QString TemperatureText;
    QString TrapReceiver1;
    QString TrapReceiver2;
};

// True when the poll succeeded: the family step and both trap receiver reads
// did, or, for "Vandrel6800", the family step alone.
bool PollDevice(const TPollTarget& target, TPollResults& results);
