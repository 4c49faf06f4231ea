// Name, unit and description rules of the MIB import.

#include "importfixture.h"

#include "oidsmith/namerules.h"

#include <gtest/gtest.h>

namespace {

// One MakeReadableName case; useWords decides whether DescriptionWords is consulted.
struct ReadableCase
{
    const char* text;
    bool useWords;
    tstrings words;
    const char* expected;
};

TEST(ImportNames, MakeReadableNameSplitsWordsAndCamelCase)
{
    // The two hfcRFInputLevel cases differ only in useWords: with it, "RF" stands as its own word;
    // without it, the letters run into their neighbours.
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
    // A fresh timportnames for each case keeps one case's DescriptionWords out of the next.
    for (const ReadableCase& c : cases) {
        timportnames names;
        names.DescriptionWords = c.words;
        EXPECT_EQ(names.MakeReadableName(c.text, c.useWords), c.expected) << c.text;
    }
}

TEST(ImportNames, ReplaceListReplacesFirstWholeWordWithoutCase)
{
    TempFolder dir;
    ASSERT_TRUE(dir.IsValid());
    const std::string file = dir.FilePath("replacelist.txt");
    // CRLF line ends are read as plain line ends; "not a rule" has no "=" and "=nothing" has an
    // empty name, so only the first two lines become rules.
    WriteTextFile(file, "pkts=packets\r\nin=input\r\nnot a rule\r\n=nothing\r\n");

    timportnames names;
    names.LoadReplaceList(file);
    ASSERT_EQ(names.ReplaceList.size(), 2u);
    // Only whole words, only the first of them, any case.
    EXPECT_EQ(names.MakeReadableName("ifInUcastPkts", false), "if input ucast packets");
    // Only the first whole-word "in" is replaced; the later "In" stays.
    EXPECT_EQ(names.MakeReadableName("inIndexIn", false), "input index in");
    // "Inbound" is not the whole word "in", so nothing changes.
    EXPECT_EQ(names.MakeReadableName("ifInbound", false), "if inbound");

    timportnames none;
    // A missing list file gives an empty list; no exception is expected.
    none.LoadReplaceList(dir.FilePath("missing.txt"));
    EXPECT_TRUE(none.ReplaceList.empty());
}

TEST(ImportNames, ReplaceListIsReadAsUtf8Text)
{
    // Valid UTF-8 stays as written; a byte that starts no valid sequence
    // reads as U+FFFD; carriage returns anywhere are dropped.
    struct Case
    {
        const char* line;
        const char* value;
    };
    // Each byte of a bad sequence gives its own U+FFFD (EF BF BD): two for the over-long C0 80,
    // three for the surrogate ED A0 80, two for the cut E8 B7.
    const Case cases[] = {
        {"v=v\xC3\xA9lo", "v\xC3\xA9lo"},
        {"v=\xE8\xB7\xAF\xE7\x94\xB1", "\xE8\xB7\xAF\xE7\x94\xB1"},
        {"v=caf\xE9", "caf\xEF\xBF\xBD"},                               // a single-byte character
        {"v=a\xC0\x80z", "a\xEF\xBF\xBD\xEF\xBF\xBDz"},                 // over-long
        {"v=a\xED\xA0\x80z", "a\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBDz"}, // a surrogate
        {"v=a\xE8\xB7", "a\xEF\xBF\xBD\xEF\xBF\xBD"},                   // cut at the end
        {"v=in\rput", "input"},
    };
    TempFolder dir;
    ASSERT_TRUE(dir.IsValid());
    const std::string file = dir.FilePath("replacelist.txt");
    for (const Case& c : cases) {
        // WriteTextFile truncates, so the file holds only this case's line, without a newline.
        WriteTextFile(file, c.line);
        timportnames names;
        names.LoadReplaceList(file);
        ASSERT_EQ(names.ReplaceList.size(), 1u) << c.line;
        EXPECT_EQ(names.ReplaceList[0].second, c.value) << c.line;
    }

    // A value that is no ASCII text is put into names as it stands.
    WriteTextFile(file, "port=\xE7\xAB\xAF\xE5\x8F\xA3\n");
    timportnames names;
    names.LoadReplaceList(file);
    // "Port" is a whole word of the name, so the value replaces it byte for byte.
    EXPECT_EQ(names.MakeReadableName("hfcPortCount", false), "hfc \xE7\xAB\xAF\xE5\x8F\xA3 count");
}

TEST(ImportNames, CollectCapitalWordsSortsWithoutCaseAndDuplicates)
{
    timportnames names;
    names.DescriptionWords = {"old"};
    // The expected list shows the earlier "old" replaced rather than added to, the words sorted
    // without case, and "ifInOctets"/"IfInOctets" kept once as the first spelling met;
    // "RFC1213-MIB" yields "RFC1213", while "The", "Ab" and "x" give nothing.
    names.CollectCapitalWords("The SNMP agent (see RFC1213-MIB) counts\tifInOctets, IfInOctets and "
                              "snmp.OIDs;MIB/Ab x{TCP}");
    EXPECT_EQ(names.DescriptionWords,
              tstrings({"ifInOctets", "MIB", "OIDs", "RFC1213", "SNMP", "TCP"}));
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
    // The caption drops the unit word (memKBytesFree becomes memFree); the scale is the multiplier
    // as text, 1024 for kilobytes and 1024 × 1024 = 1048576 for megabytes, and multiply is true
    // only in those rows.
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
        const tunitchoice unit = ChooseUnit(c.name);
        EXPECT_EQ(unit.caption, std::string(c.caption)) << c.name;
        EXPECT_EQ(unit.unittype, c.unittype) << c.name;
        EXPECT_EQ(unit.units, std::string(c.units)) << c.name;
        EXPECT_EQ(unit.scale, std::string(c.scale)) << c.name;
        EXPECT_EQ(unit.multiply, c.multiply) << c.name;
    }
}

TEST(ImportNames, LongDescriptionIsCutWithNotice)
{
    const std::string notice =
        " ###### This description is too long, entry was truncated. Please refer to the MIB "
        "file for more information!";
    // The limit is 4096 characters: a text of exactly that length comes back unchanged.
    const std::string atLimit(4096, 'a');
    EXPECT_EQ(CutDescription(atLimit), atLimit);

    std::string longText(5000, 'b');
    longText[0] = 'c';
    const std::string cut = CutDescription(longText);
    // Past the limit the first 3800 characters are kept and the notice is appended.
    EXPECT_EQ(cut.size(), 3800 + notice.size());
    EXPECT_TRUE(cut.starts_with('c'));
    EXPECT_TRUE(cut.ends_with(notice));

    // The limits count characters: an accented letter is two bytes of UTF-8.
    std::string accents;
    // 4096 two-byte characters make 8192 bytes but are still at the limit; one more character
    // makes 4097, so the cut keeps 3800 characters, which are 7600 bytes.
    for (int i = 0; i < 4096; ++i)
        accents += "\xC3\xA9";
    EXPECT_EQ(CutDescription(accents), accents);
    accents += "x";
    EXPECT_EQ(CutDescription(accents), accents.substr(0, 2 * 3800) + notice);
}

} // namespace
