// Name, unit and description rules of the MIB import.

#include "importfixture.h"

#include "oidsmith/namerules.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

struct ReadableCase
{
    const char* text;
    bool useWords;
    QStringList words;
    const char* expected;
};

TEST(ImportNames, MakeReadableNameSplitsWordsAndCamelCase)
{
    const ReadableCase cases[] = {
        {"ifInOctets", false, {}, "if in octets"},
        {"sysUpTime", true, {}, "sys up time"},
        // A description word keeps its capitals together.
        {"hfcRFInputLevel", true, {"RF"}, "hfc rf input level"},
        {"hfcRFInputLevel", false, {"RF"}, "hfcrfinput level"},
        // A plural word of the description also finds its singular.
        {"xOIDCount", true, {"OIDs"}, "oid count"},
        // One small letter and a blank in front are dropped.
        {"xMIBValue", true, {"MIB"}, "mib value"},
        {"abc", false, {}, "abc"},
        {"diskIONReadX", false, {}, "diskionreadx"},
    };
    for (const ReadableCase& c : cases) {
        timportnames names;
        names.DescriptionWords = c.words;
        EXPECT_EQ(names.MakeReadableName(QString::fromLatin1(c.text), c.useWords),
                  QString::fromLatin1(c.expected))
            << c.text;
    }
}

TEST(ImportNames, ReplaceListReplacesFirstWholeWordWithoutCase)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile file(dir.filePath(QStringLiteral("replacelist.txt")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("pkts=packets\r\nin=input\r\nnot a rule\r\n=nothing\r\n");
    file.close();

    timportnames names;
    names.LoadReplaceList(file.fileName());
    ASSERT_EQ(names.ReplaceList.size(), 2);
    // Only whole words, only the first of them, any case.
    EXPECT_EQ(names.MakeReadableName(QStringLiteral("ifInUcastPkts"), false),
              QStringLiteral("if input ucast packets"));
    EXPECT_EQ(names.MakeReadableName(QStringLiteral("inIndexIn"), false),
              QStringLiteral("input index in"));
    EXPECT_EQ(names.MakeReadableName(QStringLiteral("ifInbound"), false),
              QStringLiteral("if inbound"));

    timportnames none;
    none.LoadReplaceList(dir.filePath(QStringLiteral("missing.txt")));
    EXPECT_TRUE(none.ReplaceList.isEmpty());
}

TEST(ImportNames, CollectCapitalWordsSortsWithoutCaseAndDuplicates)
{
    timportnames names;
    names.DescriptionWords = {QStringLiteral("old")};
    names.CollectCapitalWords(
        QStringLiteral("The SNMP agent (see RFC1213-MIB) counts\tifInOctets, IfInOctets and "
                       "snmp.OIDs;MIB/Ab x{TCP}"));
    EXPECT_EQ(
        names.DescriptionWords,
        QStringList({QStringLiteral("ifInOctets"), QStringLiteral("MIB"), QStringLiteral("OIDs"),
                     QStringLiteral("RFC1213"), QStringLiteral("SNMP"), QStringLiteral("TCP")}));
}

struct UnitCase
{
    const char* name;
    const char* caption;
    TUnitType unittype;
    const char* units;
    const char* scale;
    bool multiply;
};

TEST(ImportNames, UnitWordsDecideUnitScaleAndCaption)
{
    const UnitCase cases[] = {
        {"memKBytesFree", "memFree", sutBytes, "bytes", "1024", true},
        {"diskMBytes", "disk", sutBytes, "bytes", "1048576", true},
        {"diskMegabytesUsed", "diskUsed", sutBytes, "bytes", "1048576", true},
        {"ramKilobytes", "ram", sutBytes, "bytes", "1024", true},
        {"ifBytesPerSec", "ifPerSec", sutCustom, "bytes/second", "1", false},
        {"ifInBytes", "ifIn", sutBytes, "bytes", "1", false},
        {"cpuPercent", "cpu", sutPercent, "%", "1", false},
        {"cpuPercentPerSec", "cpuPerSec", sutPercent, "%/second", "1", false},
        {"queueLength", "queue", sutCustom, "length", "1", false},
        {"pollSecPerRun", "pollRun", sutCustom, "seconds", "1", false},
        {"linkKBPerSec", "link", sutCustom, "kbytes/sec", "1", false},
        {"sysUpTime", "sysUpTime", sutCustom, "#", "1", false},
        {"callsPerSec", "callsPerSec", sutCustom, "#/second", "1", false},
    };
    for (const UnitCase& c : cases) {
        const tunitchoice unit = ChooseUnit(QString::fromLatin1(c.name));
        EXPECT_EQ(unit.caption, QString::fromLatin1(c.caption)) << c.name;
        EXPECT_EQ(unit.unittype, c.unittype) << c.name;
        EXPECT_EQ(unit.units, QString::fromLatin1(c.units)) << c.name;
        EXPECT_EQ(unit.scale, QString::fromLatin1(c.scale)) << c.name;
        EXPECT_EQ(unit.multiply, c.multiply) << c.name;
    }
}

TEST(ImportNames, LongDescriptionIsCutWithNotice)
{
    const QString notice = QStringLiteral(
        " ###### This description is too long, entry was truncated. Please refer to the MIB "
        "file for more information!");
    const QString atLimit(4096, QLatin1Char('a'));
    EXPECT_EQ(CutDescription(atLimit), atLimit);

    QString longText(5000, QLatin1Char('b'));
    longText[0] = QLatin1Char('c');
    const QString cut = CutDescription(longText);
    EXPECT_EQ(cut.size(), 3800 + notice.size());
    EXPECT_TRUE(cut.startsWith(QLatin1Char('c')));
    EXPECT_TRUE(cut.endsWith(notice));
}

} // namespace
