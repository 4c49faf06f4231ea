// Imports of constructs met in public modules, and several files imported
// by one library, which reuses the modules it parsed before.

#include "importfixture.h"

#include "oidsmith/importstat.h"
#include "oidsmith/mibfile.h"

#include <QMap>

namespace {

const QString kReal = QStringLiteral("1.3.6.1.4.1.59999.8.9.");

QMap<QString, QString> NamesByOid(const toidfile& library)
{
    QMap<QString, QString> names;
    for (int i = 0; i < library.Count(); ++i)
        names.insert(library.Items(i)->oid, library.Items(i)->name);
    return names;
}

class ImportRealTest : public ImportFolderFixture
{
};

TEST_F(ImportRealTest, ConstructsOfPublicModulesImport)
{
    toidfile library;
    QStringList log;
    library.OnLog = [&log](toidfile&, const QString& text) { log.append(text); };
    ASSERT_TRUE(Import(library, QStringLiteral("KESTRIN-REAL-TEST-MIB.mib")))
        << log.join(QLatin1Char('\n')).toStdString();

    // The probe module takes DisplayString from the draft MIB-II, which the
    // standard folder provides.
    const timportstat& stats = library.Stats();
    EXPECT_TRUE(stats.IncludedModules.Contains(QStringLiteral("KESTRIN-PROBE-TEST-MIB")));
    EXPECT_TRUE(stats.IncludedModules.Contains(QStringLiteral("RFC1158-MIB")));

    const QString disk = QStringLiteral("real disk: #[") + kReal + QStringLiteral("3.1.1]");
    const QString vmName = QStringLiteral(": #[") + kReal + QStringLiteral("2.1.1]");
    const QMap<QString, QString> expected = {
        // realMIB is parented by realMib, not by itself.
        {kReal + "1.3.0", "KESTRIN-REAL-TEST-MIB|realmib|real load"},
        {kReal + "2.1.2", "KESTRIN-REAL-TEST-MIB|real vm" + vmName + "|real vm cpus"},
        // Indexed by its own id and the other table's name column.
        {kReal + "3.1.1", "KESTRIN-REAL-TEST-MIB|" + disk + "|real disk id" + vmName},
        {kReal + "3.1.2", "KESTRIN-REAL-TEST-MIB|" + disk + "|real disk reads" + vmName},
    };
    EXPECT_EQ(NamesByOid(library), expected);
    EXPECT_EQ(stats.UnresolvedOids.Count(), 0);
}

// Everything a report and a library hold after importing the files one
// after another into one library.
struct tresults
{
    QStringList reports;
    QStringList entries;
    QStringList log;
};

tresults ImportAll(toidfile& library, const QStringList& files, const QString& folder,
                   const QString& stdFolder)
{
    tresults results;
    library.OnLog = [&results](toidfile&, const QString& text) { results.log.append(text); };
    for (const QString& file : files) {
        try {
            library.ImportMib(file, folder, stdFolder);
        } catch (const eparseexception& e) {
            results.reports << e.Message() + QLatin1Char('@') + e.FileName() + QLatin1Char(':') +
                                   QString::number(e.Position());
        }
        library.Stats().WriteReport(results.reports);
        results.reports += library.Stats().IncludedModules.Lines();
    }
    for (int i = 0; i < library.Count(); ++i)
        results.entries << library.Items(i)->name + QLatin1Char('=') + library.Items(i)->oid;
    return results;
}

TEST_F(ImportRealTest, OneLibraryForManyFilesGivesWhatSeparateImportsGive)
{
    const QStringList files = {
        ImportDataDir() + QStringLiteral("/KESTRIN-REAL-TEST-MIB.mib"),
        ImportDataDir() + QStringLiteral("/KESTRIN-HFC-TEST-MIB.mib"),
        // Imported above, then picked itself: its objects become entries now.
        ImportDataDir() + QStringLiteral("/KESTRIN-PROBE-TEST-MIB.mib"),
        ImportDataDir() + QStringLiteral("/KESTRIN-MISSING-TEST-MIB.mib"),
        ImportDataDir() + QStringLiteral("/KESTRIN-REAL-TEST-MIB.mib"),
    };
    tresults separate;
    for (const QString& file : files) {
        toidfile library;
        const tresults one = ImportAll(library, {file}, ImportDataDir(), StdMibFolder());
        separate.reports += one.reports;
        separate.entries += one.entries;
        separate.log += one.log;
    }
    toidfile shared;
    const tresults together = ImportAll(shared, files, ImportDataDir(), StdMibFolder());
    EXPECT_EQ(together.reports, separate.reports);
    EXPECT_EQ(together.entries, separate.entries);
    EXPECT_EQ(together.log, separate.log);
    EXPECT_TRUE(together.reports.contains(QStringLiteral("RFC1158-MIB=1")));
}

TEST_F(ImportRealTest, ChangedModuleIsReadAgain)
{
    const auto module = [](const char* arc) {
        return QByteArray("KESTRIN-CHANGE-TEST-MIB DEFINITIONS ::= BEGIN\n"
                          "IMPORTS OBJECT-TYPE, enterprises, Integer32 FROM SNMPv2-SMI;\n"
                          "changeRoot OBJECT IDENTIFIER ::= { enterprises 59999 ") +
               arc +
               " }\nchangeValue OBJECT-TYPE SYNTAX Integer32 MAX-ACCESS read-only\n"
               "  STATUS current DESCRIPTION \"v\" ::= { changeRoot 1 }\nEND\n";
    };
    const QString file = Home() + QStringLiteral("CHANGE.mib");
    WriteTextFile(file, module("5"));
    toidfile library;
    ASSERT_TRUE(library.ImportMib(file, Home(), StdMibFolder()));
    EXPECT_EQ(library.Stats().ImportedOids.Value(QStringLiteral("changeValue")),
              QStringLiteral("1.3.6.1.4.1.59999.5.1"));

    // A longer text is another file even where the clock's steps are coarse.
    WriteTextFile(file, module("55"));
    ASSERT_TRUE(library.ImportMib(file, Home(), StdMibFolder()));
    EXPECT_EQ(library.Stats().ImportedOids.Value(QStringLiteral("changeValue")),
              QStringLiteral("1.3.6.1.4.1.59999.55.1"));
}

} // namespace
