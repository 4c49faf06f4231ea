// Value texts, sort order and the small helpers of the generic-device view.
#include "core/generic/oidlist.h"
#include "core/generic/oidnode.h"

#include <gtest/gtest.h>

namespace {

// Checks the helpers behind the generic-device view. ValueText formats a node's read text with its
// scale and unit. A toidlist is sorted, and CompareOidPosition orders its nodes. SplitByDelimiter,
// ControlName and IsOidBelow are checked on small inputs. Each test builds toidnod values by hand
// and compares the results, so no database or agent is involved.
TEST(OidNode, ValueTextAppliesScaleAndUnit)
{
    struct Case
    {
        const char* Value;
        const char* Scale;
        const char* Unit;
        const char* Shown;
    };
    // Shown is always the scaled value, one space, then the unit, so an empty unit or "#" leaves a
    // trailing space. For example, "-12" times 2 gives "-24 dBm", and " 455 " is trimmed before
    // 455 × 0.1 gives "45.5 ".
    const Case cases[] = {
        {"250", "0.1", "dBuV", "25 dBuV"}, // 250 * 0.1 is not exactly 25 in binary
        {"250", "1", "V", "250 V"},
        {"-12", "2", "dBm", "-24 dBm"},
        {"7", "0.333333333333333", "", "2.33333333333333 "},
        {"250", "0.1", "#", "25 "},        // "#" is no unit
        {"node-7", "1", "#", "node-7 "},   // a text with scale 1 keeps its text
        {"node-7", "0.1", "#", "node-7 "}, // and is not made a 0 by any other scale
        {"", "0.1", "C", " C"},            // nothing read: nothing made up
        {" 455 ", "0.1", "", "45.5 "},
        {"18446744073709551615", "1", "", "18446744073709551615 "},
        {"18446744073709551615", "10", "", "184467440737095516160 "},
        {"3", "junk", "x", "3 x"},
    };
    for (const Case& c : cases) {
        toidnod n;
        n.DspValue = c.Value;
        n.Scale = c.Scale;
        n.Unit = c.Unit;
        // The streamed value and scale name the failing case in the test output.
        EXPECT_EQ(ValueText(n), c.Shown) << c.Value << " * " << c.Scale;
    }
}

TEST(OidNode, ListSortsByPositionThenIndex)
{
    toidlist list;
    // The nodes go in out of order, so Sort must order by Position first. The three Position 1
    // nodes arrive with Index 2, 0 and 1 and must end up as 1.0, 1.1 and 1.2.
    const int order[][2] = {{2, 0}, {1, 2}, {0, 0}, {1, 0}, {1, 1}};
    for (const auto& o : order) {
        auto n = std::make_unique<toidnod>();
        n->Position = o[0];
        n->Index = o[1];
        n->Name = QString("%1.%2").arg(o[0]).arg(o[1]);
        list.Add(std::move(n));
    }
    list.Sort();
    QStringList names;
    for (int i = 0; i < list.Count(); ++i)
        names << list.Name(i);
    EXPECT_EQ(names.join(' '), "0.0 1.0 1.1 1.2 2.0");
    // After sorting, items 1 and 2 are 1.0 and 1.1. They share a Position, so the lower Index
    // gives -1, swapping them gives 1, and an item compared with itself gives 0.
    EXPECT_EQ(CompareOidPosition(*list.Item(1), *list.Item(2)), -1);
    EXPECT_EQ(CompareOidPosition(*list.Item(2), *list.Item(1)), 1);
    EXPECT_EQ(CompareOidPosition(*list.Item(1), *list.Item(1)), 0);
}

TEST(OidNode, Helpers)
{
    QStringList parts;
    // Adjacent and trailing delimiters each give an empty part. The second call shows that parts
    // is replaced, not appended to.
    SplitByDelimiter("a||b|", '|', parts);
    EXPECT_EQ(parts, QStringList({"a", "", "b", ""}));
    SplitByDelimiter("plain", '|', parts);
    EXPECT_EQ(parts, QStringList({"plain"}));

    // Outer spaces are dropped. The inner space and each of . # : [ ] become an underscore, and
    // the prefix is put in front.
    EXPECT_EQ(ControlName("gp", " 1.2 a#b:c[d] "), "gp1_2_a_b_c_d_");

    EXPECT_TRUE(IsOidBelow("1.3.6.2.1", "1.3.6.2"));
    EXPECT_FALSE(IsOidBelow("1.3.6.20.1", "1.3.6.2"));
    EXPECT_FALSE(IsOidBelow("1.3.6.2", "1.3.6.2"));
    EXPECT_FALSE(IsOidBelow("1.3.6.2.", "1.3.6.2"));
    EXPECT_FALSE(IsOidBelow("1.3", ""));
}

} // namespace
