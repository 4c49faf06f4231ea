// The OID library and its .oidlib file: exact bytes written, the tolerant
// reader, and what a bad file does.

#include "oidsmith/oidfile.h"
#include "oidsmith/xmltree.h"

#include "oidsmith/files.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>

namespace {

// Reads a file from tests/data/oidlib under the folder named by HALVEX_SOURCE_DIR, or under the
// working folder when that variable is unset, and throws instead of returning empty bytes when the
// file cannot be read.
std::string ReadData(const std::string& name)
{
    const char* source = std::getenv("HALVEX_SOURCE_DIR");
    std::string bytes;
    if (!ReadFileBytes(std::string(source ? source : ".") + "/tests/data/oidlib/" + name, bytes))
        throw std::runtime_error("missing test data " + name);
    return bytes;
}

// The three entries of tests/data/oidlib/three-entries.oidlib.
std::vector<Toiddata> ThreeEntries()
{
    // Sets almost every field away from its default, so that each element of an entry has to be
    // written and read back.
    Toiddata a;
    a.name = "acme|ports|in octets";
    a.oid = "1.3.6.1.4.1.99999.1.3.1.3";
    a.type = vmDiff;
    a.kind = mkTable;
    a.unittype = sutBytes;
    a.units = "bytes";
    a.indicator = "In";
    a.scale = "1024";
    a.multiply = true;
    a.usegetnext = true;
    a.is64bit = true;
    // Holds &, <, > and a double quote next to an apostrophe and a CR LF pair, so the escaping of
    // each one shows up in the written bytes.
    a.description = "Octets <in> & \"out\"\r\nit's the second line";

    // A negative max, with isunsigned and isfloat turned away from their defaults, checks signed
    // numbers and both booleans.
    Toiddata b;
    b.name = "acme|system|uptime";
    b.oid = "1.3.6.1.4.1.99999.1.1.0";
    b.unittype = sutPercent;
    b.max = -5;
    b.isunsigned = false;
    b.isfloat = true;

    Toiddata c;
    c.name = "acme|sensors|temperature";
    c.oid = "1.3.6.1.4.1.99999.1.2.0";
    c.unittype = sutCustom;
    // In memory the text is UTF-8, so writing has to turn it into the file's single-byte encoding
    // and reading has to turn it back.
    c.units = "\xc2\xb0"
              "C"; // a single byte (B0) in the file
    // Holds an entity spelled out literally, so its & must be escaped again and must not be
    // decoded on the way back.
    c.indicator = "Temp &lt;1&gt;";
    c.scale = "10";
    c.max = 100;
    c.description = "\r\nStarts with a line break";
    return {a, b, c};
}

// The library receives its own copy of each entry, so the caller's vector can be compared against
// it later.
void Fill(toidfile& lib, const std::vector<Toiddata>& entries)
{
    for (const Toiddata& e : entries)
        lib.Add(std::make_unique<Toiddata>(e));
}

// Copies the entries out by index so that whole libraries compare with a single EXPECT_EQ.
std::vector<Toiddata> Entries(const toidfile& lib)
{
    std::vector<Toiddata> out;
    for (int i = 0; i < lib.Count(); ++i)
        out.push_back(*lib.Items(i));
    return out;
}

// Fixes the exact bytes: CR LF line ends, two more blanks of indent at each level, the version on
// a line of its own and a self-closing empty list.
TEST(OidFile, EmptyLibraryIsNineLines)
{
    toidfile lib;
    EXPECT_EQ(lib.SaveToBytes(), std::string("<?xml version=\"1.0\" encoding=\"ISO8859-1\" ?>\r\n"
                                             "  <oidlist>\r\n"
                                             "    <system>\r\n"
                                             "      <version>\r\n"
                                             "        1\r\n"
                                             "      </version>\r\n"
                                             "    </system>\r\n"
                                             "    <list/>\r\n"
                                             "  </oidlist>\r\n"));
}

// Compares byte for byte, so any change to indent, order or escaping breaks it.
TEST(OidFile, WrittenFileMatchesTheHandMadeOne)
{
    toidfile lib;
    Fill(lib, ThreeEntries());
    const std::string expected = ReadData("three-entries.oidlib");
    const std::string written = lib.SaveToBytes();
    EXPECT_EQ(written, expected);
}

TEST(OidFile, ReadingTheHandMadeFileGivesTheEntries)
{
    toidfile lib;
    std::string error;
    lib.LoadFromBytes(ReadData("three-entries.oidlib"), error);
    EXPECT_EQ(error, "");
    EXPECT_EQ(Entries(lib), ThreeEntries());
}

TEST(OidFile, SaveAndLoadThroughAFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string path = dir.filePath("lib.oidlib").toStdString();
    toidfile lib;
    Fill(lib, ThreeEntries());
    lib.SaveToFile(path);
    lib.SaveToFile(path); // an existing file is replaced

    toidfile back;
    std::string error;
    back.LoadFromFile(path, error);
    EXPECT_EQ(error, "");
    EXPECT_EQ(Entries(back), ThreeEntries());
    // Loading does not clear: the same file twice gives every entry twice.
    back.LoadFromFile(path, error);
    ASSERT_EQ(back.Count(), 6);
    EXPECT_EQ(*back.Items(3), ThreeEntries()[0]);
}

// Characters that the single-byte encoding lacks become decimal character references, for example
// U+6E29 gives 28201 and U+1F321 gives 127777, and reading decodes them back to UTF-8.
TEST(OidFile, TextsBeyondSingleBytesSurviveAsCharacterReferences)
{
    toidfile lib;
    auto e = std::make_unique<Toiddata>();
    e->indicator = "温度 \U0001F321";
    lib.Add(std::move(e));
    const std::string bytes = lib.SaveToBytes();
    EXPECT_NE(bytes.find("&#28201;&#24230; &#127777;"), std::string::npos);
    toidfile back;
    std::string error;
    back.LoadFromBytes(bytes, error);
    ASSERT_EQ(back.Count(), 1);
    EXPECT_EQ(back.Items(0)->indicator, "温度 \U0001F321");
}

// Element names match in any case and the root and entry element names are not checked. Unknown
// elements are skipped, runs of blanks become one blank and the first of two duplicate elements
// wins.
TEST(OidFile, ReaderToleratesCaseGapsAndLayout)
{
    const std::string text = "<?xml version=\"1.0\"?>\n"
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
    std::string error;
    lib.LoadFromBytes(text, error);
    EXPECT_EQ(error, "");
    // <item>, <entry> and the empty <entry/> count alike, which gives three entries.
    ASSERT_EQ(lib.Count(), 3);

    const Toiddata& a = *lib.Items(0);
    EXPECT_EQ(a.name, "a|b|c");
    EXPECT_EQ(a.type, vmDiff);
    EXPECT_EQ(a.kind, mkTable);
    EXPECT_EQ(a.unittype, sutCustom);
    EXPECT_EQ(a.max, -5);
    EXPECT_TRUE(a.multiply);
    EXPECT_EQ(a.indicator, "two blanks here");
    EXPECT_EQ(a.units, "first");
    // Each <br/> becomes CR LF and the blanks around the text are trimmed. &amp;lt; is decoded
    // only once, to &lt;.
    EXPECT_EQ(a.description, "one \r\ntwo\r\n\r\n&lt;three&gt;");
    // Missing elements take the values of a new entry; isunsigned reads yes.
    EXPECT_EQ(a.scale, "1");
    EXPECT_TRUE(a.isunsigned);
    EXPECT_FALSE(a.is64bit);
    EXPECT_FALSE(a.usegetnext);
    EXPECT_FALSE(a.isfloat);

    // A value that cannot be read falls back to the default: an unknown type gives vmAbsolute,
    // "abc" gives 0 and an empty scale gives "1".
    const Toiddata& b = *lib.Items(1);
    EXPECT_EQ(b.type, vmAbsolute);
    EXPECT_EQ(b.max, 0);
    EXPECT_FALSE(b.isunsigned);
    EXPECT_EQ(b.scale, "1");
    EXPECT_FALSE(b.multiply) << "only \"yes\" is yes";

    EXPECT_EQ(*lib.Items(2), Toiddata());
}

TEST(OidFile, ALineBreakInsideATextIsDroppedAsTheFileHasIt)
{
    // CR LF pairs inside a text are not line breaks of the text (only <br/> is).
    toidfile lib;
    std::string error;
    lib.LoadFromBytes("<?xml version=\"1.0\"?>\r\n<oidlist><system><version>1</version></system>"
                      "<list><entry><description>\r\n  line one\r\n  line two\r\n"
                      "</description></entry></list></oidlist>",
                      error);
    ASSERT_EQ(lib.Count(), 1);
    // The CR LF pairs and the indent around them fold into one blank, and the blanks at both ends
    // are dropped.
    EXPECT_EQ(lib.Items(0)->description, "line one line two");
}

TEST(OidFile, BadFilesLoadNothingAndSayWhy)
{
    // Bytes that do not begin with the XML declaration are reported as encrypted, even when only a
    // blank comes first. A version other than "1", or none at all, is quoted in the message.
    const std::pair<std::string, std::string> cases[] = {
        {std::string("PK\x03\x04 encrypted or zipped"), "Can not open encrypted oid file."},
        {"", "Can not open encrypted oid file."},
        {" <?xml version=\"1.0\"?><oidlist/>", "Can not open encrypted oid file."},
        {"<?xml version=\"1.0\"?><oidlist><system><version>2</version></system>"
         "<list><entry/></list></oidlist>",
         "Unsupported oid file version \"2\"."},
        {"<?xml version=\"1.0\"?><oidlist><list><entry/></list></oidlist>",
         "Unsupported oid file version \"\"."},
    };
    for (const auto& [bytes, message] : cases) {
        toidfile lib;
        // An entry is already there, so the check can show that a refused file removes nothing.
        lib.Add(std::make_unique<Toiddata>());
        // The error starts out "stale", so the check can show that the reader writes its message
        // over it.
        std::string error = "stale";
        lib.LoadFromBytes(bytes, error);
        EXPECT_EQ(error, message) << bytes;
        EXPECT_EQ(lib.Count(), 1) << bytes;
    }
}

TEST(OidFile, DocumentsThatAreNotWellFormedThrowAndAddNothing)
{
    // The cases are a closing tag that does not match, a second root element, a document cut short
    // and a declaration with no root. Each one throws, and none adds an entry.
    const std::string cases[] = {
        "<?xml version=\"1.0\"?><oidlist><system><version>1</version></system>"
        "<list><entry><name>x</name></entry></lst></oidlist>",
        "<?xml version=\"1.0\"?><oidlist><system><version>1</version></system>"
        "<list><entry/></list></oidlist><more/>",
        "<?xml version=\"1.0\"?><oidlist><system><version>1</version></system><list><entry>",
        "<?xml version=\"1.0\"?>",
    };
    for (const std::string& bytes : cases) {
        toidfile lib;
        std::string error;
        EXPECT_THROW(lib.LoadFromBytes(bytes, error), eoidfileerror) << bytes;
        EXPECT_EQ(lib.Count(), 0);
    }
}

TEST(OidFile, DeeplyNestedElementsAreRefusedNotFollowed)
{
    // A hand-made or damaged file must not take the reader down with it.
    std::string bytes = "<?xml version=\"1.0\"?><oidlist><system><version>1</version></system>"
                        "<list><entry><name>";
    // 200000 unclosed tags inside one entry; the reader has to refuse them with an exception.
    for (int i = 0; i < 200000; ++i)
        bytes += "<a>";
    toidfile lib;
    std::string error;
    EXPECT_THROW(lib.LoadFromBytes(bytes, error), eoidfileerror);
    EXPECT_EQ(lib.Count(), 0);
}

TEST(OidFile, FileErrorsPassToTheCaller)
{
    toidfile lib;
    std::string error;
    EXPECT_THROW(lib.LoadFromFile("/nonexistent/x.oidlib", error), eoidfileerror);
    // The messages the command line prints: the file and the system's reason.
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    // Each message joins the quoted path with the system's reason. An empty path is reported as
    // "Cannot write" where the other cases say "Cannot create".
    const std::pair<std::string, std::string> cases[] = {
        {"/nonexistent/dir/x.oidlib",
         "Cannot create file \"/nonexistent/dir/x.oidlib\". No such file or directory"},
        {folder, "Cannot create file \"" + folder + "\". Filename refers to a directory"},
        {"", "Cannot write file \"\". No such file or directory"},
    };
    for (const auto& [path, message] : cases) {
        try {
            lib.SaveToFile(path);
            ADD_FAILURE() << "saved to " << path;
        } catch (const eoidfileerror& e) {
            EXPECT_EQ(e.Message(), message);
        }
    }
}

TEST(OidFile, ListOperations)
{
    toidfile lib;
    Fill(lib, ThreeEntries());
    // An index outside 0..Count()-1 gives nullptr, and Delete with such an index does nothing.
    EXPECT_EQ(lib.Items(-1), nullptr);
    EXPECT_EQ(lib.Items(3), nullptr);
    lib.Delete(3);
    lib.Delete(-1);
    EXPECT_EQ(lib.Count(), 3);
    lib.Delete(0);
    ASSERT_EQ(lib.Count(), 2);
    // After Delete(0) the later entries move down one place.
    EXPECT_EQ(lib.Items(0)->name, "acme|system|uptime");
    lib.Clear();
    EXPECT_EQ(lib.Count(), 0);
}

TEST(OidFile, EventsReachTheirHandlersOnlyWhenAssigned)
{
    toidfile lib;
    // With no handler assigned, Log and ReportSearch return without effect.
    lib.Log("nobody listens");
    lib.ReportSearch("X", "");
    EXPECT_EQ(lib.Verbosity, 0);
    tstrings seen;
    lib.OnLog = [&](toidfile& sender, const std::string& text) {
        EXPECT_EQ(&sender, &lib);
        seen.push_back(text);
    };
    lib.OnSearch = [&](toidfile&, const std::string& module, const std::string& file) {
        seen.push_back(module + '@' + file);
    };
    lib.Log("Load: x.mib");
    lib.ReportSearch("IF-MIB", "a.mib");
    // The handler receives empty module and file names as they are, which gives "@".
    lib.ReportSearch("", "");
    EXPECT_EQ(seen, tstrings({"Load: x.mib", "IF-MIB@a.mib", "@"}));
}

TEST(OidData, NewEntryAndValueConversions)
{
    const Toiddata fresh;
    EXPECT_EQ(fresh.scale, "1");
    EXPECT_TRUE(fresh.isunsigned);
    EXPECT_EQ(fresh.type, vmAbsolute);
    EXPECT_EQ(fresh.kind, mkDirect);
    EXPECT_EQ(fresh.unittype, sutBytes);

    // Only "yes" reads as true, in any case, so "1" does not.
    EXPECT_TRUE(ConvertYesNo("yEs"));
    EXPECT_FALSE(ConvertYesNo("1"));
    // The smallest int64 is accepted. A value that overflows, or digits followed by other
    // characters, give 0.
    EXPECT_EQ(ConvertInt64("-9223372036854775808"), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(ConvertInt64("99999999999999999999"), 0);
    EXPECT_EQ(ConvertInt64("12x"), 0);
    // Enum names match in any case but need their prefix. An empty or unknown name, "percent"
    // among them, gives the first value.
    EXPECT_EQ(ConvertValueMode("VmDiff"), vmDiff);
    EXPECT_EQ(ConvertDataKind(""), mkDirect);
    EXPECT_EQ(ConvertUnitType("SUTPERCENT"), sutPercent);
    EXPECT_EQ(ConvertUnitType("percent"), sutBytes);
}

TEST(OidXml, EscapingOrder)
{
    // & is escaped first, which turns "&lt;" into "&amp;lt;". The quote, < and > are escaped and
    // CR LF becomes <br/>, while a lone LF and an apostrophe are kept as they are.
    EXPECT_EQ(EscapeXmlText("a&lt;\"<>\r\nb\nc'"), "a&amp;lt;&quot;&lt;&gt;<br/>b\nc'");
}

} // namespace
