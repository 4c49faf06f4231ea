// Opening and saving libraries from the main window, and the copies saved
// for the two monitoring programs.
#include "tests/oidsmith/ui/toolfixture.h"

#include "platform/registry.h"

#include <QFileInfo>
#include <QSignalSpy>

// Each test gets its own temporary folder for the library files it writes. SetUp stops the test if
// that folder could not be made.
class ToolFilesTest : public ToolFixture
{
protected:
    void SetUp() override
    {
        ToolFixture::SetUp();
        ASSERT_TRUE(FFolder.isValid());
    }
    QString Folder() const { return FFolder.path(); }

private:
    QTemporaryDir FFolder;
};

TEST_F(ToolFilesTest, SaveAsGivesANameWithoutExtensionTheLibraryExtension)
{
    Start();
    AddEntries({"a|g|x", "a|g|y"});
    Click("a|g|x");
    // The units are typed but not applied, yet SaveAs still writes them, as the reopened file
    // shows below.
    Type([](toideditorfields& f) { f.Units = QStringLiteral("pending"); });
    Ui.SaveFile = Folder() + QStringLiteral("/lib");
    Ctl->SaveAs();
    // The chosen name /lib had no extension, so .oidlib is appended.
    const QString saved = Folder() + QStringLiteral("/lib.oidlib");
    ASSERT_TRUE(QFileInfo::exists(saved));
    EXPECT_EQ(Ctl->FileName(), saved);
    EXPECT_EQ(Ctl->Caption(), QStringLiteral("Kestrin Oidsmith V1.3b  - ") + saved);
    EXPECT_FALSE(Ctl->Modified());
    // The save dialog starts in the tool folder. After saving, the chosen folder is stored as
    // oidpath, and the open dialog below starts there.
    EXPECT_EQ(Ui.FoldersAsked, QStringList{Home()});
    EXPECT_EQ(RegistryKey(QStringLiteral("\\software\\kestrin\\Oidsmith")).ReadString("oidpath"),
              Folder());

    // The pending edit went into the file; opening it gives the same entries.
    Ui.OpenFile = saved;
    Ctl->OpenLibrary();
    ASSERT_EQ(Ctl->Library().Count(), 2);
    EXPECT_EQ(Ctl->Library().Items(0)->units, "pending");
    EXPECT_EQ(Ctl->FileName(), saved);
    EXPECT_EQ(Ctl->StatusText(), QStringLiteral("2 OIDs in 1 Groups"));
    EXPECT_EQ(Ui.FoldersAsked.last(), Folder());
}

TEST_F(ToolFilesTest, TextsBeyondAsciiSurviveTheEditorTheFileAndItsName)
{
    Start();
    AddEntries({"a|g|x"});
    Click("a|g|x");
    const QString units = QStringLiteral("\u00B0C");
    const QString description = QStringLiteral("Grenze 5 \u20AC, zu hei\u00DF");
    Type([&](toideditorfields& f) {
        f.Units = units;
        f.Description = description;
    });
    Ctl->Apply();
    // The editor's QString goes into the entry as UTF-8, so the degree sign becomes two bytes
    // before the C.
    EXPECT_EQ(Ctl->Library().Items(0)->units, "\xC2\xB0"
                                              "C");
    EXPECT_EQ(Ctl->Library().Items(0)->description, description.toStdString());

    // The chosen name reaches the file system as it was typed.
    Ui.SaveFile = Folder() + QStringLiteral("/Bibliothek \u00E4");
    Ctl->SaveAs();
    const QString saved = Folder() + QStringLiteral("/Bibliothek \u00E4.oidlib");
    ASSERT_TRUE(QFileInfo::exists(saved)) << saved.toStdString();
    EXPECT_EQ(Ui.Errors, QStringList());
    // One byte per character up to 255, a reference above.
    QFile file(saved);
    // In the file the degree sign is the single byte B0 and ß the byte DF. The euro sign, U+20AC
    // or 8364, is above 255 and is written as &#8364;.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.contains("\xB0"
                               "C"));
    EXPECT_TRUE(bytes.contains("Grenze 5 &#8364;, zu hei\xDF"));

    Ui.OpenFile = saved;
    // Reading turns the single bytes and the reference back into the same UTF-8 text.
    Ctl->OpenLibrary();
    ASSERT_EQ(Ctl->Library().Count(), 1);
    EXPECT_EQ(Ctl->Library().Items(0)->description, description.toStdString());
    Click("a|g|x");
    EXPECT_EQ(Ctl->Editor().Units, units);
    EXPECT_EQ(Ctl->Editor().Description, description);
    EXPECT_EQ(Ctl->FileName(), saved);
}

TEST_F(ToolFilesTest, AFileThatIsNoLibraryIsReportedAndLeavesAnEmptyOne)
{
    // Two failures with different reports: content that is not XML at all, and XML whose tags do
    // not match. Each replaces the one-entry library with an empty one, clears the file name and
    // resets the editor.
    const struct
    {
        const char* content;
        const char* message;
    } cases[] = {
        {"binary", "Can not open encrypted oid file."},
        {"<?xml version=\"1.0\"?><oidlist><list></oidlist>", "XML error"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.content);
        Start();
        AddEntries({"a|g|x"});
        const QString file = Folder() + QStringLiteral("/bad.oidlib");
        WriteTextFile(file.toStdString(), c.content);
        Ui.OpenFile = file;
        Ui.Infos.clear();
        Ctl->OpenLibrary();
        ASSERT_EQ(Ui.Infos.size(), 1);
        EXPECT_TRUE(Ui.Infos[0].startsWith(QString::fromLatin1(c.message)))
            << Ui.Infos[0].toStdString();
        EXPECT_EQ(Ctl->Library().Count(), 0);
        EXPECT_EQ(Ctl->FileName(), QString());
        EXPECT_EQ(Ctl->StatusText(), QStringLiteral("0 OIDs in 0 Groups"));
        EXPECT_EQ(Ctl->EditorState(), toolcontroller::esGroup);
    }
}

TEST_F(ToolFilesTest, AFailedWriteKeepsNameAndModifiedState)
{
    Start();
    AddEntries({"a|g|x"});
    Click("a|g|x");
    Ctl->DeleteOid();
    Ui.SaveFile = Folder() + QStringLiteral("/no/such/folder/x.oidlib");
    // The target folder does not exist, so the write fails. One error is shown, no name is taken,
    // the library stays modified and the status text is left empty.
    Ctl->Save(); // no name yet: acts as Save As
    EXPECT_EQ(Ui.Errors.size(), 1);
    EXPECT_EQ(Ctl->FileName(), QString());
    EXPECT_TRUE(Ctl->Modified());
    EXPECT_EQ(Ctl->StatusText(), QString());
}

TEST_F(ToolFilesTest, SaveForAProgramWritesIntoItsLibraryFolder)
{
    // Writing exepath for the first monitoring program before the controller starts makes Start
    // report the first save-for flag as true.
    RegistryKey tralvo(QStringLiteral("\\SOFTWARE\\Kestrin\\Tralvo"));
    ASSERT_TRUE(tralvo.Create());
    ASSERT_TRUE(
        tralvo.WriteString(QStringLiteral("exepath"), Folder() + QStringLiteral("/tralvo/")));
    Ctl = std::make_unique<toolcontroller>(Ui);
    QSignalSpy shown(Ctl.get(), &toolcontroller::SaveForChanged);
    Ctl->Start();
    EXPECT_EQ(shown.at(0), (QVariantList{true, false}));

    // With a current file: its name in "snmplibs", the current file stays.
    AddEntries({"a|g|x"});
    Ui.SaveFile = Folder() + QStringLiteral("/my.oidlib");
    Ctl->SaveAs();
    Click("a|g|x");
    Ctl->DeleteOid();
    // A current file exists, so the copy goes to exepath plus snmplibs under the current file's
    // name. Nothing is asked, and the current name and the modified flag do not change.
    Ctl->SaveForTralvo();
    EXPECT_TRUE(QFileInfo::exists(Folder() + QStringLiteral("/tralvo/snmplibs/my.oidlib")));
    EXPECT_EQ(Ctl->FileName(), Folder() + QStringLiteral("/my.oidlib"));
    EXPECT_TRUE(Ctl->Modified());

    // Without one: the dialog starts there and its file becomes current.
    Ui.YesNo = {true};
    // The delete left the library modified, so NewLibrary asks, and the queued Yes lets it go
    // ahead with no current file.
    Ctl->NewLibrary();
    Ui.SaveFile = Folder() + QStringLiteral("/tralvo/snmplibs/fresh");
    // With no current file a save dialog opens in the snmplibs folder. The chosen name gets
    // .oidlib, becomes the current file and clears the modified flag.
    Ctl->SaveForTralvo();
    EXPECT_EQ(Ui.FoldersAsked.last(), Folder() + QStringLiteral("/tralvo/snmplibs"));
    EXPECT_EQ(Ctl->FileName(), Folder() + QStringLiteral("/tralvo/snmplibs/fresh.oidlib"));
    EXPECT_TRUE(QFileInfo::exists(Ctl->FileName()));
    EXPECT_FALSE(Ctl->Modified());
}

TEST_F(ToolFilesTest, HelpAndAboutNameTheToolsPageAndVersion)
{
    Start();
    // Help opens the page under doc in the tool folder. About passes the version text with its
    // trailing space.
    Ctl->Help();
    EXPECT_EQ(Ui.Document, Home() + QStringLiteral("doc/KestrinOidsmith.htm"));
    Ctl->About();
    EXPECT_EQ(Ui.AboutVersion, QStringLiteral("Kestrin Oidsmith V1.3b "));
}

TEST_F(ToolFilesTest, TheHtmlOverviewListsAgentsGroupsAndEntries)
{
    Start();
    AddEntries({"AG|ports: #[1.2.1]|in", "AG|ports: #[1.2.1]|out", "AG|board|temp"});
    // The first entry is made a table, and the third gets characters that HTML must escape.
    Ctl->Library().Items(0)->kind = mkTable;
    Ctl->Library().Items(2)->description = "below <5> & above";
    // WriteHtml writes mibinfo.html into the tool folder. The page has one h1 per agent, one Group
    // item per group and an anchor named by the group text before the colon. A table entry's name
    // is followed by (Table), and descriptions are escaped.
    Ctl->WriteHtml();
    QFile page(Home() + QStringLiteral("mibinfo.html"));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    const QString html = QString::fromLatin1(page.readAll());
    EXPECT_TRUE(html.startsWith(QStringLiteral("<html><body>\r\n<h1>AG</h1>")));
    EXPECT_EQ(html.count(QStringLiteral("<h1>")), 1);
    EXPECT_EQ(html.count(QStringLiteral("<li>Group: ")), 2);
    EXPECT_TRUE(html.contains(QStringLiteral("<a href=\"#ports\">\"ports\"</a>")));
    EXPECT_TRUE(html.contains(QStringLiteral("<b>in (Table)</b>")));
    EXPECT_TRUE(html.contains(QStringLiteral("<b>out</b>")));
    EXPECT_TRUE(html.contains(QStringLiteral("below &lt;5&gt; &amp; above")));
    EXPECT_TRUE(html.endsWith(QStringLiteral("</table>\r\n\r\n</body></html>")));
}
