#pragma once

// A MIB module reader: the lexer state, the tokens, and the parsed types and
// value assignments of every module of one import (they accumulate across
// modules so later look-ups see everything parsed so far).

#include "oidsmith/files.h"
#include "oidsmith/nocasekey.h"

#include "oidsmith/text.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <unordered_map>
#include <vector>

// The failure of every MIB parse step: message, file, the 1-based character
// position in the module text (lines ended by CR LF; a character is one byte
// of the file, as the file is read as single-byte text) and the 1-based line
// of the file where the token that could not be placed starts. The position
// is where the reader stopped, which lies past the end of a token spanning
// lines, and counts a CR on every line, so in a file with other line ends
// it points lines further down: reports name the line.
class eparseexception : public std::runtime_error
{
public:
    eparseexception(const std::string& message, const std::string& fileName,
                    std::ptrdiff_t position, std::int64_t line = 0);

    const std::string& Message() const { return FMessage; }
    const std::string& FileName() const { return FFileName; }
    std::ptrdiff_t Position() const { return FPosition; }
    std::int64_t Line() const { return FLine; } // 0 when not known

private:
    std::string FMessage;
    std::string FFileName;
    std::ptrdiff_t FPosition;
    std::int64_t FLine;
};

// The error as reports write it: the message, the file, the line and the
// position.
std::string ParseErrorText(const eparseexception& error);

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
    std::string tokentext;
    std::int64_t tokennumber = 0;
    char tokenchar = 0;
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
int LookupKeyword(std::string_view text);

// Index of the first CR or LF at or after from; the text's size when none.
std::ptrdiff_t FindLineEnd(std::string_view text, std::ptrdiff_t from);

// Lines trimmed and joined with one blank; no CR or LF survives.
std::string NormalizeClauseText(const std::string& text);

// One type: a named type assignment, or an anonymous ("none") type read
// inside a clause.
class tasntype
{
public:
    std::string TypeName;
    std::string BaseType;    // "@integer", "@string", ..., another type's name, or empty
    tstrings Members;        // "member=type" (type + "|" + element type for SEQUENCE OF members)
    std::string ElementType; // SEQUENCE OF: the element type's BaseType
    bool IsUnsigned = false;
    bool Is64Bit = false;
    // TEXTUAL-CONVENTION only: the first word after its SYNTAX as written
    // ("Counter64", "OCTET", "OBJECT", "BITS", "IpAddress", ...); empty for
    // other types. The import looks through it to tell numbers from the rest.
    std::string ConventionSyntax;

    // Exact-case match on the member name; -1 when absent.
    int IndexOfMember(const std::string& name) const;
    std::string MemberName(int index) const;
    std::string MemberType(int index) const;
};

// One OID component: a name with its number (0 when the value gives none),
// or "???" with a bare number.
struct toidpart
{
    std::string name;
    std::int64_t number = 0;
};

// One value assignment (OBJECT-TYPE, OBJECT IDENTIFIER, MODULE-IDENTITY, ...).
class tmibentry
{
public:
    std::string EntryName;
    std::vector<toidpart> OidParts;
    // "CLAUSE=value" lines in text order, each ended by "\n" (no value holds
    // a line end): one buffer rather than a string per clause.
    std::string Clauses;
    std::string MacroName;
    bool FromImport = false;
    bool IsUnsigned = false;
    bool Is64Bit = false;
    std::string Augments;

    // Value of the first clause of that name (exact case); empty when absent.
    std::string Clause(const std::string& name) const;
    bool HasClause(const std::string& name) const;
    // The "CLAUSE=value" lines, in text order.
    tstrings ClauseLines() const;
};

struct tparsedmodule;

class tmibfile
{
public:
    using tlogevent = std::function<void(tmibfile& sender, const std::string& text)>;

    tmibfile();
    ~tmibfile();
    tmibfile(const tmibfile&) = delete;
    tmibfile& operator=(const tmibfile&) = delete;

    // --- lexer ---------------------------------------------------------
    // Every line ended by CR LF. The file's bytes are single-byte characters:
    // a byte of 128 or more is kept as its UTF-8 form (two bytes here).
    std::string ModuleText;
    std::ptrdiff_t Position = 1; // 1-based index of the next byte of ModuleText to read
    std::string FileName;
    bool NameExpected = false;
    bool InSequenceBody = false;
    bool InIndexList = false;

    // Reads the file (bytes as single-byte characters); throws
    // std::runtime_error when it cannot be read.
    void LoadFromFile(const std::string& fileName);
    // Same as LoadFromFile for the bytes a file would hold.
    void LoadFromText(const std::string& text, const std::string& fileName);
    void NextToken(tmibitem& item);
    // The n-th (1-based) whitespace-separated word from a 1-based position;
    // empty when the text ends first.
    std::string PeekWords(std::ptrdiff_t start, int n) const;
    // Raises eparseexception at Position, naming the line where the token
    // just read starts when Position lies past that start (not moved back
    // or set elsewhere since), else the line of Position.
    [[noreturn]] void RaiseError(const std::string& message) const;
    // Position as the 1-based character position errors report.
    std::int64_t CharacterPosition(std::ptrdiff_t position) const;

    // --- parser --------------------------------------------------------
    std::string ModuleName;
    tstrings Imports;         // "MODULE:name"
    tstrings ImportPositions; // decimal Position (bytes) after the FROM clause's module reference
    tstrings ImportFiles;     // FileName of the module holding the IMPORTS clause
    tlogevent OnLog;
    int Verbosity = 1;
    bool FromImport = false;

    void ParseModule();
    // What the last ParseModule added (from the given list positions on),
    // and the same added to this reader again without reading the file;
    // FileName and ModuleName become the module's.
    tparsedmodule ModuleSince(int firstType, int firstEntry, std::ptrdiff_t firstImport) const;
    // ModuleSince without copies: the module's types and entries move into
    // the kept module, which this reader then refers to like one appended
    // (pointers to them taken before are no longer valid).
    std::shared_ptr<const tparsedmodule> TakeModuleSince(int firstType, int firstEntry,
                                                         std::ptrdiff_t firstImport);
    void AppendModule(const tparsedmodule& module, const std::string& fileName);
    // The same, referring to the kept module's types and entries rather than
    // copying them (the module is immutable and kept alive here); entries are
    // copied only when they carry the other FromImport than this reader.
    void AppendModule(std::shared_ptr<const tparsedmodule> module, const std::string& fileName);

    int TypeCount() const { return int(FTypes.size()); }
    const tasntype* TypeAt(int index) const;
    int EntryCount() const { return int(FEntries.size()); }
    const tmibentry* EntryAt(int index) const;
    // The first definition of exactly that spelling; only when there is none,
    // the first one that matches without regard to case (modules such as
    // one with both "mdmMib" and "mdmMIB" must not resolve to the wrong one).
    int IndexOfType(const std::string& name) const;
    int IndexOfEntry(const std::string& name) const;
    const tmibentry* FindEntry(const std::string& name) const; // exact case
    int IndexOfEntryExact(const std::string& name) const;      // the same as an index; -1
    // The SYNTAX value followed through named types: a "@" base, a name that
    // names no type, or empty without SYNTAX. A cycle of types stops at the
    // first name met again.
    std::string ResolveSyntax(const tmibentry& entry) const;
    void Log(const std::string& text);

private:
    // Every type and entry the reader sees, in order: its own (parsed or
    // copied here) and those of the kept modules it shares.
    std::vector<const tasntype*> FTypes;
    std::vector<const tmibentry*> FEntries;
    std::vector<std::unique_ptr<tasntype>> FOwnTypes;
    std::vector<std::unique_ptr<tmibentry>> FOwnEntries;
    std::vector<std::shared_ptr<const tparsedmodule>> FShared;
    tfirstnameindex FTypeIndex;  // views the names of FTypes
    tfirstnameindex FEntryIndex; // views the names of FEntries
    int FTypeDepth = 0;          // nesting of types being read
    bool FKeepStrings = true;    // off while SkipToken reads
    // Where the last string token's text lies in ModuleText (0-based), kept
    // or not: a description is normalised from there without a copy.
    std::ptrdiff_t FStringStart = 0;
    std::ptrdiff_t FStringSize = 0;
    // Where the last token read starts in ModuleText (0-based); -1 before
    // the first token of a text.
    std::ptrdiff_t FTokenStart = -1;
    tfilebuffer FFileBytes; // the file last read: the next file reuses its buffer

    // lexer helpers (miblexer.cpp)
    // NextToken for a token the parser reads past: a string's text is not
    // copied into the record (descriptions of conventions, macros and
    // compliance statements are long and unused).
    void SkipToken(tmibitem& item);
    bool ReadOneToken(tmibitem& item);
    void ReadName(tmibitem& item);
    void ReadQuotedNumber(tmibitem& item);
    void SkipTag();
    char CharAt(std::ptrdiff_t position) const;
    // Takes the file's bytes: a leading UTF-8 byte-order mark dropped, line
    // ends made CR LF, bytes of 128 or more made UTF-8.
    void SetText(std::string_view bytes, const std::string& fileName);
    std::string_view PeekWordView(std::ptrdiff_t start, int n) const;
    // True when the next token is certainly neither "(" nor "{" (it starts
    // a name, number, string or another symbol); a look-ahead for either can
    // then skip reading it. False leaves the answer to NextToken.
    bool NextTokenIsPlain() const;

    // parser helpers (mibparser.cpp)
    tasntype ReadType(tmibitem& item, const std::string& name);
    void SkipConstraint(tmibitem& item);
    void ReadMemberList(tmibitem& item, tasntype& type, bool sequence);
    void ReadImports(tmibitem& item);
    void ReadTypeAssignment(tmibitem& item);
    void ReadValueAssignment(tmibitem& item);
    std::string ReadListText(tmibitem& item);
    std::int64_t OidNumber(const tmibitem& item) const;
    void AddType(std::unique_ptr<tasntype> type);
    void AddEntry(std::unique_ptr<tmibentry> entry);
    // AppendModule's part before the types and entries.
    void AppendImportLines(const tparsedmodule& module, const std::string& fileName);
};
