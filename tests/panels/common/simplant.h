// One simulated device per test: snmpsimd serving a copy of the family's
// data file in which the named objects are writable (so a test can push a
// reading out of its thresholds), registered into the station database as
// the registration window does it.
#pragma once

#include "core/base/convert.h"
#include "core/base/globals.h"
#include "core/jobs/jobthreads.h"
#include "core/jobs/registration.h"
#include "core/snmp/devicebase.h"
#include "tests/core/devices/devicesim.h"
#include "tests/panels/common/panelfixture.h"
#include "tests/support/agentprocess.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

class SimPlantTest : public PanelDbTest
{
protected:
    // Serves tests/data/devices/<family>.snmprec (community = family) with
    // the given OIDs writable. False when the simulator did not start.
    bool StartDevice(const QString& family, const QStringList& writable = {})
    {
        QFile in(SourcePath("tests/data/devices/" + family + ".snmprec"));
        if (!in.open(QIODevice::ReadOnly))
            return false;
        const QString path = Data.path() + "/" + family + ".snmprec";
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly))
            return false;
        for (const QByteArray& raw : in.readAll().split('\n')) {
            if (raw.isEmpty())
                continue;
            QList<QByteArray> parts = raw.split('|');
            if (parts.size() == 3 && writable.contains(QString::fromLatin1(parts[0])))
                out.write(parts[0] + "|" + parts[1] + ":writecache|value=" + parts[2] + "\n");
            else
                out.write(raw + "\n");
        }
        out.close();
        Sim = std::make_unique<SnmpSimulator>(path);
        EXPECT_TRUE(Sim->Ready()) << Sim->Error().toStdString();
        return Sim->Ready();
    }
    QString Host() const { return Sim->Target(); }

    // Sets a writable INTEGER of the simulated device.
    void SetReading(const QString& community, const QString& oid, int value)
    {
        ASSERT_TRUE(SetOidValue(oid, community, Host(), QString::number(value), 2));
    }

    // Reads the device and writes its registration; the node of its row.
    TMainNode Register(const QString& community, int mode = 2)
    {
        ThreadInfo = TThreadInfo{};
        ThreadInfo.Community = community;
        ThreadInfo.Host = Host();
        ThreadInfo.Mode = mode;
        ThreadInfo.Step(StepIdent) = 1;
        RunRegThread(QString());
        EXPECT_TRUE(JobResult && IdentList.size() == 6);
        RegDevice = TDeviceNode{};
        RegDevice.IP = Host();
        RegDevice.Mac = community;
        RegDevice.ModeText = QString::number(mode);
        RegDevice.Manufacturer = CleanText(IdentList.value(1));
        RegDevice.Model = CleanText(IdentList.value(2));
        RegDevice.Name = community + " on the hill";
        const QString type = CleanText(IdentList.value(4));
        RegDevice.SortIndex =
            std::int16_t(StrToIntDefTrim(type.mid(type.lastIndexOf('.') + 1), -1));
        RegDevice.DevIdStr = CleanText(IdentList.value(0));

        ThreadInfo.SortIndex = RegDevice.SortIndex;
        ThreadInfo.Model = RegDevice.Model;
        for (int step : {StepModules, StepTrapTable, StepAnalogRows, StepDiscreteRows})
            ThreadInfo.Step(step) = 1;
        RunRegThread(QString());
        EXPECT_TRUE(JobResult);
        TRegistrationRows rows;
        rows.SubAreaId = 1;
        rows.Mode = mode;
        rows.ModuleLines = ModuleList;
        rows.TrapLines = TrapTableList;
        rows.AnalogLines = AnalogPropertyList;
        rows.DiscreteLines = DiscretePropertyList;
        const TRegistrationResult r = WriteRegistration(DMConnect->connHFC, rows);
        EXPECT_TRUE(r.Ok) << r.Error.toStdString();

        TMainNode node;
        node.Id = int(r.DeviceId);
        node.IP = RegDevice.IP;
        node.Mac = RegDevice.Mac;
        node.SortIndex = RegDevice.SortIndex;
        node.Model = RegDevice.Model;
        node.DevIdStr = RegDevice.DevIdStr;
        node.Mode = mode;
        return node;
    }

    TScopedPinger Pinger{std::make_shared<TAlwaysAnswers>()};
    QTemporaryDir Data;
    std::unique_ptr<SnmpSimulator> Sim;
};
