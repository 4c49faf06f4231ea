// Import statistics, the report and the module file search.

#include "importfixture.h"

#include "oidsmith/importstat.h"
#include "oidsmith/modulesearch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

TEST(ImportReport, WritesCountsAndDetailsAsWorded)
{
    timportstat stats;
    stats.SourceFile = "/mibs/HFC-MIB.mib";
    stats.AddModule("SNMPv2-SMI");
    stats.AddModule("SNMPv2-TC");
    stats.AddModule("snmpv2-tc"); // same module, one line
    stats.AddOid("hfcTemp", "OBJECT-TYPE", stats.ImportedOids);
    stats.AddOid("hfcTemp", "1.3.6.1.4.1.9.1", stats.ImportedOids);
    stats.AddOid("hfcLevel", "1.3.6.1.4.1.9.2", stats.ImportedOids);
    stats.AddOid("lostObj", "nowhere.1.7", stats.UnresolvedOids);
    stats.AddOid("IpAddr", "IpAddr", stats.MissingTypes);
    stats.AddOid("HFC-MIB|hfc|temp", "1.3.6.1.4.1.9.1.0", stats.UsefulOids);

    tstrings lines{"before"};
    stats.WriteReport(lines);
    const tstrings expected = {
        "before",
        "",
        "Report for /mibs/HFC-MIB.mib:",
        "Sucessfully included files: 2 of 2",
        "Sucessfully imported OIDs: 2 of 3",
        "OIDs that could not be completely resolved: 1",
        "  - lostObj -> nowhere.1.7",
        "OIDs that could not be found at all: 1",
        "  - IpAddr -> IpAddr",
        "OIDs that were useful for Tralvo or Pinlark: 1",
    };
    EXPECT_EQ(lines, expected);

    stats.Clear();
    lines.clear();
    stats.WriteReport(lines);
    EXPECT_EQ(lines.size(), 5u); // no detail sections when nothing is missing
    EXPECT_EQ(lines.at(4), "OIDs that were useful for Tralvo or Pinlark: 0");
    EXPECT_EQ(stats.SourceFile, "/mibs/HFC-MIB.mib");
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
        EXPECT_EQ(TextDefinesModule(c.text, "HFC-MIB"), c.defines) << c.text;
}

TEST(ImportReport, FolderSearchTriesNamesThenContents)
{
    TempFolder dir;
    ASSERT_TRUE(dir.IsValid());
    const std::string folder = dir.Path();
    tstrings searched;
    const tmodulesearchevent onSearch = [&](const std::string& module, const std::string& file) {
        searched.push_back(module + ':' + file);
    };

    // Name rules, in their order.
    WriteTextFile(folder + "/A-MIB.my", "x");
    WriteTextFile(folder + "/A-MIB.mib", "x");
    EXPECT_EQ(FindModuleInFolder(folder, "A-MIB", onSearch), folder + "/A-MIB.mib");
    WriteTextFile(folder + "/RFC1155-SMI.mib", "x");
    EXPECT_EQ(FindModuleInFolder(folder, "RFC1155-", onSearch), folder + "/RFC1155-SMI.mib");
    WriteTextFile(folder + "/RFC1065-V1SMI.my", "x");
    EXPECT_EQ(FindModuleInFolder(folder, "RFC1065", onSearch), folder + "/RFC1065-V1SMI.my");
    WriteTextFile(folder + "/HOST.mib", "x");
    EXPECT_EQ(FindModuleInFolder(folder, "HOST-MIB", onSearch), folder + "/HOST.mib");
    EXPECT_TRUE(searched.empty());

    // Contents: .mib files first, in name order; hidden files are passed over.
    WriteTextFile(folder + "/.hidden.mib", "HFC-MIB DEFINITIONS ::= BEGIN END");
    WriteTextFile(folder + "/b.mib", "OTHER DEFINITIONS ::= BEGIN END");
    WriteTextFile(folder + "/c.my", "HFC-MIB DEFINITIONS ::= BEGIN END");
    EXPECT_EQ(FindModuleInFolder(folder, "hfc-mib", onSearch), folder + "/c.my");
    EXPECT_EQ(searched.front(), "HFC-MIB:A-MIB.mib");
    EXPECT_NE(std::find(searched.begin(), searched.end(), "HFC-MIB:b.mib"), searched.end());
    EXPECT_EQ(searched.back(), "HFC-MIB:c.my");
    EXPECT_EQ(Join(searched, " ").find("hidden"), std::string::npos);

    // A long comment before the header: the scan reads the file in pieces,
    // and a "::=" cut in two by a piece's end still counts.
    TempFolder longDir;
    ASSERT_TRUE(longDir.IsValid());
    const std::string header = "LONG-MIB DEFINITIONS :";
    std::string text = "--" + std::string(16384 - 3 - header.size(), 'x') + "\n" + header;
    ASSERT_EQ(text.size(), 16384u);
    text += ":= BEGIN END\n";
    WriteTextFile(longDir.FilePath("long.mib"), text);
    EXPECT_EQ(FindModuleInFolder(longDir.Path(), "LONG-MIB", onSearch),
              longDir.Path() + "/long.mib");

    // The mask matches without case; a folder whose name fits is no file.
    TempFolder caseDir;
    ASSERT_TRUE(caseDir.IsValid());
    ASSERT_EQ(::mkdir(caseDir.FilePath("sub.mib").c_str(), 0755), 0);
    WriteTextFile(caseDir.FilePath("UPPER.MIB"), "CASE-MIB DEFINITIONS ::= BEGIN END");
    EXPECT_EQ(FindModuleInFolder(caseDir.Path(), "CASE-MIB", onSearch),
              caseDir.Path() + "/UPPER.MIB");

    EXPECT_TRUE(FindModuleInFolder(folder, "NONE-MIB", onSearch).empty());
    EXPECT_TRUE(FindModuleFileByMask("HFC-MIB", folder + "/*.txt", onSearch).empty());
}

// Sets a file's or folder's modification time an hour back plus the given
// seconds: a stamp that old is trusted by the kept listings and heads.
void SetOldTime(const std::string& path, int seconds)
{
    const struct timespec times[2] = {{0, UTIME_OMIT}, {std::time(nullptr) - 3600 + seconds, 500}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

TEST(ImportReport, KeptListingAndHeadsNoticeNewAndChangedFiles)
{
    TempFolder dir;
    ASSERT_TRUE(dir.IsValid());
    const std::string folder = dir.Path();
    WriteTextFile(dir.FilePath("a.mib"), "A-MIB DEFINITIONS ::= BEGIN END");
    WriteTextFile(dir.FilePath("b.mib"), "B-MIB DEFINITIONS ::= BEGIN END");
    SetOldTime(dir.FilePath("a.mib"), 0);
    SetOldTime(dir.FilePath("b.mib"), 0);
    SetOldTime(folder, 0);
    tstrings searched;
    const tmodulesearchevent onSearch = [&](const std::string& module, const std::string& file) {
        searched.push_back(module + ':' + file);
    };
    tfoldercache kept;
    const auto find = [&](const std::string& module) {
        searched.clear();
        return FindModuleInFolder(folder, module, onSearch, &kept);
    };

    // A kept scan opens the same files, in the same order, as the first.
    EXPECT_EQ(find("X-MIB"), "");
    const tstrings firstScan = searched;
    EXPECT_EQ(firstScan, tstrings({"X-MIB:a.mib", "X-MIB:b.mib"}));
    EXPECT_EQ(find("X-MIB"), "");
    EXPECT_EQ(searched, firstScan);
    EXPECT_EQ(find("B-MIB"), folder + "/b.mib");

    // Files dropped into the folder: found by name and by their text.
    WriteTextFile(dir.FilePath("X-MIB.my"), "X-MIB DEFINITIONS ::= BEGIN END");
    WriteTextFile(dir.FilePath("c.mib"), "Y-MIB DEFINITIONS ::= BEGIN END");
    SetOldTime(dir.FilePath("c.mib"), 0);
    SetOldTime(folder, 10);
    EXPECT_EQ(find("X-MIB"), folder + "/X-MIB.my");
    EXPECT_EQ(find("Y-MIB"), folder + "/c.mib");
    EXPECT_EQ(searched.back(), "Y-MIB:c.mib");

    // A file changed in place (the folder's time as before): its head is
    // read again, whether its size changed or only its time.
    WriteTextFile(dir.FilePath("a.mib"), "Y-MIB DEFINITIONS ::= BEGIN  END");
    SetOldTime(dir.FilePath("a.mib"), 0);
    SetOldTime(folder, 10);
    EXPECT_EQ(find("Y-MIB"), folder + "/a.mib");
    WriteTextFile(dir.FilePath("a.mib"), "Z-MIB DEFINITIONS ::= BEGIN  END");
    SetOldTime(dir.FilePath("a.mib"), 20);
    SetOldTime(folder, 10);
    EXPECT_EQ(find("Y-MIB"), folder + "/c.mib");

    // A file removed is no longer offered.
    ASSERT_EQ(::unlink(dir.FilePath("c.mib").c_str()), 0);
    SetOldTime(folder, 30);
    EXPECT_EQ(find("Y-MIB"), "");
    EXPECT_EQ(searched, tstrings({"Y-MIB:a.mib", "Y-MIB:b.mib", "Y-MIB:X-MIB.my"}));

    // A change within the file system's clock step may leave a stamp as it
    // was: a recent stamp is never trusted.
    struct timespec now = {};
    ASSERT_EQ(::clock_gettime(CLOCK_REALTIME, &now), 0);
    const struct timespec same[2] = {{0, UTIME_OMIT}, now};
    WriteTextFile(dir.FilePath("d.mib"), "W-MIB DEFINITIONS ::= BEGIN END");
    ASSERT_EQ(::utimensat(AT_FDCWD, dir.FilePath("d.mib").c_str(), same, 0), 0);
    EXPECT_EQ(find("W-MIB"), folder + "/d.mib");
    WriteTextFile(dir.FilePath("d.mib"), "V-MIB DEFINITIONS ::= BEGIN END");
    ASSERT_EQ(::utimensat(AT_FDCWD, dir.FilePath("d.mib").c_str(), same, 0), 0);
    EXPECT_EQ(find("V-MIB"), folder + "/d.mib");
}

TEST(ImportReport, MaskSearchMatchesWithoutCaseInNameOrder)
{
    TempFolder dir;
    ASSERT_TRUE(dir.IsValid());
    const std::string module = "MASK-MIB DEFINITIONS ::= BEGIN END";
    WriteTextFile(dir.FilePath("b2.mib"), "OTHER DEFINITIONS ::= BEGIN END");
    WriteTextFile(dir.FilePath("B1.MIB"), "OTHER DEFINITIONS ::= BEGIN END");
    WriteTextFile(dir.FilePath("c.mib"), module);
    WriteTextFile(dir.FilePath("d.mib"), module);
    WriteTextFile(dir.FilePath(".a.mib"), module);
    WriteTextFile(dir.FilePath("a.txt"), module);
    ASSERT_EQ(::mkdir(dir.FilePath("a.mib").c_str(), 0755), 0);
    tstrings searched;
    const tmodulesearchevent onSearch = [&](const std::string& name, const std::string& file) {
        searched.push_back(name + ':' + file);
    };

    // Names in byte order (capitals first), folders and hidden files passed
    // over, the first file that defines the module wins.
    EXPECT_EQ(FindModuleFileByMask("mask-mib", dir.FilePath("*.MI?"), onSearch),
              dir.FilePath("c.mib"));
    EXPECT_EQ(searched, tstrings({"MASK-MIB:B1.MIB", "MASK-MIB:b2.mib", "MASK-MIB:c.mib"}));

    searched.clear();
    EXPECT_EQ(FindModuleFileByMask("MASK-MIB", dir.FilePath("[ad]*"), onSearch),
              dir.FilePath("a.txt"));
    EXPECT_EQ(searched, tstrings({"MASK-MIB:a.txt"}));
    EXPECT_EQ(FindModuleFileByMask("MASK-MIB", dir.FilePath("[!abc]*.mib"), onSearch),
              dir.FilePath("d.mib"));
    EXPECT_EQ(FindModuleFileByMask("MASK-MIB", dir.FilePath("*.none"), onSearch), "");
}

} // namespace
