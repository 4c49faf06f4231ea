// One simulated device per test whose property tables and common objects
// keep what is set (extra records may be added), registered into the
// station database; values read back with net-snmp's snmpget.
#pragma once

#include "core/base/texts.h"
#include "core/db/queries.h"
#include "core/devices/familytables.h"
#include "core/devices/propertytables.h"
#include "tests/panels/common/simplant.h"
#include "tests/support/onmodal.h"

#include <QProcess>

#include <algorithm>

class SettingsPlantTest : public SimPlantTest
{
protected:
    // Serves the family's data plus extra records ("oid|tag|value"); every
    // property-table cell and common INTEGER or OCTET STRING object is writable, and so are the
    // objects listed in writable. readOnly: cells that answer noSuchName.
    bool StartSettingsDevice(const QString& family, const QStringList& extra = {},
                             const QStringList& writable = {}, const QStringList& readOnly = {})
    {
        QFile in(SourcePath("tests/data/devices/" + family + ".snmprec"));
        if (!in.open(QIODevice::ReadOnly))
            return false;
        QStringList records = QString::fromUtf8(in.readAll()).split('\n', Qt::SkipEmptyParts);
        records << extra;
        std::sort(records.begin(), records.end(), [](const QString& a, const QString& b) {
            const QStringList x = a.section('|', 0, 0).split('.'),
                              y = b.section('|', 0, 0).split('.');
            for (int i = 0; i < std::min(x.size(), y.size()); ++i)
                if (x[i].toLongLong() != y[i].toLongLong())
                    return x[i].toLongLong() < y[i].toLongLong();
            return x.size() < y.size();
        });
        const QString path = Data.path() + "/" + family + ".snmprec";
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly))
            return false;
        const QString props = devices::EOid(QStringLiteral("1."));
        const QString common = devices::EOid(QStringLiteral("3."));
        for (const QString& r : records) {
            const QStringList parts = r.split('|');
            // Addresses and OIDs stay plain: the cache cannot serve them.
            const bool write =
                parts.size() == 3 && !readOnly.contains(parts[0]) &&
                QStringList{"2", "4", "4x"}.contains(parts[1]) &&
                (parts[1] != "4x" || parts[0].startsWith(props) || writable.contains(parts[0])) &&
                !parts[2].contains(',') && // the cache splits its settings at ","
                (parts[0].startsWith(props) || parts[0].startsWith(common) ||
                 writable.contains(parts[0]));
            // A hex octet string keeps its octets only as a hexvalue.
            const QString cache =
                parts.value(1) == "4x"
                    ? "|4:writecache|hexvalue=" + parts.value(2)
                    : "|" + parts.value(1) + ":writecache|value=" + parts.value(2);
            out.write((write ? parts[0] + cache : r).toUtf8() + "\n");
        }
        out.close();
        Sim = std::make_unique<SnmpSimulator>(path);
        EXPECT_TRUE(Sim->Ready()) << Sim->Error().toStdString();
        return Sim->Ready();
    }

    // snmpget of one object: its value as net-snmp prints it (-Oqv), hex
    // octets with hex set.
    QString SnmpGet(const QString& community, const QString& oid, bool hex = false,
                    const QString& output = "-Oqv")
    {
        QProcess p;
        QStringList args{"-v1", "-c", community, output, "-r", "1", "-t", "2"};
        if (hex)
            args << "-Ox";
        p.start("snmpget", args << Host() << oid);
        p.waitForFinished(10000);
        return QString::fromUtf8(p.readAllStandardOutput()).remove(QLatin1Char('"')).trimmed();
    }

    QString Scalar(const QString& sql, const QVariantList& params = {})
    {
        DataSet ds;
        EXPECT_TRUE(ReopenDataSet(ds, SqlStatement(sql, params), false));
        return ds.IsEmpty() ? QStringLiteral("<none>") : ds.Value(0).toString();
    }
    void Exec(const QString& sql, const QVariantList& params = {})
    {
        TQuery q;
        ASSERT_TRUE(ExcuteQuery(q, SqlStatement(sql, params), false)) << sql.toStdString();
    }
    QStringList Boxes() const
    {
        QStringList texts;
        for (const auto& b : Prompter->Boxes())
            texts << b.Text;
        return texts;
    }
    QString LastBox() const { return Boxes().value(Boxes().size() - 1); }

    static QString E(const QString& tail) { return devices::EOid(tail); }
};
