/*
 * Reads an alarm trap into a TAlarmRead without the database. IsTrap accepts the PDU type either
 * as its tag or as the bare context number. TrapValue fetches a variable by its position and
 * throws when it is missing. ReadAlarmTrap resets the read, then fills in the physical address,
 * the raw alarm information, the parsed alarm fields, the logical id and the OID split, catching
 * any exception into Failure.
 */
#include "core/alarm/alarmread.h"

#include "core/base/convert.h"
#include "core/snmp/ber.h"
#include "core/snmp/snmprec.h"

#include <exception>
#include <stdexcept>

namespace {

// The trap PDU's context number, which a record built rather than decoded
// may carry instead of its tag.
constexpr int TrapPduNumber = Asn1::Trap & 0x1F;

} // namespace

bool IsTrap(const TSNMPRec& message)
{
    return message.PduType == Asn1::Trap || message.PduType == TrapPduNumber;
}

const QString& TrapValue(const TSNMPRec& message, TrapVar var)
{
    const TSNMPMib* v = message.VarbindAt(int(var));
    if (!v)
        throw std::runtime_error("trap carries too few variables");
    return v->Value;
}

void ReadAlarmTrap(const TSNMPRec& message, TAlarmRead& read)
{
    read = TAlarmRead();
    if (!IsTrap(message) || message.GenericTrap != 1)
        return;
    // Set before anything is read, so an exception from TrapValue or a conversion leaves the kind
    // Unreadable, with Failure set by the catch.
    read.Kind = TAlarmRead::TKind::Unreadable;
    try {
        read.Alarm.PhysAddress =
            CleanText(HexText(SnmpTextToBytes(TrapValue(message, TrapVar::PhysAddress))));
        read.Info = SnmpTextToBytes(TrapValue(message, TrapVar::AlarmInformation));
        if (read.Info.isEmpty()) {
            read.Kind = TAlarmRead::TKind::NoInformation;
            return;
        }
        QString error;
        if (!ParseAlarmInformation(read.Info, read.Alarm, &error)) {
            read.Failure = error.toStdString();
            return;
        }
        read.Alarm.LogicalId = TrapValue(message, TrapVar::LogicalId);
        // The OID's last arc is the module index, 0 for the device's own object.
        const QString& oid = read.Alarm.Oid;
        const qsizetype dot = oid.lastIndexOf(u'.');
        read.IndexText = dot < 0 ? oid : oid.mid(dot + 1);
        read.Alarm.ObjectOid = dot < 0 ? QString() : oid.left(dot);
        read.Alarm.ModuleIndex = read.IndexText.toInt(&read.IndexNumeric);
        // Device only for the exact text "0": "00" also parses to 0 but does not count.
        read.Device = read.IndexText.size() == 1 && read.IndexText.front() == u'0';
        read.ValueText = QString::number(read.Alarm.Value);
        read.Kind = TAlarmRead::TKind::Alarm;
    } catch (const std::exception& e) {
        read.Failure = e.what();
    }
}
