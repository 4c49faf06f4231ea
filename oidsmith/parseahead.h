#pragma once

// The picked files of a large run parsed on a few threads ahead of the
// import that needs each of them: the import, one file after another, then
// finds its file parsed (or parses it itself when no thread has begun it).

#include "oidsmith/files.h"
#include "oidsmith/text.h"

#include <atomic>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

struct tparsedmodule;

class tparseahead
{
public:
    // Starts up to threads threads on the files (read with the reader's
    // verbosity, FromImport off, as a picked file is). None may be started:
    // Take then parses each file itself.
    tparseahead(const tstrings& paths, int threads, int verbosity);
    // Stops the threads after the files they are parsing.
    ~tparseahead();
    tparseahead(const tparseahead&) = delete;
    tparseahead& operator=(const tparseahead&) = delete;

    // The file's stamp (taken before it was read) and what parsing it gave,
    // waiting for a thread that is parsing it. When it could not be read or
    // parsed the module is null and error holds what reading or parsing it
    // raised (null when it was something else, such as memory). False when
    // the file is not one of the paths (as given), or was taken before.
    bool Take(const std::string& path, tfilestamp& stamp,
              std::shared_ptr<const tparsedmodule>& module, std::exception_ptr& error);

private:
    struct tfile
    {
        std::string path;
        std::atomic<int> state{0}; // free, being parsed, parsed, taken
        tfilestamp stamp;
        std::shared_ptr<const tparsedmodule> module;
        std::exception_ptr error;
    };
    void Parse(tfile& file) const;
    void Work();

    int FVerbosity;
    std::vector<std::unique_ptr<tfile>> FFiles;
    std::unordered_map<std::string, size_t> FIndex; // path -> its first file
    std::atomic<size_t> FNext{0};
    std::atomic<bool> FStop{false};
    std::mutex FMutex;
    std::condition_variable FParsed;
    std::vector<std::thread> FThreads;
};
