// A run of several files whose picked files are parsed ahead on threads
// gives what the same run gives without: the same entries, reports, logs
// and errors in the same order, whatever the files are.

#include "importfixture.h"

#include "oidsmith/importstat.h"
#include "oidsmith/mibfile.h"
#include "oidsmith/modulecache.h"
#include "oidsmith/parseahead.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

class ParseAheadTest : public ImportFolderFixture
{
protected:
    // One run over the files as the command line makes it: the reports and
    // logs of every file in turn, then the library's bytes. A negative
    // thread count parses nothing ahead.
    std::string Run(const tstrings& files, const std::string& mibFolder, int threads)
    {
        toidfile library;
        std::string out;
        library.ModuleCache().BeginImport();
        if (threads >= 0)
            library.ModuleCache().ParseAhead(files, threads, library.Verbosity);
        for (const std::string& file : files) {
            tstrings log;
            const bool ok = library.ImportMibLogged(file, mibFolder, StdMibFolder(), log);
            tstrings report;
            library.Stats().WriteReport(report);
            out += (ok ? "ok\n" : "failed\n") + Join(report, "\n") + "\n" + Join(log, "\n") + "\n";
        }
        library.ModuleCache().EndImport();
        return out + library.SaveToBytes();
    }
};

TEST_F(ParseAheadTest, ARunGivesTheSameWithFilesParsedAhead)
{
    TempFolder dir;
    ASSERT_TRUE(dir.IsValid());
    // The test modules (two of them broken), a module imported by a file
    // picked before it, one picked twice and by another spelling, one
    // that cannot be parsed, one that is gone, a folder.
    const std::string data = ImportDataDir();
    for (const char* name :
         {"KESTRIN-HFC-TEST-MIB.mib", "KESTRIN-MISSING-TEST-MIB.mib", "KESTRIN-ODD-TEST-MIB.mib",
          "KESTRIN-PROBE-TEST-MIB.mib", "KESTRIN-REAL-TEST-MIB.mib", "hfc-conventions.mib"})
        dir.Write(name, ReadTextFile(data + "/" + name));
    dir.Write("BROKEN-MIB.mib", "BROKEN-MIB DEFINITIONS BEGIN\nEND\n");
    ASSERT_EQ(::mkdir(dir.FilePath("folder.mib").c_str(), 0755), 0);
    const tstrings files = {
        dir.FilePath("KESTRIN-REAL-TEST-MIB.mib"),    dir.FilePath("hfc-conventions.mib"),
        dir.FilePath("KESTRIN-HFC-TEST-MIB.mib"),     dir.FilePath("BROKEN-MIB.mib"),
        dir.FilePath("KESTRIN-MISSING-TEST-MIB.mib"), dir.FilePath("gone.mib"),
        dir.FilePath("KESTRIN-ODD-TEST-MIB.mib"),     dir.FilePath("folder.mib"),
        dir.FilePath("KESTRIN-PROBE-TEST-MIB.mib"),   dir.FilePath("KESTRIN-REAL-TEST-MIB.mib"),
        dir.Path() + "/./KESTRIN-HFC-TEST-MIB.mib"};
    const std::string plain = Run(files, dir.Path(), -1);
    EXPECT_NE(plain.find("Cannot open file"), std::string::npos) << plain;
    EXPECT_NE(plain.find("\"::=\" expected"), std::string::npos) << plain;
    for (const int threads : {0, 1, 3, 16})
        EXPECT_EQ(Run(files, dir.Path(), threads), plain) << threads << " threads";
}

// Each picked file is handed out once, parsed by a thread or, when none
// has begun it, by the one that asks.
TEST_F(ParseAheadTest, EachFileIsTakenOnceAsItWasParsed)
{
    TempFolder dir;
    ASSERT_TRUE(dir.IsValid());
    const std::string good = dir.Write("A-MIB.mib", "A-MIB DEFINITIONS ::= BEGIN\n"
                                                    "a OBJECT IDENTIFIER ::= { iso 3 }\nEND\n");
    const std::string bad = dir.Write("B-MIB.mib", "B-MIB DEFINITIONS BEGIN\nEND\n");
    const std::string gone = dir.FilePath("C-MIB.mib");
    for (const int threads : {0, 2}) {
        tparseahead ahead({good, bad, gone, good}, threads, 0);
        tfilestamp stamp;
        std::shared_ptr<const tparsedmodule> module;
        std::exception_ptr error;
        EXPECT_FALSE(ahead.Take(dir.FilePath("other.mib"), stamp, module, error));
        ASSERT_TRUE(ahead.Take(good, stamp, module, error)) << threads;
        EXPECT_EQ(stamp, StatFile(good));
        ASSERT_NE(module, nullptr);
        EXPECT_EQ(module->moduleName, "A-MIB");
        ASSERT_EQ(module->entries.size(), 1u);
        EXPECT_FALSE(module->entries[0].FromImport);
        EXPECT_FALSE(ahead.Take(good, stamp, module, error)) << "taken before";
        EXPECT_EQ(error, nullptr);
        ASSERT_TRUE(ahead.Take(bad, stamp, module, error));
        EXPECT_EQ(module, nullptr);
        ASSERT_NE(error, nullptr) << "the import raises what parsing it raised";
        EXPECT_THROW(std::rethrow_exception(error), eparseexception);
        ASSERT_TRUE(ahead.Take(gone, stamp, module, error));
        EXPECT_FALSE(stamp.exists);
        EXPECT_EQ(module, nullptr);
        EXPECT_EQ(error, nullptr) << "a file that is not there is not opened";
    }
}

} // namespace
