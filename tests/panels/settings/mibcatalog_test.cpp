// Which parameters the settings forms leave out, by device kind and model.
#include "core/devices/familytables.h"
#include "panels/settings/mibcatalog.h"

#include <gtest/gtest.h>

using namespace settings;

namespace {

// Builds a full OID from a short tail through devices::EOid, so every case below can be written as
// a suffix such as "7.5".
QString E(const char* tail)
{
    return devices::EOid(QString::fromLatin1(tail));
}

TEST(MibCatalog, ExclusionsByKindAndModelTakeTheFirstRuleThatApplies)
{
    struct Case
    {
        int Kind;
        QString Model;
        const char* Tail;
        bool Excluded;
    };
    for (const Case& c : {
             Case{7, "OTX-1550", "7.5", true},
             Case{7, "KUVM-7", "7.5", false}, // the model rule comes first
             Case{7, "KUVM-7", "3.3.2.2.1.12", true}, Case{11, "XQP-20", "11.2", true},
             Case{11, "qnb-350d", "11.3", true}, Case{11, "KQB-7340", "11.2", false},
             Case{7, "XQP-20", "11.2", false}, // kind 7's own rule applies first
         }) {
        // Only SortIndex and Model are set on the node; AlarmScalarExcluded is given nothing else
        // to choose its rule by.
        TMainNode node;
        node.SortIndex = c.Kind;
        node.Model = c.Model;
        EXPECT_EQ(AlarmScalarExcluded(node, E(c.Tail)), c.Excluded)
            << c.Kind << " " << c.Model.toStdString() << " " << c.Tail;
    }
    struct Column
    {
        int Kind;
        const char* Tail;
        bool Excluded;
    };
    for (const Column& c :
         {Column{9, "9.3.1.4", true}, Column{9, "9.3.1.2", false}, Column{11, "11.7.1.3", true},
          Column{11, "11.7.1.2", false}, Column{6, "6.5.1.2", true}, Column{7, "7.5.1.2", true},
          Column{10, "10.3.1.3", false}})
        EXPECT_EQ(AlarmColumnExcluded(c.Kind, E(c.Tail)), c.Excluded) << c.Tail;
    EXPECT_TRUE(ParameterColumnExcluded(7, E("7.3.1.7")));
    EXPECT_FALSE(ParameterColumnExcluded(9, E("7.3.1.7")));
    // Not every scalar is addressed at instance zero: the 3.3.2.2.1.12 object gets ".1", while
    // 11.2 gets the usual ".0".
    EXPECT_EQ(ScalarInstance(E("3.3.2.2.1.12")), ".1");
    EXPECT_EQ(ScalarInstance(E("11.2")), ".0");
}

} // namespace
