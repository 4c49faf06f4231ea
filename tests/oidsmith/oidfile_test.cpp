// The OID library and its .oidlib file: exact bytes written, the tolerant
// reader, and what a bad file does.

#include "oidsmith/oidfile.h"
#include "oidsmith/xmltree.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QByteArray ReadData(const QString& name)
{
    QFile f(qEnvironmentVariable("HALVEX_SOURCE_DIR") + QStringLiteral("/tests/data/oidlib/") +
            name);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("missing test data " + name.toStdString());
    return f.readAll();
}

// The three entries of tests/data/oidlib/three-entries.oidlib.
std::vector<Toiddata> ThreeEntries()
{
    Toiddata a;
    a.name = QStringLiteral("acme|ports|in octets");
    a.oid = QStringLiteral("1.3.6.1.4.1.99999.1.3.1.3");
    a.type = vmDiff;
    a.kind = mkTable;
    a.unittype = sutBytes;
    a.units = QStringLiteral("bytes");
    a.indicator = QStringLiteral("In");
    a.scale = QStringLiteral("1024");
    a.multiply = true;
    a.usegetnext = true;
    a.is64bit = true;
    a.description = QStringLiteral("Octets <in> & \"out\"\r\nit's the second line");

    Toiddata b;
    b.name = QStringLiteral("acme|system|uptime");
    b.oid = QStringLiteral("1.3.6.1.4.1.99999.1.1.0");
    b.unittype = sutPercent;
    b.max = -5;
    b.isunsigned = false;
    b.isfloat = true;

    Toiddata c;
    c.name = QStringLiteral("acme|sensors|temperature");
    c.oid = QStringLiteral("1.3.6.1.4.1.99999.1.2.0");
    c.unittype = sutCustom;
    c.units = QString::fromLatin1("\xb0"
                                  "C");
    c.indicator = QStringLiteral("Temp &lt;1&gt;");
    c.scale = QStringLiteral("10");
    c.max = 100;
    c.description = QStringLiteral("\r\nStarts with a line break");
    return {a, b, c};
}

void Fill(toidfile& lib, const std::vector<Toiddata>& entries)
{
    for (const Toiddata& e : entries)
        lib.Add(std::make_unique<Toiddata>(e));
}

std::vector<Toiddata> Entries(const toidfile& lib)
{
    std::vector<Toiddata> out;
    for (int i = 0; i < lib.Count(); ++i)
        out.push_back(*lib.Items(i));
    return out;
}

TEST(OidFile, EmptyLibraryIsNineLines)
{
    toidfile lib;
    EXPECT_EQ(lib.SaveToBytes(), QByteArray("<?xml version=\"1.0\" encoding=\"ISO8859-1\" ?>\r\n"
                                            "  <oidlist>\r\n"
                                            "    <system>\r\n"
                                            "      <version>\r\n"
                                            "        1\r\n"
                                            "      </version>\r\n"
                                            "    </system>\r\n"
                                            "    <list/>\r\n"
                                            "  </oidlist>\r\n"));
}

TEST(OidFile, WrittenFileMatchesTheHandMadeOne)
{
    toidfile lib;
    Fill(lib, ThreeEntries());
    const QByteArray expected = ReadData(QStringLiteral("three-entries.oidlib"));
    const QByteArray written = lib.SaveToBytes();
    EXPECT_EQ(written.toStdString(), expected.toStdString());
}

TEST(OidFile, ReadingTheHandMadeFileGivesTheEntries)
{
    toidfile lib;
    QString error;
    lib.LoadFromBytes(ReadData(QStringLiteral("three-entries.oidlib")), error);
    EXPECT_EQ(error, QString());
    EXPECT_EQ(Entries(lib), ThreeEntries());
}

TEST(OidFile, SaveAndLoadThroughAFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("lib.oidlib"));
    toidfile lib;
    Fill(lib, ThreeEntries());
    lib.SaveToFile(path);
    lib.SaveToFile(path); // an existing file is replaced

    toidfile back;
    QString error;
    back.LoadFromFile(path, error);
    EXPECT_EQ(error, QString());
    EXPECT_EQ(Entries(back), ThreeEntries());
    // Loading does not clear: the same file twice gives every entry twice.
    back.LoadFromFile(path, error);
    ASSERT_EQ(back.Count(), 6);
    EXPECT_EQ(*back.Items(3), ThreeEntries()[0]);
}

TEST(OidFile, TextsBeyondSingleBytesSurviveAsCharacterReferences)
{
    toidfile lib;
    auto e = std::make_unique<Toiddata>();
    e->indicator = QStringLiteral("温度 \U0001F321");
    lib.Add(std::move(e));
    const QByteArray bytes = lib.SaveToBytes();
    EXPECT_TRUE(bytes.contains("&#28201;&#24230; &#127777;"));
    toidfile back;
    QString error;
    back.LoadFromBytes(bytes, error);
    ASSERT_EQ(back.Count(), 1);
    EXPECT_EQ(back.Items(0)->indicator, QStringLiteral("温度 \U0001F321"));
}

TEST(OidFile, ReaderToleratesCaseGapsAndLayout)
{
    const QByteArray text = "<?xml version=\"1.0\"?>\n"
                            "<!-- made by hand -->\n"
                            "<?other stuff?>\n"
                            "<Library>\n"
                            "  <SYSTEM><Version> 1 </Version></SYSTEM>\n"
                            "  <LIST>\n"
                            "    <item>\n"
                            "      <NAME>a|b|c</NAME>\n"
                            "      <Type>VMDIFF</Type>\n"
                            "      <kind>mkTABLE</kind>\n"
                            "      <unittype>sutcustom</unittype>\n"
                            "      <max>-5</max>\n"
                            "      <multiply>YES</multiply>\n"
                            "      <unknown>ignored</unknown>\n"
                            "      <indicator>two  blanks   here</indicator>\n"
                            "      <units>first</units><units>second</units>\n"
                            "      <description>\r\n   one  "
                            "<br/>two<br/><br/>&amp;lt;three&amp;gt;\r\n   </description>\n"
                            "    </item>\n"
                            "    <entry>\n"
                            "      <type>bogus</type><max>abc</max><isunsigned>no</isunsigned>\n"
                            "      <scale></scale><multiply>true</multiply>\n"
                            "    </entry>\n"
                            "    <entry/>\n"
                            "  </LIST>\n"
                            "</Library>\n";
    toidfile lib;
    QString error;
    lib.LoadFromBytes(text, error);
    EXPECT_EQ(error, QString());
    ASSERT_EQ(lib.Count(), 3);

    const Toiddata& a = *lib.Items(0);
    EXPECT_EQ(a.name, QStringLiteral("a|b|c"));
    EXPECT_EQ(a.type, vmDiff);
    EXPECT_EQ(a.kind, mkTable);
    EXPECT_EQ(a.unittype, sutCustom);
    EXPECT_EQ(a.max, -5);
    EXPECT_TRUE(a.multiply);
    EXPECT_EQ(a.indicator, QStringLiteral("two blanks here"));
    EXPECT_EQ(a.units, QStringLiteral("first"));
    EXPECT_EQ(a.description, QStringLiteral("one \r\ntwo\r\n\r\n&lt;three&gt;"));
    // Missing elements take the values of a new entry; isunsigned reads yes.
    EXPECT_EQ(a.scale, QStringLiteral("1"));
    EXPECT_TRUE(a.isunsigned);
    EXPECT_FALSE(a.is64bit);
    EXPECT_FALSE(a.usegetnext);
    EXPECT_FALSE(a.isfloat);

    const Toiddata& b = *lib.Items(1);
    EXPECT_EQ(b.type, vmAbsolute);
    EXPECT_EQ(b.max, 0);
    EXPECT_FALSE(b.isunsigned);
    EXPECT_EQ(b.scale, QStringLiteral("1"));
    EXPECT_FALSE(b.multiply) << "only \"yes\" is yes";

    EXPECT_EQ(*lib.Items(2), Toiddata());
}

TEST(OidFile, ALineBreakInsideATextIsDroppedAsTheFileHasIt)
{
    // CR LF pairs inside a text are not line breaks of the text (only <br/> is).
    toidfile lib;
    QString error;
    lib.LoadFromBytes("<?xml version=\"1.0\"?>\r\n<oidlist><system><version>1</version></system>"
                      "<list><entry><description>\r\n  line one\r\n  line two\r\n"
                      "</description></entry></list></oidlist>",
                      error);
    ASSERT_EQ(lib.Count(), 1);
    EXPECT_EQ(lib.Items(0)->description, QStringLiteral("line one line two"));
}

TEST(OidFile, BadFilesLoadNothingAndSayWhy)
{
    const std::pair<QByteArray, QString> cases[] = {
        {"PK\x03\x04 encrypted or zipped", QStringLiteral("Can not open encrypted oid file.")},
        {"", QStringLiteral("Can not open encrypted oid file.")},
        {" <?xml version=\"1.0\"?><oidlist/>", QStringLiteral("Can not open encrypted oid file.")},
        {"<?xml version=\"1.0\"?><oidlist><system><version>2</version></system>"
         "<list><entry/></list></oidlist>",
         QStringLiteral("Unsupported oid file version \"2\".")},
        {"<?xml version=\"1.0\"?><oidlist><list><entry/></list></oidlist>",
         QStringLiteral("Unsupported oid file version \"\".")},
    };
    for (const auto& [bytes, message] : cases) {
        toidfile lib;
        lib.Add(std::make_unique<Toiddata>());
        QString error = QStringLiteral("stale");
        lib.LoadFromBytes(bytes, error);
        EXPECT_EQ(error, message) << bytes.toStdString();
        EXPECT_EQ(lib.Count(), 1) << bytes.toStdString();
    }
}

TEST(OidFile, DocumentsThatAreNotWellFormedThrowAndAddNothing)
{
    const QByteArray cases[] = {
        "<?xml version=\"1.0\"?><oidlist><system><version>1</version></system>"
        "<list><entry><name>x</name></entry></lst></oidlist>",
        "<?xml version=\"1.0\"?><oidlist><system><version>1</version></system>"
        "<list><entry/></list></oidlist><more/>",
        "<?xml version=\"1.0\"?><oidlist><system><version>1</version></system><list><entry>",
        "<?xml version=\"1.0\"?>",
    };
    for (const QByteArray& bytes : cases) {
        toidfile lib;
        QString error;
        EXPECT_THROW(lib.LoadFromBytes(bytes, error), eoidfileerror) << bytes.toStdString();
        EXPECT_EQ(lib.Count(), 0);
    }
}

TEST(OidFile, DeeplyNestedElementsAreRefusedNotFollowed)
{
    // A hand-made or damaged file must not take the reader down with it.
    QByteArray bytes = "<?xml version=\"1.0\"?><oidlist><system><version>1</version></system>"
                       "<list><entry><name>";
    for (int i = 0; i < 200000; ++i)
        bytes += "<a>";
    toidfile lib;
    QString error;
    EXPECT_THROW(lib.LoadFromBytes(bytes, error), eoidfileerror);
    EXPECT_EQ(lib.Count(), 0);
}

TEST(OidFile, FileErrorsPassToTheCaller)
{
    toidfile lib;
    QString error;
    EXPECT_THROW(lib.LoadFromFile(QStringLiteral("/nonexistent/x.oidlib"), error), eoidfileerror);
    EXPECT_THROW(lib.SaveToFile(QStringLiteral("/nonexistent/dir/x.oidlib")), eoidfileerror);
}

TEST(OidFile, ListOperations)
{
    toidfile lib;
    Fill(lib, ThreeEntries());
    EXPECT_EQ(lib.Items(-1), nullptr);
    EXPECT_EQ(lib.Items(3), nullptr);
    lib.Delete(3);
    lib.Delete(-1);
    EXPECT_EQ(lib.Count(), 3);
    lib.Delete(0);
    ASSERT_EQ(lib.Count(), 2);
    EXPECT_EQ(lib.Items(0)->name, QStringLiteral("acme|system|uptime"));
    lib.Clear();
    EXPECT_EQ(lib.Count(), 0);
}

TEST(OidFile, EventsReachTheirHandlersOnlyWhenAssigned)
{
    toidfile lib;
    lib.Log(QStringLiteral("nobody listens"));
    lib.ReportSearch(QStringLiteral("X"), QString());
    EXPECT_EQ(lib.Verbosity, 0);
    QStringList seen;
    lib.OnLog = [&](toidfile& sender, const QString& text) {
        EXPECT_EQ(&sender, &lib);
        seen << text;
    };
    lib.OnSearch = [&](toidfile&, const QString& module, const QString& file) {
        seen << module + QLatin1Char('@') + file;
    };
    lib.Log(QStringLiteral("Load: x.mib"));
    lib.ReportSearch(QStringLiteral("IF-MIB"), QStringLiteral("a.mib"));
    lib.ReportSearch(QString(), QString());
    EXPECT_EQ(seen, QStringList({QStringLiteral("Load: x.mib"), QStringLiteral("IF-MIB@a.mib"),
                                 QStringLiteral("@")}));
}

TEST(OidData, NewEntryAndValueConversions)
{
    const Toiddata fresh;
    EXPECT_EQ(fresh.scale, QStringLiteral("1"));
    EXPECT_TRUE(fresh.isunsigned);
    EXPECT_EQ(fresh.type, vmAbsolute);
    EXPECT_EQ(fresh.kind, mkDirect);
    EXPECT_EQ(fresh.unittype, sutBytes);

    EXPECT_TRUE(ConvertYesNo(QStringLiteral("yEs")));
    EXPECT_FALSE(ConvertYesNo(QStringLiteral("1")));
    EXPECT_EQ(ConvertInt64(QStringLiteral("-9223372036854775808")),
              std::numeric_limits<qint64>::min());
    EXPECT_EQ(ConvertInt64(QStringLiteral("99999999999999999999")), 0);
    EXPECT_EQ(ConvertInt64(QStringLiteral("12x")), 0);
    EXPECT_EQ(ConvertValueMode(QStringLiteral("VmDiff")), vmDiff);
    EXPECT_EQ(ConvertDataKind(QString()), mkDirect);
    EXPECT_EQ(ConvertUnitType(QStringLiteral("SUTPERCENT")), sutPercent);
    EXPECT_EQ(ConvertUnitType(QStringLiteral("percent")), sutBytes);
}

TEST(OidXml, EscapingOrder)
{
    EXPECT_EQ(EscapeXmlText(QStringLiteral("a&lt;\"<>\r\nb\nc'")),
              QStringLiteral("a&amp;lt;&quot;&lt;&gt;<br/>b\nc'"));
}

} // namespace
