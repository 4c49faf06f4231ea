// The import tool's program. Without arguments it opens its main window.
// With arguments it runs the import from the command line, without windows:
//   oidsmith [-o LIBRARY.oidlib] [-m MIBFOLDER] MIBFILE...
// Each module is imported (its IMPORTS searched in MIBFOLDER, by default the
// module's own folder), the report is printed, and with -o the entries of all
// modules are saved as one OID library file.
#include "oidsmith/commandline.h"
#include "oidsmith/files.h"
#include "oidsmith/importstat.h"
#include "oidsmith/mibfile.h"
#include "oidsmith/modulecache.h"
#include "oidsmith/oidfile.h"
#include "oidsmith/oidimport.h"
#include "oidsmith/workers.h"

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <string_view>

namespace {

void Put(FILE* stream, std::string_view text)
{
    std::fwrite(text.data(), 1, text.size(), stream);
}

// An import of several modules in one process fills a heap of a few MB: it
// grows in large steps and is not given back until the end. (Not on 2 MB
// pages: the kernel may stall for tens of milliseconds to find one, and the
// parsing, most of the heap, is done on other threads' heaps now.)
void PrepareLargeHeap()
{
    constexpr int step = 4 << 20;
    ::mallopt(M_MMAP_THRESHOLD, 4 * step);
    ::mallopt(M_TOP_PAD, step);
    ::mallopt(M_TRIM_THRESHOLD, 4 * step);
}

int RunCommandLine(int argc, char** argv)
{
    // Messages for standard error are kept and written at the end, after the
    // reports, so that both streams sent to one file read in that order.
    std::string errors;
    const std::string usage = UsageText(FileNameOf(argv[0]));
    const tcommandline cli = ParseCommandLine(argc, argv);
    if (cli.failed) {
        Put(stderr, cli.ErrorText() + "\n" + usage);
        return 2;
    }
    if (cli.help) {
        Put(stdout, usage);
        return 0;
    }
    if (cli.files.empty()) {
        Put(stderr, usage);
        return 2;
    }

    if (cli.files.size() > 1)
        PrepareLargeHeap();
    toidfile library;
    const std::string stdFolder = OidsmithProgramFolder() + "stdmib";
    int failures = 0;
    // The files and folders of one run are taken as they were when it first
    // looked at them: a folder of thousands of modules is checked once, not
    // once per module imported.
    library.ModuleCache().BeginImport();
    // In a large run the MIB folder's index is checked, and the picked files
    // are parsed, on other threads while this one imports the files in turn.
    constexpr size_t ManyFiles = 8;
    constexpr int MostThreads = 2;
    if (cli.files.size() >= ManyFiles) {
        if (cli.mibFolder)
            library.ModuleCache().Folders().CheckAhead(*cli.mibFolder);
        library.ModuleCache().ParseAhead(cli.files, std::min(UsableProcessors() - 1, MostThreads),
                                         library.Verbosity);
    }
    for (const std::string& f : cli.files) {
        const std::string folder = cli.mibFolder ? *cli.mibFolder : FolderOf(AbsolutePath(f));
        tstrings log;
        const bool ok = library.ImportMibLogged(f, folder, stdFolder, log);
        tstrings report;
        library.Stats().WriteReport(report);
        Put(stdout, Join(report, "\n") + "\n");
        if (!ok) {
            ++failures;
            errors += Join(log, "\n") + "\n";
        }
    }
    library.ModuleCache().EndImport();
    std::fflush(stdout);
    int result = failures == 0 ? 0 : 1;
    if (cli.output && library.Count() == 0) {
        // A run that imported nothing never replaces a library with an
        // empty one.
        const bool exists = StatFile(*cli.output).exists;
        Put(stdout, "No entries imported: " + *cli.output +
                        (exists ? " left as it was.\n" : " not written.\n"));
    } else if (cli.output) {
        try {
            library.SaveToFile(*cli.output);
            Put(stdout,
                std::to_string(library.Count()) + " entries written to " + *cli.output + "\n");
        } catch (const eoidfileerror& e) {
            errors += e.Message() + "\n";
            result = 1;
        }
    }
    // The program ends here: the library and the parsed modules are left to
    // the system rather than freed object by object, which costs a large
    // import a noticeable share of its time.
    Put(stderr, errors);
    std::fflush(stderr);
    std::fflush(stdout);
    std::fflush(nullptr);
    std::_Exit(result);
}

// The windows are a program of their own beside this one (not where
// OIDSMITH_HOME points): this program is linked statically for a quick start
// and cannot load the widget libraries itself. It takes over this process
// with the same arguments.
int RunWindows(char** argv)
{
    const std::string program = ExecutableFolder() + "/oidsmith-windows";
    ::execv(program.c_str(), argv);
    const int why = errno; // execv returns only when it failed
    Put(stderr, "The windows cannot be opened: " + program + ": " + ErrorText(why) + "\n");
    return 1;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc <= 1)
        return RunWindows(argv);
    return RunCommandLine(argc, argv);
}
