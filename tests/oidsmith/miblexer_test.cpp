// The MIB tokeniser: comments, numbers, strings, symbols, tags, keywords and
// the case repairs of names.

#include "oidsmith/mibfile.h"

#include "importfixture.h"
#include "oidsmith/files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <limits>

namespace {

// "kind:text" per token until the end of the text, e.g. "V:foo", "S:{", "N:255".
std::string Describe(const tmibitem& t)
{
    switch (t.tokenkind) {
    case mtTypeReference:
        return "T:" + t.tokentext;
    case mtValueReference:
        return "V:" + t.tokentext;
    case mtKeyword:
        return "K:" + t.tokentext;
    case mtNumber:
        // A number too wide for 64 bits keeps its written text. Others print the stored signed
        // value, so 'FFFFFFFFFFFFFFFF'H shows as -1, and twenty decimal digits clamp to
        // 9223372036854775807.
        return t.tokenwide ? "W:" + t.tokentext : "N:" + std::to_string(t.tokennumber);
    case mtEmptyBitString:
        return "E:";
    case mtString:
        return "Q:" + t.tokentext;
    case mtSymbol:
        return std::string("S:") + t.tokenchar;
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

// Each call uses a fresh reader. NameExpected is set only after LoadFromText, so the first token
// is read with it in force, as the case-repair tests need.
std::vector<std::string> Tokens(const std::string& text, bool nameExpected = false)
{
    tmibfile mib;
    mib.LoadFromText(text, "t.mib");
    mib.NameExpected = nameExpected;
    std::vector<std::string> out;
    tmibitem item;
    // The guard caps a run at 100 tokens, so a reader that never reports mtEndOfText still ends
    // the loop rather than hanging the test.
    for (int guard = 0; guard < 100; ++guard) {
        // One item is reused for every token. Fields of other kinds keep their old values, so
        // Describe reads only the field that matches tokenkind.
        mib.NextToken(item);
        if (item.tokenkind == mtEndOfText)
            break;
        out.push_back(Describe(item));
    }
    return out;
}

using Strings = std::vector<std::string>;

// One tokeniser case: "what" labels a failure, and "tokens" lists the expected Describe strings in
// order, empty when everything is skipped as comment.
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
        {"every blank kind, in runs shorter and longer than eight",
         "a \t\v\f\r\n          \t  b\f\f\f\f\f\f\f\f\f!         \t{  \v\v\v\v\v\v\v\v {",
         {"V:a", "V:b", "S:!", "S:{"}},
        {"long names end at the bytes just outside the name ranges",
         "abcdefghij0123456789:xyzABCDEFGHIJKLMN@ mnopqrstuvwxyz_-{ q.aaaaaaaaaaaaaaaa,b",
         {"V:abcdefghij0123456789", "V:xyzABCDEFGHIJKLMN", "S:@", "V:mnopqrstuvwxyz_-", "S:{",
          "V:q", "V:aaaaaaaaaaaaaaaa", "S:,", "V:b"}},
        {"blanks before a byte above 127", "a          \"\xE9\"", {"V:a", "Q:\xC3\xA9"}},
        {"capital name before a number after a long gap",
         "{ Foo\t\t\t\t\t\t\t\t\t\t-1 }",
         {"S:{", "V:Foo", "S:-", "N:1", "S:}"}},
    };
    // Every case here runs with NameExpected false, so no name is re-cased for being at the start
    // of an assignment.
    for (const LexCase& c : cases)
        EXPECT_EQ(Tokens(c.text), c.tokens) << c.what;
}

// With NameExpected on, the first name's case is fixed by what follows it. Before ::= a small name
// gets a capital ("myType" becomes "MyType"). Before OBJECT-TYPE, OBJECT IDENTIFIER or
// NOTIFICATION-TYPE a capital name gets a small first letter. Only the first name is changed,
// because each token clears the flag.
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
    // Unlike the table above, these cases start with NameExpected true.
    for (const LexCase& c : cases)
        EXPECT_EQ(Tokens(c.text, true), c.tokens) << c.what;
}

TEST(MibLexer, RepairedNamesAreWrittenBackIntoTheText)
{
    tmibfile mib;
    mib.LoadFromText("myType ::= INTEGER", "t.mib");
    mib.NameExpected = true;
    tmibitem item;
    mib.NextToken(item);
    // The repair changes ModuleText itself, not just the token, and loading has added the final CR
    // LF.
    EXPECT_EQ(mib.ModuleText, "MyType ::= INTEGER\r\n");
    EXPECT_FALSE(mib.NameExpected) << "every token clears it";
}

// InIndexList alone makes a capital name a value name ("IfIndex" becomes "ifIndex").
// InSequenceBody without NameExpected leaves "IfName" a type.
TEST(MibLexer, ListModesMakeCapitalNamesValueNames)
{
    tmibfile mib;
    mib.LoadFromText("IfIndex IfName", "t.mib");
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
    mib.LoadFromText("SEQUENCE { Member", "t.mib");
    mib.InSequenceBody = true;
    tmibitem item;
    mib.NextToken(item);
    // The second token is the brace. Inside a sequence body an opening brace sets NameExpected for
    // the member name that follows.
    mib.NextToken(item);
    EXPECT_TRUE(mib.NameExpected);
    EXPECT_EQ(item.tokenkeyword, mibkw::kSequence) << "a symbol leaves the keyword code alone";
    // The member name is read with NameExpected set, so its capital is lowered.
    mib.NextToken(item);
    EXPECT_EQ(Describe(item), "V:member");
}

// A token writes only its own field: text stays "text" after the number, the number stays 42 after
// "{", and tokenchar stays '{' after the name "sysName", whose keyword code is 0.
TEST(MibLexer, FieldsOfOtherKindsAreLeftAlone)
{
    tmibfile mib;
    mib.LoadFromText("\"text\" 42 { sysName", "t.mib");
    tmibitem item;
    mib.NextToken(item);
    mib.NextToken(item);
    EXPECT_EQ(item.tokentext, "text");
    EXPECT_EQ(item.tokennumber, 42);
    mib.NextToken(item);
    EXPECT_EQ(item.tokennumber, 42);
    mib.NextToken(item);
    EXPECT_EQ(item.tokenkeyword, 0);
    EXPECT_EQ(item.tokenchar, '{');
}

// One error case: the text, the exact message, and the position the reader reports. The position
// counts the CR LF that loading appends, so the two bytes "'1" report 5.
struct LexError
{
    const char* text;
    const char* message;
    std::int64_t position;
};

TEST(MibLexer, ErrorsCarryMessageFileAndPosition)
{
    const LexError cases[] = {
        {"a 'FG'H", "Unsupported Hex or binary number format (Value=FG).", 8},
        {"a 'FF'X", "Unsupported Hex or binary number format.", 7},
        {"'1", "Unsupported Hex or binary number format.", 5},
        {"a # b", "Unexpected character \"#\".", 4},
        // Bytes above 127 are characters of two bytes in the text: messages
        // show them as UTF-8 and positions count them once.
        {"a \xE9", "Unexpected character \"\xC3\xA9\".", 4},
        {"\"\xE9\xE9\" #", "Unexpected character \"#\".", 7},
        {"'\xE9'H", "Unsupported Hex or binary number format (Value=\xC3\xA9).", 5},
        {"'1FFFFFFFFFFFFFFFFG'H",
         "Unsupported Hex or binary number format (Value=1FFFFFFFFFFFFFFFFG).", 22},
        // The bytes beside the blank codes are no blanks, after a long gap too.
        {"a          \x08", "Unexpected character \"\x08\".", 13},
        {"a          \x0E", "Unexpected character \"\x0E\".", 13},
        {"a          \x1F", "Unexpected character \"\x1F\".", 13},
        {"abcdefghijklmnopqrstuvwxyz`", "Unexpected character \"`\".", 28},
        {"abcdefghijklmnopqrstuvwxyz\xE9", "Unexpected character \"\xC3\xA9\".", 28},
    };
    for (const LexError& c : cases) {
        tmibfile mib;
        mib.LoadFromText(c.text, "odd.mib");
        tmibitem item;
        try {
            // Ten tokens are more than any case here has before its error, so reaching ADD_FAILURE
            // means no exception was thrown.
            for (int i = 0; i < 10; ++i)
                mib.NextToken(item);
            ADD_FAILURE() << "no error for " << c.text;
        } catch (const eparseexception& e) {
            EXPECT_EQ(e.Message(), c.message) << c.text;
            EXPECT_EQ(e.FileName(), "odd.mib");
            EXPECT_EQ(e.Position(), c.position) << c.text;
        }
    }
}

// Integer types share code 41 in any case: "Counter64", "unsigned32" and "Integer" all map to it.
// Other keywords match only exactly as written: "begin" gives 0, and "IA5String" gives 34 where
// "ia5string" gives 0. OBJECT-TYPE is no keyword, which is why the tokeniser reports it as a type.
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
        EXPECT_EQ(LookupKeyword(text), code) << text;
}

TEST(MibLexer, TextIsLoadedWithCrLfLineEnds)
{
    tmibfile mib;
    mib.LoadFromText("a\nb\rc\r\nd", "x");
    // Loading turns LF, CR LF and a lone CR each into CR LF, and ends the last line with one.
    EXPECT_EQ(mib.ModuleText, "a\r\nb\r\nc\r\nd\r\n");
    EXPECT_EQ(mib.Position, 1);
    EXPECT_EQ(mib.PeekWords(1, 3), "c");
    EXPECT_EQ(mib.PeekWords(3, 1), "b");
    EXPECT_EQ(mib.PeekWords(1, 5), "");
    // The reader's own text read again: the new text is written into the
    // buffer the old one is read from.
    mib.Position = 4;
    // The reader's own buffer is passed as input. The result matching the text before shows the
    // conversion does not clobber what it is still reading. Position goes back to 1 from 4, and
    // FileName takes the new name.
    mib.LoadFromText(mib.ModuleText, "y");
    EXPECT_EQ(mib.ModuleText, "a\r\nb\r\nc\r\nd\r\n");
    EXPECT_EQ(mib.Position, 1);
    EXPECT_EQ(mib.FileName, "y");
}

// A leading UTF-8 byte-order mark is dropped. Every other byte is one character, and bytes above
// 127 become two UTF-8 bytes: 0xB0 gives 0xC0|(0xB0>>6) = 0xC2, then 0x80|(0xB0&0x3F) = 0xB0.
TEST(MibLexer, FileIsReadAsSingleByteTextWithoutByteOrderMark)
{
    TempFolder dir;
    ASSERT_TRUE(dir.IsValid());
    // The literal is split after \xB0 so that "C" is not taken as one more hex digit of the
    // escape.
    const std::string path = dir.Write("bom.mib", "\xEF\xBB\xBFX-MIB\n\"\xB0"
                                                  "C\"");
    tmibfile mib;
    mib.LoadFromFile(path);
    // The degree sign (byte 0xB0) as UTF-8.
    EXPECT_EQ(mib.ModuleText, "X-MIB\r\n\"\xC2\xB0"
                              "C\"\r\n");
    EXPECT_EQ(mib.FileName, path);
    tmibitem item;
    mib.NextToken(item);
    EXPECT_EQ(Describe(item), "T:X-MIB");
}

// The loader copies whole lines found with memchr into the buffer of the
// module read before; a byte-at-a-time conversion is the reference for every
// kind of line end, bytes above 127, long lines and a buffer left by a longer
// or a shorter text.
TEST(MibLexer, FileLinesAndBytesComeOutAsConvertedByteByByte)
{
    // The byte-at-a-time model of loading. It drops a leading byte-order mark, ends lines in CR
    // LF, and maps each byte to its code point in UTF-8.
    const auto reference = [](std::string_view bytes) {
        if (bytes.starts_with("\xEF\xBB\xBF"))
            bytes.remove_prefix(3);
        std::string out;
        bool lineOpen = false;
        for (size_t i = 0; i < bytes.size(); ++i) {
            const auto u = static_cast<unsigned char>(bytes[i]);
            // A CR directly followed by LF is one line end, and the LF is skipped. A lone CR or LF
            // is a line end on its own, so "\n\r" gives two empty lines.
            if (u == '\r' || u == '\n') {
                out += "\r\n";
                if (u == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
                    ++i;
                lineOpen = false;
                continue;
            }
            if (u < 0x80) {
                out += char(u);
            } else {
                // Bytes 0x80 to 0xFF need exactly two UTF-8 bytes. For 0xE9: 0xC0|3 = 0xC3 and
                // 0x80|0x29 = 0xA9.
                out += char(0xC0 | (u >> 6));
                out += char(0x80 | (u & 0x3F));
            }
            lineOpen = true;
        }
        // Only an unterminated last line gets an added CR LF. Empty input, or input that is only a
        // byte-order mark, stays empty, and "a\r" becomes "a\r\n", not two line ends.
        if (lineOpen)
            out += "\r\n";
        return out;
    };
    // High bytes at the start and end of a line of some eighty bytes, so whole-line copying and
    // byte conversion are both exercised, including at the line's last byte.
    const std::string longLine =
        "-- \xE9\xFF\x80 a line of forty bytes or so ...." + std::string(37, 'x') + "\xA0";
    const struct
    {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"long lines of high bytes", longLine + "\r\n" + longLine + "\n" + longLine},
        {"empty", ""},
        {"no line end at the end", "A-MIB DEFINITIONS"},
        {"LF, CR LF and lone CR", "a\nb\r\nc\rd\n"},
        {"ends in a lone CR", "a\r"},
        {"blank lines of every kind", "\n\r\n\r\r\n\n\rx"},
        {"sixteen bytes exactly", "0123456789abcdef\n0123456789abcdef"},
        {"byte-order mark and a high byte", "\xEF\xBB\xBF\xFF\r"},
        {"only a byte-order mark", "\xEF\xBB\xBF"},
        {"nul bytes are characters too", std::string("a\0b\n\0", 5)},
    };
    TempFolder dir;
    ASSERT_TRUE(dir.IsValid());
    tmibfile fromFile; // one reader for all: each text lands in the buffer of the one before
    for (const auto& c : cases) {
        const std::string path = dir.Write("lines.mib", c.bytes);
        fromFile.LoadFromFile(path);
        // Each file is compared with the model, after a text that was longer or shorter.
        EXPECT_EQ(fromFile.ModuleText, reference(c.bytes)) << c.what;
        EXPECT_EQ(fromFile.Position, 1) << c.what;
        tmibfile fromText;
        fromText.LoadFromText(c.bytes, path);
        // Loading from text must give the same bytes as loading the same bytes from a file.
        EXPECT_EQ(fromText.ModuleText, fromFile.ModuleText) << c.what;
    }
}

// The read itself fails for a missing path and for a directory. Each must raise a runtime_error
// whose message gives the path and the reason.
TEST(MibLexer, UnreadableFileIsAFileErrorSayingWhy)
{
    TempFolder dir;
    ASSERT_TRUE(dir.IsValid());
    // The folder of a freshly written file is a path known to exist and to be a directory.
    const std::string folder = FolderOf(dir.Write("x.mib", ""));
    const std::pair<std::string, std::string> cases[] = {
        {"/nonexistent/x.mib", "No such file or directory"},
        {folder, "file to open is a directory"},
    };
    for (const auto& [path, why] : cases) {
        tmibfile mib;
        try {
            mib.LoadFromFile(path);
            ADD_FAILURE() << "no error for " << path;
        } catch (const eparseexception&) {
            ADD_FAILURE() << "a file error is no parse error";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(e.what(), "Cannot open file \"" + path + "\". " + why);
        }
    }
}

} // namespace
