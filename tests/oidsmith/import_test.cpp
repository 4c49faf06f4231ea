// The MIB import driver on small modules written for it.

#include "importfixture.h"

#include "oidsmith/importstat.h"
#include "oidsmith/mibfile.h"
#include "oidsmith/oidimport.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>

namespace {

// Every entry name starts with this module name and a bar.
const std::string kAgent = "KESTRIN-HFC-TEST-MIB|";
const std::string kBase = "1.3.6.1.4.1.59999.1.";

// Indexes the entries by OID. If an OID repeated, emplace would keep the first entry, so the map
// would shrink instead of being overwritten.
std::map<std::string, const Toiddata*> EntriesByOid(const toidfile& library)
{
    std::map<std::string, const Toiddata*> entries;
    for (int i = 0; i < library.Count(); ++i)
        entries.emplace(library.Items(i)->oid, library.Items(i));
    return entries;
}

// The keys come out sorted, because std::map orders them.
std::vector<std::string> Keys(const std::map<std::string, const Toiddata*>& entries)
{
    std::vector<std::string> keys;
    for (const auto& [key, value] : entries)
        keys.push_back(key);
    return keys;
}

bool Contains(const tstrings& lines, const std::string& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

class ImportTest : public ImportFolderFixture
{
};

TEST_F(ImportTest, ScalarsAndColumnsOfTheTestModule)
{
    toidfile library;
    ASSERT_TRUE(Import(library, "KESTRIN-HFC-TEST-MIB.mib"));
    const auto entries = EntriesByOid(library);

    struct Expected
    {
        std::string oid;
        std::string name;
        TMIBDataKind kind;
        TValueMode type;
    };
    // A table's label ends with #[oid] pointing at the column that labels its rows; here that is
    // each table's first column.
    const std::string port = "hfc port: #[" + kBase + "2.1.1.1]";
    const std::string link = "hfc link: #[" + kBase + "2.3.1.1]";
    // Scalars get the .0 instance suffix and table columns get none; a column's name joins its
    // table label and its own label with a bar.
    const Expected expected[] = {
        {kBase + "1.1.0", "hfc group|hfc temperature", mkDirect, vmAbsolute},
        {kBase + "1.2.0", "hfc group|hfc rx power", mkDirect, vmAbsolute},
        {kBase + "1.3.0", "hfc group|hfc uptime stamp", mkDirect, vmAbsolute},
        {kBase + "1.4.0", "hfc group|hfc total octets", mkDirect, vmDiff},
        {kBase + "1.5.0", "hfc group|hfc total packets", mkDirect, vmAbsolute},
        {kBase + "1.10.0", "hfc group|hfc laser on", mkDirect, vmAbsolute},
        {kBase + "1.11.0", "hfc group|hfc cpu load percent", mkDirect, vmAbsolute},
        {kBase + "1.12.0", "hfc group|hfc free memkbytes", mkDirect, vmAbsolute},
        // Indexed by its own first column.
        {kBase + "2.1.1.1", port + "|hfc port index", mkTable, vmAbsolute},
        {kBase + "2.1.1.3", port + "|hfc port in octets", mkTable, vmDiff},
        {kBase + "2.1.1.4", port + "|hfc port bytes per sec", mkTable, vmAbsolute},
        {kBase + "2.1.1.5", port + "|hfc port status", mkTable, vmAbsolute},
        // Indexed by the port table's object: labelled by its text column.
        {kBase + "2.2.1.1", "hfc alarm: #[" + kBase + "2.1.1.2]|hfc alarm count", mkTable, vmDiff},
        // Two index columns: the second one becomes the name's suffix.
        {kBase + "2.3.1.1", link + "|hfc link from: #[" + kBase + "2.3.1.2]", mkTable, vmAbsolute},
        {kBase + "2.3.1.3", link + "|hfc link length: #[" + kBase + "2.3.1.2]", mkTable,
         vmAbsolute},
        // A row augmenting the port table takes the port table's index.
        {kBase + "2.5.1.1", "hfc port ext: #[" + kBase + "2.1.1.1]|hfc port errors", mkTable,
         vmDiff},
    };
    for (const Expected& e : expected) {
        ASSERT_TRUE(entries.count(e.oid)) << e.oid;
        const Toiddata* entry = entries.at(e.oid);
        EXPECT_EQ(entry->name, kAgent + e.name) << e.oid;
        EXPECT_EQ(entry->kind, e.kind) << e.oid;
        EXPECT_EQ(entry->type, e.type) << e.oid;
    }
    // The link table's second index column is itself an entry, and it is the one extra counted
    // below.
    EXPECT_TRUE(entries.count(kBase + "2.3.1.2")); // the second index column itself
    // Not numbers (text, OID, address and bit conventions), three index
    // objects, objects of imported modules: no entries.
    EXPECT_EQ(library.Count(), int(std::size(expected)) + 1);
    for (const auto& [oid, entry] : entries) {
        EXPECT_FALSE(oid.starts_with(kBase + "2.4.")) << oid;
        EXPECT_FALSE(oid.starts_with("1.3.6.1.4.1.59999.99"));
    }

    // UsefulOids holds one line per library entry, mapping name to OID, as the loop at the end
    // checks.
    const timportstat& stats = library.Stats();
    EXPECT_EQ(stats.UsefulOids.Count(), library.Count());
    EXPECT_EQ(stats.ImportedOids.Count(), library.Count() + 4); // + the path table's four
    EXPECT_EQ(stats.UnresolvedOids.Count(), 0);
    EXPECT_EQ(stats.ImportedOids.Value("hfcTemperature"), kBase + "1.1");
    EXPECT_EQ(stats.ImportedOids.Value("hfcPathLoss"), kBase + "2.4.1.4");
    // The included modules are listed in load order, each with a count of 1.
    EXPECT_EQ(stats.IncludedModules.Lines(),
              tstrings({"SNMPv2-SMI=1", "SNMPv2-TC=1", "HCNUM-TC=1", "KESTRIN-HFC-TC=1"}));
    for (int i = 0; i < library.Count(); ++i)
        EXPECT_EQ(stats.UsefulOids.Value(library.Items(i)->name), library.Items(i)->oid);
}

TEST_F(ImportTest, UnitsFlagsAndCaptions)
{
    toidfile library;
    ASSERT_TRUE(Import(library, "KESTRIN-HFC-TEST-MIB.mib"));
    const auto entries = EntriesByOid(library);

    struct Expected
    {
        std::string oid;
        std::string indicator;
        TUnitType unittype;
        std::string units;
        std::string scale;
        bool multiply;
        std::int64_t max;
        bool isunsigned;
        bool is64bit;
    };
    // The indicator is the name with its unit words removed: "hfc cpu load percent" gives "hfc cpu
    // load" with max 100, and "hfc free memkbytes" gives "hfc free mem" with bytes scaled by
    // multiplying by 1024.
    const Expected expected[] = {
        {kBase + "1.1.0", "hfc temperature", sutCustom, "#", "1", false, 0, false, false},
        // Conventions: signed unless over Counter64.
        {kBase + "1.2.0", "hfc rx power", sutCustom, "#", "1", false, 0, false, false},
        {kBase + "1.5.0", "hfc total packets", sutCustom, "#", "1", false, 0, true, true},
        {kBase + "1.4.0", "hfc total octets", sutCustom, "#", "1", false, 0, true, true},
        {kBase + "1.11.0", "hfc cpu load", sutPercent, "%", "1", false, 100, true, false},
        {kBase + "1.12.0", "hfc free mem", sutBytes, "bytes", "1024", true, 0, true, false},
        {kBase + "2.1.1.4", "hfc port per sec", sutCustom, "bytes/second", "1", false, 0, true,
         false},
        {kBase + "2.3.1.3", "hfc link", sutCustom, "length", "1", false, 0, true, false},
    };
    for (const Expected& e : expected) {
        ASSERT_TRUE(entries.count(e.oid)) << e.oid;
        const Toiddata* entry = entries.at(e.oid);
        EXPECT_EQ(entry->indicator, e.indicator) << e.oid;
        EXPECT_EQ(entry->unittype, e.unittype) << e.oid;
        EXPECT_EQ(entry->units, e.units) << e.oid;
        EXPECT_EQ(entry->scale, e.scale) << e.oid;
        EXPECT_EQ(entry->multiply, e.multiply) << e.oid;
        EXPECT_EQ(entry->max, e.max) << e.oid;
        EXPECT_EQ(entry->isunsigned, e.isunsigned) << e.oid;
        EXPECT_EQ(entry->is64bit, e.is64bit) << e.oid;
    }
    // The description is taken from the object's DESCRIPTION text.
    EXPECT_EQ(entries.at(kBase + "1.1.0")->description,
              "Housing temperature of the node, read by the RF board.");
}

TEST_F(ImportTest, LogSearchEventsReplaceListAndReport)
{
    // The replace list swaps words in names, so "hfc port in octets" becomes "node port input
    // octets" and the table label "hfc port" becomes "node port".
    WriteTextFile(Home() + "replacelist.txt", "hfc=node\nin=input\n");
    toidfile library;
    // Verbosity 2 is set for the detailed per-object lines checked below.
    library.Verbosity = 2;
    tstrings log;
    tstrings searches;
    library.OnLog = [&](toidfile&, const std::string& text) { log.push_back(text); };
    library.OnSearch = [&](toidfile&, const std::string& module, const std::string& file) {
        searches.push_back(module + '|' + file);
    };
    ASSERT_TRUE(Import(library, "KESTRIN-HFC-TEST-MIB.mib"));

    const auto entries = EntriesByOid(library);
    EXPECT_EQ(entries.at(kBase + "2.1.1.3")->name,
              kAgent + "node port: #[" + kBase + "2.1.1.1]|node port input octets");
    // The first log line names the full path of the file that was loaded.
    EXPECT_EQ(log.front(), "Load: " + ImportDataDir() + "/KESTRIN-HFC-TEST-MIB.mib");
    EXPECT_TRUE(Contains(log, "MIB: KESTRIN-HFC-TEST-MIB"));
    EXPECT_TRUE(Contains(log, "MIB: KESTRIN-HFC-TC"));
    EXPECT_TRUE(Contains(log, "Load: " + StdMibFolder() + "SNMPv2-SMI.mib"));
    EXPECT_TRUE(Contains(log, "Value: hfcTemperature (OBJECT-TYPE)"));
    // "???" is the name of a bare number.
    const std::string u = "???";
    const std::string chain = "hfcTemperature:  org(iso," + u + ") -> dod(org," + u +
                              ") -> internet(dod," + u + ") -> private(internet," + u +
                              ") -> enterprises(private," + u + ") -> kestrinHfcTest(enterprises," +
                              u + "," + u + ") -> hfcGroup(kestrinHfcTest," + u +
                              ") -> hfcTemperature(hfcGroup," + u + ") -> ";
    EXPECT_TRUE(Contains(log, chain)) << Join(log, "\n");

    // The module found by its contents, and the end of the search.
    EXPECT_TRUE(Contains(searches, "KESTRIN-HFC-TC|"));
    // The TC module is reported once with an empty file and once with the file whose contents
    // matched; the last event has both fields empty.
    EXPECT_TRUE(Contains(searches, "KESTRIN-HFC-TC|hfc-conventions.mib"));
    EXPECT_EQ(searches.back(), "|");

    tstrings report;
    library.Stats().WriteReport(report);
    // report[0] is skipped and the rest is compared. The 21 imported OIDs are the 17 useful
    // entries plus the four objects of the path table.
    EXPECT_EQ(tstrings(report.begin() + 1, report.end()),
              tstrings({"Report for " + ImportDataDir() + "/KESTRIN-HFC-TEST-MIB.mib:",
                        "Sucessfully included files: 4 of 4", "Sucessfully imported OIDs: 21 of 21",
                        "OIDs that were useful for Tralvo or Pinlark: 17"}));
}

TEST_F(ImportTest, ObjectsThatCannotBePlacedAreCountedAndPassedOver)
{
    toidfile library;
    tstrings log;
    library.OnLog = [&](toidfile&, const std::string& text) { log.push_back(text); };
    // Import returns false when some objects cannot be placed, yet the entries it could place are
    // kept.
    EXPECT_FALSE(Import(library, "KESTRIN-ODD-TEST-MIB.mib"));

    const std::string odd = "1.3.6.1.4.1.59999.2.";
    const auto entries = EntriesByOid(library);
    // Only two of the objects become entries; the list is sorted because it comes from the map.
    EXPECT_EQ(Keys(entries), tstrings({odd + "3.1.1", odd + "9.0"}));
    // The stray index's row is no entry: the column keeps a bare group.
    EXPECT_EQ(entries.at(odd + "3.1.1")->name, "KESTRIN-ODD-TEST-MIB|stray|stray count");

    const timportstat& stats = library.Stats();
    // Each unresolved object is listed as its name, then '=', then what it could not be resolved
    // through.
    EXPECT_EQ(
        stats.UnresolvedOids.Lines(),
        tstrings({"lostValue=nowhere.1.5.1", "loopValue=loopA.1.2.1.3", "strayIndex=OBJECT-TYPE"}));
    EXPECT_EQ(stats.ImportedOids.Count(), 4);
    EXPECT_TRUE(Contains(log, "base table missingEntrynot found"));
    EXPECT_NE(Join(log, "\n").find("loopValue: "), std::string::npos);
    EXPECT_NE(Join(log, "\n").find("inlineValue: "), std::string::npos);
    EXPECT_NE(Join(log, "\n").find("strayCount: "), std::string::npos);

    tstrings report;
    stats.WriteReport(report);
    // 4 of 7: 4 objects imported plus the 3 unresolved ones make 7.
    EXPECT_TRUE(Contains(report, "Sucessfully imported OIDs: 4 of 7"));
    EXPECT_TRUE(Contains(report, "OIDs that could not be completely resolved: 3"));
    EXPECT_TRUE(Contains(report, "  - lostValue -> nowhere.1.5.1"));
    EXPECT_TRUE(Contains(report, "OIDs that were useful for Tralvo or Pinlark: 2"));
}

TEST_F(ImportTest, IndexLabelPassesOverKnownTypesAndCountsUnknownOnes)
{
    // The index object's row holds no text member: an ASN.1 type without a
    // rule (IA5String) is passed over, a name that is no type is counted,
    // and the first member labels the column.
    WriteTextFile(Home() + "TYPES.mib",
                  "KESTRIN-TYPES-TEST-MIB DEFINITIONS ::= BEGIN\n"
                  "IMPORTS OBJECT-TYPE, enterprises, Integer32 FROM SNMPv2-SMI;\n"
                  "typesRoot OBJECT IDENTIFIER ::= { enterprises 59999 4 }\n"
                  "nameTable OBJECT-TYPE SYNTAX SEQUENCE OF NameEntry MAX-ACCESS not-accessible\n"
                  "  STATUS current DESCRIPTION \"t\" ::= { typesRoot 1 }\n"
                  "nameEntry OBJECT-TYPE SYNTAX NameEntry MAX-ACCESS not-accessible\n"
                  "  STATUS current DESCRIPTION \"r\" INDEX { nameIndex } ::= { nameTable 1 }\n"
                  "NameEntry ::= SEQUENCE { nameText IA5String, nameKind NoSuchType,\n"
                  "  nameIndex Integer32 }\n"
                  "nameText OBJECT-TYPE SYNTAX IA5String MAX-ACCESS read-only\n"
                  "  STATUS current DESCRIPTION \"c\" ::= { nameEntry 1 }\n"
                  "nameIndex OBJECT-TYPE SYNTAX Integer32 MAX-ACCESS read-only\n"
                  "  STATUS current DESCRIPTION \"c\" ::= { nameEntry 3 }\n"
                  "valTable OBJECT-TYPE SYNTAX SEQUENCE OF ValEntry MAX-ACCESS not-accessible\n"
                  "  STATUS current DESCRIPTION \"t\" ::= { typesRoot 2 }\n"
                  "valEntry OBJECT-TYPE SYNTAX ValEntry MAX-ACCESS not-accessible\n"
                  "  STATUS current DESCRIPTION \"r\" INDEX { nameIndex } ::= { valTable 1 }\n"
                  "ValEntry ::= SEQUENCE { valCount Integer32 }\n"
                  "valCount OBJECT-TYPE SYNTAX Integer32 MAX-ACCESS read-only\n"
                  "  STATUS current DESCRIPTION \"c\" ::= { valEntry 1 }\n"
                  "END\n");
    toidfile library;
    // The arguments are the file, the folder searched for imported modules and the standard MIB
    // folder.
    ASSERT_TRUE(library.ImportMib(Home() + "TYPES.mib", Home(), StdMibFolder()));
    const auto entries = EntriesByOid(library);
    const std::string root = "1.3.6.1.4.1.59999.4.";
    ASSERT_TRUE(entries.count(root + "2.1.1"));
    // val rows use nameIndex, whose row's first member, nameText, labels the column, so the name
    // points at nameText's OID, root.1.1.1.
    EXPECT_EQ(entries.at(root + "2.1.1")->name,
              "KESTRIN-TYPES-TEST-MIB|val: #[" + root + "1.1.1]|val count");
    // Only NoSuchType is recorded as missing; IA5String is passed over and not listed.
    EXPECT_EQ(library.Stats().MissingTypes.Lines(), tstrings({"NoSuchType=NoSuchType"}));

    tstrings report;
    library.Stats().WriteReport(report);
    EXPECT_TRUE(Contains(report, "OIDs that could not be found at all: 1"));
    // The unknown type produces no unresolved-object line with an empty name and path.
    EXPECT_FALSE(Contains(report, "  -  -> "));
}

TEST_F(ImportTest, MissingImportModuleStopsAtItsImportsClause)
{
    toidfile library;
    const std::string file = ImportDataDir() + "/KESTRIN-MISSING-TEST-MIB.mib";
    try {
        Import(library, "KESTRIN-MISSING-TEST-MIB.mib");
        // Reached only if Import returned normally instead of throwing eparseexception.
        FAIL() << "no exception";
    } catch (const eparseexception& e) {
        EXPECT_EQ(e.Message(), "Missing import module: KESTRIN-NOWHERE-MIB");
        EXPECT_EQ(e.FileName(), file);
        std::string content;
        // The copy puts a CR before every LF, so positions are counted as if each line ended in CR
        // LF, which is how the reported position counts them.
        for (const char c : ReadTextFile(file)) {
            if (c == '\n')
                content += '\r';
            content += c;
        }
        // 19 is the length of "KESTRIN-NOWHERE-MIB", so after is the index just past the
        // reference.
        const std::ptrdiff_t after = std::ptrdiff_t(content.find("KESTRIN-NOWHERE-MIB")) + 19;
        EXPECT_EQ(e.Position(), after + 1); // 1-based, just past the module reference
    }
    // The failed import adds no entries but has still recorded the standard module it included
    // before the failure.
    EXPECT_EQ(library.Count(), 0);
    EXPECT_EQ(library.Stats().IncludedModules.Lines(), tstrings({"SNMPv2-SMI=1"}));
}

TEST_F(ImportTest, MissingImportOfAnImportedModuleNamesItsFileAndCharacter)
{
    // The failing IMPORTS clause is in the module imported, after bytes of
    // single-byte text: the position counts characters of that file.
    WriteTextFile(Home() + "TOP-MIB.mib", "TOP-MIB DEFINITIONS ::= BEGIN\n"
                                          "IMPORTS midValue FROM MID-MIB;\nEND\n");
    // Each escaped byte on the first line must count as exactly one character in the reported
    // position.
    const std::string mid = "-- caf\xE9 \xE0 l'\xE9t\xE9\n"
                            "MID-MIB DEFINITIONS ::= BEGIN\n"
                            "IMPORTS goneValue FROM GONE-MIB;\nEND\n";
    WriteTextFile(Home() + "MID-MIB.mib", mid);
    toidfile library;
    try {
        library.ImportMib(Home() + "TOP-MIB.mib", Home(), StdMibFolder());
        FAIL() << "no exception";
    } catch (const eparseexception& e) {
        EXPECT_EQ(e.Message(), "Missing import module: GONE-MIB");
        EXPECT_EQ(e.FileName(), Home() + "MID-MIB.mib");
        // Two lines end before the module reference: one CR each.
        EXPECT_EQ(e.Position(), std::ptrdiff_t(mid.find("GONE-MIB")) + 8 + 2 + 1);
    }
}

TEST_F(ImportTest, WithoutMibFolderImportsArePassedOver)
{
    toidfile library;
    tstrings searches;
    library.OnSearch = [&](toidfile&, const std::string& module, const std::string&) {
        searches.push_back(module);
    };
    const std::string file = ImportDataDir() + "/KESTRIN-MISSING-TEST-MIB.mib";
    // Nothing is looked for, so nothing is missing; the standard module
    // still gives the roots. One search event per imported name.
    EXPECT_TRUE(library.ImportMib(file, std::string(), StdMibFolder()));
    // The imported names come in clause order, three from SNMPv2-SMI and one from the missing
    // module, and an empty module name ends the search.
    EXPECT_EQ(searches,
              tstrings({"SNMPv2-SMI", "SNMPv2-SMI", "SNMPv2-SMI", "KESTRIN-NOWHERE-MIB", ""}));
    // No module counts as included, yet the file's one numeric object still becomes an entry under
    // the standard module's roots.
    EXPECT_EQ(library.Stats().IncludedModules.Count(), 0);
    ASSERT_EQ(library.Count(), 1);
    EXPECT_EQ(library.Items(0)->oid, "1.3.6.1.4.1.59999.3.1.0");
}

TEST_F(ImportTest, StandardModuleIsRequiredAndItsObjectsCount)
{
    // Its own numeric objects are made entries like those of the file.
    WriteTextFile(StdMibFolder() + "KESTRIN-STANDARD-MIB.mib",
                  "KESTRIN-STANDARD-MIB DEFINITIONS ::= BEGIN\n"
                  "org OBJECT IDENTIFIER ::= { iso 3 }\n"
                  "stdGroup OBJECT IDENTIFIER ::= { org 77 }\n"
                  "stdValue OBJECT-TYPE SYNTAX INTEGER ACCESS read-only STATUS mandatory\n"
                  "  ::= { stdGroup 1 }\n"
                  "END\n");
    // 5000 characters is over the description limit: the entry keeps the first 3800 and appends a
    // fixed note.
    const std::string description(5000, 'd');
    WriteTextFile(Home() + "LONG-MIB.mib",
                  "LONG-MIB DEFINITIONS ::= BEGIN\n"
                  "longValue OBJECT-TYPE SYNTAX INTEGER ACCESS read-only STATUS mandatory\n"
                  "  DESCRIPTION \"" +
                      description +
                      "\"\n"
                      "  ::= { stdGroup 2 }\n"
                      "END\n");
    toidfile library;
    // No standard folder is given, yet stdGroup is defined only in the standard module written
    // above, so that module must still be found for the import to succeed.
    ASSERT_TRUE(library.ImportMib(Home() + "LONG-MIB.mib", Home(), std::string()));
    ASSERT_EQ(library.Count(), 2);
    // The standard module's stdValue comes first, named after the imported file's module, and the
    // file's longValue comes second; both get the .0 suffix.
    EXPECT_EQ(library.Items(0)->oid, "1.3.77.1.0");
    EXPECT_EQ(library.Items(0)->name, "LONG-MIB|std group|std value");
    EXPECT_EQ(library.Items(1)->oid, "1.3.77.2.0");
    EXPECT_EQ(library.Items(1)->description,
              description.substr(0, 3800) +
                  std::string(" ###### This description is too long, entry was truncated. "
                              "Please refer to the MIB file for more information!"));

    // A second import appends; the statistics start again.
    ASSERT_TRUE(library.ImportMib(Home() + "LONG-MIB.mib", Home(), std::string()));
    // Entries accumulate across imports (2 + 2 = 4), while UsefulOids counts only the second
    // import's 2.
    EXPECT_EQ(library.Count(), 4);
    EXPECT_EQ(library.Stats().UsefulOids.Count(), 2);

    // Once the standard module is removed, the next import throws and adds no entries.
    ASSERT_EQ(std::remove((StdMibFolder() + "KESTRIN-STANDARD-MIB.mib").c_str()), 0);
    toidfile none;
    EXPECT_THROW(none.ImportMib(Home() + "LONG-MIB.mib", Home(), std::string()), std::exception);
    EXPECT_EQ(none.Count(), 0);
}

TEST(ImportProgramFolder, HomeVariableOrTheExecutablesFolder)
{
    // The fallback folder is the running test executable's folder, with a trailing slash.
    const std::string executable =
        std::filesystem::canonical("/proc/self/exe").parent_path().string() + "/";
    struct Case
    {
        const char* home; // nullptr: not set
        std::string folder;
    };
    // A set variable gets a trailing slash unless it already ends in one, and is used as given
    // even when it is relative; an empty or unset variable falls back to the executable's folder.
    const Case cases[] = {
        {"/opt/oidsmith", "/opt/oidsmith/"},
        {"/opt/oidsmith/", "/opt/oidsmith/"},
        {"relative", "relative/"},
        {"", executable},
        {nullptr, executable},
    };
    for (const Case& c : cases) {
        if (c.home != nullptr)
            ::setenv("OIDSMITH_HOME", c.home, 1);
        else
            ::unsetenv("OIDSMITH_HOME");
        EXPECT_EQ(OidsmithProgramFolder(), c.folder) << (c.home != nullptr ? c.home : "unset");
        // The standard MIB file is always stdmib/KESTRIN-STANDARD-MIB.mib under whichever folder
        // was chosen.
        EXPECT_EQ(StandardMibFile(), c.folder + "stdmib/KESTRIN-STANDARD-MIB.mib");
    }
    ::unsetenv("OIDSMITH_HOME");
}

} // namespace
