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
    if (files.isEmpty())
        GTEST_SKIP() << "neither erlang-snmp nor libsnmp-base MIB folders are installed";
    for (const QString& path : files) {
        tmibfile mib;
        EXPECT_EQ(ParseError(mib, path).toStdString(), "") << path.toStdString();
        EXPECT_FALSE(mib.ModuleName.isEmpty()) << path.toStdString();
    }
}

} // namespace
