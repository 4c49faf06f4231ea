// Imports whose outcome depends on where a name or a module is looked for:
// two modules defining one name, modules in ".txt" files and files without
// an extension, and rows whose second index object is not their own column.

#include "importfixture.h"

#include "oidsmith/importstat.h"

#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

class ImportScopeTest : public ImportFolderFixture
{
protected:
    void SetUp() override
    {
        ImportFolderFixture::SetUp();
        ASSERT_TRUE(FMibs.IsValid());
    }

    std::string Write(const std::string& name, const std::string& text)
    {
        return FMibs.Write(name, text);
    }

    // Imports the file with the fixture's folder as the MIB folder; the
    // entries by OID, and the log when it failed.
    std::map<std::string, std::string> Import(const std::string& file, bool& ok, std::string& log)
    {
        toidfile library;
        tstrings lines;
        library.OnLog = [&lines](toidfile&, const std::string& text) { lines.push_back(text); };
        ok = false;
        try {
            ok = library.ImportMib(FMibs.FilePath(file), FMibs.Path(), StdMibFolder());
        } catch (const std::exception& e) {
            lines.push_back(e.what());
        }
        log = Join(lines, "\n");
        std::map<std::string, std::string> entries;
        for (int i = 0; i < library.Count(); ++i)
            entries[library.Items(i)->oid] = library.Items(i)->name;
        return entries;
    }

private:
    TempFolder FMibs;
};

// The vendor's base module defines "swg" and the product module defines
// another "swg" below a node of the base module: each module's own "swg" is
// meant. Looked up over all modules, the product's (parsed first) is taken
// for the base module's, and the parents form a cycle.
const char* const kBaseModule = R"(KESTRIN-SCOPE-SMI DEFINITIONS ::= BEGIN
IMPORTS enterprises FROM SNMPv2-SMI;
scopeVendor OBJECT IDENTIFIER ::= { enterprises 59990 }
swg         OBJECT IDENTIFIER ::= { scopeVendor 5 }
swgProducts OBJECT IDENTIFIER ::= { swg 1 }
swgBase     OBJECT IDENTIFIER ::= { scopeVendor 7 }
END
)";

// Also defines "swgBase", and is loaded before the base module.
const char* const kOtherModule = R"(KESTRIN-SCOPE-OTHER-MIB DEFINITIONS ::= BEGIN
IMPORTS enterprises FROM SNMPv2-SMI;
otherRoot OBJECT IDENTIFIER ::= { enterprises 59991 }
swgBase   OBJECT IDENTIFIER ::= { otherRoot 3 }
END
)";

const char* const kProductModule = R"(KESTRIN-SCOPE-SWG-MIB DEFINITIONS ::= BEGIN
IMPORTS
    MODULE-IDENTITY, OBJECT-TYPE, Integer32 FROM SNMPv2-SMI
    otherRoot FROM KESTRIN-SCOPE-OTHER-MIB
    swgProducts, swgBase FROM KESTRIN-SCOPE-SMI;

swg MODULE-IDENTITY
    LAST-UPDATED "202601010000Z"
    ORGANIZATION "Kestrin"
    CONTACT-INFO "none"
    DESCRIPTION  "The product module."
    ::= { swgProducts 1 }

swgObjects OBJECT IDENTIFIER ::= { swg 1 }

swgLoad OBJECT-TYPE
    SYNTAX      Integer32
    MAX-ACCESS  read-only
    STATUS      current
    DESCRIPTION "Load."
    ::= { swgObjects 1 }

swgBaseLoad OBJECT-TYPE
    SYNTAX      Integer32
    MAX-ACCESS  read-only
    STATUS      current
    DESCRIPTION "Load under the imported node."
    ::= { swgBase 2 }

otherLoad OBJECT-TYPE
    SYNTAX      Integer32
    MAX-ACCESS  read-only
    STATUS      current
    DESCRIPTION "Load under a node defined once."
    ::= { otherRoot 4 }
END
)";

TEST_F(ImportScopeTest, TwoModulesDefiningOneNameEachResolveTheirOwn)
{
    Write("KESTRIN-SCOPE-SMI.mib", kBaseModule);
    Write("KESTRIN-SCOPE-OTHER-MIB.mib", kOtherModule);
    Write("KESTRIN-SCOPE-SWG-MIB.mib", kProductModule);
    bool ok = false;
    std::string log;
    const auto entries = Import("KESTRIN-SCOPE-SWG-MIB.mib", ok, log);
    EXPECT_TRUE(ok) << log;
    EXPECT_EQ(log.find("cycle"), std::string::npos) << log;
    const std::string product = "1.3.6.1.4.1.59990.5.1.1";
    // The product's own "swg"; "swgBase" from the module its IMPORTS name,
    // not the one loaded first; a name defined once as before.
    EXPECT_EQ(entries,
              (std::map<std::string, std::string>{
                  {product + ".1.1.0", "KESTRIN-SCOPE-SWG-MIB|swg objects|swg load"},
                  {"1.3.6.1.4.1.59990.7.2.0", "KESTRIN-SCOPE-SWG-MIB|swg base|swg base load"},
                  {"1.3.6.1.4.1.59991.4.0", "KESTRIN-SCOPE-SWG-MIB|other root|other load"},
              }));
}

const char* const kTextModule = R"(KESTRIN-TEXT-TC DEFINITIONS ::= BEGIN
IMPORTS enterprises FROM SNMPv2-SMI;
textRoot OBJECT IDENTIFIER ::= { enterprises 59992 }
END
)";

const char* const kBareModule = R"(KESTRIN-BARE-TC DEFINITIONS ::= BEGIN
IMPORTS textRoot FROM KESTRIN-TEXT-TC;
bareRoot OBJECT IDENTIFIER ::= { textRoot 2 }
END
)";

const char* const kUserModule = R"(KESTRIN-TEXT-USER-MIB DEFINITIONS ::= BEGIN
IMPORTS OBJECT-TYPE, Integer32 FROM SNMPv2-SMI
        textRoot FROM KESTRIN-TEXT-TC
        bareRoot FROM KESTRIN-BARE-TC
        scannedRoot FROM KESTRIN-SCANNED-TC;
userLoad OBJECT-TYPE
    SYNTAX      Integer32
    MAX-ACCESS  read-only
    STATUS      current
    DESCRIPTION "Load."
    ::= { bareRoot 1 }
END
)";

TEST_F(ImportScopeTest, ModulesInTextFilesAndFilesWithoutExtensionAreImported)
{
    // As the folders Linux distributions install: named after the module
    // with ".txt", or after the module alone; one found by its contents.
    Write("KESTRIN-TEXT-TC.txt", kTextModule);
    Write("KESTRIN-BARE-TC", kBareModule);
    Write("scanned", "KESTRIN-SCANNED-TC DEFINITIONS ::= BEGIN\nscannedRoot OBJECT IDENTIFIER ::= "
                     "{ 1 3 }\nEND\n");
    Write("KESTRIN-TEXT-USER-MIB.txt", kUserModule);
    bool ok = false;
    std::string log;
    const auto entries = Import("KESTRIN-TEXT-USER-MIB.txt", ok, log);
    EXPECT_TRUE(ok) << log;
    EXPECT_EQ(entries.count("1.3.6.1.4.1.59992.2.1.0"), 1u) << log;
    EXPECT_NE(log.find("KESTRIN-TEXT-TC.txt"), std::string::npos) << log;
    EXPECT_NE(log.find("/scanned"), std::string::npos) << log;
}

// Rows whose INDEX names a second object that is not one of their own
// columns: only a column of another table after the row's own column is a
// label; a scalar, or a column after an index object of another table,
// leaves the columns out.
//
// Each table of that module: "<prefix>Table" numbered under idx, its entry's
// INDEX, and its own columns (name, syntax).
struct IndexTable
{
    std::string Prefix;
    int Number = 0;
    std::string Index;
    std::vector<std::pair<std::string, std::string>> Columns;
};

std::string TableText(const IndexTable& t)
{
    const std::string table = t.Prefix + "Table";
    const std::string entry = t.Prefix + "Entry";
    std::string type = entry;
    type[0] = char(std::toupper(static_cast<unsigned char>(type[0])));
    const std::string clauses = " STATUS current DESCRIPTION \"D.\"\n";
    std::string members;
    for (const auto& [name, syntax] : t.Columns)
        members += (members.empty() ? "" : ", ") + name + " " + syntax;
    std::string text;
    text += table + " OBJECT-TYPE\n";
    text += "    SYNTAX SEQUENCE OF " + type + " MAX-ACCESS not-accessible" + clauses;
    text += "    ::= { idx " + std::to_string(t.Number) + " }\n";
    text += entry + " OBJECT-TYPE\n";
    text += "    SYNTAX " + type + " MAX-ACCESS not-accessible" + clauses;
    text += "    INDEX { " + t.Index + " }\n";
    text += "    ::= { " + table + " 1 }\n";
    text += type + " ::= SEQUENCE { " + members + " }\n";
    for (std::size_t i = 0; i < t.Columns.size(); ++i) {
        text += t.Columns[i].first + " OBJECT-TYPE\n";
        text += "    SYNTAX " + t.Columns[i].second + " MAX-ACCESS read-only" + clauses;
        text += "    ::= { " + entry + " " + std::to_string(i + 1) + " }\n";
    }
    return text;
}

std::string SecondIndexModule()
{
    const IndexTable tables[] = {
        {"idxParent",
         2,
         "idxParentId",
         {{"idxParentId", "Integer32"}, {"idxParentName", "DisplayString"}}},
        // Its own id, then the parent table's id: kept.
        {"idxChild",
         3,
         "idxChildId, idxParentId",
         {{"idxChildId", "Integer32"}, {"idxChildLoad", "Integer32"}}},
        // Its own id, then a scalar: left out.
        {"idxScalar",
         4,
         "idxScalarId, idxScalar",
         {{"idxScalarId", "Integer32"}, {"idxScalarLoad", "Integer32"}}},
        // Two index objects of the parent table, none of its own: left out.
        {"idxForeign", 5, "idxParentId, idxParentName", {{"idxForeignLoad", "Integer32"}}},
    };
    std::string text = R"(KESTRIN-INDEX-TEST-MIB DEFINITIONS ::= BEGIN
IMPORTS OBJECT-TYPE, Integer32, enterprises FROM SNMPv2-SMI
        DisplayString FROM SNMPv2-TC;
idx OBJECT IDENTIFIER ::= { enterprises 59993 }
idxScalar OBJECT-TYPE
    SYNTAX Integer32 MAX-ACCESS read-only STATUS current DESCRIPTION "A scalar."
    ::= { idx 1 }
)";
    for (const IndexTable& t : tables)
        text += TableText(t);
    return text + "END\n";
}

TEST_F(ImportScopeTest, ASecondIndexLabelsOnlyWhenItIsAnotherTablesColumn)
{
    Write("KESTRIN-INDEX-TEST-MIB.mib", SecondIndexModule());
    bool ok = false;
    std::string log;
    const auto entries = Import("KESTRIN-INDEX-TEST-MIB.mib", ok, log);
    EXPECT_TRUE(ok) << log;
    const std::string base = "1.3.6.1.4.1.59993.";
    const std::string child = "KESTRIN-INDEX-TEST-MIB|idx child: #[" + base + "3.1.1]|";
    const std::string suffix = ": #[" + base + "2.1.1]";
    EXPECT_EQ(entries, (std::map<std::string, std::string>{
                           {base + "1.0", "KESTRIN-INDEX-TEST-MIB|idx|idx scalar"},
                           {base + "2.1.1", "KESTRIN-INDEX-TEST-MIB|idx parent: #[" + base +
                                                "2.1.1]|idx parent id"},
                           {base + "3.1.1", child + "idx child id" + suffix},
                           {base + "3.1.2", child + "idx child load" + suffix},
                       }));
}

} // namespace
