#include "oidsmith/moduleindex.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

constexpr std::string_view Definitions = "DEFINITIONS";
constexpr std::string_view IndexHeader = "oidsmith module index 3";
constexpr size_t ChecksumDigits = 16;
// The index of a folder of thousands of modules is a few hundred kilobytes.
constexpr size_t MostIndexBytes = size_t(64) << 20;
// A save renames its temporary file within moments of making it.
constexpr std::int64_t StaleTempNs = std::int64_t(60) * 1000000000;

bool IsNameSeparator(char c)
{
    // Blank, line feed, carriage return, backspace; a tab separates words
    // in hand-written headers too.
    return c == ' ' || c == '\n' || c == '\r' || c == '\b' || c == '\t';
}

std::int64_t NowNs()
{
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return std::int64_t(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// A change made within the file system's clock tick after a look (or within
// its whole seconds, where it keeps no more) may leave the stamp as it was:
// only a stamp older than that proves nothing changed since. The change
// time counts, as a modification time may be set back by hand.
bool Settled(const tfilestamp& stamp, std::int64_t takenNs)
{
    const std::int64_t last = std::max(stamp.changedNs, stamp.modifiedNs);
    const std::int64_t margin =
        last % 1000000000 == 0 ? std::int64_t(2000000000) : std::int64_t(100000000);
    return last < takenNs - margin;
}

bool LessByName(const tindexedfile& file, std::string_view name)
{
    return file.name < name;
}

bool TakeLine(std::string_view& text, std::string_view& line)
{
    const size_t end = text.find('\n');
    if (end == std::string_view::npos)
        return false;
    line = text.substr(0, end);
    text.remove_prefix(end + 1);
    return true;
}

// The folder and its parents as far as they are missing; the cache is the
// user's own.
void MakeFolders(const std::string& folder)
{
    for (size_t at = 1; at <= folder.size(); ++at) {
        if (at == folder.size() || folder[at] == '/')
            ::mkdir(folder.substr(0, at).c_str(), 0700);
    }
}

std::uint64_t HashName(std::string_view text, std::uint64_t hash = 0xcbf29ce484222325u)
{
    for (const char c : text) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3u;
    }
    return hash;
}

// FNV-1a over the bytes, as 16 hex digits: damage to a kept index that
// leaves its records well formed (a name changed, two names swapped) shows.
std::string ChecksumText(std::string_view head, std::string_view records)
{
    const std::uint64_t hash = HashName(records, HashName(head));
    char digits[ChecksumDigits + 1];
    std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(hash));
    return std::string(digits, ChecksumDigits);
}

} // namespace

std::string SealModuleIndex(const std::string& folder, std::string_view records)
{
    std::string head;
    head += IndexHeader;
    head += '\n';
    head += AbsolutePath(folder);
    head += '\n';
    std::string out;
    out.reserve(head.size() + ChecksumDigits + 1 + records.size());
    out += head;
    out += ChecksumText(head, records);
    out += '\n';
    out += records;
    return out;
}

bool FitsAnyMask(std::string_view name)
{
    for (int mask = 0; mask < SearchMaskCount; ++mask)
        if (MatchesSearchMask(name, mask))
            return true;
    return false;
}

bool MatchesSearchMask(std::string_view name, int mask)
{
    if (name.empty() || name[0] == '.')
        return false;
    static constexpr std::string_view Suffixes[] = {".mib", ".my", ".txt"};
    if (mask >= 0 && mask < 3)
        return name.size() > Suffixes[mask].size() && EndsWithNoCase(name, Suffixes[mask]);
    return mask == 3 && name.find('.') == std::string_view::npos;
}

std::string_view DefinedName(std::string_view text, bool& defines)
{
    defines = false;
    const size_t at = FindNoCase(text, Definitions);
    if (at == std::string::npos)
        return std::string_view();
    const std::string_view before = Trimmed(text.substr(0, at));
    size_t start = before.size();
    while (start > 0 && !IsNameSeparator(before[start - 1]))
        --start;
    defines = Trimmed(text.substr(at + Definitions.size())).starts_with("::=");
    return before.substr(start);
}

std::string ReadModuleHeader(const std::string& path)
{
    std::string text;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return text;
    // A header is seldom past the first few lines: small pieces spare
    // clearing and copying bytes that are never looked at.
    constexpr size_t Piece = 4096;
    size_t from = 0;
    for (;;) {
        const size_t size = text.size();
        text.resize(size + Piece);
        const ssize_t n = ::read(fd, text.data() + size, Piece);
        if (n < 0 && errno == EINTR) {
            text.resize(size);
            continue;
        }
        text.resize(size + size_t(n > 0 ? n : 0));
        if (n <= 0)
            break;
        const size_t at = FindNoCase(text, Definitions, from);
        if (at == std::string::npos) {
            // The word may span two reads.
            from = text.size() > 10 ? text.size() - 10 : 0;
            continue;
        }
        // Three characters after it decide: a "::=" may be cut by a piece's end.
        if (Trimmed(std::string_view(text).substr(at + Definitions.size())).size() >= 3)
            break;
        from = at;
    }
    ::close(fd);
    return text;
}

bool tmoduleindex::HasFile(const std::string& name) const
{
    const auto it =
        std::lower_bound(FFiles.begin(), FFiles.end(), std::string_view(name), LessByName);
    return it != FFiles.end() && it->name == name && it->stamp.isFile;
}

void tmoduleindex::Refresh(const std::string& folder, const std::string& keptFile)
{
    const std::int64_t now = NowNs();
    FHeadsRead = 0;
    bool changed = false;
    if (!FLoaded) {
        FLoaded = true;
        changed = !Load(folder, keptFile);
    }
    const std::string listed = folder.empty() ? std::string(".") : folder;
    const tfilestamp folderStamp = StatFile(listed);
    // Files come and go only with a change of the folder's stamp.
    if (!(FFolderSettled && folderStamp == FFolderStamp)) {
        tstrings names = FolderNames(listed);
        std::sort(names.begin(), names.end());
        std::vector<tindexedfile> files;
        files.reserve(names.size());
        for (std::string& name : names) {
            if (!FitsAnyMask(name))
                continue;
            const auto old =
                std::lower_bound(FFiles.begin(), FFiles.end(), std::string_view(name), LessByName);
            if (old != FFiles.end() && old->name == name) {
                files.push_back(*old);
            } else {
                files.emplace_back();
                files.back().name = Keep(std::move(name));
            }
        }
        FFiles = std::move(files);
        FFolderStamp = folderStamp;
        FFolderSettled = Settled(folderStamp, now);
        changed = true;
    }
    std::vector<std::string_view> names;
    names.reserve(FFiles.size());
    for (const tindexedfile& file : FFiles)
        names.push_back(file.name);
    const int threads = FStatThreads > 0 ? FStatThreads : StatThreadsFor(names.size());
    const std::vector<tfilestamp> stamps = StatFolderFiles(folder, names, threads);
    for (size_t i = 0; i < FFiles.size(); ++i) {
        tindexedfile& file = FFiles[i];
        const tfilestamp& stamp = stamps[i];
        if (file.settled && stamp == file.stamp)
            continue;
        changed = true;
        const std::string path = JoinPath(folder, std::string(file.name));
        file.stamp = stamp;
        file.settled = Settled(stamp, now);
        file.defines = false;
        file.module = std::string_view();
        if (!stamp.isFile)
            continue;
        const std::string text = ReadModuleHeader(path);
        ++FHeadsRead;
        const std::string_view name = DefinedName(text, file.defines);
        // The file is single-byte text; the name is all that is kept of it.
        file.module = name.empty()    ? std::string_view()
                      : IsAscii(name) ? Keep(std::string(name))
                                      : Keep(Latin1ToUtf8(name));
    }
    if (FTexts.size() > 2 * FFiles.size() + 64)
        Compact();
    if (changed)
        Save(folder, keptFile);
}

std::string_view tmoduleindex::Keep(std::string text)
{
    FTexts.push_back(std::move(text));
    return FTexts.back();
}

void tmoduleindex::Compact()
{
    std::deque<std::string> texts;
    const auto copy = [&texts](std::string_view& text) {
        if (text.empty())
            return;
        texts.emplace_back(text);
        text = texts.back();
    };
    for (tindexedfile& file : FFiles) {
        copy(file.name);
        copy(file.module);
    }
    FTexts = std::move(texts);
    FKeptBytes = std::string();
}

namespace {

// The kept index: two text lines (what it is, the folder), then binary
// records in this machine's byte order (the first record's marker tells
// another order): the folder's stamp, then one per file followed by its
// name and module texts.
struct tindexrecord
{
    std::uint32_t marker = 0x01020304;
    std::uint32_t flags = 0; // 1 settled, 2 defines, 4 exists, 8 a plain file
    std::int64_t size = 0;
    std::int64_t modifiedNs = 0;
    std::int64_t changedNs = 0;
    std::uint32_t nameSize = 0;
    std::uint32_t moduleSize = 0;
};

tindexrecord RecordOf(const tfilestamp& stamp, bool settled, bool defines)
{
    tindexrecord record;
    record.flags = (settled ? 1u : 0u) | (defines ? 2u : 0u) | (stamp.exists ? 4u : 0u) |
                   (stamp.isFile ? 8u : 0u);
    record.size = stamp.size;
    record.modifiedNs = stamp.modifiedNs;
    record.changedNs = stamp.changedNs;
    return record;
}

tfilestamp StampOf(const tindexrecord& record)
{
    tfilestamp stamp;
    stamp.exists = (record.flags & 4) != 0;
    stamp.isFile = (record.flags & 8) != 0;
    stamp.size = record.size;
    stamp.modifiedNs = record.modifiedNs;
    stamp.changedNs = record.changedNs;
    return stamp;
}

bool TakeRecord(std::string_view& text, tindexrecord& record)
{
    if (text.size() < sizeof record)
        return false;
    std::memcpy(&record, text.data(), sizeof record);
    text.remove_prefix(sizeof record);
    return record.marker == tindexrecord().marker &&
           text.size() >= size_t(record.nameSize) + record.moduleSize;
}

bool IsHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
}

// "<name>.index.<6 hex digits>": the temporary file of an index's save.
bool IsIndexTemp(std::string_view name)
{
    constexpr std::string_view Index = ".index.";
    constexpr size_t Digits = 6;
    if (name.size() <= Index.size() + Digits)
        return false;
    const std::string_view digits = name.substr(name.size() - Digits);
    return name.substr(name.size() - Digits - Index.size(), Index.size()) == Index &&
           std::all_of(digits.begin(), digits.end(), IsHexDigit);
}

// A save killed between making its temporary file and renaming it leaves
// the file behind. One not written to for a minute has no live owner; a
// younger one may be another process's save under way and stays.
void RemoveStaleTemps(const std::string& keptFolder, std::int64_t nowNs)
{
    for (const std::string& name : FolderNames(keptFolder)) {
        if (!IsIndexTemp(name))
            continue;
        const std::string path = JoinPath(keptFolder, name);
        struct stat st = {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        const std::int64_t modifiedNs =
            std::int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
        if (modifiedNs < nowNs - StaleTempNs)
            ::unlink(path.c_str());
    }
}

} // namespace

bool tmoduleindex::Load(const std::string& folder, const std::string& keptFile)
{
    std::string bytes;
    // Anything but a plain file of a sensible size at the index's place is
    // no index, and is replaced: a pipe there would be waited on for ever, a
    // link to a device read without end.
    if (keptFile.empty() || !ReadPlainFileAtMost(keptFile, MostIndexBytes, bytes))
        return false;
    return LoadKept(folder, std::move(bytes));
}

bool tmoduleindex::LoadKept(const std::string& folder, std::string bytes)
{
    FLoaded = true;
    FFiles.clear();
    FKeptBytes = std::move(bytes);
    const auto invalid = [this] {
        FFiles.clear();
        FFolderStamp = tfilestamp();
        FFolderSettled = false;
        return false;
    };
    std::string_view text = FKeptBytes;
    std::string_view line;
    if (!TakeLine(text, line) || line != IndexHeader)
        return invalid();
    if (!TakeLine(text, line) || line != AbsolutePath(folder))
        return invalid();
    const std::string_view head =
        std::string_view(FKeptBytes).substr(0, FKeptBytes.size() - text.size());
    if (!TakeLine(text, line) || line != ChecksumText(head, text))
        return invalid();
    tindexrecord record;
    if (!TakeRecord(text, record) || record.nameSize != 0 || record.moduleSize != 0)
        return invalid();
    FFolderStamp = StampOf(record);
    FFolderSettled = (record.flags & 1) != 0;
    FFiles.reserve(text.size() / (sizeof record + 16));
    while (!text.empty()) {
        if (!TakeRecord(text, record) || record.nameSize == 0)
            return invalid();
        tindexedfile file;
        file.stamp = StampOf(record);
        file.settled = (record.flags & 1) != 0;
        file.defines = (record.flags & 2) != 0;
        file.name = text.substr(0, record.nameSize);
        file.module = text.substr(record.nameSize, record.moduleSize);
        text.remove_prefix(size_t(record.nameSize) + record.moduleSize);
        if (!FFiles.empty() && !(FFiles.back().name < file.name))
            return invalid(); // the search relies on the order
        // Only a name the folder could list, and one the search would scan:
        // a damaged index never points outside the folder.
        if (file.name.find('/') != std::string_view::npos || !FitsAnyMask(file.name))
            return invalid();
        FFiles.push_back(file);
    }
    return true;
}

void tmoduleindex::Save(const std::string& folder, const std::string& keptFile) const
{
    if (keptFile.empty())
        return;
    std::string out;
    out.reserve(FFiles.size() * (sizeof(tindexrecord) + 48));
    const auto put = [&out](const tindexrecord& record) {
        out.append(reinterpret_cast<const char*>(&record), sizeof record);
    };
    put(RecordOf(FFolderStamp, FFolderSettled, false));
    for (const tindexedfile& file : FFiles) {
        tindexrecord record = RecordOf(file.stamp, file.settled, file.defines);
        record.nameSize = std::uint32_t(file.name.size());
        record.moduleSize = std::uint32_t(file.module.size());
        put(record);
        out += file.name;
        out += file.module;
    }
    MakeFolders(FolderOf(keptFile));
    // A cache: a lost write only costs the next run a rebuild, so it is not
    // synced; written whole and renamed, two runs never see half of one.
    // Whatever stands at the index's place is replaced, never written
    // through: a link there must not carry the index into another file.
    treplacingfile file;
    std::string error;
    if (!file.Open(keptFile, error, nullptr, treplacingfile::tpathuse::Entry))
        return;
    file.Write(SealModuleIndex(folder, out));
    if (file.Commit(error, false))
        RemoveStaleTemps(FolderOf(keptFile), NowNs());
}

std::string KeptIndexFolder()
{
    const char* cache = std::getenv("XDG_CACHE_HOME");
    // The XDG base directory rules want an absolute path; a relative
    // one is ignored.
    if (cache != nullptr && cache[0] == '/')
        return JoinPath(cache, "oidsmith");
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] != '/')
        return std::string();
    return JoinPath(JoinPath(home, ".cache"), "oidsmith");
}

std::string KeptIndexFile(const std::string& keptFolder, const std::string& folder)
{
    if (keptFolder.empty())
        return std::string();
    char name[32];
    const auto result = std::to_chars(name, name + sizeof name, HashName(AbsolutePath(folder)), 16);
    return JoinPath(keptFolder, std::string(name, result.ptr) + ".index");
}
