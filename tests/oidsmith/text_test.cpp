// The import library's text and file helpers: single-byte text as UTF-8,
// decoding damaged UTF-8, number parsing at its limits, paths, and replacing
// a file without losing the old one.

#include "oidsmith/files.h"
#include "oidsmith/text.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <limits>
#include <thread>

namespace {

TEST(Text, EverySingleByteSurvivesTheTripThroughUtf8)
{
    std::string bytes;
    for (int c = 0; c < 256; ++c)
        bytes += char(c);
    EXPECT_FALSE(IsAscii(bytes));
    EXPECT_TRUE(IsAscii(bytes.substr(0, 128)));
    const std::string text = Latin1ToUtf8(bytes);
    EXPECT_EQ(text.size(), 128u + 2 * 128u);
    EXPECT_EQ(text.substr(text.size() - 4), "\xC3\xBE\xC3\xBF");
    EXPECT_EQ(CharacterCount(text, text.size()), 256);
    size_t i = 0;
    for (int c = 0; c < 256; ++c)
        ASSERT_EQ(NextCodePoint(text, i), char32_t(c)) << c;
    EXPECT_EQ(i, text.size());
}

TEST(Text, WordAtATimeChecksSeeEveryByte)
{
    // Lengths and positions across the 32- and 8-byte steps and the tail.
    for (const size_t size : {1u, 7u, 8u, 9u, 31u, 32u, 33u, 45u}) {
        const std::string plain(size, 'a');
        EXPECT_TRUE(IsAscii(plain)) << size;
        EXPECT_TRUE(EqualsNoCase(plain, std::string(size, 'A'))) << size;
        for (size_t at = 0; at < size; ++at) {
            std::string high = plain;
            high[at] = '\xE9';
            EXPECT_FALSE(IsAscii(high)) << size << '@' << at;
            EXPECT_FALSE(EqualsNoCase(plain, high)) << size << '@' << at;
            std::string capital = plain;
            capital[at] = 'A';
            EXPECT_TRUE(EqualsNoCase(plain, capital)) << size << '@' << at;
            std::string other = plain;
            other[at] = 'b';
            EXPECT_FALSE(EqualsNoCase(other, capital)) << size << '@' << at;
        }
        // Only letters fold: "@" and "`" differ by the case bit too.
        EXPECT_FALSE(EqualsNoCase(std::string(size, '`'), std::string(size, '@'))) << size;
    }
}

TEST(Text, NextCodePointReadsAMalformedByteAsItself)
{
    struct tcase
    {
        std::string text;
        char32_t code;
        size_t length;
    };
    const tcase cases[] = {
        {"\xE2\x82\xAC", 0x20AC, 3},       // valid, three bytes
        {"\xF0\x9F\x8C\xA1", 0x1F321, 4},  // valid, four bytes
        {"\xF4\x8F\xBF\xBF", 0x10FFFF, 4}, // the last code point
        {"\x80", 0x80, 1},                 // a continuation byte alone
        {"\xC3", 0xC3, 1},                 // cut at the end of the text
        {"\xE2\x82", 0xE2, 1},             // cut at the end of the text
        {"\xC3(", 0xC3, 1},                // not followed by a continuation
        {"\xC0\x80", 0xC0, 1},             // overlong NUL
        {"\xE0\x80\xAF", 0xE0, 1},         // overlong '/'
        {"\xF0\x80\x80\xAF", 0xF0, 1},     // overlong '/'
        {"\xED\xA0\x80", 0xED, 1},         // a surrogate
        {"\xF4\x90\x80\x80", 0xF4, 1},     // beyond U+10FFFF
        {"\xF8\x88\x80\x80\x80", 0xF8, 1}, // five-byte form
        {"\xFF\x80\x80", 0xFF, 1},
    };
    for (const tcase& c : cases) {
        size_t i = 0;
        EXPECT_EQ(NextCodePoint(c.text, i), c.code) << testing::PrintToString(c.text);
        EXPECT_EQ(i, c.length) << testing::PrintToString(c.text);
        // A position counts characters as they are read.
        EXPECT_EQ(CharacterCount(c.text, c.length), 1) << testing::PrintToString(c.text);
    }
    EXPECT_EQ(CharacterCount("a\x80\xC3\xA9z", 5), 4);
    EXPECT_EQ(CharacterCount("a\xC3\xA9z", 3), 2);
    EXPECT_EQ(CharacterCount("ab", 10), 2) << "a count stops at the end of the text";
}

TEST(Text, AppendUtf8WritesWhatNextCodePointReads)
{
    for (const char32_t code : {0x0u, 0x7Fu, 0x80u, 0x7FFu, 0x800u, 0xFFFDu, 0x10000u, 0x10FFFFu}) {
        std::string text;
        AppendUtf8(text, code);
        size_t i = 0;
        EXPECT_EQ(NextCodePoint(text, i), code);
        EXPECT_EQ(i, text.size());
    }
}

TEST(Text, ParseInt64AtItsLimits)
{
    const std::int64_t max = std::numeric_limits<std::int64_t>::max();
    const std::int64_t min = std::numeric_limits<std::int64_t>::min();
    const std::pair<const char*, std::int64_t> good[] = {
        {"0", 0},
        {" +12 ", 12},
        {"\t-7\r\n", -7},
        {"007", 7},
        {"9223372036854775807", max},
        {"-9223372036854775808", min},
    };
    for (const auto& [text, expected] : good) {
        std::int64_t value = 42;
        EXPECT_TRUE(ParseInt64(text, value)) << text;
        EXPECT_EQ(value, expected) << text;
    }
    const char* bad[] = {"",
                         " ",
                         "+",
                         "-",
                         "- 5",
                         "1 2",
                         "12x",
                         "0x10",
                         "1.0",
                         "9223372036854775808",
                         "-9223372036854775809",
                         "99999999999999999999"};
    for (const char* text : bad) {
        std::int64_t value = 42;
        EXPECT_FALSE(ParseInt64(text, value)) << text;
        EXPECT_EQ(value, 42) << "untouched on failure: " << text;
    }
}

TEST(Files, AbsolutePathCleansWithoutResolvingLinks)
{
    char cwd[4096];
    ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
    const std::string here = cwd;
    const std::pair<std::string, std::string> cases[] = {
        {"/a/b/../c", "/a/c"},
        {"/a/./b//c/", "/a/b/c"},
        {"/..", "/"},
        {"/../a", "/a"},
        {"/", "/"},
        {"x.mib", here + "/x.mib"},
        {"./x/../y.mib", here + "/y.mib"},
    };
    for (const auto& [path, expected] : cases)
        EXPECT_EQ(AbsolutePath(path), expected) << path;
    // The program's default folder for a module's imports.
    EXPECT_EQ(FolderOf(AbsolutePath("/m/IF-MIB.mib")), "/m");
    EXPECT_EQ(FolderOf(AbsolutePath("/IF-MIB.mib")), "/");
    EXPECT_EQ(FolderOf(AbsolutePath("IF-MIB.mib")), here);
}

class FilesTest : public testing::Test
{
protected:
    std::string Path(const char* name) const { return FDir.filePath(name).toStdString(); }
    std::string Read(const std::string& path) const
    {
        std::string bytes;
        EXPECT_TRUE(ReadFileBytes(path, bytes)) << path;
        return bytes;
    }
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names = FolderNames(FDir.path().toStdString());
        std::sort(names.begin(), names.end());
        return names;
    }
    static mode_t Mode(const std::string& path)
    {
        struct stat st
        {
        };
        ::stat(path.c_str(), &st);
        return st.st_mode & 07777;
    }

    QTemporaryDir FDir;
};

TEST_F(FilesTest, ReadFileBytesReadsWholeFilesOnly)
{
    std::string error;
    const std::string big(200000, 'x');
    ASSERT_TRUE(WriteFileReplacing(Path("big"), big + "\xFF\r\n", error)) << error;
    EXPECT_EQ(Read(Path("big")), big + "\xFF\r\n");
    // A file whose size the system does not know in advance.
    EXPECT_NE(Read("/proc/self/status").find("Pid:"), std::string::npos);
    std::string bytes = "stale";
    EXPECT_FALSE(ReadFileBytes(Path("missing"), bytes));
    EXPECT_FALSE(ReadFileBytes(FDir.path().toStdString(), bytes));

    // The kept buffer: a larger file, then a smaller one, then one of
    // unknown size grown past the buffer; nothing of an earlier file stays.
    tfilebuffer buffer;
    ASSERT_TRUE(WriteFileReplacing(Path("small"), "abc", error)) << error;
    ASSERT_TRUE(ReadFileBytes(Path("big"), buffer));
    EXPECT_EQ(buffer.View(), big + "\xFF\r\n");
    ASSERT_TRUE(ReadFileBytes(Path("small"), buffer));
    EXPECT_EQ(buffer.View(), "abc");
    tfilebuffer fresh;
    ASSERT_TRUE(ReadFileBytes("/proc/self/maps", fresh));
    EXPECT_GT(fresh.size, 0u);
    EXPECT_EQ(fresh.View().back(), '\n');
    EXPECT_FALSE(ReadFileBytes(Path("missing"), buffer));
    EXPECT_FALSE(ReadFileBytes(FDir.path().toStdString(), buffer));
}

// The module index is read into a buffer of the file's size (a larger one
// costs the index's size again), to its end and never past the limit, and
// only from a plain file standing at the path.
TEST_F(FilesTest, ReadPlainFileAtMostReadsIntoABufferOfTheFilesSize)
{
    std::string error;
    const std::string index(size_t(1) << 20, 'i');
    ASSERT_TRUE(WriteFileReplacing(Path("index"), index, error)) << error;
    std::string bytes = "stale";
    ASSERT_TRUE(ReadPlainFileAtMost(Path("index"), index.size(), bytes));
    EXPECT_EQ(bytes, index);
    EXPECT_LT(bytes.capacity(), index.size() + index.size() / 8) << "one buffer, not two";
    EXPECT_FALSE(ReadPlainFileAtMost(Path("index"), index.size() - 1, bytes));
    EXPECT_TRUE(bytes.empty());

    // A file longer than its size said when opened (as one growing while it
    // is read): read on to its end, still within the limit.
    ASSERT_TRUE(ReadPlainFileAtMost("/proc/self/status", index.size(), bytes));
    EXPECT_NE(bytes.find("Pid:"), std::string::npos);
    EXPECT_FALSE(ReadPlainFileAtMost("/proc/self/status", 16, bytes));
    EXPECT_TRUE(bytes.empty());

    ASSERT_TRUE(WriteFileReplacing(Path("empty"), "", error)) << error;
    EXPECT_TRUE(ReadPlainFileAtMost(Path("empty"), 16, bytes));
    EXPECT_TRUE(bytes.empty());
    ASSERT_EQ(::symlink(Path("index").c_str(), Path("link").c_str()), 0);
    EXPECT_FALSE(ReadPlainFileAtMost(Path("link"), index.size(), bytes));
    EXPECT_FALSE(ReadPlainFileAtMost(FDir.path().toStdString(), index.size(), bytes));
    EXPECT_FALSE(ReadPlainFileAtMost(Path("missing"), index.size(), bytes));
}

TEST_F(FilesTest, ReplacingKeepsPermissionsAndFollowsLinks)
{
    const mode_t oldMask = ::umask(022);
    std::string error;
    const std::string lib = Path("lib.oidlib");
    ASSERT_TRUE(WriteFileReplacing(lib, "one", error)) << error;
    EXPECT_EQ(Mode(lib), 0644u) << "a new file gets the default permissions";
    ASSERT_EQ(::chmod(lib.c_str(), 0640), 0);
    ASSERT_TRUE(WriteFileReplacing(lib, "two", error)) << error;
    EXPECT_EQ(Read(lib), "two");
    EXPECT_EQ(Mode(lib), 0640u) << "a replaced file keeps its permissions";

    const std::string link = Path("link.oidlib");
    ASSERT_EQ(::symlink(lib.c_str(), link.c_str()), 0);
    ASSERT_TRUE(WriteFileReplacing(link, "three", error)) << error;
    struct stat st
    {
    };
    ASSERT_EQ(::lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link stays a link";
    EXPECT_EQ(Read(lib), "three");
    EXPECT_EQ(Names(), (std::vector<std::string>{"lib.oidlib", "link.oidlib"}))
        << "no temporary file left beside them";
    ::umask(oldMask);
}

TEST_F(FilesTest, APipeIsWrittenToNotReplaced)
{
    // As "-o /dev/null" must not put a plain file in place of the device.
    const std::string fifo = Path("pipe");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::string received;
    std::thread reader([&] { ReadFileBytes(fifo, received); });
    std::string error;
    EXPECT_TRUE(WriteFileReplacing(fifo, "through the pipe", error)) << error;
    reader.join();
    EXPECT_EQ(received, "through the pipe");
    struct stat st = {};
    ASSERT_EQ(::lstat(fifo.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_EQ(Names(), std::vector<std::string>{"pipe"});
}

TEST_F(FilesTest, AFailedReplaceLeavesTheOldFileAndNoTemporaryFile)
{
    std::string error;
    const std::string lib = Path("lib.oidlib");
    ASSERT_TRUE(WriteFileReplacing(lib, "old library", error)) << error;

    // Writing fails half-way: the file size limit stops it.
    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    small.rlim_cur = 1000;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    bool notCreated = true;
    const bool written = WriteFileReplacing(lib, std::string(5000, 'n'), error, &notCreated);
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(written);
    EXPECT_FALSE(notCreated);
    EXPECT_EQ(error, "File too large");
    EXPECT_EQ(Read(lib), "old library");
    EXPECT_EQ(Names(), std::vector<std::string>{"lib.oidlib"});

    // Nothing can be created: a folder in the way, a folder that is missing.
    const std::pair<std::string, std::string> refused[] = {
        {FDir.path().toStdString(), "Filename refers to a directory"},
        {Path("missing/lib.oidlib"), "No such file or directory"},
    };
    for (const auto& [path, why] : refused) {
        notCreated = false;
        EXPECT_FALSE(WriteFileReplacing(path, "x", error, &notCreated)) << path;
        EXPECT_TRUE(notCreated) << path;
        EXPECT_EQ(error, why) << path;
    }
    EXPECT_EQ(Names(), std::vector<std::string>{"lib.oidlib"});
}

} // namespace
