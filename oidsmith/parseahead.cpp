#include "oidsmith/parseahead.h"

#include "oidsmith/mibfile.h"
#include "oidsmith/modulecache.h"

#include <algorithm>
#include <stdexcept>

namespace {
enum : int { Free, Parsing, Parsed, Taken };
} // namespace

tparseahead::tparseahead(const tstrings& paths, int threads, int verbosity) : FVerbosity(verbosity)
{
    FFiles.reserve(paths.size());
    for (const std::string& path : paths) {
        if (!FIndex.emplace(path, FFiles.size()).second)
            continue; // a file picked twice is parsed once
        FFiles.push_back(std::make_unique<tfile>());
        FFiles.back()->path = path;
    }
    try {
        // Reserved first: no thread is left running when the list cannot grow.
        const size_t count = std::min(size_t(std::max(threads, 0)), FFiles.size());
        FThreads.reserve(count);
        while (FThreads.size() < count)
            FThreads.emplace_back([this] { Work(); });
    } catch (const std::exception&) {
        // Fewer threads, or none: Take parses what no thread has begun.
    }
}

tparseahead::~tparseahead()
{
    FStop = true;
    for (std::thread& thread : FThreads)
        thread.join();
}

void tparseahead::Parse(tfile& file) const
{
    try {
        file.stamp = StatFile(file.path);
        if (!file.stamp.exists)
            return;
        tmibfile mib;
        mib.Verbosity = FVerbosity;
        mib.FromImport = false;
        mib.LoadFromFile(file.path);
        mib.ParseModule();
        file.module = mib.TakeModuleSince(0, 0, 0);
    } catch (const std::runtime_error&) {
        // A file that cannot be read or parsed: the import raises the same
        // error in its turn, without reading the file again.
        file.module = nullptr;
        file.error = std::current_exception();
    } catch (...) {
        // Anything else (memory) is no fault of the file: the import reads it.
        file.module = nullptr;
    }
}

void tparseahead::Work()
{
    while (!FStop) {
        const size_t i = FNext.fetch_add(1);
        if (i >= FFiles.size())
            return;
        tfile& file = *FFiles[i];
        int expected = Free;
        if (!file.state.compare_exchange_strong(expected, Parsing))
            continue; // taken over by the import
        Parse(file);
        {
            const std::lock_guard<std::mutex> lock(FMutex);
            file.state = Parsed;
        }
        FParsed.notify_all();
    }
}

bool tparseahead::Take(const std::string& path, tfilestamp& stamp,
                       std::shared_ptr<const tparsedmodule>& module, std::exception_ptr& error)
{
    const auto it = FIndex.find(path);
    if (it == FIndex.end())
        return false;
    tfile& file = *FFiles[it->second];
    int expected = Free;
    if (file.state.compare_exchange_strong(expected, Parsing)) {
        Parse(file);
    } else if (expected == Taken) {
        return false;
    } else {
        std::unique_lock<std::mutex> lock(FMutex);
        FParsed.wait(lock, [&file] { return file.state == Parsed; });
    }
    file.state = Taken;
    stamp = file.stamp;
    module = std::move(file.module);
    error = file.error;
    return true;
}
