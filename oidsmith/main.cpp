// The import tool's program. Without arguments it opens its main window.
// With arguments it runs the import from the command line, without windows:
//   oidsmith [-o LIBRARY.oidlib] [-m MIBFOLDER] MIBFILE...
// Each module is imported (its IMPORTS searched in MIBFOLDER, by default the
// module's own folder), the report is printed, and with -o the entries of all
// modules are saved as one OID library file.
#include "oidsmith/importstat.h"
#include "oidsmith/mibfile.h"
#include "oidsmith/oidfile.h"
#include "oidsmith/oidimport.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QLibrary>
#include <QTextStream>

#include <cstdio>
#include <cstdlib>

namespace {
int RunCommandLine(int argc, char** argv)
{
    // An import from the command line needs no application object: the
    // program starts faster without one.
    QStringList args;
    for (int i = 0; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);

    QCommandLineParser cli;
    cli.setApplicationDescription(
        QStringLiteral("Imports SMIv1/SMIv2 MIB modules into an OID library file."));
    const QCommandLineOption help = cli.addHelpOption();
    const QCommandLineOption out({"o", "output"}, "OID library file to write.", "file");
    const QCommandLineOption mibs({"m", "mibdir"}, "Folder searched for imported modules.",
                                  "folder");
    cli.addOption(out);
    cli.addOption(mibs);
    cli.addPositionalArgument("mibfile", "MIB module files to import.", "mibfile...");

    QTextStream so(stdout), se(stderr);
    // Without an application object the parser does not know the program's name.
    const QString usage = cli.helpText().replace(QLatin1String("<executable_name>"),
                                                 QFileInfo(args.value(0)).fileName());
    if (!cli.parse(args)) {
        se << cli.errorText() << '\n' << usage;
        return 2;
    }
    if (cli.isSet(help)) {
        so << usage;
        return 0;
    }
    const QStringList files = cli.positionalArguments();
    if (files.isEmpty()) {
        se << usage;
        return 2;
    }

    toidfile library;
    const QString stdFolder = OidsmithProgramFolder() + QStringLiteral("stdmib");
    int failures = 0;
    for (const QString& f : files) {
        const QString folder = cli.isSet(mibs) ? cli.value(mibs) : QFileInfo(f).absolutePath();
        QStringList log;
        library.OnLog = [&log](toidfile&, const QString& text) { log << text; };
        bool ok = false;
        try {
            ok = library.ImportMib(f, folder, stdFolder);
        } catch (const eparseexception& e) {
            log << QStringLiteral("%1 (file %2, position %3)")
                       .arg(e.Message(), e.FileName())
                       .arg(e.Position());
        } catch (const eoidfileerror& e) {
            log << e.Message();
        }
        QStringList report;
        library.Stats().WriteReport(report);
        so << report.join('\n') << '\n';
        if (!ok) {
            ++failures;
            se << log.join('\n') << '\n';
        }
    }
    so.flush();
    int result = failures == 0 ? 0 : 1;
    if (cli.isSet(out)) {
        try {
            library.SaveToFile(cli.value(out));
            so << library.Count() << " entries written to " << cli.value(out) << '\n';
        } catch (const eoidfileerror& e) {
            se << e.Message() << '\n';
            result = 1;
        }
    }
    // The program ends here: the library and the parsed modules are left to
    // the system rather than freed object by object, which costs a large
    // import a noticeable share of its time.
    se.flush(); // in the order the streams' destructors flushed them
    so.flush();
    std::fflush(nullptr);
    std::_Exit(result);
}

// The windows live in a module beside the program (not where OIDSMITH_HOME
// points), so that an import from the command line loads no widget library.
int RunWindows(int argc, char** argv)
{
    const QString folder = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
    QLibrary module(folder + QStringLiteral("/oidsmith-windows.so"));
    // The module stays loaded until the program ends: Qt's exit handlers may
    // still reach into it.
    module.setLoadHints(QLibrary::PreventUnloadHint);
    using Entry = int (*)(int*, char**);
    const auto run = reinterpret_cast<Entry>(module.resolve("OidsmithRunWindows"));
    if (run == nullptr) {
        QTextStream(stderr) << "The windows cannot be opened: " << module.errorString() << '\n';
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
