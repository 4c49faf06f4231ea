// The MIB parser: module header, IMPORTS, types, value assignments and their
// clauses, on small modules of our own (tests/data/mibs) and inline text.

#include "oidsmith/mibfile.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

QString DataPath(const QString& relative)
{
    return qEnvironmentVariable("HALVEX_SOURCE_DIR") + QStringLiteral("/tests/data/mibs/") +
           relative;
}

std::unique_ptr<tmibfile> ParseText(const QString& text)
{
    auto mib = std::make_unique<tmibfile>();
    mib->LoadFromText(text, QStringLiteral("inline.mib"));
    mib->ParseModule();
    return mib;
}

std::unique_ptr<tmibfile> ParseFile(const QString& relative)
{
    auto mib = std::make_unique<tmibfile>();
    mib->LoadFromFile(DataPath(relative));
    mib->ParseModule();
    return mib;
}

QString Module(const QString& body)
{
    return QStringLiteral("TEST-MIB DEFINITIONS ::= BEGIN\n") + body + QStringLiteral("\nEND\n");
}

QString OidText(const tmibentry& e)
{
    QStringList parts;
    for (const toidpart& p : e.OidParts)
        parts << p.name + QLatin1Char(':') + QString::number(p.number);
    return parts.join(QLatin1Char(' '));
}

const tmibentry& Entry(const tmibfile& mib, const char* name)
{
    const tmibentry* e = mib.FindEntry(QLatin1String(name));
    if (!e)
        throw std::runtime_error(std::string("no entry ") + name);
    return *e;
}

const tasntype& Type(const tmibfile& mib, const char* name)
{
    const tasntype* t = mib.TypeAt(mib.IndexOfType(QLatin1String(name)));
    if (!t)
        throw std::runtime_error(std::string("no type ") + name);
    return *t;
}

TEST(MibParser, TablesModuleGivesTypesEntriesAndClauses)
{
    const auto mib = ParseFile(QStringLiteral("parse/ACME-TABLES-MIB.mib"));
    EXPECT_EQ(mib->ModuleName, QStringLiteral("ACME-TABLES-MIB"));

    EXPECT_EQ(mib->Imports.first(), QStringLiteral("SNMPv2-SMI:MODULE-IDENTITY"));
    EXPECT_TRUE(mib->Imports.contains(QStringLiteral("SNMPv2-SMI:Counter64")));
    EXPECT_TRUE(mib->Imports.contains(QStringLiteral("SNMPv2-TC:DisplayString")));
    EXPECT_EQ(mib->Imports.last(), QStringLiteral("SNMPv2-CONF:OBJECT-GROUP"));
    ASSERT_EQ(mib->ImportPositions.size(), mib->Imports.size());
    ASSERT_EQ(mib->ImportFiles.size(), mib->Imports.size());
    // The recorded position is just after the module reference of the group.
    const qsizetype tcPos =
        mib->ImportPositions[mib->Imports.indexOf(QStringLiteral("SNMPv2-TC:DisplayString"))]
            .toLongLong();
    EXPECT_TRUE(mib->ModuleText.left(tcPos - 1).endsWith(QStringLiteral("FROM SNMPv2-TC")));
    EXPECT_EQ(mib->ImportFiles.first(), DataPath(QStringLiteral("parse/ACME-TABLES-MIB.mib")));

    // A revision's DESCRIPTION is a second line; a look-up finds the first.
    const tmibentry& identity = Entry(*mib, "acmeTables");
    EXPECT_EQ(identity.MacroName, QStringLiteral("MODULE-IDENTITY"));
    EXPECT_EQ(identity.Clause(QStringLiteral("DESCRIPTION")), QStringLiteral("Test tables."));
    EXPECT_TRUE(identity.Clauses.contains(QStringLiteral("DESCRIPTION=First version.")));
    EXPECT_EQ(OidText(identity), QStringLiteral("enterprises:0 ???:99999"));

    const tmibentry& uptime = Entry(*mib, "acmeUptime");
    EXPECT_EQ(uptime.Clauses,
              QStringList({QStringLiteral("SYNTAX=@integer"), QStringLiteral("UNITS=seconds"),
                           QStringLiteral("MAX-ACCESS=read-only"), QStringLiteral("STATUS=current"),
                           QStringLiteral("DESCRIPTION=Seconds since start."),
                           QStringLiteral("DEFVAL=0")}));
    EXPECT_TRUE(uptime.IsUnsigned);

    EXPECT_EQ(Entry(*mib, "portTable").Clause(QStringLiteral("SYNTAX")),
              QStringLiteral("@sequence|PortEntry"));
    EXPECT_EQ(Entry(*mib, "portEntry").Clause(QStringLiteral("INDEX")),
              QStringLiteral("portIndex"));
    EXPECT_EQ(Entry(*mib, "portStatsEntry").Augments, QStringLiteral("portEntry"));
    EXPECT_FALSE(Entry(*mib, "portStatsEntry").HasClause(QStringLiteral("AUGMENTS")));
    EXPECT_EQ(Entry(*mib, "flowEntry").Clause(QStringLiteral("INDEX")),
              QStringLiteral("portIndex,flowSource,flowTarget"));
    EXPECT_EQ(Entry(*mib, "userEntry").Clause(QStringLiteral("INDEX")), QStringLiteral("userName"));
    EXPECT_EQ(Entry(*mib, "portDown").Clause(QStringLiteral("OBJECTS")),
              QStringLiteral("portIndex,portName"));
    EXPECT_EQ(Entry(*mib, "portFlags").Clause(QStringLiteral("DEFVAL")), QString());

    const tmibentry& octets = Entry(*mib, "portInOctets");
    EXPECT_TRUE(octets.IsUnsigned);
    EXPECT_TRUE(octets.Is64Bit);

    const tasntype& row = Type(*mib, "PortEntry");
    EXPECT_EQ(row.BaseType, QStringLiteral("@sequence"));
    EXPECT_EQ(
        row.Members,
        QStringList({QStringLiteral("portIndex=@integer"), QStringLiteral("portName=AcmeName"),
                     QStringLiteral("portInOctets=@counter"), QStringLiteral("portFlags=BITS")}));
    EXPECT_EQ(row.IndexOfMember(QStringLiteral("portName")), 1);
    EXPECT_EQ(row.IndexOfMember(QStringLiteral("PortName")), -1) << "members match exactly";
    EXPECT_EQ(row.MemberType(1), QStringLiteral("AcmeName"));

    // The compliance statement leaves nothing; the group after it is read.
    EXPECT_EQ(mib->IndexOfEntry(QStringLiteral("acmeCompliance")), -1);
    EXPECT_EQ(Entry(*mib, "acmeGroup").MacroName, QStringLiteral("OBJECT-GROUP"));
}

TEST(MibParser, ResolveSyntaxFollowsNamedTypes)
{
    const auto mib = ParseFile(QStringLiteral("parse/ACME-TABLES-MIB.mib"));
    const std::pair<const char*, const char*> cases[] = {
        {"portName", "@string"},                            // textual convention of OCTET STRING
        {"acmeLevel", "@integer"},                          // textual convention of INTEGER
        {"portEntry", "@sequence"},                         // row type
        {"userName", "DisplayString"},                      // imported, not parsed here
        {"portFlags", "BITS"},         {"acmeObjects", ""}, // no SYNTAX
    };
    for (const auto& [name, base] : cases)
        EXPECT_EQ(mib->ResolveSyntax(Entry(*mib, name)), QLatin1String(base)) << name;
}

TEST(MibParser, OddButValidModule)
{
    const auto mib = ParseFile(QStringLiteral("parse/ACME-ODD-MIB.mib"));
    EXPECT_EQ(mib->ModuleName, QStringLiteral("ACME-ODD-MIB"));
    EXPECT_EQ(mib->Imports,
              QStringList(
                  {QStringLiteral("RFC1155-SMI:enterprises"), QStringLiteral("RFC1155-SMI:Counter"),
                   QStringLiteral("RFC1155-SMI:Gauge"), QStringLiteral("RFC1155-SMI:TimeTicks"),
                   QStringLiteral("RFC-1212:OBJECT-TYPE"), QStringLiteral("RFC-1215:TRAP-TYPE")}));

    EXPECT_EQ(OidText(Entry(*mib, "acmeOdd")),
              QStringLiteral("iso:0 org:3 dod:6 ???:1 ???:4 ???:1 ???:99998"));
    EXPECT_EQ(Entry(*mib, "acmeOdd").MacroName, QStringLiteral("@objectid"));
    EXPECT_EQ(OidText(Entry(*mib, "acmeReset")), QStringLiteral("???:3"));
    EXPECT_EQ(Entry(*mib, "acmeReset").Clause(QStringLiteral("ENTERPRISE")),
              QStringLiteral("acmeOdd"));
    EXPECT_EQ(OidText(Entry(*mib, "acmeLast")), QStringLiteral("???:7"));

    // Names written with the wrong first letter come out repaired.
    EXPECT_EQ(Entry(*mib, "acmeUptime").Clause(QStringLiteral("DESCRIPTION")),
              QStringLiteral("Time since the last start, in hundredths of a second."));
    EXPECT_EQ(Type(*mib, "DisplayText").TypeName, QStringLiteral("DisplayText"));
    EXPECT_EQ(mib->ResolveSyntax(Entry(*mib, "acmeLabel")), QStringLiteral("@string"));
    EXPECT_EQ(Entry(*mib, "acmeEntry").Clause(QStringLiteral("INDEX")),
              QStringLiteral("acmeIndex"));
    EXPECT_EQ(Type(*mib, "AcmeEntry").Members.first(), QStringLiteral("acmeIndex=@integer"));
    EXPECT_EQ(Type(*mib, "AcmeEntry").TypeName, QStringLiteral("AcmeEntry"));
    // A capital name before a number in an OID value keeps its case.
    EXPECT_EQ(OidText(Entry(*mib, "acmeIndex")), QStringLiteral("AcmeEntry:0 ???:1"));
    EXPECT_EQ(mib->IndexOfEntry(QStringLiteral("AcmeEntry")),
              mib->IndexOfEntry(QStringLiteral("acmeentry")));

    EXPECT_EQ(Type(*mib, "AcmeStamp").BaseType, QStringLiteral("@integer"));
    EXPECT_EQ(Type(*mib, "AcmeAddress").Members, QStringList({QStringLiteral("internet=@string"),
                                                              QStringLiteral("counter=@counter")}));
    EXPECT_EQ(mib->IndexOfEntry(QStringLiteral("acmeCaps")), -1);

    // A cycle of type names ends at the name met again.
    EXPECT_EQ(mib->ResolveSyntax(Entry(*mib, "acmeLoop")), QStringLiteral("LoopA"));
}

// A row type as IETF's HPR-MIB writes it: a type followed directly by
// ",--" and its comment, a comment alone on the next line, a blank line,
// and a last member without a comma before the brace.
TEST(MibParser, MemberListWithCommentsBetweenAndAfterMembers)
{
    const auto mib = ParseText(Module(
        QStringLiteral("RtpEntry ::= SEQUENCE {\n"
                       "     rtpLocNceId          OCTET STRING,       -- local nce id\n"
                       "     rtpRemCpName         SnaControlPointName,-- remote cp name\n"
                       "     rtpSmRdTripDelay     Gauge32,            -- smooth rnd trip\n"
                       "                                              -- delay\n"
                       "\n"
                       "     rtpTopic             DisplayString (SIZE (0 | 3..17)),-- topic\n"
                       "     rtpCounterDisconTime TimeStamp           -- discontinuity ind\n"
                       "        }\n"
                       "rtpLast OBJECT IDENTIFIER ::= { rtpEntry 9 }")));
    EXPECT_EQ(Type(*mib, "RtpEntry").Members,
              QStringList({QStringLiteral("rtpLocNceId=@string"),
                           QStringLiteral("rtpRemCpName=SnaControlPointName"),
                           QStringLiteral("rtpSmRdTripDelay=@gauge"),
                           QStringLiteral("rtpTopic=DisplayString"),
                           QStringLiteral("rtpCounterDisconTime=TimeStamp")}));
    EXPECT_EQ(OidText(Entry(*mib, "rtpLast")), QStringLiteral("rtpEntry:0 ???:9"));
}

TEST(MibParser, SyntaxOfTheTypeFamilies)
{
    const auto mib = ParseText(Module(QStringLiteral("T1 ::= BOOLEAN\n"
                                                     "T2 ::= INTEGER { a(1), b(2) }\n"
                                                     "T3 ::= OCTET STRING (SIZE (0..255))\n"
                                                     "T4 ::= BIT STRING\n"
                                                     "T5 ::= NULL\n"
                                                     "T6 ::= OBJECT IDENTIFIER\n"
                                                     "T7 ::= SEQUENCE OF T6\n"
                                                     "T8 ::= Gauge32\n"
                                                     "T9 ::= TimeTicks\n"
                                                     "T10 ::= Counter\n"
                                                     "T11 ::= IA5String\n"
                                                     "T12 ::= T3\n")));
    const std::tuple<const char*, const char*, bool, bool> cases[] = {
        {"T1", "@bool", false, false},     {"T2", "@integer", false, false},
        {"T3", "@string", false, false},   {"T4", "@bstring", false, false},
        {"T5", "@null", false, false},     {"T6", "@objectid", false, false},
        {"T7", "@sequence", false, false}, {"T8", "@gauge", true, false},
        {"T9", "@integer", true, false},   {"T10", "@counter", true, false},
        {"T11", "", false, false},         {"T12", "T3", false, false},
    };
    for (const auto& [name, base, isUnsigned, is64] : cases) {
        const tasntype& t = Type(*mib, name);
        EXPECT_EQ(t.BaseType, QLatin1String(base)) << name;
        EXPECT_EQ(t.IsUnsigned, isUnsigned) << name;
        EXPECT_EQ(t.Is64Bit, is64) << name;
    }
    EXPECT_EQ(Type(*mib, "T7").ElementType, QStringLiteral("T6"));
}

TEST(MibParser, HeaderImportsAndSkippedParts)
{
    const auto mib = ParseText(QStringLiteral(
        "X-MIB DEFINITIONS IMPLICIT TAGS ::= BEGIN\n"
        "EXPORTS a, b;\n"
        "IMPORTS a, Counter32 FROM ONE-MIB b FROM TWO-MIB;\n"
        "THING-TYPE MACRO ::= BEGIN TYPE NOTATION ::= \"X\" value(VALUE INTEGER) END\n"
        "caps AGENT-CAPABILITIES PRODUCT-RELEASE \"1\" SUPPORTS X-MIB INCLUDES { g } ::= { a 1 }\n"
        "after OBJECT IDENTIFIER ::= { a 2 }\n"
        "END\n"
        "ignored OBJECT IDENTIFIER ::= { a 3 }\n"));
    EXPECT_EQ(mib->Imports,
              QStringList({QStringLiteral("ONE-MIB:a"), QStringLiteral("ONE-MIB:Counter32"),
                           QStringLiteral("TWO-MIB:b")}));
    EXPECT_EQ(mib->TypeCount(), 0) << "a macro definition records nothing";
    ASSERT_EQ(mib->EntryCount(), 1);
    EXPECT_EQ(mib->EntryAt(0)->EntryName, QStringLiteral("after"));
}

TEST(MibParser, TextualConventions)
{
    const auto mib = ParseText(Module(QStringLiteral(
        "Name ::= TEXTUAL-CONVENTION DISPLAY-HINT \"255a\" STATUS current DESCRIPTION \"d\"\n"
        "    SYNTAX OCTET STRING (SIZE (0..255))\n"
        "Level ::= TEXTUAL-CONVENTION STATUS current DESCRIPTION \"d\" SYNTAX Unsigned32 (1..9)\n"
        "Ptr ::= TEXTUAL-CONVENTION STATUS current DESCRIPTION \"d\" SYNTAX OBJECT IDENTIFIER\n"
        "Next ::= INTEGER\n")));
    EXPECT_EQ(Type(*mib, "Name").BaseType, QStringLiteral("@string"));
    EXPECT_EQ(Type(*mib, "Level").BaseType, QStringLiteral("@integer"));
    EXPECT_EQ(Type(*mib, "Ptr").BaseType, QStringLiteral("@integer"));
    EXPECT_EQ(Type(*mib, "Next").BaseType, QStringLiteral("@integer"));
}

TEST(MibParser, TypesAndEntriesAccumulateAcrossModules)
{
    tmibfile mib;
    mib.LoadFromText(
        Module(QStringLiteral("Name ::= OCTET STRING\nroot OBJECT IDENTIFIER ::= { iso 1 }")),
        QStringLiteral("one.mib"));
    mib.ParseModule();
    mib.FromImport = true;
    mib.LoadFromText(
        QStringLiteral("TWO-MIB DEFINITIONS ::= BEGIN\n"
                       "obj OBJECT-TYPE SYNTAX Name ACCESS read-only STATUS mandatory\n"
                       "::= { root 1 }\nEND\n"),
        QStringLiteral("two.mib"));
    mib.ParseModule();
    EXPECT_EQ(mib.ModuleName, QStringLiteral("TWO-MIB"));
    ASSERT_EQ(mib.EntryCount(), 2);
    EXPECT_FALSE(mib.EntryAt(0)->FromImport);
    EXPECT_TRUE(mib.EntryAt(1)->FromImport);
    EXPECT_EQ(mib.ResolveSyntax(*mib.EntryAt(1)), QStringLiteral("@string"));
    EXPECT_EQ(mib.IndexOfEntry(QStringLiteral("ROOT")), 0);
    EXPECT_EQ(mib.FindEntry(QStringLiteral("ROOT")), nullptr);
}

TEST(MibParser, LogLinesOnlyFromVerbosityTwo)
{
    const QString text = Module(QStringLiteral("T ::= INTEGER\nv OBJECT IDENTIFIER ::= { iso 2 }"));
    for (int verbosity : {1, 2}) {
        tmibfile mib;
        QStringList lines;
        mib.OnLog = [&lines](tmibfile&, const QString& line) { lines << line; };
        mib.Verbosity = verbosity;
        mib.LoadFromText(text, QStringLiteral("x"));
        mib.ParseModule();
        if (verbosity == 1)
            EXPECT_TRUE(lines.isEmpty());
        else
            EXPECT_EQ(lines, QStringList({QStringLiteral("Type: T"),
                                          QStringLiteral("Value: v (@objectid)")}));
    }
}

TEST(MibParser, NormalizeClauseText)
{
    EXPECT_EQ(NormalizeClauseText(QStringLiteral("  one\r\n\t two \n three\rfour ")),
              QStringLiteral("one two three four"));
    EXPECT_EQ(NormalizeClauseText(QStringLiteral("a\r\n\r\nb")), QStringLiteral("a  b"));
}

struct BrokenCase
{
    const char* file;
    const char* message;
    const char* before; // text just before the error position; empty: end of text
};

// Each broken module shows one error; the position is just after the token
// that caused it.
TEST(MibParser, BrokenModulesStopWithMessageAndPosition)
{
    const BrokenCase cases[] = {
        {"enumerated.mib", "Enumerated Type not supported.", "::= ENUMERATED"},
        {"set-type.mib", "Set Type not supported.", "::= SET"},
        {"real-type.mib", "Real Type not supported yet.", "::= REAL"},
        {"empty-sequence.mib", "Identifier expected.", "SEQUENCE { }"},
        {"no-definitions.mib", "\"DEFINITIONS\" expected.", "BROKEN-HEAD-MIB ::="},
        {"missing-from.mib", "\"FROM\" expected.", ""},
        {"import-without-from.mib", "Identifier or Type expected.", "acme OBJECT IDENTIFIER"},
        {"bad-oid-number.mib", "Number expected.", "org(x"},
        {"unclosed-oid-number.mib", "\")\" expected.", "org(3 6"},
        {"bad-character.mib", "Unexpected character \"#\".", "} #"},
        {"bad-hex.mib", "Unsupported Hex or binary number format (Value=XYZ).", "'XYZ'H"},
        {"member-separator.mib", "\"}\" or \",\" expected.", "INTEGER rowName"},
        {"index-brace.mib", "\"{\" expected.", "INDEX       rowIndex"},
        {"oid-value.mib", "\"{\" or number expected.", "::= acme"},
    };
    for (const BrokenCase& c : cases) {
        const QString path = DataPath(QStringLiteral("broken/") + QLatin1String(c.file));
        tmibfile mib;
        mib.LoadFromFile(path);
        try {
            mib.ParseModule();
            ADD_FAILURE() << c.file << " parsed";
        } catch (const eparseexception& e) {
            EXPECT_EQ(e.Message().toStdString(), c.message) << c.file;
            EXPECT_EQ(e.FileName(), path);
            const QString before = QLatin1String(c.before);
            const qsizetype expected = before.isEmpty()
                                           ? mib.ModuleText.size() + 1
                                           : mib.ModuleText.indexOf(before) + before.size() + 1;
            EXPECT_EQ(e.Position(), expected) << c.file;
        }
    }
}

struct InlineError
{
    const char* body;
    const char* message;
};

TEST(MibParser, OtherErrors)
{
    const InlineError cases[] = {
        {"T ::= RELATIVE-OID", "Relative OID not supported."},
        {"T ::= EMBEDDED PDV", "Embedded PDV not supported."},
        {"T ::= EMBEDDED X", "\"PDV\" expected."},
        {"T ::= EXTERNAL", "External not supported."},
        {"T ::= OCTET X", "\"STRING\" expected."},
        {"T ::= BIT X", "\"STRING\" expected."},
        {"T ::= OBJECT X", "\"IDENTIFIER\" expected."},
        {"T ::= CHOICE a", "\"{\" expected."},
        {"T INTEGER", "\"::=\" expected."},
        {"T ::= TEXTUAL-CONVENTION SYNTAX OCTET INTEGER", "\"STRING\" expected."},
        {"IMPORTS a FROM ;", "Module Reference expected."},
        {"IMPORTS 5 FROM X;", "Identifier or Type expected."},
        {"5", "\"EXPORTS\", \"IMPORTS\" or assignment expected."},
        {"o OBJECT-TYPE STATUS current , ::= { a 1 }", "Identifier or Type expected."},
        {"o OBJECT-TYPE AUGMENTS a ::= { a 1 }", "\"{\" expected."},
        {"o OBJECT IDENTIFIER ::= { a \"x\" }", "Identifier or Number expected."},
        {"o OBJECT IDENTIFIER ::= { a 1", "Identifier or Number expected."},
        // An OID arc must fit 64 bits, however wide a default value may be.
        {"o OBJECT IDENTIFIER ::= { a '1FFFFFFFFFFFFFFFF'H }",
         "Unsupported Hex or binary number format (Value='1FFFFFFFFFFFFFFFF'H)."},
        {"o OBJECT IDENTIFIER ::= { a b('1FFFFFFFFFFFFFFFF'H) }",
         "Unsupported Hex or binary number format (Value='1FFFFFFFFFFFFFFFF'H)."},
    };
    for (const InlineError& c : cases) {
        try {
            ParseText(Module(QLatin1String(c.body)));
            ADD_FAILURE() << c.body << " parsed";
        } catch (const eparseexception& e) {
            EXPECT_EQ(e.Message().toStdString(), c.message) << c.body;
        }
    }
    for (const char* header : {"x-mib DEFINITIONS ::= BEGIN", "X-MIB DEFINITIONS BEGIN x",
                               "X-MIB DEFINITIONS ::= START"}) {
        EXPECT_THROW(ParseText(QLatin1String(header)), eparseexception) << header;
    }
}

TEST(MibParser, DeeplyNestedTypesStopWithAnError)
{
    QString body = QStringLiteral("T ::= ");
    for (int i = 0; i < 5000; ++i)
        body += QStringLiteral("SEQUENCE OF ");
    body += QStringLiteral("INTEGER");
    try {
        ParseText(Module(body));
        ADD_FAILURE() << "parsed";
    } catch (const eparseexception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Type nesting too deep."));
    }
    // Normal nesting is fine.
    EXPECT_EQ(Type(*ParseText(Module(QStringLiteral("T ::= SEQUENCE OF SEQUENCE OF INTEGER"))), "T")
                  .ElementType,
              QStringLiteral("@sequence"));
}

TEST(MibParser, WhatWasReadBeforeAnErrorStays)
{
    tmibfile mib;
    mib.LoadFromText(Module(QStringLiteral("A ::= INTEGER\na OBJECT IDENTIFIER ::= { iso 1 }\n"
                                           "B ::= REAL")),
                     QStringLiteral("x"));
    EXPECT_THROW(mib.ParseModule(), eparseexception);
    EXPECT_EQ(mib.TypeCount(), 1);
    EXPECT_EQ(mib.EntryCount(), 1);
}

} // namespace
