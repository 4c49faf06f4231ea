// Imports whose outcome depends on where a name or a module is looked for:
// two modules defining one name, modules in ".txt" files and files without
// an extension, and rows whose second index object is not their own column.

#include "importfixture.h"

#include "oidsmith/importstat.h"

#include <gtest/gtest.h>

#include <map>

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
const char* const kSecondIndexModule = R"(KESTRIN-INDEX-TEST-MIB DEFINITIONS ::= BEGIN
IMPORTS OBJECT-TYPE, Integer32, enterprises FROM SNMPv2-SMI
        DisplayString FROM SNMPv2-TC;
idx OBJECT IDENTIFIER ::= { enterprises 59993 }

idxScalar OBJECT-TYPE
    SYNTAX Integer32 MAX-ACCESS read-only STATUS current DESCRIPTION "A scalar."
    ::= { idx 1 }

idxParentTable OBJECT-TYPE
    SYNTAX SEQUENCE OF IdxParentEntry MAX-ACCESS not-accessible STATUS current DESCRIPTION "P."
    ::= { idx 2 }
idxParentEntry OBJECT-TYPE
    SYNTAX IdxParentEntry MAX-ACCESS not-accessible STATUS current DESCRIPTION "P."
    INDEX { idxParentId }
    ::= { idxParentTable 1 }
IdxParentEntry ::= SEQUENCE { idxParentId Integer32, idxParentName DisplayString }
idxParentId OBJECT-TYPE
    SYNTAX Integer32 MAX-ACCESS read-only STATUS current DESCRIPTION "Id."
    ::= { idxParentEntry 1 }
idxParentName OBJECT-TYPE
    SYNTAX DisplayString MAX-ACCESS read-only STATUS current DESCRIPTION "Name."
    ::= { idxParentEntry 2 }

-- Its own id, then the parent table's id: kept.
idxChildTable OBJECT-TYPE
    SYNTAX SEQUENCE OF IdxChildEntry MAX-ACCESS not-accessible STATUS current DESCRIPTION "C."
    ::= { idx 3 }
idxChildEntry OBJECT-TYPE
    SYNTAX IdxChildEntry MAX-ACCESS not-accessible STATUS current DESCRIPTION "C."
    INDEX { idxChildId, idxParentId }
    ::= { idxChildTable 1 }
IdxChildEntry ::= SEQUENCE { idxChildId Integer32, idxChildLoad Integer32 }
idxChildId OBJECT-TYPE
    SYNTAX Integer32 MAX-ACCESS read-only STATUS current DESCRIPTION "Id."
    ::= { idxChildEntry 1 }
idxChildLoad OBJECT-TYPE
    SYNTAX Integer32 MAX-ACCESS read-only STATUS current DESCRIPTION "Load."
    ::= { idxChildEntry 2 }

-- Its own id, then a scalar: left out.
idxScalarTable OBJECT-TYPE
    SYNTAX SEQUENCE OF IdxScalarEntry MAX-ACCESS not-accessible STATUS current DESCRIPTION "S."
    ::= { idx 4 }
idxScalarEntry OBJECT-TYPE
    SYNTAX IdxScalarEntry MAX-ACCESS not-accessible STATUS current DESCRIPTION "S."
    INDEX { idxScalarId, idxScalar }
    ::= { idxScalarTable 1 }
IdxScalarEntry ::= SEQUENCE { idxScalarId Integer32, idxScalarLoad Integer32 }
idxScalarId OBJECT-TYPE
    SYNTAX Integer32 MAX-ACCESS read-only STATUS current DESCRIPTION "Id."
    ::= { idxScalarEntry 1 }
idxScalarLoad OBJECT-TYPE
    SYNTAX Integer32 MAX-ACCESS read-only STATUS current DESCRIPTION "Load."
    ::= { idxScalarEntry 2 }

-- Two index objects of the parent table, none of its own: left out.
idxForeignTable OBJECT-TYPE
    SYNTAX SEQUENCE OF IdxForeignEntry MAX-ACCESS not-accessible STATUS current DESCRIPTION "F."
    ::= { idx 5 }
idxForeignEntry OBJECT-TYPE
    SYNTAX IdxForeignEntry MAX-ACCESS not-accessible STATUS current DESCRIPTION "F."
    INDEX { idxParentId, idxParentName }
    ::= { idxForeignTable 1 }
IdxForeignEntry ::= SEQUENCE { idxForeignLoad Integer32 }
idxForeignLoad OBJECT-TYPE
    SYNTAX Integer32 MAX-ACCESS read-only STATUS current DESCRIPTION "Load."
    ::= { idxForeignEntry 1 }
END
)";

TEST_F(ImportScopeTest, ASecondIndexLabelsOnlyWhenItIsAnotherTablesColumn)
{
    Write("KESTRIN-INDEX-TEST-MIB.mib", kSecondIndexModule);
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
