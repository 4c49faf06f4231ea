// The MIB parser: module header, IMPORTS, types, value assignments and their
// clauses, on small modules of our own (tests/data/mibs) and inline text.

#include "oidsmith/mibfile.h"
#include "oidsmith/modulecache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

// Builds the path of a test module under tests/data/mibs from the source root named by
// HALVEX_SOURCE_DIR. When the variable is unset it falls back to the working directory, so
// "parse/X.mib" becomes "./tests/data/mibs/parse/X.mib".
std::string DataPath(const std::string& relative)
{
    const char* source = std::getenv("HALVEX_SOURCE_DIR");
    return std::string(source ? source : ".") + "/tests/data/mibs/" + relative;
}

// Exact, case-sensitive comparison through std::find. Order and duplicates in the list make no
// difference to the answer.
bool Contains(const tstrings& list, const std::string& text)
{
    return std::find(list.begin(), list.end(), text) != list.end();
}

// Parses text under the file name "inline.mib". An eparseexception from ParseModule passes
// straight to the caller, which is how the error tests below see it; the half-filled reader is
// then dropped.
std::unique_ptr<tmibfile> ParseText(const std::string& text)
{
    auto mib = std::make_unique<tmibfile>();
    mib->LoadFromText(text, "inline.mib");
    mib->ParseModule();
    return mib;
}

// Same as ParseText but reads from the data directory, so FileName and error reports carry the
// full DataPath.
std::unique_ptr<tmibfile> ParseFile(const std::string& relative)
{
    auto mib = std::make_unique<tmibfile>();
    mib->LoadFromFile(DataPath(relative));
    mib->ParseModule();
    return mib;
}

// Wraps a body in a TEST-MIB header and END, so inline tests only need to write the assignments.
std::string Module(const std::string& body)
{
    return "TEST-MIB DEFINITIONS ::= BEGIN\n" + body + "\nEND\n";
}

// Renders each OID part as name:number, joined by spaces. A part named enterprises with number 0
// becomes "enterprises:0", so a whole OID value can be compared as one string.
std::string OidText(const tmibentry& e)
{
    tstrings parts;
    for (const toidpart& p : e.OidParts)
        parts.push_back(p.name + ':' + std::to_string(p.number));
    return Join(parts, " ");
}

// Throws instead of returning null, so a missing entry fails the test with its name rather than
// dereferencing a null pointer.
const tmibentry& Entry(const tmibfile& mib, const char* name)
{
    const tmibentry* e = mib.FindEntry(name);
    if (!e)
        throw std::runtime_error(std::string("no entry ") + name);
    return *e;
}

// A name IndexOfType cannot place is expected to make TypeAt return null. That case is turned into
// an exception naming the type.
const tasntype& Type(const tmibfile& mib, const char* name)
{
    const tasntype* t = mib.TypeAt(mib.IndexOfType(name));
    if (!t)
        throw std::runtime_error(std::string("no type ") + name);
    return *t;
}

// Checks the file module end to end: imports with their positions and files, entry clauses,
// unsigned and 64-bit flags, row types and skipped macros.
TEST(MibParser, TablesModuleGivesTypesEntriesAndClauses)
{
    const auto mib = ParseFile("parse/ACME-TABLES-MIB.mib");
    EXPECT_EQ(mib->ModuleName, "ACME-TABLES-MIB");

    // Imports are recorded as "MODULE:name" in the order written, across all FROM groups.
    EXPECT_EQ(mib->Imports.front(), "SNMPv2-SMI:MODULE-IDENTITY");
    EXPECT_TRUE(Contains(mib->Imports, "SNMPv2-SMI:Counter64"));
    EXPECT_TRUE(Contains(mib->Imports, "SNMPv2-TC:DisplayString"));
    EXPECT_EQ(mib->Imports.back(), "SNMPv2-CONF:OBJECT-GROUP");
    // The three import lists run in parallel. Their sizes must match before an index from Imports
    // is used on ImportPositions.
    ASSERT_EQ(mib->ImportPositions.size(), mib->Imports.size());
    ASSERT_EQ(mib->ImportFiles.size(), mib->Imports.size());
    // The recorded position is just after the module reference of the group.
    const auto tcAt =
        std::find(mib->Imports.begin(), mib->Imports.end(), "SNMPv2-TC:DisplayString");
    ASSERT_NE(tcAt, mib->Imports.end());
    // Positions are stored as text and are 1-based. substr(0, pos - 1) is therefore the module
    // text before the position.
    const std::int64_t tcPos =
        std::stoll(mib->ImportPositions[size_t(tcAt - mib->Imports.begin())]);
    EXPECT_TRUE(mib->ModuleText.substr(0, size_t(tcPos - 1)).ends_with("FROM SNMPv2-TC"));
    // The first recorded import file is expected to be the path of the module just loaded.
    EXPECT_EQ(mib->ImportFiles.front(), DataPath("parse/ACME-TABLES-MIB.mib"));

    // A revision's DESCRIPTION is a second line; a look-up finds the first.
    const tmibentry& identity = Entry(*mib, "acmeTables");
    EXPECT_EQ(identity.MacroName, "MODULE-IDENTITY");
    EXPECT_EQ(identity.Clause("DESCRIPTION"), "Test tables.");
    // ClauseLines returns every clause as "NAME=value", including the revision's DESCRIPTION that
    // Clause does not reach.
    EXPECT_TRUE(Contains(identity.ClauseLines(), "DESCRIPTION=First version."));
    EXPECT_EQ(OidText(identity), "enterprises:0 ???:99999");

    const tmibentry& uptime = Entry(*mib, "acmeUptime");
    // Clauses keep the order written. A built-in SYNTAX is stored as its marker, and DEFVAL keeps
    // just the value inside the braces.
    EXPECT_EQ(uptime.ClauseLines(),
              tstrings({"SYNTAX=@integer", "UNITS=seconds", "MAX-ACCESS=read-only",
                        "STATUS=current", "DESCRIPTION=Seconds since start.", "DEFVAL=0"}));
    // The unsigned flag is kept on the entry apart from the SYNTAX text, which still reads
    // "@integer".
    EXPECT_TRUE(uptime.IsUnsigned);

    // A SEQUENCE OF syntax is stored as the base marker and the element type joined by "|".
    EXPECT_EQ(Entry(*mib, "portTable").Clause("SYNTAX"), "@sequence|PortEntry");
    EXPECT_EQ(Entry(*mib, "portEntry").Clause("INDEX"), "portIndex");
    // AUGMENTS goes into its own field and not into the clause list.
    EXPECT_EQ(Entry(*mib, "portStatsEntry").Augments, "portEntry");
    EXPECT_FALSE(Entry(*mib, "portStatsEntry").HasClause("AUGMENTS"));
    // Several INDEX names are joined with commas and no spaces.
    EXPECT_EQ(Entry(*mib, "flowEntry").Clause("INDEX"), "portIndex,flowSource,flowTarget");
    EXPECT_EQ(Entry(*mib, "userEntry").Clause("INDEX"), "userName");
    EXPECT_EQ(Entry(*mib, "portDown").Clause("OBJECTS"), "portIndex,portName");
    // Clause gives an empty string here, which is also what it gives for a clause that is absent.
    EXPECT_EQ(Entry(*mib, "portFlags").Clause("DEFVAL"), "");

    const tmibentry& octets = Entry(*mib, "portInOctets");
    EXPECT_TRUE(octets.IsUnsigned);
    EXPECT_TRUE(octets.Is64Bit);

    const tasntype& row = Type(*mib, "PortEntry");
    EXPECT_EQ(row.BaseType, "@sequence");
    // Members are "name=type". Built-in types become markers, while named types such as AcmeName
    // and BITS keep their names.
    EXPECT_EQ(row.Members, tstrings({"portIndex=@integer", "portName=AcmeName",
                                     "portInOctets=@counter", "portFlags=BITS"}));
    // Member indexes count from zero and match names case-sensitively, with -1 for none.
    EXPECT_EQ(row.IndexOfMember("portName"), 1);
    EXPECT_EQ(row.IndexOfMember("PortName"), -1) << "members match exactly";
    EXPECT_EQ(row.MemberType(1), "AcmeName");

    // The compliance statement leaves nothing; the group after it is read.
    EXPECT_EQ(mib->IndexOfEntry("acmeCompliance"), -1);
    EXPECT_EQ(Entry(*mib, "acmeGroup").MacroName, "OBJECT-GROUP");
}

// ResolveSyntax follows named types parsed in this reader down to a base marker. A type it does
// not hold, such as the imported DisplayString, comes back as written. An entry with no SYNTAX
// gives an empty string.
TEST(MibParser, ResolveSyntaxFollowsNamedTypes)
{
    const auto mib = ParseFile("parse/ACME-TABLES-MIB.mib");
    const std::pair<const char*, const char*> cases[] = {
        {"portName", "@string"},                            // textual convention of OCTET STRING
        {"acmeLevel", "@integer"},                          // textual convention of INTEGER
        {"portEntry", "@sequence"},                         // row type
        {"userName", "DisplayString"},                      // imported, not parsed here
        {"portFlags", "BITS"},         {"acmeObjects", ""}, // no SYNTAX
    };
    // Each case reports its entry name so a failing row can be told apart.
    for (const auto& [name, base] : cases)
        EXPECT_EQ(mib->ResolveSyntax(Entry(*mib, name)), base) << name;
}

// Checks an SMIv1-style module with odd spelling and layout that the parser still accepts.
TEST(MibParser, OddButValidModule)
{
    const auto mib = ParseFile("parse/ACME-ODD-MIB.mib");
    EXPECT_EQ(mib->ModuleName, "ACME-ODD-MIB");
    EXPECT_EQ(mib->Imports,
              tstrings({"RFC1155-SMI:enterprises", "RFC1155-SMI:Counter", "RFC1155-SMI:Gauge",
                        "RFC1155-SMI:TimeTicks", "RFC-1212:OBJECT-TYPE", "RFC-1215:TRAP-TYPE"}));

    EXPECT_EQ(OidText(Entry(*mib, "acmeOdd")), "iso:0 org:3 dod:6 ???:1 ???:4 ???:1 ???:99998");
    // An OBJECT IDENTIFIER value assignment records "@objectid" as its macro name.
    EXPECT_EQ(Entry(*mib, "acmeOdd").MacroName, "@objectid");
    // This entry's OID is a single arc; the enterprise it hangs from is kept as an ENTERPRISE
    // clause.
    EXPECT_EQ(OidText(Entry(*mib, "acmeReset")), "???:3");
    EXPECT_EQ(Entry(*mib, "acmeReset").Clause("ENTERPRISE"), "acmeOdd");
    EXPECT_EQ(OidText(Entry(*mib, "acmeLast")), "???:7");

    // Names written with the wrong first letter come out repaired.
    EXPECT_EQ(Entry(*mib, "acmeUptime").Clause("DESCRIPTION"),
              "Time since the last start, in hundredths of a second.");
    EXPECT_EQ(Type(*mib, "DisplayText").TypeName, "DisplayText");
    EXPECT_EQ(mib->ResolveSyntax(Entry(*mib, "acmeLabel")), "@string");
    EXPECT_EQ(Entry(*mib, "acmeEntry").Clause("INDEX"), "acmeIndex");
    EXPECT_EQ(Type(*mib, "AcmeEntry").Members.front(), "acmeIndex=@integer");
    EXPECT_EQ(Type(*mib, "AcmeEntry").TypeName, "AcmeEntry");
    // A capital name before a number in an OID value keeps its case.
    EXPECT_EQ(OidText(Entry(*mib, "acmeIndex")), "AcmeEntry:0 ???:1");
    // IndexOfEntry ignores case, so both spellings give the same index.
    EXPECT_EQ(mib->IndexOfEntry("AcmeEntry"), mib->IndexOfEntry("acmeentry"));

    EXPECT_EQ(Type(*mib, "AcmeStamp").BaseType, "@integer");
    EXPECT_EQ(Type(*mib, "AcmeAddress").Members,
              tstrings({"internet=@string", "counter=@counter"}));
    // The capabilities statement is read past without recording an entry.
    EXPECT_EQ(mib->IndexOfEntry("acmeCaps"), -1);

    // A cycle of type names ends at the name met again.
    EXPECT_EQ(mib->ResolveSyntax(Entry(*mib, "acmeLoop")), "LoopA");
}

// A row type as IETF's HPR-MIB writes it: a type followed directly by
// ",--" and its comment, a comment alone on the next line, a blank line,
// and a last member without a comma before the brace.
TEST(MibParser, MemberListWithCommentsBetweenAndAfterMembers)
{
    const auto mib = ParseText(
        Module(std::string("RtpEntry ::= SEQUENCE {\n"
                           "     rtpLocNceId          OCTET STRING,       -- local nce id\n"
                           "     rtpRemCpName         SnaControlPointName,-- remote cp name\n"
                           "     rtpSmRdTripDelay     Gauge32,            -- smooth rnd trip\n"
                           "                                              -- delay\n"
                           "\n"
                           "     rtpTopic             DisplayString (SIZE (0 | 3..17)),-- topic\n"
                           "     rtpCounterDisconTime TimeStamp           -- discontinuity ind\n"
                           "        }\n"
                           "rtpLast OBJECT IDENTIFIER ::= { rtpEntry 9 }")));
    // Size constraints are dropped from member types, so "DisplayString (SIZE ...)" keeps only its
    // name.
    EXPECT_EQ(Type(*mib, "RtpEntry").Members,
              tstrings({"rtpLocNceId=@string", "rtpRemCpName=SnaControlPointName",
                        "rtpSmRdTripDelay=@gauge", "rtpTopic=DisplayString",
                        "rtpCounterDisconTime=TimeStamp"}));
    // The named parent comes first with number 0, followed by the numbered arc.
    EXPECT_EQ(OidText(Entry(*mib, "rtpLast")), "rtpEntry:0 ???:9");
}

// Maps each kind of type assignment to its base marker and its unsigned and 64-bit flags.
TEST(MibParser, SyntaxOfTheTypeFamilies)
{
    const auto mib = ParseText(Module(std::string("T1 ::= BOOLEAN\n"
                                                  "T2 ::= INTEGER { a(1), b(2) }\n"
                                                  "T3 ::= OCTET STRING (SIZE (0..255))\n"
                                                  "T4 ::= BIT STRING\n"
                                                  "T5 ::= NULL\n"
                                                  "T6 ::= OBJECT IDENTIFIER\n"
                                                  "T7 ::= SEQUENCE OF T6\n"
                                                  "T8 ::= Gauge32\n"
                                                  "T9 ::= TimeTicks\n"
                                                  "T10 ::= Counter\n"
                                                  "T11 ::= IA5String\n"
                                                  "T12 ::= T3\n")));
    // Each row holds name, expected base marker, unsigned and 64-bit. T11 expects an empty base,
    // and T12 keeps the name of the type it refers to.
    const std::tuple<const char*, const char*, bool, bool> cases[] = {
        {"T1", "@bool", false, false},     {"T2", "@integer", false, false},
        {"T3", "@string", false, false},   {"T4", "@bstring", false, false},
        {"T5", "@null", false, false},     {"T6", "@objectid", false, false},
        {"T7", "@sequence", false, false}, {"T8", "@gauge", true, false},
        {"T9", "@integer", true, false},   {"T10", "@counter", true, false},
        {"T11", "", false, false},         {"T12", "T3", false, false},
    };
    for (const auto& [name, base, isUnsigned, is64] : cases) {
        const tasntype& t = Type(*mib, name);
        EXPECT_EQ(t.BaseType, base) << name;
        EXPECT_EQ(t.IsUnsigned, isUnsigned) << name;
        EXPECT_EQ(t.Is64Bit, is64) << name;
    }
    // For SEQUENCE OF, the element type is stored separately from the "@sequence" base.
    EXPECT_EQ(Type(*mib, "T7").ElementType, "T6");
}

// Covers header forms the parser reads past: IMPLICIT TAGS, EXPORTS, several FROM groups in one
// IMPORTS, a MACRO definition, AGENT-CAPABILITIES and text after END.
TEST(MibParser, HeaderImportsAndSkippedParts)
{
    const auto mib = ParseText(std::string(
        "X-MIB DEFINITIONS IMPLICIT TAGS ::= BEGIN\n"
        "EXPORTS a, b;\n"
        "IMPORTS a, Counter32 FROM ONE-MIB b FROM TWO-MIB;\n"
        "THING-TYPE MACRO ::= BEGIN TYPE NOTATION ::= \"X\" value(VALUE INTEGER) END\n"
        "caps AGENT-CAPABILITIES PRODUCT-RELEASE \"1\" SUPPORTS X-MIB INCLUDES { g } ::= { a 1 }\n"
        "after OBJECT IDENTIFIER ::= { a 2 }\n"
        "END\n"
        "ignored OBJECT IDENTIFIER ::= { a 3 }\n"));
    // The second FROM group follows the first with no separator, and its names still go under
    // TWO-MIB.
    EXPECT_EQ(mib->Imports, tstrings({"ONE-MIB:a", "ONE-MIB:Counter32", "TWO-MIB:b"}));
    EXPECT_EQ(mib->TypeCount(), 0) << "a macro definition records nothing";
    // Only "after" is recorded. The capabilities statement and the assignment past END leave
    // nothing.
    ASSERT_EQ(mib->EntryCount(), 1);
    EXPECT_EQ(mib->EntryAt(0)->EntryName, "after");
}

// A textual convention takes its base marker from its SYNTAX clause, and constraints such as
// "(1..9)" are dropped.
TEST(MibParser, TextualConventions)
{
    const auto mib = ParseText(Module(std::string(
        "Name ::= TEXTUAL-CONVENTION DISPLAY-HINT \"255a\" STATUS current DESCRIPTION \"d\"\n"
        "    SYNTAX OCTET STRING (SIZE (0..255))\n"
        "Level ::= TEXTUAL-CONVENTION STATUS current DESCRIPTION \"d\" SYNTAX Unsigned32 (1..9)\n"
        "Ptr ::= TEXTUAL-CONVENTION STATUS current DESCRIPTION \"d\" SYNTAX OBJECT IDENTIFIER\n"
        "Next ::= INTEGER\n")));
    EXPECT_EQ(Type(*mib, "Name").BaseType, "@string");
    EXPECT_EQ(Type(*mib, "Level").BaseType, "@integer");
    EXPECT_EQ(Type(*mib, "Ptr").BaseType, "@integer");
    EXPECT_EQ(Type(*mib, "Next").BaseType, "@integer");
}

// A second ParseModule on the same reader adds to what the first one recorded. ModuleName then
// names the latest module.
TEST(MibParser, TypesAndEntriesAccumulateAcrossModules)
{
    tmibfile mib;
    mib.LoadFromText(Module("Name ::= OCTET STRING\nroot OBJECT IDENTIFIER ::= { iso 1 }"),
                     "one.mib");
    mib.ParseModule();
    // FromImport is set only before the second parse, so only the entries read then carry it.
    mib.FromImport = true;
    mib.LoadFromText(std::string("TWO-MIB DEFINITIONS ::= BEGIN\n"
                                 "obj OBJECT-TYPE SYNTAX Name ACCESS read-only STATUS mandatory\n"
                                 "::= { root 1 }\nEND\n"),
                     "two.mib");
    mib.ParseModule();
    EXPECT_EQ(mib.ModuleName, "TWO-MIB");
    ASSERT_EQ(mib.EntryCount(), 2);
    EXPECT_FALSE(mib.EntryAt(0)->FromImport);
    EXPECT_TRUE(mib.EntryAt(1)->FromImport);
    // The second module's obj resolves through Name, a type the first parse recorded.
    EXPECT_EQ(mib.ResolveSyntax(*mib.EntryAt(1)), "@string");
    // IndexOfEntry ignores case while FindEntry matches exact spelling only, so "ROOT" is found by
    // one and not the other.
    EXPECT_EQ(mib.IndexOfEntry("ROOT"), 0);
    EXPECT_EQ(mib.FindEntry("ROOT"), nullptr);
}

// A name resolves to its first exact spelling. The any-case look-up gives the first entry of any
// case.
TEST(MibParser, NamesResolveToTheFirstOfTheSameSpellingThenOfAnyCase)
{
    const auto mib = ParseText(Module("mdmMIB OBJECT IDENTIFIER ::= { iso 1 }\n"
                                      "mdmMib OBJECT IDENTIFIER ::= { iso 2 }\n"
                                      "mdmMIB OBJECT IDENTIFIER ::= { iso 3 }\n"
                                      "other OBJECT IDENTIFIER ::= { iso 4 }"));
    const struct
    {
        const char* name;
        int any;   // IndexOfEntry
        int exact; // FindEntry's index, -1 for none
    } cases[] = {{"mdmMIB", 0, 0}, {"mdmMib", 1, 1}, {"MDMMIB", 0, -1}, {"Other", 3, -1},
                 {"other", 3, 3},  {"mdm", -1, -1},  {"", -1, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(mib->IndexOfEntry(c.name), c.any);
        // FindEntry's pointer must equal EntryAt's for the same index, so both reach the same
        // stored entry.
        EXPECT_EQ(mib->FindEntry(c.name), c.exact < 0 ? nullptr : mib->EntryAt(c.exact));
    }
}

// Clauses is newline-separated "NAME=value" text. A look-up matches the whole name up to the first
// '=' and takes the first line that matches.
TEST(MibParser, ClauseLookUpMatchesWholeNamesOnly)
{
    tmibentry e;
    e.Clauses = "AB=1\nA=2=3\nABC=\nA=second\n";
    const struct
    {
        const char* name;
        bool has;
        const char* value;
    } cases[] = {{"A", true, "2=3"},  {"AB", true, "1"},  {"ABC", true, ""}, {"B", false, ""},
                 {"ABCD", false, ""}, {"A=2", false, ""}, {"", false, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(e.HasClause(c.name), c.has);
        EXPECT_EQ(e.Clause(c.name), c.value);
    }
    // ClauseLines keeps duplicates and empty values in order, with no empty line after the final
    // newline.
    EXPECT_EQ(e.ClauseLines(), tstrings({"AB=1", "A=2=3", "ABC=", "A=second"}));
}

// A parsed module taken out of one reader can be appended to later readers after the first reader
// is gone. Each later reader reports its own FromImport.
TEST(MibParser, KeptModuleIsSharedByLaterReadersWithTheirOwnFromImport)
{
    std::shared_ptr<const tparsedmodule> kept;
    {
        tmibfile first;
        first.LoadFromText(Module("Name ::= OCTET STRING\nAlias ::= Name\n"
                                  "root OBJECT IDENTIFIER ::= { iso 1 }\n"
                                  "obj OBJECT-TYPE SYNTAX Alias ACCESS read-only STATUS mandatory\n"
                                  "    DESCRIPTION \"kept\" ::= { root 1 }\n"
                                  "longerThanFifteenCharacters OBJECT IDENTIFIER ::= { root 3 }"),
                           "one.mib");
        first.ParseModule();
        // A copy is made before the take so the moved content can be compared against it.
        const tparsedmodule copied = first.ModuleSince(0, 0, 0);
        kept = first.TakeModuleSince(0, 0, 0);
        ASSERT_EQ(kept->entries.size(), copied.entries.size());
        for (size_t i = 0; i < copied.entries.size(); ++i) {
            EXPECT_EQ(kept->entries[i].EntryName, copied.entries[i].EntryName);
            EXPECT_EQ(kept->entries[i].Clauses, copied.entries[i].Clauses);
            // After the take, the first reader's entries are the kept ones themselves, at the same
            // addresses.
            EXPECT_EQ(first.EntryAt(int(i)), &kept->entries[i]);
        }
        EXPECT_EQ(kept->types.size(), copied.types.size());
        // The moved names are still found, short ones (kept inside the
        // string) and long ones alike.
        EXPECT_EQ(first.IndexOfEntry("ROOT"), 0);
        EXPECT_EQ(first.FindEntry("longerThanFifteenCharacters"), &kept->entries[2]);
        EXPECT_EQ(Entry(first, "obj").Clause("DESCRIPTION"), "kept");
        EXPECT_EQ(first.ResolveSyntax(Entry(first, "obj")), "@string");
    } // the reader that parsed it is gone

    // Runs with FromImport both on and off, to show the flag comes from the reader and not from
    // the kept data.
    for (const bool fromImport : {true, false}) {
        SCOPED_TRACE(fromImport);
        tmibfile mib;
        mib.FromImport = fromImport;
        mib.LoadFromText(std::string("TWO-MIB DEFINITIONS ::= BEGIN\n"
                                     "two OBJECT IDENTIFIER ::= { root 2 }\nEND\n"),
                         "two.mib");
        mib.ParseModule();
        // The appended module's entries follow the reader's own ("two" stays at index 0), and its
        // module and file names become the reader's.
        mib.AppendModule(kept, "one.mib");
        EXPECT_EQ(mib.ModuleName, "TEST-MIB");
        EXPECT_EQ(mib.FileName, "one.mib");
        // Four entries: "two", plus root, obj and the long name from the kept module.
        ASSERT_EQ(mib.EntryCount(), 4);
        for (int i = 0; i < mib.EntryCount(); ++i)
            EXPECT_EQ(mib.EntryAt(i)->FromImport, fromImport);
        EXPECT_EQ(mib.IndexOfEntry("ROOT"), 1);
        EXPECT_EQ(Entry(mib, "obj").Clause("DESCRIPTION"), "kept");
        EXPECT_EQ(mib.ResolveSyntax(Entry(mib, "obj")), "@string");
        // Type look-up by "alias" finds "Alias", so IndexOfType ignores case as well.
        EXPECT_EQ(Type(mib, "alias").BaseType, "Name");
        EXPECT_EQ(mib.IndexOfEntry("LONGERTHANFIFTEENCHARACTERS"), 3);
    }
    // Readers referred to the kept entries without changing them.
    EXPECT_FALSE(kept->entries.front().FromImport);
}

// Log lines reach OnLog only at verbosity 2, one line for each type and each value.
TEST(MibParser, LogLinesOnlyFromVerbosityTwo)
{
    const std::string text = Module("T ::= INTEGER\nv OBJECT IDENTIFIER ::= { iso 2 }");
    for (int verbosity : {1, 2}) {
        tmibfile mib;
        tstrings lines;
        // The lambda captures lines by reference; lines lives for the whole iteration, as long as
        // mib.
        mib.OnLog = [&lines](tmibfile&, const std::string& line) { lines.push_back(line); };
        mib.Verbosity = verbosity;
        mib.LoadFromText(text, "x");
        mib.ParseModule();
        if (verbosity == 1)
            EXPECT_TRUE(lines.empty());
        else
            EXPECT_EQ(lines, tstrings({"Type: T", "Value: v (@objectid)"}));
    }
}

// CR, LF and CRLF each count as one break. Whitespace around a break becomes one space and the
// ends are trimmed. Each further break adds a space, so "a\r\n\r\nb" gives "a  b".
TEST(MibParser, NormalizeClauseText)
{
    EXPECT_EQ(NormalizeClauseText("  one\r\n\t two \n three\rfour "), "one two three four");
    EXPECT_EQ(NormalizeClauseText("a\r\n\r\nb"), "a  b");
}

// One file under broken/ with the exact message and the text that must sit just before the error
// position.
struct BrokenCase
{
    const char* file;
    const char* message;
    const char* before; // text just before the error position; empty: end of text
};

// Each broken module shows one error; the position is just after the token
// that caused it.
TEST(MibParser, BrokenModulesStopWithMessageAndPosition)
{
    // Each message must match exactly. Only missing-from.mib fails at the end of the text.
    const BrokenCase cases[] = {
        {"enumerated.mib", "Enumerated Type not supported.", "::= ENUMERATED"},
        {"set-type.mib", "Set Type not supported.", "::= SET"},
        {"real-type.mib", "Real Type not supported yet.", "::= REAL"},
        {"empty-sequence.mib", "Identifier expected.", "SEQUENCE { }"},
        {"no-definitions.mib", "\"DEFINITIONS\" expected.", "BROKEN-HEAD-MIB ::="},
        {"missing-from.mib", "\"FROM\" expected.", ""},
        {"import-without-from.mib", "Identifier or Type expected.", "acme OBJECT IDENTIFIER"},
        {"bad-oid-number.mib", "Number expected.", "org(x"},
        {"unclosed-oid-number.mib", "\")\" expected.", "org(3 6"},
        {"bad-character.mib", "Unexpected character \"#\".", "} #"},
        {"bad-hex.mib", "Unsupported Hex or binary number format (Value=XYZ).", "'XYZ'H"},
        {"member-separator.mib", "\"}\" or \",\" expected.", "INTEGER rowName"},
        {"index-brace.mib", "\"{\" expected.", "INDEX       rowIndex"},
        {"oid-value.mib", "\"{\" or number expected.", "::= acme"},
    };
    for (const BrokenCase& c : cases) {
        // Each case gets a fresh reader, so no state from an earlier file can carry over.
        const std::string path = DataPath(std::string("broken/") + c.file);
        tmibfile mib;
        mib.LoadFromFile(path);
        try {
            mib.ParseModule();
            // Reaching this line means the broken module parsed without an error, which the case
            // counts as a failure.
            ADD_FAILURE() << c.file << " parsed";
        } catch (const eparseexception& e) {
            EXPECT_EQ(e.Message(), c.message) << c.file;
            // The exception carries the full path, as loaded.
            EXPECT_EQ(e.FileName(), path);
            const std::string before = c.before;
            // The modules are ASCII: byte and character positions agree.
            const std::int64_t expected =
                before.empty() ? std::int64_t(mib.ModuleText.size()) + 1
                               : std::int64_t(mib.ModuleText.find(before) + before.size()) + 1;
            EXPECT_EQ(e.Position(), expected) << c.file;
        }
    }
}

// Reads the file in binary so its bytes, including line ends, reach the parser unchanged. A
// missing file gives an empty string, which the caller rejects.
std::string FileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The text with every LF line end written as given.
std::string WithLineEnds(const std::string& text, const std::string& lineEnd)
{
    std::string out;
    for (const char c : text)
        c == '\n' ? out += lineEnd : out += c;
    return out;
}

// One case for the line check: the file or inline text, the message, and the 1-based line where
// the failing token starts.
struct ErrorLineCase
{
    const char* name; // a file under broken/, or a label for the inline text
    const char* text; // nullptr: the file
    const char* message;
    int line; // where the token that could not be placed starts
};

// The error names the line of the file where the token that could not be
// placed starts, whatever the file's line ends: not the line where reading
// stopped (past a string that spans lines), nor what the position would
// point at in a file whose lines end without CR.
TEST(MibParser, ErrorsNameTheLineOfTheTokenThatCouldNotBePlaced)
{
    // Four inline texts and two files. Each must give the same line under all three line-end
    // styles.
    const ErrorLineCase cases[] = {
        // A two-line comment whose second line lacks its dashes: the stray
        // word (line 39) and the next name make a member, whose type on
        // line 41 has no place.
        {"stray-comment-word.mib", nullptr, "\"}\" or \",\" expected.", 41},
        // A comma after the last member: the brace on line 35 stands where
        // a member name belongs.
        {"trailing-comma.mib", nullptr, "Identifier expected.", 35},
        {"string spanning lines",
         "X-MIB DEFINITIONS ::= BEGIN\n"
         "o OBJECT IDENTIFIER ::= { a \"one\n"
         "two\n"
         "three\" }\n"
         "END\n",
         "Identifier or Number expected.", 2},
        {"quoted number left open",
         "X-MIB DEFINITIONS ::= BEGIN\n"
         "\n"
         "o OBJECT-TYPE DEFVAL { 'FF }\n"
         "p OBJECT IDENTIFIER ::= { o 1 }\n"
         "END\n",
         "Unsupported Hex or binary number format.", 3},
        {"text ends in an import list",
         "X-MIB DEFINITIONS ::= BEGIN\n"
         "IMPORTS a, b\n"
         "-- the end\n",
         "\"FROM\" expected.", 3},
        {"character on the first line", "X-MIB # DEFINITIONS ::= BEGIN\nEND\n",
         "Unexpected character \"#\".", 1},
    };
    for (const ErrorLineCase& c : cases) {
        const std::string text =
            c.text ? c.text : FileText(DataPath(std::string("broken/") + c.name));
        // Stops a case whose file could not be read from passing by failing on empty text.
        ASSERT_FALSE(text.empty()) << c.name;
        // The same text is parsed with LF, CRLF and CR-only line ends. Each style, a lone CR
        // included, must count as one line break.
        for (const char* lineEnd : {"\n", "\r\n", "\r"}) {
            tmibfile mib;
            mib.LoadFromText(WithLineEnds(text, lineEnd), c.name);
            try {
                mib.ParseModule();
                ADD_FAILURE() << c.name << " parsed";
            } catch (const eparseexception& e) {
                EXPECT_EQ(e.Message(), c.message) << c.name;
                // Prints the first line-end byte and the line-end length, so 13/2 marks the CRLF
                // run of a failing case.
                EXPECT_EQ(e.Line(), c.line) << c.name << " with line ends " << int(lineEnd[0])
                                            << "/" << std::string_view(lineEnd).size();
            }
        }
    }
}

// A position set by the caller (an IMPORTS clause named by a module that
// cannot be found) names the line it lies on; the report carries the line
// beside the position.
TEST(MibParser, AnErrorAtAGivenPositionNamesItsLine)
{
    // Sets a position by hand and raises an error, to show the reported line is worked out from
    // that position.
    tmibfile mib;
    mib.LoadFromText("X-MIB DEFINITIONS ::= BEGIN\nIMPORTS\n  a FROM GONE-MIB;\nEND\n", "x.mib");
    mib.Position = std::ptrdiff_t(mib.ModuleText.find("GONE-MIB") + 8 + 1);
    // raised confirms that RaiseError threw, since a missing exception would otherwise pass
    // unnoticed.
    bool raised = false;
    try {
        mib.RaiseError("Missing import module: GONE-MIB");
    } catch (const eparseexception& e) {
        raised = true;
        EXPECT_EQ(e.Line(), 3);
        // The report text is the message followed by file, line and position in parentheses.
        EXPECT_EQ(ParseErrorText(e), "Missing import module: GONE-MIB (file x.mib, line 3, "
                                     "position " +
                                         std::to_string(e.Position()) + ")");
    }
    EXPECT_TRUE(raised);
}

struct InlineError
{
    const char* body;
    const char* message;
};

TEST(MibParser, OtherErrors)
{
    // Each body goes through Module and must stop with exactly this message.
    const InlineError cases[] = {
        {"T ::= RELATIVE-OID", "Relative OID not supported."},
        {"T ::= EMBEDDED PDV", "Embedded PDV not supported."},
        {"T ::= EMBEDDED X", "\"PDV\" expected."},
        {"T ::= EXTERNAL", "External not supported."},
        {"T ::= OCTET X", "\"STRING\" expected."},
        {"T ::= BIT X", "\"STRING\" expected."},
        {"T ::= OBJECT X", "\"IDENTIFIER\" expected."},
        {"T ::= CHOICE a", "\"{\" expected."},
        {"T INTEGER", "\"::=\" expected."},
        {"T ::= TEXTUAL-CONVENTION SYNTAX OCTET INTEGER", "\"STRING\" expected."},
        {"IMPORTS a FROM ;", "Module Reference expected."},
        {"IMPORTS 5 FROM X;", "Identifier or Type expected."},
        {"5", "\"EXPORTS\", \"IMPORTS\" or assignment expected."},
        {"o OBJECT-TYPE STATUS current , ::= { a 1 }", "Identifier or Type expected."},
        {"o OBJECT-TYPE AUGMENTS a ::= { a 1 }", "\"{\" expected."},
        {"o OBJECT IDENTIFIER ::= { a \"x\" }", "Identifier or Number expected."},
        {"o OBJECT IDENTIFIER ::= { a 1", "Identifier or Number expected."},
        // An OID arc must fit 64 bits, however wide a default value may be.
        {"o OBJECT IDENTIFIER ::= { a '1FFFFFFFFFFFFFFFF'H }",
         "Unsupported Hex or binary number format (Value='1FFFFFFFFFFFFFFFF'H)."},
        {"o OBJECT IDENTIFIER ::= { a b('1FFFFFFFFFFFFFFFF'H) }",
         "Unsupported Hex or binary number format (Value='1FFFFFFFFFFFFFFFF'H)."},
    };
    for (const InlineError& c : cases) {
        try {
            ParseText(Module(c.body));
            ADD_FAILURE() << c.body << " parsed";
        } catch (const eparseexception& e) {
            EXPECT_EQ(e.Message(), c.message) << c.body;
        }
    }
    // Header faults: a lower-case module name, a missing "::=", and START in place of BEGIN. Only
    // the exception type is checked.
    for (const char* header : {"x-mib DEFINITIONS ::= BEGIN", "X-MIB DEFINITIONS BEGIN x",
                               "X-MIB DEFINITIONS ::= START"}) {
        EXPECT_THROW(ParseText(header), eparseexception) << header;
    }
}

// 5000 nested SEQUENCE OF must stop with a parse error and not exhaust the stack.
TEST(MibParser, DeeplyNestedTypesStopWithAnError)
{
    std::string body = "T ::= ";
    for (int i = 0; i < 5000; ++i)
        body += "SEQUENCE OF ";
    body += "INTEGER";
    try {
        ParseText(Module(body));
        ADD_FAILURE() << "parsed";
    } catch (const eparseexception& e) {
        EXPECT_EQ(e.Message(), "Type nesting too deep.");
    }
    // Normal nesting is fine.
    EXPECT_EQ(Type(*ParseText(Module("T ::= SEQUENCE OF SEQUENCE OF INTEGER")), "T").ElementType,
              "@sequence");
}

// Types and entries recorded before the error stay in the reader after the exception.
TEST(MibParser, WhatWasReadBeforeAnErrorStays)
{
    tmibfile mib;
    mib.LoadFromText(Module(std::string("A ::= INTEGER\na OBJECT IDENTIFIER ::= { iso 1 }\n"
                                        "B ::= REAL")),
                     "x");
    // The failure is "B ::= REAL" at the end, after one type and one entry have been read.
    EXPECT_THROW(mib.ParseModule(), eparseexception);
    EXPECT_EQ(mib.TypeCount(), 1);
    EXPECT_EQ(mib.EntryCount(), 1);
}

// Modules are single-byte text: a byte above 127 is one character, kept as
// UTF-8 in what the parser records, and an error position counts it once
// while the recorded import positions count bytes of the module text.
TEST(MibParser, HighBytesAreUtf8InValuesAndOneCharacterInPositions)
{
    // Builds a module with four high bytes in the DESCRIPTION strings and then an OID arc written
    // as a string, which must fail.
    tmibfile mib;
    mib.LoadFromText(Module("IMPORTS a FROM ONE-MIB;\n"
                            "o OBJECT-TYPE DESCRIPTION \"Temp. in \xB0"
                            "C, \xE9t\xE9\" ::= { a 1 }\n"
                            "p OBJECT-TYPE DESCRIPTION \"\xFF\" ::= { a \"x\" }"),
                     "latin.mib");
    try {
        mib.ParseModule();
        ADD_FAILURE() << "parsed";
    } catch (const eparseexception& e) {
        EXPECT_EQ(e.Message(), "Identifier or Number expected.");
        // Four high bytes before the error, each two bytes in the text.
        const auto bytePosition = std::int64_t(mib.ModuleText.find("\"x\"") + 3) + 1;
        EXPECT_EQ(e.Position(), bytePosition - 4);
    }
    ASSERT_NE(mib.FindEntry("o"), nullptr);
    // The DESCRIPTION must hold each high byte as its two-byte UTF-8 form.
    EXPECT_EQ(mib.FindEntry("o")->Clause("DESCRIPTION"), "Temp. in \xC2\xB0"
                                                         "C, \xC3\xA9t\xC3\xA9");
    // Before any high byte both positions agree.
    ASSERT_EQ(mib.ImportPositions.size(), 1u);
    // The import position counts bytes and comes before any high byte.
    const std::int64_t importPosition = std::stoll(mib.ImportPositions[0]);
    EXPECT_EQ(
        mib.ModuleText.substr(0, size_t(importPosition - 1)).substr(size_t(importPosition) - 8),
        "ONE-MIB");
    // With no high byte before it, the character position equals the byte position.
    EXPECT_EQ(mib.CharacterPosition(importPosition), importPosition);
}

} // namespace
