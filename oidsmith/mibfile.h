#pragma once

// A MIB module reader: the lexer state, the tokens, and the parsed types and
// value assignments of every module of one import (they accumulate across
// modules so later look-ups see everything parsed so far).

#include "oidsmith/nocasekey.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

// The failure of every MIB parse step: message, file and the 1-based
// character position in the module text (lines ended by CR LF).
class eparseexception : public std::runtime_error
{
public:
    eparseexception(const QString& message, const QString& fileName, qsizetype position);

    const QString& Message() const { return FMessage; }
    const QString& FileName() const { return FFileName; }
    qsizetype Position() const { return FPosition; }

private:
    QString FMessage;
    QString FFileName;
    qsizetype FPosition;
};

enum tmibtokenkind {
    mtTypeReference,
    mtValueReference,
    mtComment,
    mtNumber,
    mtEmptyBitString,
    mtString,
    mtDoubleBracket,
    mtRange,
    mtAssignment,
    mtEllipsis,
    mtSymbol,
    mtKeyword,
    mtEndOfText,
};

// One token. A call of NextToken sets tokenkind and only the fields the kind
// uses; the rest keep what earlier tokens left there.
struct tmibitem
{
    tmibtokenkind tokenkind = mtEndOfText;
    QString tokentext;
    qint64 tokennumber = 0;
    QChar tokenchar;
    int tokenkeyword = 0;
    // A quoted hexadecimal or binary number wider than 64 bits (a default
    // value such as a MAC address mask): tokennumber is then meaningless and
    // tokentext holds the literal as written. Set by every number.
    bool tokenwide = false;
};

// Keyword codes the parser tests for (the rest only matter as "a keyword").
namespace mibkw {
constexpr int kBegin = 6;
constexpr int kBit = 7;
constexpr int kBoolean = 9;
constexpr int kChoice = 12;
constexpr int kDefinitions = 19;
constexpr int kEmbedded = 20;
constexpr int kEnd = 22;
constexpr int kEnumerated = 23;
constexpr int kExports = 26;
constexpr int kExternal = 28;
constexpr int kFrom = 30;
constexpr int kIdentifier = 35;
constexpr int kImports = 38;
constexpr int kInteger = 41; // shared by all nine integer types
constexpr int kNull = 47;
constexpr int kObject = 49;
constexpr int kOctet = 51;
constexpr int kOf = 52;
constexpr int kPdv = 55;
constexpr int kReal = 60;
constexpr int kRelativeOid = 61;
constexpr int kSequence = 62;
constexpr int kSet = 63;
constexpr int kString = 65;
constexpr int kMacro = 80;
} // namespace mibkw

// Keyword code of a word, 0 when it is none.
int LookupKeyword(const QString& text);
int LookupKeyword(QStringView text);

// Index of the first CR or LF at or after from; the text's size when none.
qsizetype FindLineEnd(QStringView text, qsizetype from);

// Lines trimmed and joined with one blank; no CR or LF survives.
QString NormalizeClauseText(const QString& text);

// One type: a named type assignment, or an anonymous ("none") type read
// inside a clause.
class tasntype
{
public:
    QString TypeName;
    QString BaseType;    // "@integer", "@string", ..., another type's name, or empty
    QStringList Members; // "member=type" (type + "|" + element type for SEQUENCE OF members)
    QString ElementType; // SEQUENCE OF: the element type's BaseType
    bool IsUnsigned = false;
    bool Is64Bit = false;
    // TEXTUAL-CONVENTION only: the first word after its SYNTAX as written
    // ("Counter64", "OCTET", "OBJECT", "BITS", "IpAddress", ...); empty for
    // other types. The import looks through it to tell numbers from the rest.
    QString ConventionSyntax;

    // Exact-case match on the member name; -1 when absent.
    int IndexOfMember(const QString& name) const;
    QString MemberName(int index) const;
    QString MemberType(int index) const;
};

// One OID component: a name with its number (0 when the value gives none),
// or "???" with a bare number.
struct toidpart
{
    QString name;
    qint64 number = 0;
};

// One value assignment (OBJECT-TYPE, OBJECT IDENTIFIER, MODULE-IDENTITY, ...).
class tmibentry
{
public:
    QString EntryName;
    QList<toidpart> OidParts;
    QStringList Clauses; // "CLAUSE=value" in text order
    QString MacroName;
    bool FromImport = false;
    bool IsUnsigned = false;
    bool Is64Bit = false;
    QString Augments;

    // Value of the first clause of that name (exact case); empty when absent.
    QString Clause(const QString& name) const;
    bool HasClause(const QString& name) const;
};

struct tparsedmodule;

class tmibfile
{
public:
    using tlogevent = std::function<void(tmibfile& sender, const QString& text)>;

    tmibfile();
    ~tmibfile();
    tmibfile(const tmibfile&) = delete;
    tmibfile& operator=(const tmibfile&) = delete;

    // --- lexer ---------------------------------------------------------
    QString ModuleText;     // every line ended by CR LF
    qsizetype Position = 1; // 1-based index of the next character to read
    QString FileName;
    bool NameExpected = false;
    bool InSequenceBody = false;
    bool InIndexList = false;

    // Reads the file (bytes as single-byte characters); throws
    // std::runtime_error when it cannot be read.
    void LoadFromFile(const QString& fileName);
    // Same as LoadFromFile for a text already in memory.
    void LoadFromText(const QString& text, const QString& fileName);
    void NextToken(tmibitem& item);
    // The n-th (1-based) whitespace-separated word from a 1-based position;
    // empty when the text ends first.
    QString PeekWords(qsizetype start, int n) const;
    [[noreturn]] void RaiseError(const QString& message) const;

    // --- parser --------------------------------------------------------
    QString ModuleName;
    QStringList Imports;         // "MODULE:name"
    QStringList ImportPositions; // decimal Position after the FROM clause's module reference
    QStringList ImportFiles;     // FileName of the module holding the IMPORTS clause
    tlogevent OnLog;
    int Verbosity = 1;
    bool FromImport = false;

    void ParseModule();
    // What the last ParseModule added (from the given list positions on),
    // and the same added to this reader again without reading the file;
    // FileName and ModuleName become the module's.
    tparsedmodule ModuleSince(int firstType, int firstEntry, qsizetype firstImport) const;
    void AppendModule(const tparsedmodule& module, const QString& fileName);

    int TypeCount() const { return int(FTypes.size()); }
    tasntype* TypeAt(int index) const;
    int EntryCount() const { return int(FEntries.size()); }
    tmibentry* EntryAt(int index) const;
    // The first definition of exactly that spelling; only when there is none,
    // the first one that matches without regard to case (modules such as
    // one with both "mdmMib" and "mdmMIB" must not resolve to the wrong one).
    int IndexOfType(const QString& name) const;
    int IndexOfEntry(const QString& name) const;
    tmibentry* FindEntry(const QString& name) const; // exact case
    // The SYNTAX value followed through named types: a "@" base, a name that
    // names no type, or empty without SYNTAX. A cycle of types stops at the
    // first name met again.
    QString ResolveSyntax(const tmibentry& entry) const;
    void Log(const QString& text);

private:
    std::vector<std::unique_ptr<tasntype>> FTypes;
    std::vector<std::unique_ptr<tmibentry>> FEntries;
    QHash<QString, int> FTypeExactIndex;  // name -> first index
    QHash<QString, int> FEntryExactIndex; // name -> first index
    QHash<tnocasekey, int> FTypeIndex;    // name, any case -> first index
    QHash<tnocasekey, int> FEntryIndex;   // name, any case -> first index
    int FTypeDepth = 0;                   // nesting of types being read
    bool FKeepStrings = true;             // off while SkipToken reads

    // lexer helpers (miblexer.cpp)
    // NextToken for a token the parser reads past: a string's text is not
    // copied into the record (descriptions of conventions, macros and
    // compliance statements are long and unused).
    void SkipToken(tmibitem& item);
    bool ReadOneToken(tmibitem& item);
    void ReadName(tmibitem& item);
    void ReadQuotedNumber(tmibitem& item);
    void SkipTag();
    QChar CharAt(qsizetype position) const;
    void SetText(QString&& text, const QString& fileName);
    QStringView PeekWordView(qsizetype start, int n) const;
    // True when the next token is certainly neither "(" nor "{" (it starts
    // a name, number, string or another symbol); a look-ahead for either can
    // then skip reading it. False leaves the answer to NextToken.
    bool NextTokenIsPlain() const;

    // parser helpers (mibparser.cpp)
    std::unique_ptr<tasntype> ReadType(tmibitem& item, const QString& name);
    void SkipConstraint(tmibitem& item);
    void ReadMemberList(tmibitem& item, tasntype& type, bool sequence);
    void ReadImports(tmibitem& item);
    void ReadTypeAssignment(tmibitem& item);
    void ReadValueAssignment(tmibitem& item);
    QString ReadListText(tmibitem& item);
    qint64 OidNumber(const tmibitem& item) const;
    void AddType(std::unique_ptr<tasntype> type);
    void AddEntry(std::unique_ptr<tmibentry> entry);
};
