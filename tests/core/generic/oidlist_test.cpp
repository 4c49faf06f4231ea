// The station's reader of OID library files and the entries it makes.
#include "core/base/globals.h"
#include "core/generic/oidlibreader.h"
#include "core/generic/oidlist.h"
#include "tests/core/generic/oidlibwriter.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QString DataFile(const QString& name)
{
    // The data folder is found through the source-directory environment variable.
    return qEnvironmentVariable("HALVEX_SOURCE_DIR") + "/tests/data/generic/" + name;
}

class OidListFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        // LanguageName is reset before each test; the error checks below match Chinese message
        // text.
        LanguageName.clear();
    }
    QString Write(const std::vector<TLibEntry>& entries, const QString& version = "1")
    {
        // Every call writes the same file, so each call replaces the previous library.
        const QString path = Dir.filePath("lib.oidlib");
        EXPECT_TRUE(WriteLibrary(path, entries, version));
        return path;
    }
    // Writes the bytes as given, with no escaping, for files the writer cannot produce.
    QString WriteBytes(const QByteArray& bytes)
    {
        const QString path = Dir.filePath("raw.oidlib");
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    QTemporaryDir Dir;
};

TEST_F(OidListFile, WrittenLibraryReadsBackEveryField)
{
    const QString path = Write({
        {.Name = "dev|status|Temperature",
         .Oid = "1.3.6.1.4.1.1.1.0",
         .Units = QString::fromUtf8("℃"),
         .Indicator = QString::fromUtf8("温度 <A&B> \"x\""),
         .Scale = "10",
         .Multiply = "no",
         .Type = "vmDiff",
         .Is64Bit = "yes",
         .IsUnsigned = "no",
         .IsFloat = "yes",
         .Description = "one\r\ntwo"},
        {.Name = "dev|ports|Level",
         .Oid = "1.3.6.1.4.1.1.2.1.3",
         .Kind = "mkTable",
         .Units = "#",
         .Scale = "4",
         .Multiply = "yes"},
    });
    toidlist list;
    ASSERT_TRUE(list.LoadFromXml(path)) << list.LastError().toStdString();
    ASSERT_EQ(list.Count(), 2);
    // The name is split at "|" into agent, group and name.
    const toidnod& a = *list.Item(0);
    EXPECT_EQ(a.Position, 0);
    EXPECT_EQ(a.Agent, "dev");
    EXPECT_EQ(a.Group, "status");
    EXPECT_EQ(a.Name, "Temperature");
    EXPECT_EQ(a.Kind, "mkDirect");
    EXPECT_EQ(a.Type, "vmDiff");
    EXPECT_EQ(a.Oid, "1.3.6.1.4.1.1.1.0");
    // Pid is also set to the entry's OID.
    EXPECT_EQ(a.Pid, a.Oid);
    // The yes/no texts are stored as "1" and "0".
    EXPECT_EQ(a.Is64Bit, "1");
    EXPECT_EQ(a.IsUnsigned, "0");
    EXPECT_EQ(a.IsFloat, "1");
    // The escaped text and the character reference both read back to the original caption.
    EXPECT_EQ(a.Caption, QString::fromUtf8("温度 <A&B> \"x\""));
    EXPECT_EQ(a.Unit, QString::fromUtf8("℃"));
    EXPECT_EQ(a.Scale, "0.1"); // divide by 10
    EXPECT_EQ(a.Index, 0);
    const toidnod& b = *list.Item(1);
    EXPECT_EQ(b.Position, 1);
    // The mkTable kind is what makes this entry a table column, and with multiply "yes" its scale
    // of 4 is kept as written.
    EXPECT_TRUE(b.IsTableColumn());
    EXPECT_EQ(b.Scale, "4");
    EXPECT_EQ(b.Unit, "#");
    // IndexOf searches by the short name left after the split.
    EXPECT_EQ(list.IndexOf("Level"), 1);
}

TEST_F(OidListFile, HandEditedFileFollowsTheToleranceRules)
{
    toidlist list;
    ASSERT_TRUE(list.LoadFromXml(DataFile("hand-edited.oidlib"))) << list.LastError().toStdString();
    // Every list element is read, and an entry without three name parts is
    // kept under its whole name.
    ASSERT_EQ(list.Count(), 4);
    const toidnod& a = *list.Item(0);
    EXPECT_EQ(a.Agent, "acme");
    // Inner blanks are kept.
    EXPECT_EQ(a.Name, "in   octets"); // trimmed only
    EXPECT_EQ(a.Oid, "1.3.6.1.4.1.99999.1.3.1.3");
    EXPECT_EQ(a.Kind, "mkTable");
    EXPECT_EQ(a.Type, "vmDiff");
    EXPECT_EQ(a.Unit, QString::fromUtf8("°C")); // a single-byte character
    EXPECT_EQ(a.Scale, "8");                    // no multiply element: multiply
    EXPECT_EQ(a.IsUnsigned, "0");               // missing reads "0"
    EXPECT_EQ(a.Is64Bit, "0");
    EXPECT_EQ(a.Caption, "A &lt; B &amp; \"C\"second   line");
    const toidnod& b = *list.Item(1);
    EXPECT_EQ(b.Position, 1);
    EXPECT_EQ(b.Type, "vmAbsolute"); // unknown name: the first value
    EXPECT_EQ(b.Scale, "0.5");
    EXPECT_EQ(b.Is64Bit, "1");
    EXPECT_EQ(b.IsUnsigned, "0");
    EXPECT_EQ(b.IsFloat, "1");
    EXPECT_EQ(b.Unit, "");
    // The entry without name parts keeps its whole name and has no agent, OID or kind.
    const toidnod& c = *list.Item(2);
    EXPECT_EQ(c.Position, 2);
    EXPECT_EQ(c.Name, "no-bars-here");
    EXPECT_EQ(c.Agent, "");
    EXPECT_EQ(c.Oid, "");
    EXPECT_EQ(c.Kind, "");
    const toidnod& d = *list.Item(3); // from the second list element
    EXPECT_EQ(d.Position, 3);
    EXPECT_EQ(d.Group, "y");
    EXPECT_EQ(d.Name, "z");
}

TEST_F(OidListFile, ScaleTexts)
{
    struct Case
    {
        const char* Scale;
        const char* Multiply;
        const char* Stored;
    };
    // Multiply "no" stores 1/scale and "yes" stores the scale itself: 10 gives 0.1 or 10, and -2
    // gives -0.5. A zero scale under "no" becomes 1, and non-numeric or empty text also gives 1.
    // "YES" counts as yes, 3 gives fifteen significant digits, and 1000000 divides to 1e-06 in
    // exponent form.
    const Case cases[] = {
        {"10", "no", "0.1"},        {"10", "yes", "10"},  {"3", "no", "0.333333333333333"},
        {"0", "no", "1"},           {"0", "yes", "0"},    {"abc", "no", "1"},
        {"", "yes", "1"},           {"-2", "no", "-0.5"}, {"2.5", "YES", "2.5"},
        {"1000000", "no", "1e-06"},
    };
    for (const Case& c : cases) {
        toidlist list;
        ASSERT_TRUE(list.LoadFromXml(
            Write({{.Name = "a|b|c", .Oid = "1.2.0", .Scale = c.Scale, .Multiply = c.Multiply}})));
        EXPECT_EQ(list.Item(0)->Scale, c.Stored) << c.Scale << " " << c.Multiply;
    }
}

TEST_F(OidListFile, AppendsToWhatTheListHolds)
{
    const QString path =
        Write({{.Name = "a|b|c", .Oid = "1.1.0"}, {.Name = "a|b|d", .Oid = "1.2.0"}});
    toidlist list;
    ASSERT_TRUE(list.LoadFromXml(path));
    // The second load appends the same two entries instead of replacing them.
    ASSERT_TRUE(list.LoadFromXml(path));
    ASSERT_EQ(list.Count(), 4);
    EXPECT_EQ(list.Item(2)->Name, "c");
    EXPECT_EQ(list.Item(2)->Position, 2); // the items already there count
    EXPECT_EQ(list.Item(3)->Position, 3);
}

TEST_F(OidListFile, RefusedFilesAddNothingAndSayWhy)
{
    struct Case
    {
        const char* What;
        QByteArray Bytes;
        const char* Message; // part of the Chinese text
    };
    // Non-XML bytes, a mismatched closing tag and an element after the root share one message; a
    // well-formed file with no entries or no list gets another.
    const std::vector<Case> cases = {
        {"not xml", QByteArray("\x01\x02 encrypted"), "格式错误"},
        {"malformed", LibDocument({{.Name = "a|b|c"}}).replace("</list>", "</lst>"), "格式错误"},
        {"content after root", LibDocument({{.Name = "a|b|c"}}) + "<x/>", "格式错误"},
        {"no entries", LibDocument({}), "没有可用的条目"},
        {"no list", QByteArray("<oidlist/>"), "没有可用的条目"},
    };
    for (const Case& c : cases) {
        toidlist list;
        // A failed load keeps this item.
        list.Add(std::make_unique<toidnod>()); // what was there stays
        EXPECT_FALSE(list.LoadFromXml(WriteBytes(c.Bytes))) << c.What;
        EXPECT_EQ(list.Count(), 1) << c.What;
        EXPECT_TRUE(list.LastError().contains(QString::fromUtf8(c.Message)))
            << c.What << ": " << list.LastError().toStdString();
    }
    toidlist list;
    EXPECT_FALSE(list.LoadFromXml(Dir.filePath("missing.oidlib")));
    // A missing file has a message of its own.
    EXPECT_TRUE(list.LastError().contains(QString::fromUtf8("不存在")));
    // A folder by a library's name is there but cannot be read as one.
    ASSERT_TRUE(QDir(Dir.path()).mkdir("folder.oidlib"));
    EXPECT_FALSE(list.LoadFromXml(Dir.filePath("folder.oidlib")));
    EXPECT_TRUE(list.LastError().contains(QString::fromUtf8("无法读取OID库文件")))
        << list.LastError().toStdString();
    // None of the failed loads added anything to this list.
    EXPECT_EQ(list.Count(), 0);
}

// Neither a declaration nor a version is needed, and entries are taken
// whatever their names.
TEST_F(OidListFile, LenientFilesAreRead)
{
    struct Case
    {
        const char* What;
        QByteArray Bytes;
        int Entries;
    };
    // The last case names its entries "e" and spreads them over two lists; all three entries are
    // read.
    const std::vector<Case> cases = {
        {"other version", LibDocument({{.Name = "a|b|c"}}, "2"), 1},
        {"no declaration, no system",
         QByteArray("<oidlist><list><entry><name>a|b|c</name></entry></list></oidlist>"), 1},
        {"names without three parts", LibDocument({{.Name = "a|b"}, {.Name = "a|b|c|d"}}), 2},
        {"two lists",
         QByteArray("<oidlist><list><e><name>a|b|c</name></e></list>"
                    "<list><e><name>d|e|f</name></e><e><name>g|h|i</name></e></list></oidlist>"),
         3},
    };
    for (const Case& c : cases) {
        toidlist list;
        EXPECT_TRUE(list.LoadFromXml(WriteBytes(c.Bytes)))
            << c.What << ": " << list.LastError().toStdString();
        EXPECT_EQ(list.Count(), c.Entries) << c.What;
    }
}

TEST_F(OidListFile, DeepNestingIsPassedOver)
{
    QByteArray deep;
    for (int i = 0; i < 20000; ++i)
        deep += "<d>";
    deep += "x";
    for (int i = 0; i < 20000; ++i)
        deep += "</d>";
    QByteArray doc = LibDocument({{.Name = "a|b|c", .Oid = "1.1.0"}});
    // Inserted just after the opening tag, the nested "x" sits before the OID text and is left out
    // of the result.
    doc.replace("<oid>", "<oid>" + deep);
    // Parses the bytes in memory and returns the status and entries directly, with no list or file
    // involved.
    const TOidLibFile file = ReadOidLibData(doc);
    // Twenty thousand levels of nesting do not fail the read.
    ASSERT_EQ(file.Status, TOidLibStatus::Ok);
    ASSERT_EQ(file.Entries.size(), 1u);
    // The nested element splits the text like a line break would.
    EXPECT_EQ(file.Entries[0].Oid, "1.1.0");
}

} // namespace
