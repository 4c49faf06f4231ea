// The walk from an object up its OID parents, made entry after entry with
// the parent's chain kept from the entry before.

#include "importfixture.h"

#include "oidsmith/mibfile.h"
#include "oidsmith/oidchain.h"

#include <gtest/gtest.h>

namespace {

// Parents that come round again, a parent of its own, parents nowhere to be
// found, a parent without OID parts, and siblings after each of them.
const char* const kOddParents = "KESTRIN-CHAIN-TEST-MIB DEFINITIONS ::= BEGIN\n"
                                "IMPORTS enterprises FROM SNMPv2-SMI;\n"
                                "chainA OBJECT IDENTIFIER ::= { chainB 1 }\n"
                                "chainB OBJECT IDENTIFIER ::= { chainA 2 }\n"
                                "chainLeaf1 OBJECT IDENTIFIER ::= { chainA 3 }\n"
                                "chainLeaf2 OBJECT IDENTIFIER ::= { chainA 4 }\n"
                                "selfLoop OBJECT IDENTIFIER ::= { selfLoop 5 }\n"
                                "selfLeaf OBJECT IDENTIFIER ::= { selfLoop 6 }\n"
                                "lostRoot OBJECT IDENTIFIER ::= { nowhere 7 }\n"
                                "lostLeaf1 OBJECT IDENTIFIER ::= { lostRoot 8 }\n"
                                "lostLeaf2 OBJECT IDENTIFIER ::= { lostRoot 9 10 }\n"
                                "emptyRoot OBJECT IDENTIFIER ::= { }\n"
                                "emptyLeaf1 OBJECT IDENTIFIER ::= { emptyRoot 1 }\n"
                                "emptyLeaf2 OBJECT IDENTIFIER ::= { emptyRoot 2 }\n"
                                "numberRoot OBJECT IDENTIFIER ::= { 1 3 }\n"
                                "deepRoot OBJECT IDENTIFIER ::= { enterprises 59999 3 }\n"
                                "deepLeaf1 OBJECT IDENTIFIER ::= { deepRoot 1 }\n"
                                "deepLeaf2 OBJECT IDENTIFIER ::= { deepRoot 2 }\n"
                                "END\n";

// Build on one tchainbuilder takes a parent's chain from earlier entries, while BuildChain walks
// each entry from scratch; every field of the two results must match for every entry.
TEST(ImportChain, KeptParentChainGivesWhatAWalkOfItsOwnGives)
{
    tmibfile mib;
    // SNMPv2-SMI comes first so that "enterprises", imported by the chain text, has its OID; the
    // HFC module adds entries so the count passes 40.
    for (const std::string& file : {SourceDir() + "oidsmith/stdmib/SNMPv2-SMI.mib",
                                    ImportDataDir() + "/KESTRIN-HFC-TEST-MIB.mib"}) {
        mib.LoadFromFile(file);
        mib.ParseModule();
    }
    mib.LoadFromText(kOddParents, "chain.mib");
    mib.ParseModule();
    ASSERT_GT(mib.EntryCount(), 40);

    // The builder lives through both loops, so the backward pass runs against whatever the forward
    // pass kept.
    tchainbuilder builder(mib);
    int cycles = 0;
    int unresolved = 0;
    const auto same = [&](int index) {
        const tmibentry& entry = *mib.EntryAt(index);
        const toidchain kept = builder.Build(index);
        const toidchain walked = BuildChain(mib, index);
        EXPECT_EQ(kept.entries, walked.entries) << entry.EntryName;
        EXPECT_EQ(kept.reachesRoot, walked.reachesRoot) << entry.EntryName;
        EXPECT_EQ(kept.cycle, walked.cycle) << entry.EntryName;
        EXPECT_EQ(kept.stopName, walked.stopName) << entry.EntryName;
        EXPECT_EQ(kept.oid, walked.oid) << entry.EntryName;
        // Both counts come from the fresh walk and grow in both passes, so each entry counts
        // twice.
        cycles += walked.cycle ? 1 : 0;
        unresolved += walked.reachesRoot ? 0 : 1;
    };
    // In the reader's order (siblings one after another) and backwards.
    for (int i = 0; i < mib.EntryCount(); ++i)
        same(i);
    // "i-- > 0" tests and then steps down, so a count of 3 visits 2, 1, 0.
    for (int i = mib.EntryCount(); i-- > 0;)
        same(i);
    // chainA/chainB and selfLoop must give cycles and "nowhere" an unresolved chain; zero here
    // would mean the odd parents were never met.
    EXPECT_GT(cycles, 0);
    EXPECT_GT(unresolved, 0);

    const int leaf = mib.IndexOfEntry("deepLeaf2");
    ASSERT_GE(leaf, 0);
    // enterprises 1.3.6.1.4.1 plus "59999 3" gives deepRoot, and ".2" gives deepLeaf2.
    EXPECT_EQ(builder.Build(leaf).oid, "1.3.6.1.4.1.59999.3.2");
}

} // namespace
