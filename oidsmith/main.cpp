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
#include "oidsmith/oidfile.h"
#include "oidsmith/oidimport.h"

#include <dlfcn.h>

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

    toidfile library;
    const std::string stdFolder = OidsmithProgramFolder() + "stdmib";
    int failures = 0;
    for (const std::string& f : cli.files) {
        const std::string folder = cli.mibFolder ? *cli.mibFolder : FolderOf(AbsolutePath(f));
        tstrings log;
        library.OnLog = [&log](toidfile&, const std::string& text) { log.push_back(text); };
        bool ok = false;
        try {
            ok = library.ImportMib(f, folder, stdFolder);
        } catch (const eparseexception& e) {
            log.push_back(e.Message() + " (file " + e.FileName() + ", position " +
                          std::to_string(e.Position()) + ")");
        } catch (const std::exception& e) {
            // A library or module file that cannot be read: this module
            // fails, the others are still imported.
            log.push_back(e.what());
        }
        tstrings report;
        library.Stats().WriteReport(report);
        Put(stdout, Join(report, "\n") + "\n");
        if (!ok) {
            ++failures;
            errors += Join(log, "\n") + "\n";
        }
    }
    library.OnLog = nullptr; // it wrote to the last module's log
    std::fflush(stdout);
    int result = failures == 0 ? 0 : 1;
    if (cli.output) {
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

// The windows live in a module beside the program (not where OIDSMITH_HOME
// points), so that an import from the command line loads no widget library.
int RunWindows(int argc, char** argv)
{
    const std::string module = ExecutableFolder() + "/oidsmith-windows.so";
    // The module stays loaded until the program ends: Qt's exit handlers may
    // still reach into it.
    void* handle = ::dlopen(module.c_str(), RTLD_NOW | RTLD_NODELETE);
    using Entry = int (*)(int*, char**);
    const auto run =
        handle ? reinterpret_cast<Entry>(::dlsym(handle, "OidsmithRunWindows")) : nullptr;
    if (run == nullptr) {
        const char* why = ::dlerror();
        Put(stderr, std::string("The windows cannot be opened: ") + (why ? why : "") + "\n");
        return 1;
    }
    return run(&argc, argv);
}
} // namespace

int main(int argc, char** argv)
{
    if (argc <= 1)
        return RunWindows(argc, argv);
    return RunCommandLine(argc, argv);
}
