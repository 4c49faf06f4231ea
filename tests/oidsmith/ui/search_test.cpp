// Find, find next and replace over the entries the tree shows.
#include "tests/oidsmith/ui/toolfixture.h"

// Four entries whose "octets" sits in different fields and cases: lower case in the units of
// inOctets and temp, capitalised in the description of inOctets and in the paths of inOctets and
// outOctets.
class SearchTest : public ToolFixture
{
protected:
    void SetUp() override
    {
        ToolFixture::SetUp();
        Start();
        // Tree order: Agent|Board|temp, Agent|Ports|inOctets, Agent|Ports|outOctets, b|g|x.
        AddEntries({"Agent|Ports|outOctets", "b|g|x", "Agent|Board|temp", "Agent|Ports|inOctets"});
        Entry("Agent|Ports|inOctets").units = "octets";
        Entry("Agent|Ports|inOctets").description = "Octets received";
        Entry("Agent|Board|temp").units = "deg octets";
    }
    // Goes from a tree path to its node to the entry behind it, and dereferences the result, so
    // the path must be in the tree.
    Toiddata& Entry(const QString& path) { return *Ctl->Tree()->EntryOf(Node(path)); }
    // Sets only the text and the case; the field choices keep whatever a test set before.
    void Options(const QString& find, bool caseSensitive = false)
    {
        tsearchoptions& o = Ctl->SearchOptions();
        o.FindText = find;
        o.CaseSensitive = caseSensitive;
    }
    // The paths of the hits of Find followed by Find Next until "Not Found!".
    QStringList Hits(int steps = 10)
    {
        QStringList hits;
        // Counting the info messages first lets the loop stop as soon as a new one, such as "Not
        // Found!", is posted. The step cap ends a search that never posts one.
        const int infos = Ui.Infos.size();
        Ctl->Find();
        // With four hits, Find and three FindNextEntry calls select them, and the fourth
        // FindNextEntry posts "Not Found!", which ends the loop with four paths.
        for (int i = 0; i < steps && Ui.Infos.size() == infos; ++i) {
            hits << SelectedPath();
            Ctl->FindNextEntry();
        }
        return hits;
    }
};

TEST_F(SearchTest, FindNextStepsThroughTheLeavesInTreeOrderThenStartsOver)
{
    // Every path contains "|", but only leaves come back, not inner nodes such as Agent|Ports.
    Options(QStringLiteral("|"));
    EXPECT_EQ(Hits(), (QStringList{"Agent|Board|temp", "Agent|Ports|inOctets",
                                   "Agent|Ports|outOctets", "b|g|x"}));
    EXPECT_EQ(Ui.Infos, QStringList{QStringLiteral("Not Found!")});
    // Once "Not Found!" is posted, the search position is cleared, so the next FindNextEntry
    // starts again at the first leaf.
    EXPECT_FALSE(Ctl->SearchNode().isValid());
    Ctl->FindNextEntry();
    EXPECT_EQ(SelectedPath(), QStringLiteral("Agent|Board|temp"));
    EXPECT_EQ(Ctl->CurrentEntry(), &Entry("Agent|Board|temp"));
}

TEST_F(SearchTest, CaseAndFieldChoicesDecideWhatMatches)
{
    const struct
    {
        const char* find;
        bool caseSensitive;
        bool inDescription, inUnits;
        QStringList hits;
    } cases[] = {
        {"octets", false, false, false, {"Agent|Ports|inOctets", "Agent|Ports|outOctets"}},
        {"octets", true, false, false, {}},
        {"Octets", true, false, false, {"Agent|Ports|inOctets", "Agent|Ports|outOctets"}},
        {"octets", true, false, true, {"Agent|Board|temp", "Agent|Ports|inOctets"}},
        {"received", false, true, false, {"Agent|Ports|inOctets"}},
        {"received", false, false, true, {}},
        {"", false, true, true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.find);
        Options(QString::fromLatin1(c.find), c.caseSensitive);
        Ctl->SearchOptions().InDescription = c.inDescription;
        Ctl->SearchOptions().InUnits = c.inUnits;
        // Each case then sees its own "Not Found!" alone, not the messages of earlier cases.
        Ui.Infos.clear();
        EXPECT_EQ(Hits(), c.hits);
        EXPECT_EQ(Ui.Infos, QStringList{QStringLiteral("Not Found!")});
    }
}

TEST_F(SearchTest, AHitAfterEditsAsksBeforeTheSelectionMoves)
{
    Click("b|g|x");
    Type([](toideditorfields& f) { f.Units = QStringLiteral("typed"); });
    Options(QStringLiteral("temp"));
    // The queued Cancel answers the question about unsaved edits, so the selection and the typed
    // units stay.
    Ui.Answers = {tanswer::Cancel};
    Ctl->Find();
    EXPECT_EQ(Ui.Questions.size(), 1);
    EXPECT_EQ(SelectedPath(), QStringLiteral("b|g|x"));
    EXPECT_EQ(Ctl->Editor().Units, QStringLiteral("typed"));
}

TEST_F(SearchTest, ReplaceChangesOnlyTheChosenFieldsOfShownEntries)
{
    // Two more entries of the path b|g|x: the first takes its leaf, the one
    // right after it stays hidden behind that leaf.
    for (int i = 0; i < 2; ++i) {
        // The fixture's four entries take indices 0 to 3, so these two become Items(4) and
        // Items(5).
        auto e = std::make_unique<Toiddata>();
        e->name = "b|g|x";
        e->units = "octets";
        Ctl->Library().Add(std::move(e));
    }
    Toiddata* shownDuplicate = Ctl->Library().Items(4);
    Toiddata* shadowed = Ctl->Library().Items(5);
    // The tree is rebuilt so that the added entries get their place in it.
    Ctl->BuildOidTree(QString());
    Click("Agent|Ports|inOctets");
    // Kept to show that Replace leaves the editor as it was, even after the shown entry's units
    // change.
    const toideditorfields shown = Ctl->Editor();

    tsearchoptions& o = Ctl->SearchOptions();
    // Upper case with CaseSensitive off still matches the lower-case units. InPath off leaves the
    // names alone, and the description is not among the chosen fields.
    o.FindText = QStringLiteral("OCTETS");
    o.ReplaceText = QStringLiteral("bytes");
    o.InPath = false;
    o.InUnits = true;
    Ctl->Replace();
    EXPECT_EQ(Entry("Agent|Ports|inOctets").units, "bytes");
    EXPECT_EQ(Entry("Agent|Board|temp").units, "deg bytes");
    EXPECT_EQ(Entry("Agent|Ports|inOctets").description, "Octets received");
    EXPECT_EQ(Entry("Agent|Ports|inOctets").name, "Agent|Ports|inOctets");
    EXPECT_EQ(shadowed->units, "octets");
    EXPECT_EQ(shownDuplicate->units, "bytes");
    EXPECT_TRUE(Ctl->Modified());
    EXPECT_EQ(Ctl->Editor(), shown);

    // Case-sensitive: only the exact spelling.
    o.CaseSensitive = true;
    o.InPath = true;
    o.FindText = QStringLiteral("Octets");
    o.ReplaceText = QStringLiteral("Bytes");
    // "Octets" in the paths becomes "Bytes", so inOctets and outOctets reappear as inBytes and
    // outBytes.
    Ctl->ReplaceInEntries();
    EXPECT_TRUE(Node("Agent|Ports|inBytes").isValid());
    EXPECT_TRUE(Node("Agent|Ports|outBytes").isValid());
}

TEST_F(SearchTest, LettersBeyondAsciiMatchWithoutCase)
{
    // The literal is split because "\xB0C" would read C as part of the hex escape.
    Entry("b|g|x").description = "\xC3\x84NDERUNG bei 5 \xC2\xB0"
                                 "C";
    tsearchoptions& o = Ctl->SearchOptions();
    o.InPath = false;
    o.InDescription = true;
    // Options leaves InPath off and InDescription on, as set just above.
    Options(QStringLiteral("\u00E4nderung"));
    EXPECT_EQ(Hits(), QStringList{"b|g|x"});
    Options(QStringLiteral("\u00E4nderung"), true);
    EXPECT_EQ(Hits(), QStringList());

    Options(QStringLiteral("\u00E4nderung"));
    o.ReplaceText = QStringLiteral("Wechsel");
    Ctl->ReplaceInEntries();
    // Only the matched word changes; the bytes of the degree sign stay.
    EXPECT_EQ(Entry("b|g|x").description, "Wechsel bei 5 \xC2\xB0"
                                          "C");
}

TEST_F(SearchTest, AnEmptyFindTextReplacesNothing)
{
    // Name and units of every entry, to compare after the empty search.
    tstrings before;
    for (int i = 0; i < Ctl->Library().Count(); ++i)
        before.push_back(Ctl->Library().Items(i)->name + Ctl->Library().Items(i)->units);
    tsearchoptions& o = Ctl->SearchOptions();
    o.FindText.clear();
    o.ReplaceText = QStringLiteral("zz");
    o.InUnits = o.InDescription = o.InIndicator = o.InOid = true;
    Ctl->ReplaceInEntries();
    tstrings after;
    for (int i = 0; i < Ctl->Library().Count(); ++i)
        after.push_back(Ctl->Library().Items(i)->name + Ctl->Library().Items(i)->units);
    EXPECT_EQ(after, before);
    // The library counts as modified even though no entry changed.
    EXPECT_TRUE(Ctl->Modified());
}
