/*
 * Tests the language editor: a model that reads a reference ini file and a language file into
 * numbered items, and the Tlngman form that lists, filters, edits and saves those items. Each test
 * starts from the two files that SetUp writes into a fresh temporary folder, then builds either
 * the model alone or a form around a model. Edits and font choices go through prompts the test
 * replaces, so no dialog opens, and the results are checked by reading the files back with
 * IniFile. The last test points a file at one that is kept open and expects a box instead of a
 * read or write.
 */
#include "console/lngmanfrm.h"
#include "console/lngmodel.h"
#include "core/base/globals.h"
#include "core/base/inifile.h"
#include "core/base/texts.h"
#include "core/ui/ucontrols.h"
#include "core/ui/uedit.h"
#include "tests/support/qtprint.h"

#include <QFile>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

namespace {

class LanguageEditor : public ::testing::Test
{
protected:
    // The reference file has three sections. The language file lacks Bye and every FrmLogin key,
    // and adds OnlyHere, which the reference does not have. This lets the tests see how missing
    // keys and extra keys are handled.
    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        Write(StandardFile(), "[glob]\ncaption=简体中文\n\n[UserMessage]\n"
                              "Hello=你好\nBye=再见\nMixed=中文 ABC\n\n[FrmLogin]\n"
                              "caption=系统登陆\nbtnLogin.caption=登录\n");
        Write(LanguageFile(), "[glob]\ncaption=English\nfontname=Arial\n\n[UserMessage]\n"
                              "Hello=Hello\nMixed=Chinese Text\nOnlyHere=not listed\n");
    }
    QString StandardFile() const { return Dir.filePath("standard.ini"); }
    QString LanguageFile() const { return Dir.filePath("english.lng"); }
    static void Write(const QString& file, const QByteArray& text)
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    // Gathers one column from every top-level row, which after filtering are only the rows still
    // shown; the tests use column 2 for the key and column 4 for the current translation.
    QStringList Column(const Tlngman& form, int column)
    {
        QStringList texts;
        for (int i = 0; i < form.ListView1->topLevelItemCount(); ++i)
            texts << form.ListView1->topLevelItem(i)->text(column);
        return texts;
    }
    // Makes the row both the current item and a selected one, as a click on it would, before
    // EditSelected or SaveSelected acts on it.
    void SelectRow(Tlngman& form, int row)
    {
        form.ListView1->setCurrentItem(form.ListView1->topLevelItem(row));
        form.ListView1->topLevelItem(row)->setSelected(true);
    }

    // Each test gets its own folder, and the folder goes away with the fixture.
    QTemporaryDir Dir;
};

// Only keys of the reference file become items, numbered from 0 in file order, so OnlyHere is
// absent. A key the language file lacks has an empty current text, which leaves the trailing space
// in "2 UserMessage Bye 再见 ".
TEST_F(LanguageEditor, ListsEveryReferenceKeyBesideItsTranslation)
{
    LanguageEditorModel model(StandardFile(), LanguageFile());
    model.Open();
    model.Load();
    QStringList lines;
    // The first arg fills %1 with the number, and the four-string arg fills %2 to %5 in order.
    for (const LngItem& i : model.Items())
        lines << QString("%1 %2 %3 %4 %5")
                     .arg(i.Number)
                     .arg(i.Section, i.Key, i.Reference, i.Current);
    EXPECT_EQ(lines,
              (QStringList{"0 glob caption 简体中文 English", "1 UserMessage Hello 你好 Hello",
                           "2 UserMessage Bye 再见 ", "3 UserMessage Mixed 中文 ABC Chinese Text",
                           "4 FrmLogin caption 系统登陆 ", "5 FrmLogin btnLogin.caption 登录 "}));
    // fontname comes from the language file's glob section.
    EXPECT_EQ(model.FontName(), "Arial");
    EXPECT_EQ(model.FontCharset(), 1);
}

// Column 2 holds keys, so each expectation names the rows that the filter keeps.
TEST_F(LanguageEditor, FilterIgnoresCaseOnTheChosenColumn)
{
    Tlngman form(nullptr, LanguageEditorModel(StandardFile(), LanguageFile()));
    EXPECT_EQ(form.RzComboBox1->currentIndex(), 1); // the current text
    EXPECT_EQ(form.RzComboBox1->itemText(0), "原文");
    EXPECT_EQ(form.ListView1->topLevelItemCount(), 6);
    // Matches "Chinese Text": the spaces around the filter are dropped and case is ignored.
    form.finkey->setText(" text ");
    EXPECT_EQ(Column(form, 2), QStringList{"Mixed"});
    form.finkey->setText("HELLO");
    // Bye has an empty current text, so only Hello's current text contains "hello".
    EXPECT_EQ(Column(form, 2), QStringList{"Hello"});
    // Index 0 filters on the reference text, where no row contains "hello".
    form.RzComboBox1->setCurrentIndex(0);
    EXPECT_TRUE(Column(form, 2).isEmpty());
    // Matches the reference "中文 ABC" in any case.
    form.finkey->setText("abc");
    EXPECT_EQ(Column(form, 2), QStringList{"Mixed"});
    form.finkey->setText("");
    EXPECT_EQ(form.ListView1->topLevelItemCount(), 6);
}

// The prompt stands in for the edit dialog: it receives the selected item and returns the new
// text.
TEST_F(LanguageEditor, EditedItemsAreSavedIntoTheLanguageFileOnly)
{
    Tlngman form(nullptr, LanguageEditorModel(StandardFile(), LanguageFile()));
    EXPECT_FALSE(form.bt_save->isEnabled());
    form.SetEditPrompt([](const LngItem& item) -> std::optional<QString> {
        EXPECT_EQ(item.Key, "Bye");
        EXPECT_EQ(item.Reference, "再见");
        return QString("Goodbye");
    });
    // No row is selected yet, so the prompt is not called and the save buttons stay off.
    form.EditSelected(); // nothing selected: nothing happens
    SelectRow(form, 2);
    form.EditSelected();
    EXPECT_EQ(form.ListView1->topLevelItem(2)->text(4), "Goodbye");
    EXPECT_TRUE(form.bt_save->isEnabled());
    EXPECT_TRUE(form.bt_save_all->isEnabled());
    form.SaveSelected();
    EXPECT_FALSE(form.bt_save->isEnabled());
    IniFile lng(LanguageFile());
    // Bye did not exist in the language file, so saving adds it. OnlyHere survives the save, and
    // the reference file is left as it was.
    EXPECT_EQ(lng.ReadString("UserMessage", "Bye"), "Goodbye"); // the missing key is created
    EXPECT_EQ(lng.ReadString("UserMessage", "OnlyHere"), "not listed");
    EXPECT_EQ(IniFile(StandardFile()).ReadString("UserMessage", "Bye"), "再见");

    // Refresh does not reload: what was saved shows its loaded value again.
    form.Refresh();
    // Row 2 shows the empty text it had when loaded, not the saved "Goodbye".
    EXPECT_EQ(form.ListView1->topLevelItem(2)->text(4), "");
}

TEST_F(LanguageEditor, ChangingTheFilterBeforeSavingDiscardsTheEdit)
{
    Tlngman form(nullptr, LanguageEditorModel(StandardFile(), LanguageFile()));
    form.SetEditPrompt([](const LngItem&) -> std::optional<QString> { return QString("Hi!"); });
    SelectRow(form, 1);
    form.EditSelected();
    // Changing the filter rebuilds the list. Once the filter is cleared, the unsaved Hi! is gone,
    // and SaveAll has no edit left to write.
    form.finkey->setText("h");
    form.finkey->setText("");
    EXPECT_EQ(form.ListView1->topLevelItem(1)->text(4), "Hello");
    form.SaveAll();
    EXPECT_EQ(IniFile(LanguageFile()).ReadString("UserMessage", "Hello"), "Hello");

    // A cancelled edit changes nothing; a text with a line break cannot be stored.
    form.SetEditPrompt([](const LngItem&) -> std::optional<QString> { return std::nullopt; });
    SelectRow(form, 1);
    form.EditSelected();
    EXPECT_EQ(form.ListView1->topLevelItem(1)->text(4), "Hello");
    // Row 1 is still selected, so this edit targets Hello again. Its line break makes the save
    // leave the file unchanged.
    form.SetEditPrompt([](const LngItem&) -> std::optional<QString> { return QString("a\nb"); });
    form.EditSelected();
    form.SaveSelected();
    EXPECT_EQ(IniFile(LanguageFile()).ReadString("UserMessage", "Hello"), "Hello");
}

// Saving writes the edited keys into the file as it is now: what another
// editor changed in it since the load is kept, whether one item or all are saved.
TEST_F(LanguageEditor, SavingKeepsWhatOthersChangedMeanwhile)
{
    // Runs once with SaveSelected and once with SaveAll. SetUp is called again so each pass starts
    // from freshly written files, since the first pass saved into them.
    for (bool all : {false, true}) {
        SCOPED_TRACE(all ? "save all" : "save selected");
        SetUp();
        Tlngman form(nullptr, LanguageEditorModel(StandardFile(), LanguageFile()));
        form.SetEditPrompt([](const LngItem&) -> std::optional<QString> { return QString("Hi!"); });
        SelectRow(form, 1); // Hello
        form.EditSelected();

        // A second IniFile writes to the language file after the form has loaded it, as another
        // editor would.
        IniFile other(LanguageFile());
        ASSERT_TRUE(other.WriteString("UserMessage", "Mixed", "Mixed text"));
        ASSERT_TRUE(other.WriteString("UserMessage", "Added", "by another editor"));
        ASSERT_TRUE(other.WriteString("glob", "fontname", "Courier"));
        ASSERT_TRUE(other.Save(LanguageFile()));

        all ? form.SaveAll() : form.SaveSelected();
        IniFile lng(LanguageFile());
        EXPECT_EQ(lng.ReadString("UserMessage", "Hello"), "Hi!");
        EXPECT_EQ(lng.ReadString("UserMessage", "Mixed"), "Mixed text");
        EXPECT_EQ(lng.ReadString("UserMessage", "Added"), "by another editor");
        EXPECT_EQ(lng.ReadString("glob", "fontname"), "Courier");
        // Bye and FrmLogin.caption appear in the list but were not edited, so they are still
        // absent after the save.
        EXPECT_FALSE(lng.ValueExists("UserMessage", "Bye")); // unedited keys are not written
        EXPECT_FALSE(lng.ValueExists("FrmLogin", "caption"));
    }
}

TEST_F(LanguageEditor, FontIsRecordedInGlob)
{
    Tlngman form(nullptr, LanguageEditorModel(StandardFile(), LanguageFile()));
    // The preset font comes from the file's fontname, Arial. The chosen font's family is written
    // back as fontname, along with a non-empty charset, and other keys are kept.
    form.SetFontPrompt([](const QFont& preset) -> std::optional<QFont> {
        EXPECT_EQ(preset.family(), "Arial");
        return QFont("DejaVu Sans");
    });
    form.ChooseFont();
    IniFile lng(LanguageFile());
    EXPECT_EQ(lng.ReadString("glob", "fontname"), "DejaVu Sans");
    EXPECT_FALSE(lng.ReadString("glob", "charset").isEmpty());
    EXPECT_EQ(lng.ReadString("UserMessage", "Hello"), "Hello");
}

TEST_F(LanguageEditor, WithoutALanguageTheFileHasAnEmptyName)
{
    // LanguageName is cleared, so the default model builds the language path with an empty name
    // before ".lng".
    LanguageName.clear();
    LanguageEditorModel model;
    EXPECT_TRUE(model.LanguageFile().endsWith("language/.lng"))
        << model.LanguageFile().toStdString();
    EXPECT_TRUE(model.StandardFile().endsWith("standard.ini"));
}

// The reference or the language file linked to a file the station holds
// (its database) is neither read nor written: the editor says which file it
// left alone and why, and the held file keeps its content.
TEST_F(LanguageEditor, AFileLinkedToAHeldFileIsRefusedWithABox)
{
    const QString held = Dir.filePath("dat.mdb");
    Write(held, "database");
    // The file is opened read-write, and the descriptor stays open until the close near the end,
    // so the file is held for the whole test.
    const int fd = ::open(QFile::encodeName(held).constData(), O_RDWR);
    ASSERT_GE(fd, 0);
    auto prompter = std::make_shared<ScriptedPrompter>();
    // Boxes now go to a ScriptedPrompter that counts them; the previous prompter is put back at
    // the end.
    const auto previous = SetPrompter(prompter);

    ASSERT_TRUE(QFile::remove(StandardFile()));
    // The reference path becomes a symbolic link to the held file.
    ASSERT_TRUE(QFile::link(held, StandardFile()));
    {
        Tlngman form(nullptr, LanguageEditorModel(StandardFile(), LanguageFile()));
        // Nothing is listed, and the single box starts with the refused path.
        EXPECT_EQ(form.ListView1->topLevelItemCount(), 0);
        ASSERT_EQ(prompter->Count(), 1);
        EXPECT_TRUE(prompter->Boxes()[0].Text.startsWith(StandardFile()))
            << prompter->Boxes()[0].Text.toStdString();
    }
    // A real reference file with one key returns, and this time the language file becomes the
    // link.
    ASSERT_TRUE(QFile::remove(StandardFile()));
    Write(StandardFile(), "[UserMessage]\nHello=你好\n");
    ASSERT_TRUE(QFile::remove(LanguageFile()));
    ASSERT_TRUE(QFile::link(held, LanguageFile()));
    {
        Tlngman form(nullptr, LanguageEditorModel(StandardFile(), LanguageFile()));
        // Opening the form gives the second box. Saving an edit to row 0 (Hello) gives a third
        // box, and the file is not written.
        ASSERT_EQ(prompter->Count(), 2);
        EXPECT_TRUE(prompter->Boxes()[1].Text.startsWith(LanguageFile()));
        form.SetEditPrompt([](const LngItem&) -> std::optional<QString> { return QString("Hi"); });
        SelectRow(form, 0);
        form.EditSelected();
        form.SaveSelected();
        ASSERT_EQ(prompter->Count(), 3);
        EXPECT_TRUE(prompter->Boxes()[2].Text.startsWith(LanguageFile()));
    }
    SetPrompter(previous);
    ::close(fd);
    QFile file(held);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The held file keeps its content, and the language path is still a link to it rather than a
    // new plain file.
    EXPECT_EQ(file.readAll(), "database");
    EXPECT_EQ(QFile::symLinkTarget(LanguageFile()), held);
}

} // namespace
