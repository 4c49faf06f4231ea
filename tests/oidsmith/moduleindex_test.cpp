// The module search with a folder index: the same file wins as with a scan
// of the files themselves, and an index kept between runs sees new,
// changed and removed files.

#include "importfixture.h"

#include "oidsmith/moduleindex.h"
#include "oidsmith/modulesearch.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <functional>
#include <future>
#include <thread>

namespace {

std::string Header(const std::string& module)
{
    return module + " DEFINITIONS ::= BEGIN END\n";
}

struct SearchCase
{
    const char* what;
    std::vector<std::pair<std::string, std::string>> files; // name, text ("" for a folder)
    std::string module;
    std::string found; // file name, empty for none
};

// Each case in a folder of its own, answered by the plain scan and by an
// index, cold and then kept.
TEST(ModuleIndex, SearchPicksTheSameFileWithAndWithoutTheIndex)
{
    const std::string x = Header("X-MIB");
    const SearchCase cases[] = {
        {"name .mib before .my", {{"X-MIB.my", "a"}, {"X-MIB.mib", "b"}}, "X-MIB", "X-MIB.mib"},
        {"name .my", {{"X-MIB.my", "a"}, {"X-MIB.txt", "b"}}, "X-MIB", "X-MIB.my"},
        {"name SMI.mib", {{"RFC1155-SMI.mib", "a"}}, "RFC1155-", "RFC1155-SMI.mib"},
        {"name SMI.my", {{"RFC1155-SMI.my", "a"}}, "RFC1155-", "RFC1155-SMI.my"},
        {"name -V1SMI.my", {{"RFC1065-V1SMI.my", "a"}}, "RFC1065", "RFC1065-V1SMI.my"},
        {"name without -MIB", {{"HOST.mib", "a"}, {"HOST-MIB.txt", "b"}}, "HOST-MIB", "HOST.mib"},
        {"name without -mib", {{"host.mib", "a"}}, "host-mib", "host.mib"},
        {"name .txt before the bare name",
         {{"X-MIB", "a"}, {"X-MIB.txt", "b"}},
         "X-MIB",
         "X-MIB.txt"},
        {"bare name", {{"X-MIB", "a"}, {"other.mib", x}}, "X-MIB", "X-MIB"},
        {"name rule before contents", {{"a.mib", x}, {"X-MIB.txt", "b"}}, "X-MIB", "X-MIB.txt"},
        {"contents: .mib before .my", {{"a.my", x}, {"b.mib", x}}, "X-MIB", "b.mib"},
        {"contents: .my before .txt", {{"a.txt", x}, {"b.my", x}}, "X-MIB", "b.my"},
        {"contents: .txt before no extension", {{"a", x}, {"b.txt", x}}, "X-MIB", "b.txt"},
        {"contents: no extension", {{"a.funcs", x}, {"b", x}}, "X-MIB", "b"},
        {"two files declare one module: byte order, capitals first",
         {{"b.mib", x}, {"C.mib", x}, {"a.mib", Header("OTHER")}},
         "x-mib",
         "C.mib"},
        {"mask without case", {{"UPPER.MIB", x}}, "X-MIB", "UPPER.MIB"},
        {"hidden file and folder passed over",
         {{".a.mib", x}, {"b.mib", ""}, {"c.my", x}},
         "X-MIB",
         "c.my"},
        {"DEFINITIONS without ::=", {{"a.mib", "X-MIB DEFINITIONS BEGIN"}}, "X-MIB", ""},
        {"none", {{"a.mib", Header("Y-MIB")}, {"b.xml", x}}, "X-MIB", ""},
    };
    for (const SearchCase& c : cases) {
        TempFolder dir;
        ASSERT_TRUE(dir.IsValid());
        for (const auto& [name, text] : c.files) {
            if (text.empty())
                ASSERT_EQ(::mkdir(dir.FilePath(name).c_str(), 0755), 0);
            else
                dir.Write(name, text);
        }
        const std::string expected = c.found.empty() ? "" : dir.FilePath(c.found);
        tstrings scanned;
        tstrings indexed;
        const auto on = [](tstrings& list) {
            return [&list](const std::string& module, const std::string& file) {
                list.push_back(module + ':' + file);
            };
        };
        EXPECT_EQ(FindModuleInFolder(dir.Path(), c.module, on(scanned)), expected) << c.what;
        // The index's check stats the files on one thread and on several.
        for (const int threads : {1, 4}) {
            TempFolder kept;
            ASSERT_TRUE(kept.IsValid());
            // Cold, kept, and kept with the check begun ahead in an import.
            for (int run = 0; run < 3; ++run) {
                tfoldercache cache;
                cache.SetKeptFolder(kept.Path());
                cache.SetStatThreads(threads);
                if (run == 2) {
                    cache.BeginImport();
                    cache.CheckAhead(dir.Path());
                }
                indexed.clear();
                EXPECT_EQ(FindModuleInFolder(dir.Path(), c.module, on(indexed), &cache), expected)
                    << c.what << ", run " << run << ", " << threads << " threads";
                // The progress window is shown the same files.
                EXPECT_EQ(indexed, scanned)
                    << c.what << ", run " << run << ", " << threads << " threads";
            }
        }
    }
}

// Stamps within the file system's clock step are never trusted: the tests
// wait that long after writing so the index may keep what it read.
void LetStampsSettle()
{
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
}

class KeptIndex : public testing::TestWithParam<int>
{
};

// With the files stat-ed on one thread and on several.
TEST_P(KeptIndex, SeesNewChangedAndRemovedFilesBetweenRuns)
{
    TempFolder dir;
    TempFolder kept;
    ASSERT_TRUE(dir.IsValid() && kept.IsValid());
    dir.Write("a.mib", Header("A-MIB"));
    dir.Write("b.txt", Header("B-MIB"));
    for (int i = 0; i < 20; ++i)
        dir.Write("filler" + std::to_string(i) + ".my", Header("FILLER-" + std::to_string(i)));
    LetStampsSettle();

    // One run: a fresh cache reading the index kept on disk, as a new process does.
    int headsRead = -1;
    const auto run = [&](const std::string& module) {
        tfoldercache cache;
        cache.SetKeptFolder(kept.Path());
        cache.SetStatThreads(GetParam());
        cache.BeginImport();
        // With several threads the check is also begun ahead.
        if (GetParam() > 1)
            cache.CheckAhead(dir.Path());
        const std::string found = FindModuleInFolder(dir.Path(), module, nullptr, &cache);
        headsRead = cache.Index(dir.Path()).HeadsRead();
        return found.empty() ? std::string() : FileNameOf(found);
    };

    EXPECT_EQ(run("B-MIB"), "b.txt");
    EXPECT_EQ(run("NONE-MIB"), "");
    EXPECT_EQ(headsRead, 0) << "an unchanged folder is answered from the index";
    EXPECT_EQ(::access(KeptIndexFile(kept.Path(), dir.Path()).c_str(), R_OK), 0);

    // A new file.
    dir.Write("c", Header("NEW-MIB"));
    EXPECT_EQ(run("NEW-MIB"), "c");
    EXPECT_EQ(headsRead, 1);

    // A header changed in place, to a name of the same length (a file read
    // within the clock step before is read again too).
    dir.Write("a.mib", Header("Z-MIB"));
    EXPECT_EQ(run("Z-MIB"), "a.mib");
    EXPECT_EQ(run("A-MIB"), "");

    // A file removed.
    ASSERT_EQ(::unlink(dir.FilePath("b.txt").c_str()), 0);
    EXPECT_EQ(run("B-MIB"), "");

    // Settled again: nothing is read.
    LetStampsSettle();
    EXPECT_EQ(run("Z-MIB"), "a.mib");
    EXPECT_EQ(run("Z-MIB"), "a.mib");
    EXPECT_EQ(headsRead, 0);
}

INSTANTIATE_TEST_SUITE_P(StatThreads, KeptIndex, testing::Values(1, 3));

// The stamps taken on several threads are those of StatFile, name by name,
// whatever the entry is and however the names fall to the threads.
TEST(ModuleIndex, FolderStampsOnThreadsAreThoseOfStatFile)
{
    TempFolder dir;
    TempFolder outside;
    ASSERT_TRUE(dir.IsValid() && outside.IsValid());
    std::vector<std::string> made;
    for (int i = 0; i < 300; ++i)
        made.push_back(dir.Write("m" + std::to_string(i) + ".mib", std::string(size_t(i), 'x')));
    const std::string out = outside.Write("out.mib", "outside");
    ASSERT_EQ(::mkdir(dir.FilePath("sub.mib").c_str(), 0755), 0);
    ASSERT_EQ(::symlink(dir.FilePath("m7.mib").c_str(), dir.FilePath("in.my").c_str()), 0);
    ASSERT_EQ(::symlink(out.c_str(), dir.FilePath("out.my").c_str()), 0);
    ASSERT_EQ(::symlink("gone", dir.FilePath("dangling.my").c_str()), 0);
    ASSERT_EQ(::symlink(dir.FilePath("sub.mib").c_str(), dir.FilePath("subl.my").c_str()), 0);
    std::vector<std::string> names = {"in.my",   "out.my",  "dangling.my", "sub.mib",
                                      "subl.my", "missing", "sub.mib/x",   "m5.mib"};
    for (int i = 299; i >= 0; i -= 3)
        names.push_back("m" + std::to_string(i) + ".mib");
    const std::vector<std::string_view> views(names.begin(), names.end());
    for (const std::string& folder : {dir.Path(), dir.Path() + "/", std::string("/nonexistent")}) {
        std::vector<tfilestamp> expected;
        for (const std::string& name : names)
            expected.push_back(StatFile(JoinPath(folder, name)));
        for (const int threads : {1, 2, 3, 8}) {
            const std::vector<tfilestamp> stamps = StatFolderFiles(folder, views, threads);
            ASSERT_EQ(stamps.size(), names.size());
            for (size_t i = 0; i < names.size(); ++i)
                EXPECT_EQ(stamps[i], expected[i]) << folder << " " << names[i] << ", " << threads;
        }
    }
    EXPECT_TRUE(StatFolderFiles(dir.Path(), {}, 4).empty());
    EXPECT_EQ(StatThreadsFor(10), 1) << "a small folder is stat-ed on this thread";
    EXPECT_GE(StatThreadsFor(5000), 1);
    EXPECT_LE(StatThreadsFor(5000), 4);
}

TEST(ModuleIndex, AnIndexThatCannotBeKeptOrReadIsNoError)
{
    TempFolder dir;
    TempFolder kept;
    ASSERT_TRUE(dir.IsValid() && kept.IsValid());
    dir.Write("a.mib", Header("A-MIB"));

    // The kept folder is a file: nothing can be written there.
    const std::string blocked = kept.Write("blocked", "x");
    tfoldercache cache;
    cache.SetKeptFolder(blocked);
    EXPECT_EQ(FindModuleInFolder(dir.Path(), "A-MIB", nullptr, &cache), dir.FilePath("a.mib"));

    // A damaged or foreign index is rebuilt.
    const std::string file = KeptIndexFile(kept.Path(), dir.Path());
    for (const std::string& damage : {SealModuleIndex("/elsewhere", ""), std::string("garbage"),
                                      SealModuleIndex(dir.Path(), "short"),
                                      SealModuleIndex(dir.Path(), std::string(40, '\x7f')),
                                      SealModuleIndex(dir.Path(), "").substr(0, 30)}) {
        WriteTextFile(file, damage);
        tfoldercache again;
        again.SetKeptFolder(kept.Path());
        EXPECT_EQ(FindModuleInFolder(dir.Path(), "A-MIB", nullptr, &again), dir.FilePath("a.mib"))
            << damage;
        EXPECT_NE(ReadTextFile(file), damage);
    }
}

// The binary record of the kept index for a stamp.
std::string Record(const tfilestamp& stamp, std::uint32_t flags, const std::string& name,
                   const std::string& module)
{
    struct
    {
        std::uint32_t marker = 0x01020304;
        std::uint32_t flags = 0;
        std::int64_t size = 0, modifiedNs = 0, changedNs = 0;
        std::uint32_t nameSize = 0, moduleSize = 0;
    } record;
    static_assert(sizeof record == 40);
    record.flags = flags;
    record.size = stamp.size;
    record.modifiedNs = stamp.modifiedNs;
    record.changedNs = stamp.changedNs;
    record.nameSize = std::uint32_t(name.size());
    record.moduleSize = std::uint32_t(module.size());
    return std::string(reinterpret_cast<const char*>(&record), sizeof record) + name + module;
}

TEST(ModuleIndex, AKeptIndexNeverNamesAFileOutsideTheFolder)
{
    TempFolder base;
    TempFolder kept;
    ASSERT_TRUE(base.IsValid() && kept.IsValid());
    const std::string folder = base.FilePath("mibs");
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    ASSERT_EQ(::mkdir((folder + "/x").c_str(), 0755), 0);
    base.Write("out.mib", Header("OUT-MIB"));
    LetStampsSettle();
    // A planted index, its stamps true to the folder and the outside file.
    const std::string file = KeptIndexFile(kept.Path(), folder);
    WriteTextFile(file, SealModuleIndex(folder, Record(StatFile(folder), 1 | 4, "", "") +
                                                    Record(StatFile(base.FilePath("out.mib")), 15,
                                                           "x/../../out.mib", "OUT-MIB")));
    tfoldercache cache;
    cache.SetKeptFolder(kept.Path());
    EXPECT_EQ(FindModuleInFolder(folder, "OUT-MIB", nullptr, &cache), "");
}

// Damage that keeps every record well formed: a module name changed to
// another of the same length, two module names swapped. Trusted, the first
// would answer for a module the folder does not hold and the second would
// give the wrong file.
TEST(ModuleIndex, AKeptIndexWhoseChecksumFailsIsRebuilt)
{
    TempFolder dir;
    TempFolder kept;
    ASSERT_TRUE(dir.IsValid() && kept.IsValid());
    dir.Write("a.mib", Header("AAA-MIB"));
    dir.Write("b.mib", Header("BBB-MIB"));
    LetStampsSettle();
    const std::string file = KeptIndexFile(kept.Path(), dir.Path());
    const auto find = [&](const std::string& module) {
        tfoldercache cache;
        cache.SetKeptFolder(kept.Path());
        const std::string found = FindModuleInFolder(dir.Path(), module, nullptr, &cache);
        return found.empty() ? std::string() : FileNameOf(found);
    };
    ASSERT_EQ(find("AAA-MIB"), "a.mib");
    const std::string good = ReadTextFile(file);
    ASSERT_NE(good.find("AAA-MIB"), std::string::npos);

    const auto renamed = [&good](const std::string& from, const std::string& to) {
        std::string text = good;
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    std::string swapped = good;
    std::swap_ranges(swapped.begin() + long(good.find("AAA-MIB")),
                     swapped.begin() + long(good.find("AAA-MIB") + 7),
                     swapped.begin() + long(good.find("BBB-MIB")));
    std::string badSum = good;
    const size_t sum = good.find('\n', good.find('\n') + 1) + 1;
    badSum[sum] = good[sum] == '0' ? '1' : '0';
    const struct
    {
        const char* what;
        std::string damaged;
        std::string module;
        std::string found;
    } cases[] = {
        {"name changed", renamed("AAA-MIB", "CCC-MIB"), "CCC-MIB", ""},
        {"name changed, the real one asked", renamed("AAA-MIB", "CCC-MIB"), "AAA-MIB", "a.mib"},
        {"names swapped", swapped, "AAA-MIB", "a.mib"},
        {"checksum changed", badSum, "BBB-MIB", "b.mib"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(c.damaged, good);
        WriteTextFile(file, c.damaged);
        EXPECT_EQ(find(c.module), c.found);
        EXPECT_EQ(ReadTextFile(file), good) << "rebuilt and kept again";
    }
}

// The bytes this process has read so far (-1 where the system does not say).
long long BytesReadSoFar()
{
    std::ifstream io("/proc/self/io");
    std::string key;
    long long value = 0;
    while (io >> key >> value)
        if (key == "rchar:")
            return value;
    return -1;
}

// A look-up in a new process's cache, on a thread of its own: one that
// waits on a pipe or reads a device without end fails at the deadline. Such
// a thread cannot be stopped, so the test process ends there.
std::string FindWithDeadline(const std::string& folder, const std::string& keptFolder,
                             const std::string& module)
{
    constexpr auto Deadline = std::chrono::seconds(10);
    std::promise<std::string> result;
    std::future<std::string> found = result.get_future();
    std::thread lookUp([&] {
        tfoldercache cache;
        cache.SetKeptFolder(keptFolder);
        result.set_value(FindModuleInFolder(folder, module, nullptr, &cache));
    });
    if (found.wait_for(Deadline) != std::future_status::ready) {
        ADD_FAILURE() << "the look-up of " << module << " did not end within 10 s";
        std::fflush(stdout);
        std::_Exit(1);
    }
    lookUp.join();
    return found.get();
}

// Whatever stands at the index's place is replaced, never written through,
// waited on or read whole: a link to a module of the folder once had the
// index overwrite it, a pipe there hung every import, a link to a device was
// read without end. The temporary file a killed save left is swept by a
// later save; a younger one may be another process's save under way.
TEST(ModuleIndex, TheIndexReplacesWhatStandsAtItsPlace)
{
    TempFolder dir;
    TempFolder kept;
    ASSERT_TRUE(dir.IsValid() && kept.IsValid());
    const std::string module = dir.Write("a.mib", Header("A-MIB"));
    const std::string file = KeptIndexFile(kept.Path(), dir.Path());
    const std::string readOnly = kept.Write("other", "kept as it is");
    ASSERT_EQ(::chmod(readOnly.c_str(), 0444), 0);
    const std::string staleTemp = file + ".0a1b2c";
    const std::string freshTemp = file + ".3d4e5f";
    const auto link = [&file](const std::string& target) {
        return [&file, target] { return ::symlink(target.c_str(), file.c_str()) == 0; };
    };
    const auto temp = [](const std::string& path, int ageSeconds) {
        return [path, ageSeconds] {
            WriteTextFile(path, "half an index");
            const timespec then = {::time(nullptr) - ageSeconds, 0};
            const timespec times[2] = {then, then};
            return ::utimensat(AT_FDCWD, path.c_str(), times, 0) == 0;
        };
    };
    const struct
    {
        const char* what;
        std::function<bool()> plant;
        std::string untouched; // a file whose bytes stay as they were
        std::string removed;   // a file that is gone after the save
    } cases[] = {
        {"a link to a module of the folder", link(module), module, ""},
        {"a link to a file that may not be written", link(readOnly), readOnly, ""},
        {"a dangling link", link(kept.FilePath("nothing-there")), "", ""},
        {"a file that may not be written",
         [&file] {
             WriteTextFile(file, "planted");
             return ::chmod(file.c_str(), 0444) == 0;
         },
         "", ""},
        {"a pipe", [&file] { return ::mkfifo(file.c_str(), 0600) == 0; }, "", ""},
        {"a link to /dev/zero", link("/dev/zero"), "", ""},
        {"a link to /dev/urandom", link("/dev/urandom"), "", ""},
        {"200 MB of junk",
         [&file] {
             WriteTextFile(file, "junk, not an index\n");
             return ::truncate(file.c_str(), 200 << 20) == 0;
         },
         "", ""},
        {"the temporary file of a save killed two minutes ago", temp(staleTemp, 120), "",
         staleTemp},
        {"the temporary file of a save under way", temp(freshTemp, 0), freshTemp, ""},
    };
    int run = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ::unlink(file.c_str());
        ASSERT_TRUE(c.plant());
        const std::string before = c.untouched.empty() ? "" : ReadTextFile(c.untouched);
        // A new file in the folder makes each run write the index again.
        dir.Write("n" + std::to_string(++run) + ".mib", Header("N-MIB"));
        const long long readBefore = BytesReadSoFar();
        EXPECT_EQ(FindWithDeadline(dir.Path(), kept.Path(), "A-MIB"), module);
        if (readBefore >= 0) {
            EXPECT_LT(BytesReadSoFar() - readBefore, 1 << 20) << "what stood there was read";
        }
        struct stat st = {};
        ASSERT_EQ(::lstat(file.c_str(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode)) << "the index stands in its place";
        tmoduleindex index;
        EXPECT_TRUE(index.LoadKept(dir.Path(), ReadTextFile(file)));
        if (!c.untouched.empty()) {
            EXPECT_EQ(ReadTextFile(c.untouched), before);
        }
        if (!c.removed.empty()) {
            EXPECT_NE(::access(c.removed.c_str(), F_OK), 0) << "the stale file is gone";
        }
    }
}

TEST(ModuleIndex, KeptIndexFollowsTheCacheHome)
{
    const char* saved = std::getenv("XDG_CACHE_HOME");
    const std::string restore = saved != nullptr ? saved : "";
    const char* savedHome = std::getenv("HOME");
    const std::string restoreHome = savedHome != nullptr ? savedHome : "";
    ::setenv("XDG_CACHE_HOME", "/var/cachehome", 1);
    EXPECT_EQ(KeptIndexFolder(), "/var/cachehome/oidsmith");
    ::setenv("XDG_CACHE_HOME", "relative", 1);
    ::setenv("HOME", "/home/someone", 1);
    EXPECT_EQ(KeptIndexFolder(), "/home/someone/.cache/oidsmith");
    // One file per folder, the same for two spellings of one path.
    EXPECT_EQ(KeptIndexFile("/k", "/mibs/"), KeptIndexFile("/k", "/mibs/./x/.."));
    EXPECT_NE(KeptIndexFile("/k", "/mibs"), KeptIndexFile("/k", "/mibs2"));
    EXPECT_EQ(KeptIndexFile("", "/mibs"), "");
    if (saved != nullptr)
        ::setenv("XDG_CACHE_HOME", restore.c_str(), 1);
    else
        ::unsetenv("XDG_CACHE_HOME");
    if (savedHome != nullptr)
        ::setenv("HOME", restoreHome.c_str(), 1);
    else
        ::unsetenv("HOME");
}

} // namespace
