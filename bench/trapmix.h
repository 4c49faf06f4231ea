// The traffic trap_bench sends. The plant's mix: nine devices of seven kinds
// (two downstream receivers, two optical amplifiers, an external- and a
// direct-modulation transmitter, an optical and an RF switch, the second
// vendor's transmitter), each taking its two to four alarmed objects in
// turn through normal, low, very low, low, normal, high, very high, high,
// with values that follow the state: every fourth trap of an object returns
// it to normal and the next raises it again. The uniform traffic: ten
// transmitters, four module objects each, in states 2-5 that never change
// per object and never return to normal.
#pragma once

#include "core/db/queries.h"
#include "tests/support/trapbuilder.h"

#include <QSet>
#include <QString>

#include <cstdint>
#include <vector>

namespace trapmix {

enum class TMix { Plant, Uniform };

struct TMixObject
{
    const char* Oid;   // the object, without the module index
    int Index;         // the module index; 0 for the device's own object
    const char* Table; // the module's table (moduleinfo.tablename); "" for index 0
    std::int32_t Normal;
    std::int32_t Step; // a state's distance from normal, in the value's units
};

struct TMixDevice
{
    int Kind;    // Devicestation.SORT_INDEX
    int DevType; // DevType.id
    const char* Model;
    std::vector<TMixObject> Objects;
};

inline const char* MixName(TMix mix)
{
    return mix == TMix::Plant ? "plant" : "uniform";
}

// The most devices either traffic has: the acknowledgement peer answers on
// all their addresses.
constexpr int MaxDevices = 10;

inline QString SourceAddress(int device)
{
    return QStringLiteral("127.0.0.%1").arg(111 + device);
}

inline QByteArray PhysOf(int device)
{
    return QByteArray::fromHex(
        QStringLiteral("0011AABB2A%1").arg(device, 2, 10, QChar('0')).toLatin1());
}

inline const std::vector<TMixDevice>& MixDevices(TMix mix)
{
    static const std::vector<TMixDevice> plant = [] {
        const TMixDevice receiver{9,
                                  3,
                                  "DOR-8602",
                                  {{"1.3.6.1.4.1.39652.1.9.3.1.2", 1, "opRxInputTable", 120, 15},
                                   {"1.3.6.1.4.1.39652.1.9.5.1.4", 1, "opRxOutputTable", 1050, 30},
                                   {"1.3.6.1.4.1.39652.1.9.8.1.2", 1, "dorDCPowerTable", 240, 10}}};
        const TMixDevice amplifier{11,
                                   6,
                                   "EDFA-1550",
                                   {{"1.3.6.1.4.1.39652.1.11.2", 0, "", 180, 20},
                                    {"1.3.6.1.4.1.39652.1.11.3", 0, "", 50, 20},
                                    {"1.3.6.1.4.1.39652.1.11.4.1.2", 1, "OaPumpTable", 3500, 400},
                                    {"1.3.6.1.4.1.39652.1.11.7.1.2", 1, "OaDCPowerTable", 50, 5}}};
        return std::vector<TMixDevice>{
            receiver,
            receiver,
            amplifier,
            amplifier,
            {7,
             8,
             "OTX-1550",
             {{"1.3.6.1.4.1.39652.1.7.3.1.12", 1, "otxModuleTable", 800, 40},
              {"1.3.6.1.4.1.39652.1.7.3.1.15", 1, "otxModuleTable", 90, 10},
              {"1.3.6.1.4.1.39652.1.7.3.1.16", 2, "otxModuleTable", 250, 50}}},
            {6,
             2,
             "OTD-1310",
             {{"1.3.6.1.4.1.39652.1.6.3.1.5", 1, "otdOptDeviceTable", 800, 40},
              {"1.3.6.1.4.1.39652.1.6.3.1.10", 1, "otdOptDeviceTable", 70, 10}}},
            {15,
             9,
             "OSW-2",
             {{"1.3.6.1.4.1.39652.1.15.4.1.2", 1, "oswChannelTable", -30, 20},
              {"1.3.6.1.4.1.39652.1.15.4.1.3", 1, "oswChannelTable", -35, 20}}},
            {16,
             10,
             "RFSW-2",
             {{"1.3.6.1.4.1.39652.1.16.4.1.1", 1, "RFswChannelTable", 300, 100},
              {"1.3.6.1.4.1.39652.1.16.4.1.2", 1, "RFswChannelTable", -30, 20}}},
            {-2,
             11,
             "Vandrel6800",
             {{"1.3.6.1.4.1.72519.1.3.9", 0, "", 250, 50},
              {"1.3.6.1.4.1.72519.1.3.10", 0, "", 200, 20},
              {"1.3.6.1.4.1.72519.1.3.12", 0, "", 70, 10}}},
        };
    }();
    static const std::vector<TMixDevice> uniform = [] {
        TMixDevice otx{7, 8, "OTX", {}};
        for (int m = 1; m <= 4; ++m)
            otx.Objects.push_back({"1.3.6.1.4.1.39652.1.7.3.1.12", m, "otxModuleTable", 0, 0});
        return std::vector<TMixDevice>(MaxDevices, otx);
    }();
    return mix == TMix::Plant ? plant : uniform;
}

// The states an object of the plant's mix goes through, in turn.
constexpr int PlantStates[] = {1, 4, 5, 4, 1, 3, 2, 3};

// A state's value: normal, one step below for low, two for very low, one
// and two above for high and very high.
inline std::int32_t ValueIn(const TMixObject& o, int state)
{
    switch (state) {
    case 2:
        return o.Normal + 2 * o.Step;
    case 3:
        return o.Normal + o.Step;
    case 4:
        return o.Normal - o.Step;
    case 5:
        return o.Normal - 2 * o.Step;
    default:
        return o.Normal;
    }
}

// Trap i comes from device i % the devices; a device's traps take its
// objects in turn. The time octets make every trap's alarm information
// unique.
inline std::vector<QByteArray> MakeTraps(TMix mix, int count)
{
    const std::vector<TMixDevice>& devices = MixDevices(mix);
    const int n = int(devices.size());
    std::vector<QByteArray> traps;
    traps.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        const int device = i % n;
        const std::vector<TMixObject>& objects = devices[size_t(device)].Objects;
        const int turn = i / n;
        const int objectCount = int(objects.size());
        const TMixObject& object = objects[size_t(turn % objectCount)];
        int state = 0;
        std::int32_t value = 0;
        if (mix == TMix::Plant) {
            state = PlantStates[(turn / objectCount) % 8];
            value = ValueIn(object, state);
        } else {
            state = 2 + i % 4;
            value = i;
        }
        const QString oid = QString::fromLatin1(object.Oid) + u'.' + QString::number(object.Index);
        traps.push_back(AlarmTrap(
            PhysOf(device), QStringLiteral("bench"),
            AlarmInformation(1700000000u + std::uint32_t(i), state, oid, ValueOctets(value))));
    }
    return traps;
}

// The mix's devices and their modules, written through the station's
// connection: device d at SourceAddress(d), named "bench<d>".
inline void WriteDevices(TMix mix)
{
    const std::vector<TMixDevice>& devices = MixDevices(mix);
    TQuery q;
    for (int d = 0; d < int(devices.size()); ++d) {
        const TMixDevice& device = devices[size_t(d)];
        const QString phys = QString::fromLatin1(PhysOf(d).toHex());
        qint64 id = 0;
        InsertAndGetId(
            q,
            SqlStatement("insert into Devicestation (SORT_INDEX, Devtype, ip, mac, name, model, "
                         "mode, del) values (?, ?, ?, ?, ?, ?, 2, 0)",
                         {device.Kind, device.DevType, SourceAddress(d), phys,
                          QStringLiteral("bench%1").arg(d), QString::fromLatin1(device.Model)}),
            id, true);
        // One module row per table and index its objects name.
        QSet<QString> written;
        for (const TMixObject& o : device.Objects) {
            const QString table = QString::fromLatin1(o.Table);
            const QString key = table + u'|' + QString::number(o.Index);
            if (o.Index == 0 || written.contains(key))
                continue;
            written.insert(key);
            ExcuteQuery(q,
                        SqlStatement("insert into moduleinfo (StationID, mdINDEX, mdname, mdnamee, "
                                     "tablename) values (?, ?, ?, ?, ?)",
                                     {id, o.Index, QStringLiteral("模块%1").arg(o.Index),
                                      QStringLiteral("Module%1").arg(o.Index), table}),
                        true);
        }
    }
}

} // namespace trapmix
