// The alarm information octets of an alarm trap and the alarm decoded from
// them.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

// The variables of a device's trap, in the order it sends them: an alarm
// trap carries all three, a cold start and a link down the first two.
enum class TrapVar {
    PhysAddress = 0,      // 1.3.6.1.4.1.39652.1.3.3.1.1.0, octets
    LogicalId = 1,        // 1.3.6.1.4.1.39652.1.3.1.1.0, text
    AlarmInformation = 2, // 1.3.6.1.4.1.39652.1.3.3.1.6.0, the octets below
};

struct TAlarmRecord
{
    std::int64_t Time = 0; // seconds since 1970-01-01 00:00:00 as the device sent it
    std::int32_t ModuleIndex = 0;
    QString TimeText;
    std::int32_t AlarmState = 0;
    QString Oid; // dotted, module index included
    QString LabelCn;
    QString LabelEn;
    QString ObjectOid; // Oid without its last arc
    QString PhysAddress;
    QString LogicalId;
    QString AlarmText; // nothing fills it
    std::int32_t Value = 0;
    QString Unit;
};

// Octets 0-3 time (big-endian seconds), 4 state, 7 = L, 8..7+L the BER
// contents of the OID, 10+L.. the value (1 to 4 octets, two's complement,
// big-endian). Fills Time, TimeText, AlarmState, Oid and Value; false with
// error set when the octets are too short or the value is missing or longer
// than four octets.
bool ParseAlarmInformation(const QByteArray& octets, TAlarmRecord& alarm, QString* error = nullptr);

// The device's time as stored in the history: "yyyy-mm-dd hh:mm:ss", no time
// zone applied.
QString AlarmTimeText(std::int64_t seconds);

// Octets as upper-case hexadecimal, two digits each, nothing between.
QString HexText(const QByteArray& octets);
// Every octet as two upper-case hexadecimal digits followed by a blank.
QString HexDump(const QByteArray& octets);

// value / divisor as the shortest decimal text when divisor is 10 or 100,
// else value in decimal.
QString ScaledValueText(std::int32_t value, int divisor);
