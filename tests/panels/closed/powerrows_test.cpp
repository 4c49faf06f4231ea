// Power lines, group captions, fan words and the power strip as the chassis
// families build it.
#include "panels/closed/powerrows.h"
#include "panels/common/panelvalues.h"
#include "tests/panels/common/panelfixture.h"

namespace {

using namespace panels;

TEST(PowerLine, FieldsNeedTheirCommaAndTheRestIsTheName)
{
    // Without a leading index, the fields are voltage, current and name; with one, the index comes
    // first. A field is taken only if a comma follows it, and whatever is left becomes the name,
    // commas included. So "2,120" yields index 2, no voltage, and the name "120".
    const struct
    {
        const char* line;
        bool leading;
        const char* index;
        const char* voltage;
        const char* current;
        const char* name;
    } cases[] = {
        {"120,35,", false, "", "120", "35", ""},       // unnamed, both values
        {"120,,PSU-A", false, "", "120", "", "PSU-A"}, // empty current, named
        {"120,,", false, "", "120", "", ""},           // neither
        {"PSU without commas", false, "", "", "", "PSU without commas"},
        {"120,PSU", false, "", "120", "", "PSU"},      // one comma: no current
        {"120,35,A,B", false, "", "120", "35", "A,B"}, // the name keeps its commas
        {"2,120,35,Main", true, "2", "120", "35", "Main"},
        {"2,120", true, "2", "", "", "120"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // The second argument says whether the line begins with an index field.
        const TPowerLine p = ParsePowerLine(QString::fromUtf8(c.line), c.leading);
        EXPECT_EQ(p.Index, c.index);
        EXPECT_EQ(p.Voltage, c.voltage);
        EXPECT_EQ(p.Current, c.current);
        EXPECT_EQ(p.Name, c.name);
    }
}

TEST(PowerLabels, OneBeforeEachGroupNumberedFromItsLine)
{
    auto plan = [](int lines, int group) {
        QStringList out;
        for (const TPowerLabel& l : PlanPowerLabels(lines, group))
            out << QStringLiteral("%1:%2").arg(l.Line).arg(PowerLabelText(l.Number, false));
        return out.join(u' ');
    };
    EXPECT_EQ(plan(7, 3), "0:主电源 3:备电源1 6:备电源2");
    EXPECT_EQ(plan(7, 2), "0:主电源 2:备电源1 4:备电源2 6:备电源3");
    EXPECT_EQ(plan(5, 2), "0:主电源 2:备电源1 4:备电源2");
    // One line still gets the main caption, and no lines give no captions at all.
    EXPECT_EQ(plan(1, 3), "0:主电源");
    EXPECT_EQ(plan(0, 3), "");
    // With the second argument true the words are English, with the same numbering, and 0 still
    // means the main supply.
    EXPECT_EQ(PowerLabelText(2, true), "Mothball 2");
    EXPECT_EQ(PowerLabelText(0, true), "Main");
}

TEST(FanWords, StateAndSwitch)
{
    EXPECT_EQ(FanStateWord(1), "正常");
    EXPECT_EQ(FanStateWord(2), "失效");
    EXPECT_EQ(FanStateWord(0), "关闭");
    EXPECT_EQ(FanControlWord(1), "开");
    EXPECT_EQ(FanControlWord(2), "关");
    // Any control value other than 1 reads as off, 7 included.
    EXPECT_EQ(FanControlWord(7), "关");
}

class PowerStripTest : public PanelDbTest
{
protected:
    // Reads one row's threshold set from the named family table for this node. ShowRows is given
    // it as the lookup from row number to thresholds.
    TThresholdSet Rows(const TMainNode& node, int row, const char* table)
    {
        return TableThresholds(node.Id, row, QString::fromLatin1(table));
    }
};

TEST_F(PowerStripTest, CellModesCaptionsAndTheCurrentCaption)
{
    TPowerStrip strip(nullptr, AddPowerKind);
    strip.ShowRows({"120,35,", "121,,B", "122,,"}, {});
    ASSERT_EQ(strip.Count(), 3);
    // A line with both voltage and current gives mode 2 and a cell 76 high. A voltage-only line
    // gives mode 1 and 56 high.
    EXPECT_EQ(strip.Cell(0)->Mode(), 2);
    EXPECT_EQ(strip.Cell(0)->EdtPowerCurrent->text(), "35");
    EXPECT_EQ(strip.Cell(0)->LblPowerName->text(), "");
    EXPECT_EQ(strip.Cell(1)->Mode(), 1);
    EXPECT_EQ(strip.Cell(1)->LblPowerName->text(), "B");
    EXPECT_EQ(strip.Cell(1)->height(), 56);
    EXPECT_EQ(strip.Cell(0)->height(), 76);
    // The unnamed voltage-only line hides the current caption.
    EXPECT_TRUE(strip.LblPowerCurrent->isHidden());
    // The cells lie below the captions' own row, below the group's title.
    EXPECT_GE(strip.Cell(0)->y(), strip.grpPower->contentsRect().top() + 15);
    // The strip is 60 high plus how far its cells sit below y 10. For cells at y 30 that gives 60
    // + 30 − 10 = 80.
    EXPECT_EQ(strip.height(), 60 + strip.Cell(0)->y() - 10);
    // Cells follow each other 56 apart, the standby caption taking its room.
    EXPECT_EQ(strip.Cell(0)->x(), 92);
    EXPECT_EQ(strip.Cell(1)->x(), 148);
    // The third cell lies beyond 148 + 56 = 204.
    EXPECT_GT(strip.Cell(2)->x(), 204);

    TPowerStrip named(nullptr, AddPowerKind);
    named.ShowRows({"121,,B"}, {});
    EXPECT_FALSE(named.LblPowerCurrent->isHidden());
}

TEST_F(PowerStripTest, TransmitterCaptionsAreMadeOnceAndEmptyLineEndsTheFill)
{
    TPowerStrip strip(nullptr, OtdPowerKind);
    strip.ShowRows({"120,1,", "121,1,", "122,1,", "123,1,", "", "125,1,"}, {});
    // The empty fifth line ends the fill, so "125,1," never becomes a cell.
    EXPECT_EQ(strip.Count(), 4);
    EXPECT_EQ(strip.GroupLabels().size(), 2);
    strip.ShowRows({"120,1,", "121,1,", "122,1,", "123,1,"}, {});
    EXPECT_EQ(strip.GroupLabels().size(), 2); // found by name, not made again
    // Before the threshold rows the transmitter shows volts from tenths.
    EXPECT_EQ(strip.Cell(0)->EdtPowerVoltage->text(), "12");
}

TEST_F(PowerStripTest, NodeCellsTakeTheirOwnIndexAsThresholdRow)
{
    const TMainNode node = AddDevice(10);
    AddThreshold(node, "10.19.1.2.7", 130, 125, 115, 110); // supply 7's voltage
    TPowerStrip strip(nullptr, FnPowerKind);
    // The lookup is asked for row 7, the line's own index, where supply 7's threshold lives. 140
    // tenths is above the top bound 130, so the 14 shown is red.
    strip.ShowRows({"7,140,,A"}, [&](int row) { return Rows(node, row, "FnDCPowerTable"); });
    EXPECT_EQ(strip.Cell(0)->GetIndex(), 7);
    EXPECT_EQ(strip.Cell(0)->EdtPowerVoltage->text(), "14");
    EXPECT_EQ(Colour(strip.Cell(0)->EdtPowerVoltage), Red);
}

TEST_F(PowerStripTest, ClearedAlarmGoesBackToBlackOnRefill)
{
    const TMainNode node = AddDevice(8);
    AddThreshold(node, "8.6.1.2.1", 130, 125, 115, 110);
    TPowerStrip strip(nullptr, UporPowerKind);
    auto rows = [&](int row) { return Rows(node, row, "uporDCPowerTable"); };
    std::vector<TPowerCellResult> seen;
    // The third argument receives each cell's classes. The voltage 140 lies above 130, which gives
    // the alarm class.
    strip.ShowRows({"140,3,"}, rows, [&](const TPowerCellResult& r) { seen.push_back(r); });
    EXPECT_EQ(Colour(strip.Cell(0)->EdtPowerVoltage), Red);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].VoltageClass, ClassAlarm);
    EXPECT_EQ(seen[0].CurrentClass, -1); // no threshold row for the current
    // Refilling with 120, between 115 and 125, repaints the same cell black; the earlier red is
    // not kept. This call passes no result callback, so seen is not added to.
    strip.ShowRows({"120,3,"}, rows);
    EXPECT_EQ(strip.Cell(0)->EdtPowerVoltage->text(), "12");
    EXPECT_EQ(Colour(strip.Cell(0)->EdtPowerVoltage), Black);
}

} // namespace
