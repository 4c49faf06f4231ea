// Every module of the MIB packages installed on the machine parses.

#include "oidsmith/mibfile.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

// Module files of erlang-snmp and libsnmp-base, wherever their versions put them.
QStringList InstalledModuleFiles()
{
    QStringList files;
    const QDir erlangLib(QStringLiteral("/usr/lib/erlang/lib"));
    for (const QString& snmp : erlangLib.entryList({QStringLiteral("snmp-*")}, QDir::Dirs)) {
        for (const QString& sub : {QStringLiteral("/mibs"), QStringLiteral("/mibs/v1")}) {
            const QDir dir(erlangLib.filePath(snmp) + sub);
            for (const QFileInfo& f : dir.entryInfoList({QStringLiteral("*.mib")}, QDir::Files))
                files << f.filePath();
        }
    }
    const QDir netSnmp(QStringLiteral("/usr/share/snmp/mibs"));
    for (const QFileInfo& f : netSnmp.entryInfoList({QStringLiteral("*.txt")}, QDir::Files))
        files << f.filePath();
    return files;
}

QString ParseError(tmibfile& mib, const QString& path)
{
    try {
        mib.LoadFromFile(path);
        mib.ParseModule();
    } catch (const eparseexception& e) {
        return QStringLiteral("%1 at %2 (%3)")
            .arg(e.Message())
            .arg(e.Position())
            .arg(mib.ModuleText.mid(std::max<qsizetype>(0, e.Position() - 40), 40));
    }
    return {};
}

TEST(MibRealModules, EveryInstalledModuleParses)
{
    const QStringList files = InstalledModuleFiles();
    // The set-up installs erlang-snmp and libsnmp-base.
    ASSERT_FALSE(files.isEmpty())
        << "neither erlang-snmp nor libsnmp-base MIB folders are installed";
    for (const QString& path : files) {
        tmibfile mib;
        EXPECT_EQ(ParseError(mib, path).toStdString(), "") << path.toStdString();
        EXPECT_FALSE(mib.ModuleName.isEmpty()) << path.toStdString();
    }
}

// The SNMPv2 framework modules parsed one after another into one reader, as
// an import does, give the look-ups the import relies on.
TEST(MibRealModules, ModulesParsedTogetherResolveAcrossEachOther)
{
    const QStringList dirs = QDir(QStringLiteral("/usr/lib/erlang/lib"))
                                 .entryList({QStringLiteral("snmp-*")}, QDir::Dirs);
    ASSERT_FALSE(dirs.isEmpty()) << "erlang-snmp MIB folder is not installed";
    const QString base =
        QStringLiteral("/usr/lib/erlang/lib/") + dirs.last() + QStringLiteral("/mibs/");
    tmibfile mib;
    for (const char* name : {"SNMPv2-SMI.mib", "SNMPv2-TC.mib", "SNMPv2-MIB.mib",
                             "v1/RFC1155-SMI.mib", "RFC1213-MIB.mib"}) {
        mib.LoadFromFile(base + QLatin1String(name));
        mib.ParseModule();
    }
    EXPECT_EQ(mib.ModuleName, QStringLiteral("RFC1213-MIB"));
    const auto syntax = [&mib](const char* entry) {
        const tmibentry* e = mib.FindEntry(QLatin1String(entry));
        return e ? mib.ResolveSyntax(*e).toStdString() : std::string("(missing)");
    };
    EXPECT_EQ(syntax("sysDescr"), "@string");   // DisplayString, a textual convention
    EXPECT_EQ(syntax("sysUpTime"), "@integer"); // TimeTicks
    EXPECT_EQ(syntax("snmpInPkts"), "@counter");
    EXPECT_EQ(syntax("ifEntry"), "@sequence");
    EXPECT_EQ(syntax("ifSpeed"), "@gauge");
    EXPECT_EQ(
        mib.FindEntry(QStringLiteral("ifEntry"))->Clause(QStringLiteral("INDEX")).toStdString(),
        "ifIndex");
    const tmibentry* octets = mib.FindEntry(QStringLiteral("ifInOctets"));
    ASSERT_NE(octets, nullptr);
    ASSERT_EQ(octets->OidParts.size(), 2);
    EXPECT_EQ(octets->OidParts[0].name, QStringLiteral("ifEntry"));
    EXPECT_EQ(octets->OidParts[1].number, 10);
    EXPECT_TRUE(octets->IsUnsigned);
    const tasntype* row = mib.TypeAt(mib.IndexOfType(QStringLiteral("IfEntry")));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->IndexOfMember(QStringLiteral("ifInOctets")), 9);
    EXPECT_TRUE(mib.Imports.contains(QStringLiteral("SNMPv2-SMI:Counter32")));
}

} // namespace
