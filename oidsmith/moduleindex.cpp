#include "oidsmith/moduleindex.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <ctime>

namespace {

constexpr std::string_view Definitions = "DEFINITIONS";
constexpr std::string_view IndexHeader = "oidsmith module index 1";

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

bool LessByName(const tindexedfile& file, const std::string& name)
{
    return file.name < name;
}

void AppendNumber(std::string& out, std::int64_t value)
{
    out += std::to_string(value);
    out += ' ';
}

// Reads "number " from the line; false when the text is no number.
bool TakeNumber(std::string_view& line, std::int64_t& value)
{
    const auto [end, error] = std::from_chars(line.data(), line.data() + line.size(), value);
    if (error != std::errc() || end == line.data() + line.size() || *end != ' ')
        return false;
    line.remove_prefix(size_t(end - line.data()) + 1);
    return true;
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

std::uint64_t HashName(std::string_view text)
{
    std::uint64_t hash = 0xcbf29ce484222325u;
    for (const char c : text) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3u;
    }
    return hash;
}

} // namespace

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
    const auto it = std::lower_bound(FFiles.begin(), FFiles.end(), name, LessByName);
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
            bool fits = false;
            for (int mask = 0; mask < SearchMaskCount && !fits; ++mask)
                fits = MatchesSearchMask(name, mask);
            if (!fits)
                continue;
            const auto old = std::lower_bound(FFiles.begin(), FFiles.end(), name, LessByName);
            if (old != FFiles.end() && old->name == name) {
                files.push_back(std::move(*old));
            } else {
                files.emplace_back();
                files.back().name = std::move(name);
            }
        }
        FFiles = std::move(files);
        FFolderStamp = folderStamp;
        FFolderSettled = Settled(folderStamp, now);
        changed = true;
    }
    for (tindexedfile& file : FFiles) {
        const std::string path = JoinPath(folder, file.name);
        const tfilestamp stamp = StatFile(path);
        if (file.settled && stamp == file.stamp)
            continue;
        changed = true;
        file.stamp = stamp;
        file.settled = Settled(stamp, now);
        file.defines = false;
        file.module.clear();
        if (!stamp.isFile)
            continue;
        const std::string text = ReadModuleHeader(path);
        ++FHeadsRead;
        const std::string_view name = DefinedName(text, file.defines);
        // The file is single-byte text; the name is all that is kept of it.
        file.module = IsAscii(name) ? std::string(name) : Latin1ToUtf8(name);
    }
    if (changed)
        Save(folder, keptFile);
}

bool tmoduleindex::Load(const std::string& folder, const std::string& keptFile)
{
    std::string bytes;
    if (keptFile.empty() || !ReadFileBytes(keptFile, bytes))
        return false;
    const auto invalid = [this] {
        FFiles.clear();
        FFolderStamp = tfilestamp();
        FFolderSettled = false;
        return false;
    };
    std::string_view text = bytes;
    std::string_view line;
    if (!TakeLine(text, line) || line != IndexHeader)
        return invalid();
    if (!TakeLine(text, line) || line != AbsolutePath(folder))
        return invalid();
    std::int64_t settled = 0;
    std::int64_t isFile = 0;
    if (!TakeLine(text, line) || !TakeNumber(line, FFolderStamp.size) ||
        !TakeNumber(line, FFolderStamp.modifiedNs) || !TakeNumber(line, FFolderStamp.changedNs) ||
        !TakeNumber(line, isFile) || !TakeNumber(line, settled) || !line.empty())
        return invalid();
    FFolderStamp.exists = true;
    FFolderStamp.isFile = isFile != 0;
    FFolderSettled = settled != 0;
    FFiles.reserve(size_t(std::count(text.begin(), text.end(), '\n')));
    while (TakeLine(text, line)) {
        tindexedfile file;
        std::int64_t flags = 0;
        if (!TakeNumber(line, file.stamp.size) || !TakeNumber(line, file.stamp.modifiedNs) ||
            !TakeNumber(line, file.stamp.changedNs) || !TakeNumber(line, flags))
            return invalid();
        const size_t tab = line.find('\t');
        if (tab == std::string_view::npos || tab == 0)
            return invalid();
        file.name = line.substr(0, tab);
        file.module = line.substr(tab + 1);
        file.stamp.exists = (flags & 4) != 0;
        file.stamp.isFile = (flags & 8) != 0;
        file.settled = (flags & 1) != 0;
        file.defines = (flags & 2) != 0;
        if (!FFiles.empty() && !(FFiles.back().name < file.name))
            return invalid(); // the search relies on the order
        FFiles.push_back(std::move(file));
    }
    return text.empty() || invalid();
}

void tmoduleindex::Save(const std::string& folder, const std::string& keptFile) const
{
    if (keptFile.empty())
        return;
    std::string out;
    out.reserve(64 + FFiles.size() * 64);
    out += IndexHeader;
    out += '\n';
    out += AbsolutePath(folder);
    out += '\n';
    AppendNumber(out, FFolderStamp.size);
    AppendNumber(out, FFolderStamp.modifiedNs);
    AppendNumber(out, FFolderStamp.changedNs);
    AppendNumber(out, FFolderStamp.isFile ? 1 : 0);
    AppendNumber(out, FFolderSettled ? 1 : 0);
    out += '\n';
    for (const tindexedfile& file : FFiles) {
        // A name the lines cannot hold: the index stays in memory.
        if (file.name.find_first_of("\t\n") != std::string::npos ||
            file.module.find('\n') != std::string::npos)
            return;
        AppendNumber(out, file.stamp.size);
        AppendNumber(out, file.stamp.modifiedNs);
        AppendNumber(out, file.stamp.changedNs);
        AppendNumber(out, (file.settled ? 1 : 0) | (file.defines ? 2 : 0) |
                              (file.stamp.exists ? 4 : 0) | (file.stamp.isFile ? 8 : 0));
        out += file.name;
        out += '\t';
        out += file.module;
        out += '\n';
    }
    MakeFolders(FolderOf(keptFile));
    // A cache: a lost write only costs the next run a rebuild, so it is not
    // synced; written whole and renamed, two runs never see half of one.
    treplacingfile file;
    std::string error;
    if (!file.Open(keptFile, error))
        return;
    file.Write(out);
    file.Commit(error, false);
}

std::string KeptIndexFolder()
{
    const char* cache = std::getenv("XDG_CACHE_HOME");
    // The base directory specification wants an absolute path; a relative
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
