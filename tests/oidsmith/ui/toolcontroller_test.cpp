// The main window's logic: tree, editor, delete, apply and the question on
// leaving an edited entry.
#include "tests/oidsmith/ui/toolfixture.h"

#include <QSignalSpy>

using Ctl_ = toolcontroller;

// A fresh controller on the fixture's empty registry. The caption ends in the separator with no
// file name, and SaveForChanged fires once during Start with both flags false. The files test
// shows the first flag turning true once a program's exepath is written.
TEST_F(ToolFixture, StartsWithAnEmptyLockedLibraryInTheToolFolder)
{
    Ctl = std::make_unique<toolcontroller>(Ui);
    QSignalSpy shown(Ctl.get(), &toolcontroller::SaveForChanged);
    Ctl->Start();
    EXPECT_EQ(Ctl->Caption(), QStringLiteral("Kestrin Oidsmith V1.3b  - "));
    EXPECT_EQ(Ctl->StatusText(), QStringLiteral("0 OIDs in 0 Groups"));
    EXPECT_EQ(Ctl->EditorState(), Ctl_::esGroup);
    EXPECT_FALSE(Ctl->Modified());
    EXPECT_FALSE(Ctl->Edited());
    ASSERT_EQ(shown.count(), 1);
    EXPECT_EQ(shown.at(0), (QVariantList{false, false}));
    EXPECT_EQ(Ctl->Settings().MibFolder, Home());
    EXPECT_EQ(Ctl->Settings().LibraryFolder, Home());

    // A locked editor takes no typing.
    Type([](toideditorfields& f) { f.Name = QStringLiteral("x"); });
    // After Start the editor is in esGroup, so the typed name is dropped and Edited stays false.
    EXPECT_FALSE(Ctl->Edited());
}

TEST_F(ToolFixture, TreeSortsEachLevelWithoutCaseAndKeepsOneLeafPerPath)
{
    Start();
    // A, a and b compare equal without case, so each tie puts the capital first. Under A, G2 comes
    // before z, and b|g holds X before x. Six distinct paths give six leaves in four groups: A|G2,
    // A|z, a|g and b|g.
    AddEntries({"b|g|x", "A|z|b", "A|G2|c", "a|g|y", "b|g|X", "A|G2|B"});
    // Texts equal but for case stand apart, capitals first.
    EXPECT_EQ(TreeLines(), (QStringList{"A", "  G2", "    B", "    c", "  z", "    b", "a", "  g",
                                        "    y", "b", "  g", "    X", "    x"}));
    EXPECT_EQ(Ctl->StatusText(), QStringLiteral("6 OIDs in 4 Groups"));

    // A later entry of a path takes its leaf, unless it follows an entry of
    // the same path.
    Ctl->Library().Clear();
    // Entries 0 to 4 are x, y, x, y, y. Entry 2 follows a y, so it takes x's leaf. Entry 3 takes
    // y's leaf, and entry 4 follows entry 3 of the same path, so it does not. The status counts
    // leaves, not entries: five entries give two OIDs.
    AddEntries({"a|g|x", "a|g|y", "a|g|x", "a|g|y", "a|g|y"});
    EXPECT_EQ(Ctl->Tree()->EntryOf(Node("a|g|x")), Ctl->Library().Items(2));
    EXPECT_EQ(Ctl->Tree()->EntryOf(Node("a|g|y")), Ctl->Library().Items(3));
    EXPECT_EQ(Ctl->StatusText(), QStringLiteral("2 OIDs in 1 Groups"));
}

TEST_F(ToolFixture, DeleteRemovesTheEntriesOfTheSelectedNode)
{
    // Paths ending in '|' name group or agent nodes. Deleting a leaf removes every entry with
    // exactly that path (both a|g|x, not a|g|xy). Deleting a group or agent node removes
    // everything beneath it.
    const struct
    {
        const char* node;
        QStringList left;
        QStringList tree;
    } cases[] = {
        {"a|g|x",
         {"a|g|xy", "a|h|x", "b|g|x"},
         {"a", "  g", "    xy", "  h", "    x", "b", "  g", "    x"}},
        {"a|g|", {"a|h|x", "b|g|x"}, {"a", "  h", "    x", "b", "  g", "    x"}},
        {"a|", {"b|g|x"}, {"b", "  g", "    x"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.node);
        Start();
        AddEntries({"a|g|x", "a|g|xy", "a|h|x", "a|g|x", "b|g|x"});
        Click(QString::fromLatin1(c.node));
        Ctl->DeleteOid();
        QStringList left;
        for (int i = 0; i < Ctl->Library().Count(); ++i)
            left << QString::fromStdString(Ctl->Library().Items(i)->name);
        EXPECT_EQ(left, c.left);
        EXPECT_TRUE(Ctl->Modified());
        EXPECT_EQ(Ctl->EditorState(), Ctl_::esGroup);
        EXPECT_EQ(TreeLines(), c.tree);
    }
}

TEST_F(ToolFixture, DeleteFromTheTreeAsksFirst)
{
    Start();
    AddEntries({"a|g|x"});
    Click("a|g|x");
    // The warning names the path. Answering No leaves the library as it was, and the second call
    // with Yes removes the entry.
    Ui.YesNo = {false};
    Ctl->DeleteOidAsked();
    EXPECT_EQ(Ctl->Library().Count(), 1);
    ASSERT_EQ(Ui.Warnings.size(), 1);
    EXPECT_TRUE(Ui.Warnings[0].contains(QStringLiteral("a|g|x")));
    Ui.YesNo = {true};
    Ctl->DeleteOidAsked();
    EXPECT_EQ(Ctl->Library().Count(), 0);
}

TEST_F(ToolFixture, ApplyRebuildsTheTreeOnlyWhenThePathChanges)
{
    Start();
    AddEntries({"a|g|x", "a|g|y"});
    Click("a|g|x");
    // The pointer is kept to show that Apply edits the entry in place and that the same object
    // stays current after the tree is rebuilt.
    Toiddata* x = Ctl->CurrentEntry();
    ASSERT_NE(x, nullptr);
    QSignalSpy rebuilt(Ctl.get(), &toolcontroller::TreeBuilt);

    Type([](toideditorfields& f) {
        f.Units = QStringLiteral("dB");
        f.Description = QStringLiteral("one\r\ntwo");
        f.TypeIndex = 1;
    });
    EXPECT_TRUE(Ctl->Edited());
    // Units, description and type change no part of the path, so no TreeBuilt is emitted.
    // TypeIndex 1 lands as vmDiff, and the CR LF in the description is kept.
    Ctl->Apply();
    EXPECT_EQ(rebuilt.count(), 0);
    EXPECT_EQ(x->units, "dB");
    EXPECT_EQ(x->description, "one\r\ntwo");
    EXPECT_EQ(x->type, vmDiff);
    EXPECT_FALSE(Ctl->Edited());
    EXPECT_TRUE(Ctl->Modified());

    Type([](toideditorfields& f) { f.Group = QStringLiteral("h"); });
    // The new group turns a|g|x into a|h|x, which rebuilds the tree once. g sorts before h, and
    // the selection follows the renamed entry.
    Ctl->Apply();
    EXPECT_EQ(rebuilt.count(), 1);
    EXPECT_EQ(x->name, "a|h|x");
    EXPECT_EQ(TreeLines(), (QStringList{"a", "  g", "    y", "  h", "    x"}));
    EXPECT_EQ(SelectedPath(), QStringLiteral("a|h|x"));
    EXPECT_EQ(Ctl->CurrentEntry(), x);
    EXPECT_EQ(Ctl->Editor().Group, QStringLiteral("h"));
}

TEST_F(ToolFixture, LeavingAnEditedEntryAsksFirst)
{
    const struct
    {
        tanswer answer;
        const char* selectedAfter;
        const char* unitsAfter;
        bool editedAfter;
        bool modifiedAfter;
    } cases[] = {
        {tanswer::Yes, "a|g|x", "dB", false, true},
        {tanswer::No, "a|g|y", "", false, false},
        {tanswer::Cancel, "a|g|x", "", true, false},
    };
    // Yes applies and stays on x. No drops the typing and moves on to y. Cancel stays on x with
    // the typing kept but not applied, so Edited stays true and Modified false.
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.answer));
        Start();
        AddEntries({"a|g|x", "a|g|y"});
        Click("a|g|x");
        Toiddata* x = Ctl->CurrentEntry();
        Type([](toideditorfields& f) { f.Units = QStringLiteral("dB"); });
        Ui.Questions.clear();
        Ui.Answers = {c.answer};
        Click("a|g|y");
        EXPECT_EQ(Ui.Questions,
                  QStringList{QStringLiteral("Data was edited.\nApply the changes?")});
        EXPECT_EQ(SelectedPath(), QString::fromLatin1(c.selectedAfter));
        EXPECT_EQ(x->units, c.unitsAfter);
        EXPECT_EQ(Ctl->Edited(), c.editedAfter);
        EXPECT_EQ(Ctl->Modified(), c.modifiedAfter);
        // The editor shows the node that stays selected, with what was typed.
        const bool stayed = c.answer != tanswer::No;
        EXPECT_EQ(Ctl->CurrentEntry(), stayed ? x : Ctl->Library().Items(1));
        EXPECT_EQ(Ctl->Editor().Units, stayed ? QStringLiteral("dB") : QString());
    }
}

TEST_F(ToolFixture, ANewEntryIsTypedInTheSelectedGroupAndMadeByApply)
{
    Start();
    AddEntries({"a|g|x"});
    Click("a|g|x");
    QSignalSpy focus(Ctl.get(), &toolcontroller::FocusEditor);
    // AddOid clears the selection and opens a blank entry in the selected node's agent and group,
    // with scale 1. It asks the view to focus the editor once.
    Ctl->AddOid();
    EXPECT_EQ(focus.count(), 1);
    EXPECT_FALSE(Ctl->Selection()->SelectedNode().isValid());
    EXPECT_EQ(Ctl->EditorState(), Ctl_::esNew);
    EXPECT_EQ(Ctl->Editor().Agent, QStringLiteral("a"));
    EXPECT_EQ(Ctl->Editor().Group, QStringLiteral("g"));
    EXPECT_EQ(Ctl->Editor().Name, QString());
    EXPECT_EQ(Ctl->Editor().Scale, QStringLiteral("1"));

    Type([](toideditorfields& f) {
        f.Name = QStringLiteral("new");
        f.Oid = QStringLiteral("1.3.6.1.0");
    });
    // Leaving a new entry with Yes keeps it typed: it is made only by Apply.
    Ui.Answers = {tanswer::Yes};
    Click("a|g|x");
    EXPECT_EQ(Ctl->Library().Count(), 1);
    EXPECT_TRUE(Ctl->Edited());

    Ctl->Apply();
    // Only Apply adds the entry, appended after the existing one and named from agent, group and
    // name. It comes out unsigned though that was never typed, and it becomes selected and
    // current.
    ASSERT_EQ(Ctl->Library().Count(), 2);
    const Toiddata* made = Ctl->Library().Items(1);
    EXPECT_EQ(made->name, "a|g|new");
    EXPECT_EQ(made->oid, "1.3.6.1.0");
    EXPECT_TRUE(made->isunsigned);
    EXPECT_EQ(SelectedPath(), QStringLiteral("a|g|new"));
    EXPECT_EQ(Ctl->CurrentEntry(), made);
}

TEST_F(ToolFixture, CancelShowsTheSelectedNodeAgainWithoutAsking)
{
    Start();
    AddEntries({"a|g|x"});
    Click("a|g|x");
    Type([](toideditorfields& f) { f.Indicator = QStringLiteral("typed"); });
    // CancelEdits asks nothing and refills the editor from the entry, whose indicator AddEntries
    // set to ind0.
    Ctl->CancelEdits();
    EXPECT_TRUE(Ui.Questions.isEmpty());
    EXPECT_EQ(Ctl->Editor().Indicator, QStringLiteral("ind0"));
    EXPECT_FALSE(Ctl->Edited());

    // With nothing selected it selects and shows the first node.
    Ctl->AddOid();
    Type([](toideditorfields& f) { f.Name = QStringLiteral("n"); });
    // After AddOid nothing is selected, so CancelEdits falls back to the first node in tree order,
    // the agent node a|, in esGroup.
    Ctl->CancelEdits();
    EXPECT_EQ(SelectedPath(), QStringLiteral("a|"));
    EXPECT_EQ(Ctl->EditorState(), Ctl_::esGroup);
}

TEST_F(ToolFixture, UnsavedChangesAreConfirmedBeforeTheyAreLost)
{
    Start();
    // While unmodified, CloseQuery answers true without a warning.
    EXPECT_TRUE(Ctl->CloseQuery());
    AddEntries({"a|g|x"});
    Click("a|g|x");
    Ctl->DeleteOid();
    ASSERT_TRUE(Ctl->Modified());

    // One No is queued for closing and one for NewLibrary. Each refusal leaves the library and its
    // modified flag alone, and the two questions differ in wording.
    Ui.YesNo = {false, false};
    EXPECT_FALSE(Ctl->CloseQuery());
    Ctl->NewLibrary();
    EXPECT_TRUE(Ctl->Modified());
    EXPECT_EQ(Ui.Warnings,
              (QStringList{"Your latest changes have not been saved yet.\nDo you want to exit "
                           "without saving your changes?",
                           "Your latest changes have not been saved yet.\nDo you want to proceed "
                           "without saving?"}));

    Ui.YesNo = {true};
    Ctl->NewLibrary();
    EXPECT_FALSE(Ctl->Modified());
    // The YesNo queue is empty now, so any question would be answered No. CloseQuery returning
    // true shows that nothing is left to confirm after NewLibrary.
    EXPECT_TRUE(Ctl->CloseQuery());
}

TEST_F(ToolFixture, DeselectingAnEditedEntryAsksToo)
{
    Start();
    AddEntries({"a|g|x"});
    Click("a|g|x");
    Type([](toideditorfields& f) { f.Units = QStringLiteral("dB"); });
    const QModelIndex x = Node("a|g|x");
    // Deselect, Toggle and Clear each reach the question, and Cancel keeps the node selected and
    // the typing in the editor. That gives one question per command, three in all.
    for (auto command :
         {QItemSelectionModel::Deselect, QItemSelectionModel::Toggle, QItemSelectionModel::Clear}) {
        Ui.Answers = {tanswer::Cancel};
        // As a view's click: the current node first, then the selection.
        Ctl->Selection()->setCurrentIndex(x, QItemSelectionModel::NoUpdate);
        Ctl->Selection()->select(x, command);
        EXPECT_EQ(SelectedPath(), QStringLiteral("a|g|x"));
        EXPECT_EQ(Ctl->Editor().Units, QStringLiteral("dB"));
    }
    EXPECT_EQ(Ui.Questions.size(), 3);
}
