// Imports of constructs met in public modules, and several files imported
// by one library, which reuses the modules it parsed before.

#include "importfixture.h"

#include "oidsmith/importstat.h"
#include "oidsmith/mibfile.h"

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <map>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

const std::string kReal = "1.3.6.1.4.1.59999.8.9.";

std::map<std::string, std::string> NamesByOid(const toidfile& library)
{
    std::map<std::string, std::string> names;
    for (int i = 0; i < library.Count(); ++i)
        names.emplace(library.Items(i)->oid, library.Items(i)->name);
    return names;
}

class ImportRealTest : public ImportFolderFixture
{
};

TEST_F(ImportRealTest, ConstructsOfPublicModulesImport)
{
    toidfile library;
    tstrings log;
    library.OnLog = [&log](toidfile&, const std::string& text) { log.push_back(text); };
    ASSERT_TRUE(Import(library, "KESTRIN-REAL-TEST-MIB.mib")) << Join(log, "\n");

    // The probe module takes DisplayString from the draft MIB-II, which the
    // standard folder provides.
    const timportstat& stats = library.Stats();
    EXPECT_TRUE(stats.IncludedModules.Contains("KESTRIN-PROBE-TEST-MIB"));
    EXPECT_TRUE(stats.IncludedModules.Contains("RFC1158-MIB"));

    const std::string disk = "real disk: #[" + kReal + "3.1.1]";
    const std::string vmName = ": #[" + kReal + "2.1.1]";
    const std::map<std::string, std::string> expected = {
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

void Append(tstrings& lines, const tstrings& more)
{
    lines.insert(lines.end(), more.begin(), more.end());
}

// Everything a report and a library hold after importing the files one
// after another into one library.
struct tresults
{
    tstrings reports;
    tstrings entries;
    tstrings log;
};

tresults ImportAll(toidfile& library, const tstrings& files, const std::string& folder,
                   const std::string& stdFolder)
{
    tresults results;
    library.OnLog = [&results](toidfile&, const std::string& text) { results.log.push_back(text); };
    for (const std::string& file : files) {
        try {
            library.ImportMib(file, folder, stdFolder);
        } catch (const eparseexception& e) {
            results.reports.push_back(e.Message() + '@' + e.FileName() + ':' +
                                      std::to_string(e.Position()));
        }
        library.Stats().WriteReport(results.reports);
        Append(results.reports, library.Stats().IncludedModules.Lines());
    }
    for (int i = 0; i < library.Count(); ++i)
        results.entries.push_back(library.Items(i)->name + '=' + library.Items(i)->oid);
    return results;
}

TEST_F(ImportRealTest, OneLibraryForManyFilesGivesWhatSeparateImportsGive)
{
    const tstrings files = {
        ImportDataDir() + "/KESTRIN-REAL-TEST-MIB.mib",
        ImportDataDir() + "/KESTRIN-HFC-TEST-MIB.mib",
        // Imported above, then picked itself: its objects become entries now.
        ImportDataDir() + "/KESTRIN-PROBE-TEST-MIB.mib",
        ImportDataDir() + "/KESTRIN-MISSING-TEST-MIB.mib",
        ImportDataDir() + "/KESTRIN-REAL-TEST-MIB.mib",
    };
    tresults separate;
    for (const std::string& file : files) {
        toidfile library;
        const tresults one = ImportAll(library, {file}, ImportDataDir(), StdMibFolder());
        Append(separate.reports, one.reports);
        Append(separate.entries, one.entries);
        Append(separate.log, one.log);
    }
    toidfile shared;
    const tresults together = ImportAll(shared, files, ImportDataDir(), StdMibFolder());
    EXPECT_EQ(together.reports, separate.reports);
    EXPECT_EQ(together.entries, separate.entries);
    EXPECT_EQ(together.log, separate.log);
    EXPECT_NE(std::find(together.reports.begin(), together.reports.end(), "RFC1158-MIB=1"),
              together.reports.end());
}

TEST_F(ImportRealTest, ChangedModuleIsReadAgain)
{
    const auto module = [](const char* arc) {
        return std::string("KESTRIN-CHANGE-TEST-MIB DEFINITIONS ::= BEGIN\n"
                           "IMPORTS OBJECT-TYPE, enterprises, Integer32 FROM SNMPv2-SMI;\n"
                           "changeRoot OBJECT IDENTIFIER ::= { enterprises 59999 ") +
               arc +
               " }\nchangeValue OBJECT-TYPE SYNTAX Integer32 MAX-ACCESS read-only\n"
               "  STATUS current DESCRIPTION \"v\" ::= { changeRoot 1 }\nEND\n";
    };
    const std::string file = Home() + "CHANGE.mib";
    WriteTextFile(file, module("5"));
    toidfile library;
    ASSERT_TRUE(library.ImportMib(file, Home(), StdMibFolder()));
    EXPECT_EQ(library.Stats().ImportedOids.Value("changeValue"), "1.3.6.1.4.1.59999.5.1");

    // A longer text is another file even where the clock's steps are coarse.
    WriteTextFile(file, module("55"));
    ASSERT_TRUE(library.ImportMib(file, Home(), StdMibFolder()));
    EXPECT_EQ(library.Stats().ImportedOids.Value("changeValue"), "1.3.6.1.4.1.59999.55.1");

    // A text of the same size counts as changed by its modification time.
    WriteTextFile(file, module("56"));
    const struct timespec later[2] = {{0, UTIME_OMIT}, {std::time(nullptr) + 10, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), later, 0), 0);
    ASSERT_TRUE(library.ImportMib(file, Home(), StdMibFolder()));
    EXPECT_EQ(library.Stats().ImportedOids.Value("changeValue"), "1.3.6.1.4.1.59999.56.1");

    // Size and time tell a changed file: with both as before, the kept
    // module serves, under whatever path the file is named.
    WriteTextFile(file, module("57"));
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), later, 0), 0);
    const std::string relative = "./" + std::filesystem::relative(file).string();
    ASSERT_TRUE(library.ImportMib(relative, Home(), StdMibFolder()));
    EXPECT_EQ(library.Stats().ImportedOids.Value("changeValue"), "1.3.6.1.4.1.59999.56.1");
}

TEST_F(ImportRealTest, ModuleDroppedIntoTheFolderIsFoundByTheNextImport)
{
    TempFolder mibs;
    ASSERT_TRUE(mibs.IsValid());
    const std::string file = mibs.FilePath("MAIN.mib");
    WriteTextFile(file, "KESTRIN-DROP-TEST-MIB DEFINITIONS ::= BEGIN\n"
                        "IMPORTS OBJECT-TYPE, Integer32 FROM SNMPv2-SMI\n"
                        "  dropRoot FROM KESTRIN-DROP-ROOT-MIB;\n"
                        "dropValue OBJECT-TYPE SYNTAX Integer32 MAX-ACCESS read-only\n"
                        "  STATUS current DESCRIPTION \"v\" ::= { dropRoot 1 }\nEND\n");
    // Stamps old enough for the library to keep the folder's listing and
    // the heads it read.
    const struct timespec old[2] = {{0, UTIME_OMIT}, {std::time(nullptr) - 3600, 500}};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), old, 0), 0);
    ASSERT_EQ(::utimensat(AT_FDCWD, mibs.Path().c_str(), old, 0), 0);

    toidfile library;
    EXPECT_THROW(library.ImportMib(file, mibs.Path(), StdMibFolder()), eparseexception);

    // Found by its text under a name the name rules do not make.
    WriteTextFile(mibs.FilePath("root.mib"),
                  "KESTRIN-DROP-ROOT-MIB DEFINITIONS ::= BEGIN\n"
                  "IMPORTS enterprises FROM SNMPv2-SMI;\n"
                  "dropRoot OBJECT IDENTIFIER ::= { enterprises 59999 7 }\nEND\n");
    ASSERT_TRUE(library.ImportMib(file, mibs.Path(), StdMibFolder()));
    EXPECT_EQ(library.Stats().ImportedOids.Value("dropValue"), "1.3.6.1.4.1.59999.7.1");
}

} // namespace
