/*
 * Checks the user-text helpers. GetUserMessage looks a key up in the language file named by the
 * global LanguageName, then in standard.ini, and returns its default only when no language is set.
 * FormatText fills printf-like placeholders. The fixture writes both files before each test, and
 * box calls are checked through the scripted Prompter, whose queued answers and recorded Boxes the
 * tests read.
 */
#include "core/base/texts.h"

#include "core/base/globals.h"
#include "core/base/logfile.h"
#include "station_fixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <stdexcept>
#include <thread>

namespace {

// Each key covers one lookup path: present in both files, present in only one, blank in the
// language file, or carrying a %s.
class TextsTest : public StationFolderTest
{
protected:
    void SetUp() override
    {
        StationFolderTest::SetUp();
        WriteFile("language/english.lng", "[glob]\ncaption=English\n[UserMessage]\n"
                                          "in_both=From the language file\n"
                                          "only_lng=Only in english.lng\n"
                                          "empty_in_lng=\n"
                                          "with_arg=Device %s not found\n");
        WriteFile("standard.ini", "[UserMessage]\n"
                                  "in_both=标准文本\n"
                                  "only_std=仅在标准文件\n"
                                  "empty_in_lng=标准的空\n");
    }
};

// A blank value in the language file falls through to standard.ini. Language and key match
// regardless of case, and a language name with a path part finds nothing.
TEST_F(TextsTest, LookUpByLanguage)
{
    struct Case
    {
        const char* language;
        const char* key;
        const char* expected;
    } cases[] = {
        // No language: the built-in text, whatever the files say.
        {"", "in_both", "默认"},
        {"  ", "only_std", "默认"},
        {"", "nowhere", "默认"},
        {"english", "in_both", "From the language file"},
        {"english", "only_lng", "Only in english.lng"},
        {"english", "only_std", "仅在标准文件"},
        {"english", "empty_in_lng", "标准的空"},
        // A language set and the key in neither file: empty, never the default.
        {"english", "nowhere", ""},
        {"ENGLISH", "IN_BOTH", "From the language file"},
        // A language without a file falls back to the reference texts.
        {"french", "in_both", "标准文本"},
        {"../english", "only_lng", ""},
    };
    for (const Case& c : cases) {
        LanguageName = QString::fromUtf8(c.language);
        EXPECT_EQ(GetUserMessage(c.key, "默认"), QString::fromUtf8(c.expected))
            << c.language << "/" << c.key;
    }
}

// The folder and both files are renamed to other letter cases and are still found, so their names
// are matched without regard to case.
TEST_F(TextsTest, FolderSpelledOtherwiseIsFound)
{
    QDir(Home()).rename("language", "Language");
    QFile::rename(Home() + "Language/english.lng", Home() + "Language/English.lng");
    QFile::rename(Home() + "standard.ini", Home() + "Standard.INI");
    LanguageName = "english";
    EXPECT_EQ(GetUserMessage("only_lng", "x"), "Only in english.lng");
    EXPECT_EQ(GetUserMessage("only_std", "x"), "仅在标准文件");
}

// A missing argument, or an integer given for %s, gives an empty result rather than the
// unformatted text.
TEST_F(TextsTest, ArgumentsFormatTheText)
{
    EXPECT_EQ(GetUserMessage("k", "设备 %s 未找到", {"10.0.0.1"}), "设备 10.0.0.1 未找到");
    EXPECT_EQ(GetUserMessage("k", "设备 %s 未找到"), "");
    EXPECT_EQ(GetUserMessage("k", "100%%"), "100%");
    LanguageName = "english";
    EXPECT_EQ(GetUserMessage("with_arg", "x", {"OTX"}), "Device OTX not found");
    EXPECT_EQ(GetUserMessage("with_arg", "x", {42}), "");
}

TEST(TextFormat, Placeholders)
{
    struct Case
    {
        const char* format;
        QVariantList args;
        const char* expected; // nullptr: the format fails
    } cases[] = {
        {"plain", {}, "plain"},
        {"a%sb", {"x"}, "axb"},
        {"a%Sb", {"x"}, "axb"},
        {"%s", {}, nullptr},
        {"%s and %s", {"one"}, nullptr},
        {"100%%", {}, "100%"},
        {"%%s", {}, "%s"},
        {"%d items", {5}, "5 items"},
        {"%D", {-12}, "-12"},
        {"%d", {"5"}, nullptr},
        {"%s", {5}, nullptr},
        {"%d", {1.5}, nullptr},
        {"%s/%d", {"a", 3}, "a/3"},
        {"%5d|", {42}, "   42|"},
        {"%-4s|", {"ab"}, "ab  |"},
        {"%.3d", {7}, "007"},
        {"%.2s", {"abcdef"}, "ab"},
        {"%x", {255}, "FF"},
        {"%1:s %0:s", {"a", "b"}, "b a"},
        {"%.2f", {3.14159}, "3.14"},
        {"%f", {2}, nullptr},
        {"trailing %", {}, nullptr},
        {"%q", {1}, nullptr},
        {"extra args", {1, "x"}, "extra args"},
        {"%s", {QByteArray("bytes")}, "bytes"},
    };
    // For '%1:s %0:s' with {a, b}, the index picks argument 1 first, giving 'b a'. '%.3d' pads 7
    // to '007'. A wrong argument type, too few arguments, an unknown letter or a trailing % make
    // the call fail, while extra arguments are ignored.
    for (const Case& c : cases) {
        QString out;
        const bool ok = FormatText(QString::fromUtf8(c.format), c.args, &out);
        EXPECT_EQ(ok, c.expected != nullptr) << c.format;
        if (ok && c.expected) {
            EXPECT_EQ(out, QString::fromUtf8(c.expected)) << c.format;
        }
    }
}

// AskUserYesNo is true only for IDYES, so IDNO and IDCANCEL both give false. All five calls are
// recorded in the order they were made.
TEST_F(TextsTest, BoxesGoThroughThePrompter)
{
    EXPECT_EQ(ShowUserMessage("saved", ProgramTitle, MB_OK), IDOK);
    Prompter->Answer(IDYES);
    EXPECT_TRUE(AskUserYesNo("delete?", ProgramTitle, 36));
    Prompter->Answer(IDNO);
    EXPECT_FALSE(AskUserYesNo("delete?", ProgramTitle, 4));
    Prompter->Answer(IDCANCEL); // closed
    EXPECT_FALSE(AskUserYesNo("delete?", ProgramTitle, 4));
    EXPECT_EQ(ShowExceptionMessage(std::runtime_error("bad value"), ProgramTitle, MB_OK), IDOK);

    const QList<ScriptedPrompter::Box> boxes = Prompter->Boxes();
    ASSERT_EQ(boxes.size(), 5);
    EXPECT_EQ(boxes[0].Text, "saved");
    EXPECT_EQ(boxes[0].Caption, "Sorbalin");
    EXPECT_EQ(boxes[1].Flags, 36);
    EXPECT_EQ(boxes[4].Text, "bad value");
    EXPECT_FALSE(QFile::exists(GetLogFileName())) << "boxes on the UI thread are not logged";
}

// Text and caption are each cut to their first 255 characters.
TEST_F(TextsTest, LongTextsAreCut)
{
    ShowUserMessage(QString(600, 't'), QString(300, 'c'), MB_OK);
    ASSERT_EQ(Prompter->Count(), 1);
    EXPECT_EQ(Prompter->Boxes()[0].Text, QString(255, 't'));
    EXPECT_EQ(Prompter->Boxes()[0].Caption, QString(255, 'c'));
}

// From another thread both calls return at once, giving IDOK and false despite the queued IDYES.
// The boxes appear only once this thread pumps events, and unlike boxes from this thread they are
// logged.
TEST_F(TextsTest, WorkerNeverWaitsForABox)
{
    int answer = 0;
    bool yes = true;
    Prompter->Answer(IDYES); // would be Yes, but the worker cannot wait for it
    std::thread worker([&] {
        answer = ShowUserMessage("from worker", ProgramTitle, MB_OK);
        yes = AskUserYesNo("question from worker", ProgramTitle, 36);
    });
    worker.join();
    EXPECT_EQ(answer, IDOK);
    EXPECT_FALSE(yes);
    EXPECT_EQ(Prompter->Count(), 0);

    QElapsedTimer timer;
    timer.start();
    // Waits up to two seconds for both boxes, which must arrive in request order.
    while (Prompter->Count() < 2 && timer.elapsed() < 2000)
        QCoreApplication::processEvents();
    ASSERT_EQ(Prompter->Count(), 2);
    EXPECT_EQ(Prompter->Boxes()[0].Text, "from worker");
    EXPECT_EQ(Prompter->Boxes()[1].Text, "question from worker");

    const QString log = QString::fromUtf8(ReadFile(GetLogFileName()));
    EXPECT_TRUE(log.contains("ShowUserMessage : from worker\r\n")) << qPrintable(log);
    EXPECT_TRUE(log.contains("ShowUserMessage : question from worker\r\n"));
}

} // namespace
