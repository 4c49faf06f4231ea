// Import statistics, the report and the module file search.

#include "importfixture.h"

#include "oidsmith/importstat.h"
#include "oidsmith/modulesearch.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

TEST(ImportReport, WritesCountsAndDetailsAsWorded)
{
    timportstat stats;
    stats.SourceFile = QStringLiteral("/mibs/HFC-MIB.mib");
    stats.AddModule(QStringLiteral("SNMPv2-SMI"));
    stats.AddModule(QStringLiteral("SNMPv2-TC"));
    stats.AddModule(QStringLiteral("snmpv2-tc")); // same module, one line
    stats.AddOid(QStringLiteral("hfcTemp"), QStringLiteral("OBJECT-TYPE"), stats.ImportedOids);
    stats.AddOid(QStringLiteral("hfcTemp"), QStringLiteral("1.3.6.1.4.1.9.1"), stats.ImportedOids);
    stats.AddOid(QStringLiteral("hfcLevel"), QStringLiteral("1.3.6.1.4.1.9.2"), stats.ImportedOids);
    stats.AddOid(QStringLiteral("lostObj"), QStringLiteral("nowhere.1.7"), stats.UnresolvedOids);
    stats.AddOid(QStringLiteral("IpAddr"), QStringLiteral("IpAddr"), stats.MissingTypes);
    stats.AddOid(QStringLiteral("HFC-MIB|hfc|temp"), QStringLiteral("1.3.6.1.4.1.9.1.0"),
                 stats.UsefulOids);

    QStringList lines{QStringLiteral("before")};
    stats.WriteReport(lines);
    const QStringList expected = {
        QStringLiteral("before"),
        QString(),
        QStringLiteral("Report for /mibs/HFC-MIB.mib:"),
        QStringLiteral("Sucessfully included files: 2 of 2"),
        QStringLiteral("Sucessfully imported OIDs: 2 of 3"),
        QStringLiteral("OIDs that could not be completely resolved: 1"),
        QStringLiteral("  - lostObj -> nowhere.1.7"),
        QStringLiteral("OIDs that could not be found at all: 1"),
        QStringLiteral("  - IpAddr -> IpAddr"),
        QStringLiteral("OIDs that were useful for Tralvo or Pinlark: 1"),
    };
    EXPECT_EQ(lines, expected);

    stats.Clear();
    lines.clear();
    stats.WriteReport(lines);
    EXPECT_EQ(lines.size(), 5); // no detail sections when nothing is missing
    EXPECT_EQ(lines.at(4), QStringLiteral("OIDs that were useful for Tralvo or Pinlark: 0"));
    EXPECT_EQ(stats.SourceFile, QStringLiteral("/mibs/HFC-MIB.mib"));
}

TEST(ImportReport, TextDefinesModuleByHeader)
{
    struct Case
    {
        const char* text;
        bool defines;
    };
    const Case cases[] = {
        {"HFC-MIB DEFINITIONS ::= BEGIN", true},
        {"-- c\r\n  hfc-mib\r\n definitions\r\n::= BEGIN", true},
        {"X\tHFC-MIB DEFINITIONS ::= BEGIN", true},
        {"OTHER-HFC-MIB DEFINITIONS ::= BEGIN", false},
        {"HFC-MIB DEFINITIONS IMPLICIT TAGS ::= BEGIN", false},
        {"HFC-MIB ::= BEGIN", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TextDefinesModule(QString::fromLatin1(c.text), QStringLiteral("HFC-MIB")),
                  c.defines)
            << c.text;
}

TEST(ImportReport, FolderSearchTriesNamesThenContents)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.path();
    QStringList searched;
    const tmodulesearchevent onSearch = [&](const QString& module, const QString& file) {
        searched.append(module + QLatin1Char(':') + file);
    };

    // Name rules, in their order.
    WriteTextFile(folder + QStringLiteral("/A-MIB.my"), "x");
    WriteTextFile(folder + QStringLiteral("/A-MIB.mib"), "x");
    EXPECT_EQ(FindModuleInFolder(folder, QStringLiteral("A-MIB"), onSearch),
              folder + QStringLiteral("/A-MIB.mib"));
    WriteTextFile(folder + QStringLiteral("/RFC1155-SMI.mib"), "x");
    EXPECT_EQ(FindModuleInFolder(folder, QStringLiteral("RFC1155-"), onSearch),
              folder + QStringLiteral("/RFC1155-SMI.mib"));
    WriteTextFile(folder + QStringLiteral("/RFC1065-V1SMI.my"), "x");
    EXPECT_EQ(FindModuleInFolder(folder, QStringLiteral("RFC1065"), onSearch),
              folder + QStringLiteral("/RFC1065-V1SMI.my"));
    WriteTextFile(folder + QStringLiteral("/HOST.mib"), "x");
    EXPECT_EQ(FindModuleInFolder(folder, QStringLiteral("HOST-MIB"), onSearch),
              folder + QStringLiteral("/HOST.mib"));
    EXPECT_TRUE(searched.isEmpty());

    // Contents: .mib files first, in name order; hidden files are passed over.
    WriteTextFile(folder + QStringLiteral("/.hidden.mib"), "HFC-MIB DEFINITIONS ::= BEGIN END");
    WriteTextFile(folder + QStringLiteral("/b.mib"), "OTHER DEFINITIONS ::= BEGIN END");
    WriteTextFile(folder + QStringLiteral("/c.my"), "HFC-MIB DEFINITIONS ::= BEGIN END");
    EXPECT_EQ(FindModuleInFolder(folder, QStringLiteral("hfc-mib"), onSearch),
              folder + QStringLiteral("/c.my"));
    EXPECT_EQ(searched.first(), QStringLiteral("HFC-MIB:A-MIB.mib"));
    EXPECT_TRUE(searched.contains(QStringLiteral("HFC-MIB:b.mib")));
    EXPECT_EQ(searched.last(), QStringLiteral("HFC-MIB:c.my"));
    EXPECT_FALSE(searched.join(QLatin1Char(' ')).contains(QLatin1String("hidden")));

    // A long comment before the header: the scan reads the file in pieces,
    // and a "::=" cut in two by a piece's end still counts.
    QTemporaryDir longDir;
    ASSERT_TRUE(longDir.isValid());
    const QByteArray header = "LONG-MIB DEFINITIONS :";
    QByteArray text = "--" + QByteArray(16384 - 3 - header.size(), 'x') + "\n" + header;
    ASSERT_EQ(text.size(), 16384);
    text += ":= BEGIN END\n";
    WriteTextFile(longDir.filePath(QStringLiteral("long.mib")), text);
    EXPECT_EQ(FindModuleInFolder(longDir.path(), QStringLiteral("LONG-MIB"), onSearch),
              longDir.path() + QStringLiteral("/long.mib"));

    // The mask matches without case; a folder whose name fits is no file.
    QTemporaryDir caseDir;
    ASSERT_TRUE(caseDir.isValid());
    ASSERT_TRUE(QDir(caseDir.path()).mkdir(QStringLiteral("sub.mib")));
    WriteTextFile(caseDir.filePath(QStringLiteral("UPPER.MIB")),
                  "CASE-MIB DEFINITIONS ::= BEGIN END");
    EXPECT_EQ(FindModuleInFolder(caseDir.path(), QStringLiteral("CASE-MIB"), onSearch),
              caseDir.path() + QStringLiteral("/UPPER.MIB"));

    EXPECT_TRUE(FindModuleInFolder(folder, QStringLiteral("NONE-MIB"), onSearch).isEmpty());
    EXPECT_TRUE(
        FindModuleFileByMask(QStringLiteral("HFC-MIB"), folder + QStringLiteral("/*.txt"), onSearch)
            .isEmpty());
}

} // namespace
