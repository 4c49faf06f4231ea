// The tool's real windows, offscreen: an import and a save through the main
// window read back by the station's reader, the tree that does not move
// before the question is answered, Ctrl+X, and the small windows.
#include "tests/oidsmith/ui/toolfixture.h"
#include "tests/support/onmodal.h"

#include "core/generic/oidlibreader.h"
#include "oidsmith/ui/aboutdlg.h"
#include "oidsmith/ui/logwindow.h"
#include "oidsmith/ui/mainwindow.h"
#include "oidsmith/ui/parseerror.h"
#include "oidsmith/ui/progressform.h"
#include "oidsmith/ui/searchdlg.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeView>

namespace {
// Acts on the next modal window of type T; the tool's windows may take a
// while to come up behind an import.
template <class T> void OnWindow(std::function<void(T&)> act)
{
    OnModal<T>(std::move(act), 10000);
}

void Answer(QMessageBox& box, QMessageBox::StandardButton button)
{
    // The box must offer that button; click() runs the box's normal handling for it.
    box.button(button)->click();
}

// Chooses path in an open file dialog. The dialog leaves its name box alone
// while that box has the focus, which it gets as soon as the dialog is
// active, so the focus is taken away first.
void ChooseFile(QFileDialog& dialog, const QString& path)
{
    if (QWidget* focus = dialog.focusWidget())
        focus->clearFocus();
    dialog.selectFile(path);
    static_cast<QDialog&>(dialog).accept();
}
} // namespace

// Each test shows a real main window and waits until it is exposed and active. It also gets a
// temporary folder for the libraries it saves.
class WindowsTest : public ToolFixture
{
protected:
    void SetUp() override
    {
        ToolFixture::SetUp();
        ASSERT_TRUE(FFolder.isValid());
        Window = std::make_unique<TForm1>();
        Window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Window.get()));
        // Shortcuts follow the focus, which needs an active window.
        Window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Window.get()));
    }
    void TearDown() override
    {
        Window->Controller().Library().Clear();
        Window.reset();
        ToolFixture::TearDown();
    }
    QString Folder() const { return FFolder.path(); }
    // Both look up children by object name and give null if none exists.
    QAction* Action(const char* name) const
    {
        return Window->findChild<QAction*>(QString::fromLatin1(name));
    }
    QLineEdit* Edit(const char* name) const
    {
        return Window->findChild<QLineEdit*>(QString::fromLatin1(name));
    }
    void ImportHfcModule()
    {
        const QString mib =
            QString::fromStdString(ImportDataDir()) + QStringLiteral("/KESTRIN-HFC-TEST-MIB.mib");
        // Both handlers are queued before the action fires: first the MIB file dialog, then the
        // modal log. The log's text is kept in LogShown before the log is closed.
        OnWindow<QFileDialog>([mib](QFileDialog& d) { ChooseFile(d, mib); });
        OnWindow<Tlogwindow>([this](Tlogwindow& log) {
            LogShown = log.Text();
            log.accept();
        });
        Action("MIB1")->trigger();
    }
    QModelIndex Leaf(int n) const
    {
        const toidtreemodel* t = Window->Controller().Tree();
        // Counts down over leaves only, in tree order, so Leaf(0) is the first leaf. An invalid
        // index comes back if there are fewer than n + 1 leaves.
        for (QModelIndex i = t->FirstNode(); i.isValid(); i = t->NextNode(i))
            if (t->IsLeaf(i) && n-- == 0)
                return i;
        return {};
    }
    void ClickNode(const QModelIndex& node)
    {
        QTreeView* view = Window->Tree();
        // Scrolling first puts visualRect inside the viewport. A real mouse click then sends the
        // view through its own current-then-select path.
        view->scrollTo(node);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(node).center());
    }

    std::unique_ptr<TForm1> Window;
    QString LogShown;

private:
    QTemporaryDir FFolder;
};

TEST_F(WindowsTest, AnImportedModuleSavedByTheWindowReadsBackInTheStation)
{
    EXPECT_EQ(Window->windowTitle(), QStringLiteral("Kestrin Oidsmith V1.3b  - "));
    // Before any import the first save-for action is hidden and the editor is locked.
    EXPECT_FALSE(Action("SaveToTralvo1")->isVisible());
    EXPECT_FALSE(Edit("Edit1")->isEnabled());

    ImportHfcModule();
    EXPECT_TRUE(LogShown.startsWith(QStringLiteral("Import successful!")))
        << LogShown.toStdString();
    toidfile& library = Window->Controller().Library();
    ASSERT_GT(library.Count(), 5);
    EXPECT_GT(Window->Tree()->model()->rowCount(), 0);
    EXPECT_FALSE(Window->ProgressWindow()->isVisible());
    EXPECT_TRUE(Window->menuBar()->isEnabled());

    const QString typed = Folder() + QStringLiteral("/hfc");
    OnWindow<QFileDialog>([typed](QFileDialog& d) { ChooseFile(d, typed); });
    Action("SaveAs1")->trigger();
    const QString saved = typed + QStringLiteral(".oidlib");
    EXPECT_EQ(Window->windowTitle(), QStringLiteral("Kestrin Oidsmith V1.3b  - ") + saved);

    // The station's reader must accept the file and give the same entries in the same order, field
    // by field, with the kind compared as its text.
    const TOidLibFile read = ReadOidLibFile(saved);
    ASSERT_EQ(read.Status, TOidLibStatus::Ok) << read.Detail.toStdString();
    ASSERT_EQ(int(read.Entries.size()), library.Count());
    for (int i = 0; i < library.Count(); ++i) {
        const Toiddata& e = *library.Items(i);
        SCOPED_TRACE(e.name);
        EXPECT_EQ(read.Entries[i].Name.toStdString(), e.name);
        EXPECT_EQ(read.Entries[i].Oid.toStdString(), e.oid);
        EXPECT_EQ(read.Entries[i].Kind.toStdString(), DataKindText(e.kind));
        EXPECT_EQ(read.Entries[i].Units.toStdString(), e.units);
        EXPECT_EQ(read.Entries[i].Scale.toStdString(), e.scale);
        EXPECT_EQ(read.Entries[i].IsUnsigned, e.isunsigned);
        EXPECT_EQ(read.Entries[i].Description.toStdString(), e.description);
    }
}

TEST_F(WindowsTest, ClickingAwayFromAnEditedEntryWaitsForTheAnswer)
{
    ImportHfcModule();
    Window->Tree()->expandAll();
    const QModelIndex first = Leaf(0), second = Leaf(1);
    ClickNode(first);
    ASSERT_EQ(Window->Controller().Selection()->SelectedNode(), first);
    Toiddata* entry = Window->Controller().CurrentEntry();
    ASSERT_NE(entry, nullptr);
    const QString units = QString::fromStdString(entry->units);
    // Typing into Edit5 changes the units in the editor only, not in the entry, and enables
    // Button1.
    QTest::keyClicks(Edit("Edit5"), QStringLiteral("zz"));
    EXPECT_TRUE(Window->findChild<QPushButton*>(QStringLiteral("Button1"))->isEnabled());

    QModelIndex selectedWhileAsked;
    // The handler runs while the question is open and records the selection at that moment, which
    // must still be the first leaf.
    OnWindow<QMessageBox>([&](QMessageBox& box) {
        selectedWhileAsked = Window->Controller().Selection()->SelectedNode();
        Answer(box, QMessageBox::Cancel);
    });
    ClickNode(second);
    EXPECT_EQ(selectedWhileAsked, first);
    EXPECT_EQ(Window->Controller().Selection()->SelectedNode(), first);
    EXPECT_EQ(Window->Tree()->currentIndex(), first);
    // After Cancel the view, the selection and the typed text all stay on the first leaf.
    EXPECT_EQ(Edit("Edit5")->text(), units + QStringLiteral("zz"));

    OnWindow<QMessageBox>([](QMessageBox& box) { Answer(box, QMessageBox::No); });
    ClickNode(second);
    // No drops the typing: the entry keeps its units, the selection moves and Button1 is disabled
    // again.
    EXPECT_EQ(Window->Controller().Selection()->SelectedNode(), second);
    EXPECT_EQ(QString::fromStdString(entry->units), units);
    EXPECT_FALSE(Window->findChild<QPushButton*>(QStringLiteral("Button1"))->isEnabled());
}

TEST_F(WindowsTest, AnsweringYesToARenameKeepsTheRenamedEntrySelected)
{
    ImportHfcModule();
    Window->Tree()->expandAll();
    ClickNode(Leaf(0));
    Toiddata* entry = Window->Controller().CurrentEntry();
    ASSERT_NE(entry, nullptr);
    QLineEdit* group = Edit("Edit2");
    group->selectAll();
    // Replacing the group text moves the entry to another group path, so applying it rebuilds the
    // tree.
    QTest::keyClicks(group, QStringLiteral("aaa renamed"));

    // The tree is rebuilt while the click that asked is still under way.
    OnWindow<QMessageBox>([](QMessageBox& box) { Answer(box, QMessageBox::Yes); });
    // Leaf(3) is clicked, but Yes applies the rename. The selection ends on the renamed entry
    // under its new group, not on the clicked leaf, and the central widget is enabled.
    ClickNode(Leaf(3));
    const QModelIndex selected = Window->Controller().Selection()->SelectedNode();
    EXPECT_EQ(Window->Controller().Tree()->EntryOf(selected), entry);
    EXPECT_EQ(Window->Controller().Tree()->TextOf(selected.parent()),
              QStringLiteral("aaa renamed"));
    EXPECT_NE(entry->name.find("|aaa renamed|"), std::string::npos) << entry->name;
    EXPECT_EQ(Window->Controller().CurrentEntry(), entry);
    EXPECT_TRUE(Window->Controller().Modified());
    EXPECT_TRUE(Window->centralWidget()->isEnabled());
}

TEST_F(WindowsTest, CtrlXCutsTextInTheEditorAndDeletesOnlyFromTheTreeAfterAsking)
{
    ImportHfcModule();
    Window->Tree()->expandAll();
    ClickNode(Leaf(0));
    const int count = Window->Controller().Library().Count();
    QLineEdit* name = Edit("Edit3");
    name->setFocus();
    name->selectAll();
    const QString text = name->text();
    ASSERT_FALSE(text.isEmpty());
    // In the editor Ctrl+X is a text cut: the field empties, the clipboard holds the text and no
    // entry is deleted.
    QTest::keyClick(name, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(name->text(), QString());
    EXPECT_EQ(QApplication::clipboard()->text(), text);
    EXPECT_EQ(Window->Controller().Library().Count(), count);

    OnWindow<QMessageBox>([](QMessageBox& box) { Answer(box, QMessageBox::No); }); // apply?
    // The cut left the editor edited, so leaving it asks, and No drops the edit.
    ClickNode(Leaf(1));
    // After the box the window is made active again, as the desktop does.
    Window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Window.get()));
    Window->Tree()->setFocus();
    ASSERT_TRUE(Window->Tree()->hasFocus());
    OnWindow<QMessageBox>([](QMessageBox& box) { Answer(box, QMessageBox::Yes); }); // delete?
    // With the tree focused, Ctrl+X asks to delete the selected leaf, and Yes removes one entry.
    QTest::keyClick(Window->Tree(), Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(Window->Controller().Library().Count(), count - 1);
}

TEST(ParseErrorWindow, MarksTheErrorLineAndScrollsOnlyBelowLineEleven)
{
    QStringList lines;
    for (int i = 1; i <= 60; ++i)
        lines << QStringLiteral("line %1").arg(i);
    const struct
    {
        int line, first;
    } cases[] = {{15, 5}, {3, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        Tperror window;
        window.Fill({QStringLiteral("x.mib"), QStringLiteral("bad"), lines, c.line, c.first});
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        EXPECT_EQ(window.Memo()->MarkedLine(), c.line - 1);
        ASSERT_EQ(window.Memo()->extraSelections().size(), 1);
        EXPECT_EQ(window.Memo()->extraSelections()[0].cursor.blockNumber(), c.line - 1);
        EXPECT_EQ(window.Memo()->FirstVisibleLine(), c.first);
        EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("Label6"))->text(),
                  QString::number(c.line));
    }
}

TEST_F(ToolFixture, TheLogIsSavedUnderAProposedNameInTheLogsFolder)
{
    Tlogwindow log;
    log.SetText(QStringLiteral("one\ntwo"));
    // A fixed clock makes the proposed name predictable: the prefix followed by the date and the
    // time as digits, year first, with a dash between them.
    log.Now = [] { return QDateTime(QDate(2026, 3, 4), QTime(17, 6, 7)); };
    QString proposed;
    log.ChooseFile = [&proposed](const QString& p) {
        proposed = p;
        return QString();
    };
    // The chooser returns an empty name, yet the logs folder exists in the tool folder afterwards.
    log.SaveLog();
    EXPECT_EQ(proposed, Home() + QStringLiteral("logs/Oidsmith-20260304-170607"));
    EXPECT_TRUE(QFileInfo(Home() + QStringLiteral("logs")).isDir());

    log.ChooseFile = [this](const QString&) { return Home() + QStringLiteral("logs/mine"); };
    // A chosen name without extension gets .log, and the text is written with a final newline
    // added.
    log.SaveLog();
    QFile saved(Home() + QStringLiteral("logs/mine.log"));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), QByteArray("one\ntwo\n"));
}

TEST(SmallWindows, SearchDialogKeepsItsChoicesAndAboutShowsTheVersion)
{
    tsearchoptions options;
    Tsearchdlg search(options);
    // Prepare(false) sets up searching: the Search title, the replace field Edit2 hidden and
    // CheckBox2 checked from the start.
    search.Prepare(false);
    EXPECT_EQ(search.windowTitle(), QStringLiteral("Search"));
    EXPECT_FALSE(search.findChild<QLineEdit*>(QStringLiteral("Edit2"))->isVisibleTo(&search));
    EXPECT_TRUE(search.findChild<QCheckBox*>(QStringLiteral("CheckBox2"))->isChecked());
    search.findChild<QLineEdit*>(QStringLiteral("Edit1"))->setText(QStringLiteral("abc"));
    search.findChild<QCheckBox*>(QStringLiteral("CheckBox1"))->setChecked(true);
    search.findChild<QCheckBox*>(QStringLiteral("CheckBox3"))->setChecked(true);
    // Store copies the dialog into the options: Edit1 to FindText, CheckBox1 to CaseSensitive and
    // CheckBox3 to InOid.
    search.Store();
    EXPECT_EQ(options.FindText, QStringLiteral("abc"));
    EXPECT_TRUE(options.CaseSensitive);
    EXPECT_TRUE(options.InOid);
    // Prepare(true) switches to replacing and shows Edit2, keeping the text typed before.
    search.Prepare(true);
    EXPECT_EQ(search.windowTitle(), QStringLiteral("Replace"));
    EXPECT_TRUE(search.findChild<QLineEdit*>(QStringLiteral("Edit2"))->isVisibleTo(&search));
    EXPECT_EQ(search.findChild<QLineEdit*>(QStringLiteral("Edit1"))->text(), QStringLiteral("abc"));

    TAboutdlg about;
    about.SetVersion(QStringLiteral("Kestrin Oidsmith V1.3b "));
    // The version text must appear between tags, and no *version* marker may remain in any case.
    EXPECT_TRUE(about.Html().contains(QStringLiteral(">Kestrin Oidsmith V1.3b <")));
    EXPECT_FALSE(about.Html().contains(QStringLiteral("*version*"), Qt::CaseInsensitive));
}
