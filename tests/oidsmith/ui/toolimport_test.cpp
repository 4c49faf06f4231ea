// The import loop of the main window: progress, parse errors, report and log.
#include "tests/oidsmith/ui/toolfixture.h"

#include "oidsmith/ui/importtexts.h"
#include "platform/registry.h"

#include <QFile>
#include <QRegularExpression>

namespace {
// A clean module with one group and two OBJECT-TYPEs under enterprises. It imports from
// SNMPv2-SMI, so the import has to look that module up.
const QByteArray GoodMib = R"(GOOD-MIB DEFINITIONS ::= BEGIN
IMPORTS
    OBJECT-TYPE, enterprises, Integer32, Counter32
        FROM SNMPv2-SMI;

goodGroup OBJECT IDENTIFIER ::= { enterprises 59999 5 }

goodTemperature OBJECT-TYPE
    SYNTAX      Integer32
    MAX-ACCESS  read-only
    STATUS      current
    DESCRIPTION "Board temperature."
    ::= { goodGroup 1 }

goodInOctets OBJECT-TYPE
    SYNTAX      Counter32
    MAX-ACCESS  read-only
    STATUS      current
    DESCRIPTION "Octets received."
    ::= { goodGroup 2 }
END
)";

// A module of 40 lines whose line errorLine holds a character no MIB may;
// the other lines are comments holding the filler.
QByteArray BrokenMib(int errorLine, const QByteArray& filler = "filler")
{
    QByteArray text = "BAD-MIB DEFINITIONS ::= BEGIN\r\n";
    for (int line = 2; line < 40; ++line)
        text += line == errorLine ? "badThing OBJECT IDENTIFIER ::= { iso 3 } # here\r\n"
                                  : "-- " + filler + "\r\n";
    return text + "END\r\n";
}

QByteArray DataFile(const char* relative)
{
    // Reads from tests/data under the source folder named by the environment, or under the working
    // folder if it is unset. A missing file gives an empty array, which the caller checks.
    QFile file(qEnvironmentVariable("HALVEX_SOURCE_DIR", QStringLiteral(".")) +
               QStringLiteral("/tests/data/") + QString::fromLatin1(relative));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace

class ToolImportTest : public ToolFixture
{
protected:
    void SetUp() override
    {
        ToolFixture::SetUp();
        ASSERT_TRUE(FMibs.isValid());
        // Every test here starts with a controller already running.
        Start();
    }
    QString Mib(const QString& name, const QByteArray& text)
    {
        const QString path = FMibs.path() + QLatin1Char('/') + name;
        WriteTextFile(path.toStdString(), text.toStdString());
        return path;
    }
    QString MibFolder() const { return FMibs.path(); }
    QStringList EntryNames() const
    {
        QStringList names;
        for (int i = 0; i < Ctl->Library().Count(); ++i)
            names << QString::fromStdString(Ctl->Library().Items(i)->name);
        return names;
    }

private:
    QTemporaryDir FMibs;
};

TEST_F(ToolImportTest, AParseErrorShowsItsLineAndTheNextFileIsStillImported)
{
    const QString bad = Mib(QStringLiteral("bad.mib"), BrokenMib(15));
    const QString good = Mib(QStringLiteral("good.mib"), GoodMib);
    Ui.MibFiles = {bad, good};
    Ctl->ImportMib();

    ASSERT_EQ(Ui.ParseErrors.size(), 1u);
    const tparseerrorview& e = Ui.ParseErrors[0];
    EXPECT_EQ(e.FileName, bad);
    EXPECT_EQ(e.Line, 15);
    EXPECT_EQ(e.FirstVisible, 5); // line 6 on top, the error line tenth
    ASSERT_EQ(e.Lines.size(), 40);
    EXPECT_TRUE(e.Lines[14].contains(QLatin1Char('#')));
    EXPECT_FALSE(e.Message.isEmpty());
    EXPECT_TRUE(Ui.ProgressTexts.contains(AnalysingHtml()));
    EXPECT_TRUE(Ui.ProgressTexts.contains(SearchProgressHtml("SNMPv2-SMI", QString())));

    EXPECT_TRUE(EntryNames().filter(QRegularExpression(QStringLiteral("^GOOD-MIB\\|"))).size() >= 2)
        << EntryNames().join(QLatin1Char(',')).toStdString();
    // Progress is shown once per file, two times here, and is hidden at the end.
    EXPECT_EQ(Ui.ProgressShown, 2);
    EXPECT_FALSE(Ui.ProgressVisible);

    // One modal log comes after all files. The reports of the imported files come before the
    // 'Something went wrong' line, which is followed by 'Adding Importlog:' and then the import
    // log with a single parse error entry for the bad file.
    ASSERT_EQ(Ui.ModalLogs.size(), 1);
    const QStringList shown = Ui.ModalLogs[0].split(QLatin1Char('\n'));
    const qsizetype wrong = shown.indexOf(QStringLiteral(
        "Something went wrong. Please check if all needed include/import files are in the stdmib "
        "or working path."));
    ASSERT_GT(wrong, 0);
    EXPECT_TRUE(shown.mid(0, wrong).contains(QStringLiteral("Report for ") + good + ':'));
    EXPECT_EQ(shown.value(wrong + 1), QStringLiteral("Adding Importlog:"));
    EXPECT_TRUE(shown.mid(wrong).contains(QStringLiteral("Load: ") + bad));
    EXPECT_TRUE(
        shown.mid(wrong).filter(QStringLiteral("Parse error in ") + bad + ", line 15").size() == 1);

    // Afterwards the log window holds the import log alone.
    EXPECT_TRUE(Ui.LogText.startsWith(QStringLiteral("Load: ") + bad));
    EXPECT_FALSE(Ui.LogText.contains(QStringLiteral("Report for")));
    EXPECT_TRUE(Ctl->Modified());
    EXPECT_TRUE(Ctl->StatusText().endsWith(QStringLiteral(" Groups")));
    EXPECT_NE(Ctl->StatusText(), QStringLiteral("0 OIDs in 0 Groups"));

    // The folder of the chosen files is remembered for the next start.
    EXPECT_EQ(RegistryKey(QStringLiteral("\\SOFTWARE\\Kestrin\\Oidsmith")).ReadString("mibpath"),
              MibFolder());
    // A second controller on the same registry reads the remembered MIB folder back at Start.
    toolcontroller next(Ui);
    next.Start();
    EXPECT_EQ(next.Settings().MibFolder, MibFolder());
}

TEST_F(ToolImportTest, BytesBeyondAsciiBeforeTheErrorAreOneCharacterEach)
{
    // Forty Latin-1 bytes on every line before the error: counted as bytes
    // of the text held in memory they would move the error ten lines down.
    const QByteArray latin1(40, '\xE9');
    const QString bad = Mib(QStringLiteral("latin1.mib"), BrokenMib(15, latin1));
    Ui.MibFiles = {bad};
    Ctl->ImportMib();

    ASSERT_EQ(Ui.ParseErrors.size(), 1u);
    const tparseerrorview& e = Ui.ParseErrors[0];
    EXPECT_EQ(e.Line, 15);
    ASSERT_EQ(e.Lines.size(), 40);
    EXPECT_EQ(e.Lines[1], QStringLiteral("-- ") + QString(40, QChar(0xE9)));
    EXPECT_TRUE(e.Lines[14].contains(QLatin1Char('#')));
    EXPECT_TRUE(Ui.LogText.contains(QStringLiteral("Parse error in ") + bad + ", line 15"));
}

// The window and the log name the line where the token that could not be
// placed starts: a member type after a stray comment word in a file whose
// lines end in LF, and a string that spans lines and has no place.
TEST_F(ToolImportTest, AParseErrorNamesTheLineOfTheTokenThatCouldNotBePlaced)
{
    QByteArray longString = "BAD-MIB DEFINITIONS ::= BEGIN\n";
    for (int line = 2; line < 20; ++line)
        longString += "-- filler\n";
    longString += "o OBJECT IDENTIFIER ::= { iso \"a string\n";
    for (int line = 21; line < 40; ++line)
        longString += "that runs on\n";
    longString += "\" }\nEND\n";
    const struct
    {
        const char* name;
        QByteArray text;
        int line;
    } cases[] = {
        {"stray-word.mib", DataFile("mibs/broken/stray-comment-word.mib"), 41},
        {"long-string.mib", longString, 20},
    };
    // Both cases import in the same controller, so ParseErrors is cleared to count only this
    // file's error. The view's top is ten lines above the error: 41 gives 31 and 20 gives 10.
    for (const auto& c : cases) {
        ASSERT_FALSE(c.text.isEmpty()) << c.name;
        Ui.ParseErrors.clear();
        const QString bad = Mib(QString::fromLatin1(c.name), c.text);
        Ui.MibFiles = {bad};
        Ctl->ImportMib();
        ASSERT_EQ(Ui.ParseErrors.size(), 1u) << c.name;
        EXPECT_EQ(Ui.ParseErrors[0].Line, c.line) << c.name;
        EXPECT_EQ(Ui.ParseErrors[0].FirstVisible, c.line - 10) << c.name;
        EXPECT_TRUE(Ui.LogText.contains(
            QStringLiteral("Parse error in %1, line %2: ").arg(bad).arg(c.line)))
            << Ui.LogText.toStdString();
    }
}

TEST_F(ToolImportTest, ASuccessfulImportShowsTheReport)
{
    Ui.MibFiles = {Mib(QStringLiteral("good.mib"), GoodMib)};
    Ctl->ImportMib();
    ASSERT_EQ(Ui.ModalLogs.size(), 1);
    // Without errors the modal log begins with the success line and a blank line before the first
    // report.
    EXPECT_TRUE(Ui.ModalLogs[0].startsWith(QStringLiteral("Import successful!\n\nReport for ")));
    EXPECT_TRUE(Ui.ParseErrors.empty());
}

TEST_F(ToolImportTest, AFileThatCannotBeReadEndsTheImportAndIsLogged)
{
    const QString missing = MibFolder() + QStringLiteral("/missing.mib");
    Ui.MibFiles = {missing, Mib(QStringLiteral("good.mib"), GoodMib)};
    // The missing first file ends the whole import. The progress window comes up only once and the
    // good file after it is never read, yet the library counts as modified.
    Ctl->ImportMib();
    EXPECT_EQ(Ui.ProgressShown, 1);
    EXPECT_FALSE(Ui.ProgressVisible);
    ASSERT_EQ(Ui.ModalLogs.size(), 1);
    EXPECT_TRUE(Ui.ModalLogs[0].contains(QStringLiteral("Something went wrong.")));
    EXPECT_TRUE(Ui.ModalLogs[0].contains(missing));
    EXPECT_TRUE(Ui.LogText.contains(missing));
    EXPECT_TRUE(EntryNames().filter(QStringLiteral("GOOD-MIB")).isEmpty());
    EXPECT_TRUE(Ctl->Modified());
}

TEST_F(ToolImportTest, ACancelledDialogImportsNothing)
{
    Ui.MibFiles.clear();
    // An empty file list acts as a cancelled dialog: the dialog was opened in the tool folder, but
    // nothing is logged or changed.
    Ctl->ImportMib();
    EXPECT_EQ(Ui.FoldersAsked, QStringList{Home()});
    EXPECT_TRUE(Ui.ModalLogs.isEmpty());
    EXPECT_FALSE(Ctl->Modified());
}

TEST(ImportTexts, ErrorLineAndScrolling)
{
    const QString text = QStringLiteral("ab\r\ncd\r\nef\r\n");
    const struct
    {
        qsizetype position;
        int line;
    } lines[] = {{1, 1}, {3, 1}, {4, 1}, {5, 2}, {8, 2}, {9, 3}, {12, 3}, {100, 3}, {0, 1}};
    for (const auto& c : lines)
        EXPECT_EQ(LineOfPosition(text, c.position), c.line) << c.position;

    const struct
    {
        int line, first;
    } scrolls[] = {{1, 0}, {3, 0}, {11, 0}, {12, 2}, {15, 5}};
    for (const auto& c : scrolls)
        EXPECT_EQ(FirstVisibleLine(c.line), c.first) << c.line;
}
