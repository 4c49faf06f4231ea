// The MIB tokeniser: comments, numbers, strings, symbols, tags, keywords and
// the case repairs of names.

#include "oidsmith/mibfile.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <limits>

namespace {

// "kind:text" per token until the end of the text, e.g. "V:foo", "S:{", "N:255".
std::string Describe(const tmibitem& t)
{
    switch (t.tokenkind) {
    case mtTypeReference:
        return "T:" + t.tokentext.toStdString();
    case mtValueReference:
        return "V:" + t.tokentext.toStdString();
    case mtKeyword:
        return "K:" + t.tokentext.toStdString();
    case mtNumber:
        return t.tokenwide ? "W:" + t.tokentext.toStdString()
                           : "N:" + std::to_string(t.tokennumber);
    case mtEmptyBitString:
        return "E:";
    case mtString:
        return "Q:" + t.tokentext.toStdString();
    case mtSymbol:
        return "S:" + QString(t.tokenchar).toStdString();
    case mtRange:
        return "..";
    case mtEllipsis:
        return "...";
    case mtAssignment:
        return "::=";
    case mtDoubleBracket:
        return "[[";
    default:
        return "?";
    }
}

std::vector<std::string> Tokens(const QString& text, bool nameExpected = false)
{
    tmibfile mib;
    mib.LoadFromText(text, QStringLiteral("t.mib"));
    mib.NameExpected = nameExpected;
    std::vector<std::string> out;
    tmibitem item;
    for (int guard = 0; guard < 100; ++guard) {
        mib.NextToken(item);
        if (item.tokenkind == mtEndOfText)
            break;
        out.push_back(Describe(item));
    }
    return out;
}

using Strings = std::vector<std::string>;

struct LexCase
{
    const char* what;
    const char* text;
    Strings tokens;
};

TEST(MibLexer, TokensOfTypicalAndOddText)
{
    const LexCase cases[] = {
        {"second comment marker does not end a comment", "-- a -- b\nc", {"V:c"}},
        {"dash inside a word", "foo-bar", {"V:foo-bar"}},
        {"dash between blanks", "a - b", {"V:a", "S:-", "V:b"}},
        {"dashes right after a name belong to it", "foo--x bar", {"V:foo--x", "V:bar"}},
        {"comment after whitespace", "foo --x bar\nbaz", {"V:foo", "V:baz"}},
        {"block comment", "/* x\n y */ z", {"V:z"}},
        {"hex string", "'FF'H", {"N:255"}},
        {"hex string, small suffix", "'FF'h", {"N:255"}},
        {"binary string", "'101'B", {"N:5"}},
        {"empty bit string", "''H", {"E:"}},
        {"sixteen hex digits still fit", "'FFFFFFFFFFFFFFFF'H", {"N:-1"}},
        {"hex wider than 64 bits is kept as written",
         "'AA000000000000000000000000000000'H x",
         {"W:'AA000000000000000000000000000000'H", "V:x"}},
        {"binary wider than 64 bits",
         "'10000000000000000000000000000000000000000000000000000000000000000'b",
         {"W:'10000000000000000000000000000000000000000000000000000000000000000'b"}},
        {"a number after a wide one is plain again",
         "'1FFFFFFFFFFFFFFFF'H 7",
         {"W:'1FFFFFFFFFFFFFFFF'H", "N:7"}},
        {"twenty digits", "12345678901234567890", {"N:9223372036854775807"}},
        {"eighteen digits", "123456789012345678", {"N:123456789012345678"}},
        {"string keeps line breaks", "\"a\nb\" c", {"Q:a\r\nb", "V:c"}},
        {"tag and IMPLICIT are a comment",
         "[APPLICATION 1] IMPLICIT OCTET STRING",
         {"K:OCTET", "K:STRING"}},
        {"tag without IMPLICIT runs to the end", "[0] INTEGER foo", {}},
        {"double bracket", "[[ x", {"[[", "V:x"}},
        {"two braces with a blank are one", "{ { a", {"S:{", "V:a"}},
        {"two braces with a letter after", "{{a", {"S:{", "S:{", "V:a"}},
        {"closing braces merge too", "} } a", {"S:}", "V:a"}},
        {"range, ellipsis and assignment",
         "(0..255) ... ::=",
         {"S:(", "N:0", "..", "N:255", "S:)", "...", "::="}},
        {"lone dot and colon are read past", "a . b : c", {"V:a", "V:b", "V:c"}},
        {"symbols",
         "!(),;<=>@]^|",
         {"S:!", "S:(", "S:)", "S:,", "S:;", "S:<", "S:=", "S:>", "S:@", "S:]", "S:^", "S:|"}},
        {"integer types in any case",
         "Counter32 counter32 integer",
         {"K:Counter32", "K:counter32", "K:integer"}},
        {"other keywords only in their own case",
         "BEGIN begin Begin",
         {"K:BEGIN", "V:begin", "T:Begin"}},
        {"integer type being defined",
         "Counter32 ::= [APPLICATION 1] IMPLICIT INTEGER",
         {"T:Counter32", "::=", "K:INTEGER"}},
        {"integer type before ::= BEGIN stays a keyword",
         "INTEGER ::= BEGIN",
         {"K:INTEGER", "::=", "K:BEGIN"}},
        {"capital name before a number is a value", "{ Foo 1 }", {"S:{", "V:Foo", "N:1", "S:}"}},
        {"capital name before a number and brace", "{ Foo 1}", {"S:{", "V:Foo", "N:1", "S:}"}},
        {"capital name otherwise a type", "Foo bar", {"T:Foo", "V:bar"}},
        {"underscore starts a name", "_x1", {"T:_x1"}},
    };
    for (const LexCase& c : cases)
        EXPECT_EQ(Tokens(QString::fromLatin1(c.text)), c.tokens) << c.what;
}

TEST(MibLexer, NameCaseRepairsAtTheStartOfAnAssignment)
{
    const LexCase cases[] = {
        {"small type name before ::=", "myType ::= INTEGER", {"T:MyType", "::=", "K:INTEGER"}},
        {"capital object name", "SysThing OBJECT-TYPE", {"V:sysThing", "T:OBJECT-TYPE"}},
        {"capital OID value name",
         "Acme OBJECT IDENTIFIER",
         {"V:acme", "K:OBJECT", "K:IDENTIFIER"}},
        {"capital notification", "Boom NOTIFICATION-TYPE", {"V:boom", "T:NOTIFICATION-TYPE"}},
        {"capital type stays", "MyType ::= INTEGER", {"T:MyType", "::=", "K:INTEGER"}},
        {"only the first name is repaired",
         "Aa OBJECT-TYPE Bb OBJECT-TYPE",
         {"V:aa", "T:OBJECT-TYPE", "T:Bb", "T:OBJECT-TYPE"}},
        {"a number after the name does not count there", "Foo 1", {"T:Foo", "N:1"}},
    };
    for (const LexCase& c : cases)
        EXPECT_EQ(Tokens(QString::fromLatin1(c.text), true), c.tokens) << c.what;
}

TEST(MibLexer, RepairedNamesAreWrittenBackIntoTheText)
{
    tmibfile mib;
    mib.LoadFromText(QStringLiteral("myType ::= INTEGER"), QStringLiteral("t.mib"));
    mib.NameExpected = true;
    tmibitem item;
    mib.NextToken(item);
    EXPECT_EQ(mib.ModuleText, QStringLiteral("MyType ::= INTEGER\r\n"));
    EXPECT_FALSE(mib.NameExpected) << "every token clears it";
}

TEST(MibLexer, ListModesMakeCapitalNamesValueNames)
{
    tmibfile mib;
    mib.LoadFromText(QStringLiteral("IfIndex IfName"), QStringLiteral("t.mib"));
    mib.InIndexList = true;
    tmibitem item;
    mib.NextToken(item);
    EXPECT_EQ(Describe(item), "V:ifIndex");
    mib.InIndexList = false;
    mib.InSequenceBody = true; // needs NameExpected as well
    mib.NextToken(item);
    EXPECT_EQ(Describe(item), "T:IfName");
}

TEST(MibLexer, OpeningBraceAfterSequenceExpectsAMemberName)
{
    tmibfile mib;
    mib.LoadFromText(QStringLiteral("SEQUENCE { Member"), QStringLiteral("t.mib"));
    mib.InSequenceBody = true;
    tmibitem item;
    mib.NextToken(item);
    mib.NextToken(item);
    EXPECT_TRUE(mib.NameExpected);
    EXPECT_EQ(item.tokenkeyword, mibkw::kSequence) << "a symbol leaves the keyword code alone";
    mib.NextToken(item);
    EXPECT_EQ(Describe(item), "V:member");
}

TEST(MibLexer, FieldsOfOtherKindsAreLeftAlone)
{
    tmibfile mib;
    mib.LoadFromText(QStringLiteral("\"text\" 42 { sysName"), QStringLiteral("t.mib"));
    tmibitem item;
    mib.NextToken(item);
    mib.NextToken(item);
    EXPECT_EQ(item.tokentext, QStringLiteral("text"));
    EXPECT_EQ(item.tokennumber, 42);
    mib.NextToken(item);
    EXPECT_EQ(item.tokennumber, 42);
    mib.NextToken(item);
    EXPECT_EQ(item.tokenkeyword, 0);
    EXPECT_EQ(item.tokenchar, QLatin1Char('{'));
}

struct LexError
{
    const char* text;
    const char* message;
    qsizetype position;
};

TEST(MibLexer, ErrorsCarryMessageFileAndPosition)
{
    const LexError cases[] = {
        {"a 'FG'H", "Unsupported Hex or binary number format (Value=FG).", 8},
        {"a 'FF'X", "Unsupported Hex or binary number format.", 7},
        {"'1", "Unsupported Hex or binary number format.", 5},
        {"a # b", "Unexpected character \"#\".", 4},
        {"a \xE9", "Unexpected character \"\xE9\".", 4},
        {"'1FFFFFFFFFFFFFFFFG'H",
         "Unsupported Hex or binary number format (Value=1FFFFFFFFFFFFFFFFG).", 22},
    };
    for (const LexError& c : cases) {
        tmibfile mib;
        mib.LoadFromText(QString::fromLatin1(c.text), QStringLiteral("odd.mib"));
        tmibitem item;
        try {
            for (int i = 0; i < 10; ++i)
                mib.NextToken(item);
            ADD_FAILURE() << "no error for " << c.text;
        } catch (const eparseexception& e) {
            EXPECT_EQ(e.Message(), QString::fromLatin1(c.message)) << c.text;
            EXPECT_EQ(e.FileName(), QStringLiteral("odd.mib"));
            EXPECT_EQ(e.Position(), c.position) << c.text;
        }
    }
}

TEST(MibLexer, KeywordCodes)
{
    const std::pair<const char*, int> cases[] = {
        {"ABSENT", 1},     {"BEGIN", 6},      {"CHOICE", 12},     {"DEFINITIONS", 19},
        {"END", 22},       {"FROM", 30},      {"IMPORTS", 38},    {"INTEGER", 41},
        {"Counter64", 41}, {"TIMETICKS", 41}, {"unsigned32", 41}, {"NULL", 47},
        {"OBJECT", 49},    {"SEQUENCE", 62},  {"STRING", 65},     {"WITH", 79},
        {"MACRO", 80},     {"begin", 0},      {"OBJECT-TYPE", 0}, {"Integer", 41},
        {"IA5String", 34}, {"ia5string", 0},
    };
    for (const auto& [text, code] : cases)
        EXPECT_EQ(LookupKeyword(QString::fromLatin1(text)), code) << text;
}

TEST(MibLexer, TextIsLoadedWithCrLfLineEnds)
{
    tmibfile mib;
    mib.LoadFromText(QStringLiteral("a\nb\rc\r\nd"), QStringLiteral("x"));
    EXPECT_EQ(mib.ModuleText, QStringLiteral("a\r\nb\r\nc\r\nd\r\n"));
    EXPECT_EQ(mib.Position, 1);
    EXPECT_EQ(mib.PeekWords(1, 3), QStringLiteral("c"));
    EXPECT_EQ(mib.PeekWords(3, 1), QStringLiteral("b"));
    EXPECT_EQ(mib.PeekWords(1, 5), QString());
}

TEST(MibLexer, FileIsReadAsSingleByteTextWithoutByteOrderMark)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile file(dir.filePath(QStringLiteral("bom.mib")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("\xEF\xBB\xBFX-MIB\n\"\xB0"
               "C\"");
    file.close();
    tmibfile mib;
    mib.LoadFromFile(file.fileName());
    EXPECT_EQ(mib.ModuleText, QString::fromLatin1("X-MIB\r\n\"\xB0"
                                                  "C\"\r\n"));
    EXPECT_EQ(mib.FileName, file.fileName());
    tmibitem item;
    mib.NextToken(item);
    EXPECT_EQ(Describe(item), "T:X-MIB");
}

// The file reader widens whole lines at a time; the text reader, one
// character at a time, is the reference for every kind of line end, bytes
// above 127 and lines longer than one widened block.
TEST(MibLexer, FileLinesAndBytesComeOutAsFromText)
{
    const QByteArray longLine = QByteArray("-- \xE9\xFF\x80 a line of forty bytes or so ....") +
                                QByteArray(37, 'x') + "\xA0";
    const struct
    {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"empty", ""},
        {"no line end at the end", "A-MIB DEFINITIONS"},
        {"LF, CR LF and lone CR", "a\nb\r\nc\rd\n"},
        {"ends in a lone CR", "a\r"},
        {"blank lines of every kind", "\n\r\n\r\r\n\n\rx"},
        {"long lines of high bytes", longLine + "\r\n" + longLine + "\n" + longLine},
        {"sixteen bytes exactly", "0123456789abcdef\n0123456789abcdef"},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const auto& c : cases) {
        QFile file(dir.filePath(QStringLiteral("lines.mib")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.bytes);
        file.close();
        tmibfile fromFile;
        fromFile.LoadFromFile(file.fileName());
        tmibfile fromText;
        fromText.LoadFromText(QString::fromLatin1(c.bytes), file.fileName());
        EXPECT_EQ(fromFile.ModuleText, fromText.ModuleText) << c.what;
        EXPECT_EQ(fromFile.Position, 1) << c.what;
    }
}

TEST(MibLexer, MissingFileIsAFileError)
{
    tmibfile mib;
    EXPECT_THROW(mib.LoadFromFile(QStringLiteral("/nonexistent/x.mib")), std::runtime_error);
}

} // namespace
