#include "core/alarm/alarmread.h"

#include "core/base/convert.h"
#include "core/snmp/ber.h"
#include "core/snmp/snmprec.h"

#include <exception>

namespace {

// Null when the trap carries too few variables.
const TSNMPMib* VarOf(const TSNMPRec& message, TrapVar var)
{
    return message.VarbindAt(int(var));
}

constexpr const char* TooFewVariables = "trap carries too few variables";

} // namespace

void ReadAlarmTrap(const TSNMPRec& message, TAlarmRead& read)
{
    read = TAlarmRead();
    if ((message.PduType != Asn1::Trap && message.PduType != 4) || message.GenericTrap != 1)
        return;
    read.Kind = TAlarmRead::TKind::Unreadable;
    try {
        const TSNMPMib* phys = VarOf(message, TrapVar::PhysAddress);
        if (!phys) {
            read.Failure = TooFewVariables;
            return;
        }
        read.Alarm.PhysAddress = CleanText(HexText(SnmpTextToBytes(phys->Value)));
        const TSNMPMib* info = VarOf(message, TrapVar::AlarmInformation);
        if (!info) {
            read.Failure = TooFewVariables;
            return;
        }
        read.Info = SnmpTextToBytes(info->Value);
        if (read.Info.isEmpty()) {
            read.Kind = TAlarmRead::TKind::NoInformation;
            return;
        }
        QString error;
        if (!ParseAlarmInformation(read.Info, read.Alarm, &error)) {
            read.Failure = error.toStdString();
            return;
        }
        const TSNMPMib* logicalId = VarOf(message, TrapVar::LogicalId);
        if (!logicalId) {
            read.Failure = TooFewVariables;
            return;
        }
        read.Alarm.LogicalId = logicalId->Value;
        // The OID's last arc is the module index, 0 for the device's own object.
        const QString& oid = read.Alarm.Oid;
        const qsizetype dot = oid.lastIndexOf(u'.');
        read.IndexText = dot < 0 ? oid : oid.mid(dot + 1);
        read.ObjectOid = dot < 0 ? QString() : oid.left(dot);
        read.ModuleIndex = read.IndexText.toInt(&read.IndexNumeric);
        read.ValueText = QString::number(read.Alarm.Value);
        read.Kind = TAlarmRead::TKind::Alarm;
    } catch (const std::exception& e) {
        read.Failure = e.what();
    }
}
