// MIB import speed against libsmi, like with like: one oidsmith process per
// module against one "smidump -f identifiers" process per module, and one
// oidsmith process for the whole set against one smidump run given the
// whole set, with the peak memory of the latter (oidsmith with and without
// -o writing the library).
//
//   oidsmith_bench [--repeat N] [--program OIDSMITH] [FOLDER...]
//   oidsmith_bench [--repeat N] [--program OIDSMITH] --mibdir MIBFOLDER FILE|FOLDER...
//
// Without --mibdir the modules are those Debian packages install and the
// tool's own test modules, with the folders given, copied into one folder
// under their module names. With --mibdir the files given (every file of a
// folder given) are timed as they are, and both tools search their imports
// in MIBFOLDER (a folder of thousands of modules, say) and then in the
// tool's standard folder. --program times another build of the tool (an
// older one, say) in the same run conditions. The tool's folder indexes are
// kept in a folder of the run's own, made before the timing starts.

#include "oidsmith/oidfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

extern char** environ;

namespace {

QString SourceDir()
{
    return QStringLiteral(OIDSMITH_SOURCE_DIR "/");
}

QString StdMibFolder()
{
    return SourceDir() + QStringLiteral("oidsmith/stdmib");
}

QStringList FilesIn(const QString& folder, const QStringList& masks)
{
    QStringList files;
    const QDir dir(folder);
    for (const QString& name : dir.entryList(masks, QDir::Files, QDir::Name))
        files.append(dir.filePath(name));
    return files;
}

QString ModuleNameOf(const QString& file)
{
    QFile text(file);
    if (!text.open(QIODevice::ReadOnly))
        return {};
    const QString head = QString::fromLatin1(text.read(8192));
    const qsizetype at = head.indexOf(QLatin1String("DEFINITIONS"));
    if (at < 0)
        return {};
    return head.left(at).trimmed().section(QRegularExpression(QStringLiteral("\\s")), -1);
}

// The modules, copied into one folder under their module names (".mib"), as
// both tools find imports by name; only those oidsmith imports without error.
class tcorpus
{
public:
    // The files as they are, searched in the given folder.
    tcorpus(const QString& mibFolder, const QStringList& files)
    {
        Folder = QFileInfo(mibFolder).absoluteFilePath();
        for (const QString& file : files) {
            if (QFileInfo(file).isDir())
                Files += FilesIn(file, {QStringLiteral("*")});
            else
                Files.append(QFileInfo(file).absoluteFilePath());
        }
        KeepImporting();
        SmiPath = Folder + QLatin1Char(':') + StdMibFolder();
    }

    explicit tcorpus(const QStringList& extraFolders)
    {
        QStringList sources =
            FilesIn(QStringLiteral("/usr/share/snmp/mibs"), {QStringLiteral("*.txt")});
        const QDir lib(QStringLiteral("/usr/lib/erlang/lib"));
        for (const QString& snmp : lib.entryList({QStringLiteral("snmp-*")}, QDir::Dirs)) {
            sources += FilesIn(lib.filePath(snmp) + QStringLiteral("/mibs"), {"*.mib"});
            sources += FilesIn(lib.filePath(snmp) + QStringLiteral("/mibs/v1"), {"*.mib"});
        }
        sources += FilesIn(SourceDir() + QStringLiteral("tests/data/mibs/import"), {"*.mib"});
        for (const QString& folder : extraFolders)
            sources += FilesIn(folder, {QStringLiteral("*")});
        Folder = FWork.path();
        QDir(Folder).mkdir(QStringLiteral("smi"));
        for (const QString& source : sources) {
            const QString module = ModuleNameOf(source);
            const QString copy = Folder + QLatin1Char('/') + module + QStringLiteral(".mib");
            if (module.isEmpty() || QFileInfo::exists(copy))
                continue; // the first copy of a module wins, as in a search path
            QFile::copy(source, copy);
            QFile::link(copy, Folder + QStringLiteral("/smi/") + module);
        }
        Files = FilesIn(Folder, {QStringLiteral("*.mib")});
        KeepImporting();
        SmiPath = Folder + QStringLiteral("/smi:") + StdMibFolder();
    }

    QString Folder;
    QStringList Files;
    QString SmiPath;

private:
    QTemporaryDir FWork;

    // Only the files oidsmith imports without error are timed.
    void KeepImporting()
    {
        QStringList kept;
        for (const QString& file : std::as_const(Files)) {
            toidfile library;
            try {
                library.ImportMib(file.toStdString(), Folder.toStdString(),
                                  StdMibFolder().toStdString());
                kept.append(file);
            } catch (const std::exception& e) {
                // Imports a module the corpus lacks, or fails to parse: not timed.
                std::fprintf(stderr, "left out: %s: %s\n", qPrintable(QFileInfo(file).fileName()),
                             e.what());
            }
        }
        Files = kept;
    }
};

struct ttiming
{
    double wallMs = 0;
    double cpuMs = 0; // user and system time of the processes run
    int failed = 0;   // runs that did not end with status 0
};

double ChildCpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return (double(usage.ru_utime.tv_sec) + double(usage.ru_stime.tv_sec)) * 1e3 +
           (double(usage.ru_utime.tv_usec) + double(usage.ru_stime.tv_usec)) / 1e3;
}

// Runs one program to its end with its output thrown away; true when it
// exited with status 0 (a crash must not pass for a quick run).
bool Run(const QStringList& command)
{
    std::vector<QByteArray> args;
    for (const QString& arg : command)
        args.push_back(arg.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        return false;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The best of several rounds, each running every command once.
ttiming Time(const QList<QStringList>& commands, int repeat)
{
    ttiming best{1e300, 1e300};
    for (int r = 0; r < repeat; ++r) {
        const double cpu0 = ChildCpuMs();
        const auto t0 = std::chrono::steady_clock::now();
        for (const QStringList& command : commands)
            if (!Run(command))
                ++best.failed;
        const double wall =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                .count();
        best.wallMs = std::min(best.wallMs, wall);
        best.cpuMs = std::min(best.cpuMs, ChildCpuMs() - cpu0);
    }
    return best;
}

// The peak resident size of one run in MiB, as GNU time reports it (a
// child spawned from this process would count this process's pages too);
// negative without it.
double PeakMiB(const QStringList& command)
{
    const QString time = QStringLiteral("/usr/bin/time");
    QTemporaryDir dir;
    const QString report = dir.filePath(QStringLiteral("peak"));
    if (!QFileInfo(time).isExecutable() ||
        !Run(QStringList{time, QStringLiteral("-f"), QStringLiteral("%M"), QStringLiteral("-o"),
                         report} +
             command))
        return -1;
    QFile file(report);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    return file.readAll().trimmed().toDouble() / 1024;
}

void PrintRow(const char* what, const ttiming& ours, const ttiming& smi, double per)
{
    std::printf("%-26s %9.1f ms %9.1f ms %6.2fx   %9.1f ms %9.1f ms %6.2fx\n", what,
                ours.wallMs / per, smi.wallMs / per, smi.wallMs / ours.wallMs, ours.cpuMs / per,
                smi.cpuMs / per, smi.cpuMs / ours.cpuMs);
    if (ours.failed != 0 || smi.failed != 0)
        std::printf("%-26s failed runs: oidsmith %d, smidump %d (figures not comparable)\n", "",
                    ours.failed, smi.failed);
}

} // namespace

int main(int argc, char** argv)
{
    int repeat = 3;
    QString oidsmith = QStringLiteral(OIDSMITH_PROGRAM);
    QStringList folders;
    QString mibFolder;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg == QLatin1String("--repeat") && i + 1 < argc)
            repeat = std::max(1, QString::fromLocal8Bit(argv[++i]).toInt());
        else if (arg == QLatin1String("--program") && i + 1 < argc)
            oidsmith = QString::fromLocal8Bit(argv[++i]);
        else if (arg == QLatin1String("--mibdir") && i + 1 < argc)
            mibFolder = QString::fromLocal8Bit(argv[++i]);
        else
            folders << arg;
    }
    if (!mibFolder.isEmpty() && folders.isEmpty()) {
        std::fprintf(stderr, "--mibdir needs the files to time\n");
        return 2;
    }
    const QString smidump = QStandardPaths::findExecutable(QStringLiteral("smidump"));
    if (smidump.isEmpty()) {
        std::fprintf(stderr, "smidump (smitools) is not installed\n");
        return 1;
    }
    // The import in this process (the corpus check) reads the tool's
    // standard modules from the source tree.
    qputenv("OIDSMITH_HOME", (SourceDir() + QStringLiteral("oidsmith")).toUtf8());
    // The folder indexes of this run, made by the corpus check below: the
    // timed runs find them as a user's second run does.
    QTemporaryDir cacheHome;
    qputenv("XDG_CACHE_HOME", cacheHome.path().toUtf8());
    const auto made = mibFolder.isEmpty() ? std::make_unique<tcorpus>(folders)
                                          : std::make_unique<tcorpus>(mibFolder, folders);
    tcorpus& corpus = *made;
    if (corpus.Files.isEmpty()) {
        std::fprintf(stderr, "no modules to time\n");
        return 1;
    }
    qputenv("SMIPATH", corpus.SmiPath.toLocal8Bit());
    const QStringList smiCommand = {smidump,
                                    QStringLiteral("-k"),
                                    QStringLiteral("-l"),
                                    QStringLiteral("0"),
                                    QStringLiteral("-f"),
                                    QStringLiteral("identifiers")};
    // A module smidump crashes on (or fails) is left out of both sides: a
    // crash would also end smidump's run of the whole set early.
    QStringList both;
    for (const QString& file : std::as_const(corpus.Files)) {
        if (Run(smiCommand + QStringList{file}))
            both.append(file);
        else
            std::fprintf(stderr, "left out: %s: smidump fails on it\n",
                         qPrintable(QFileInfo(file).fileName()));
    }
    corpus.Files = both;
    if (corpus.Files.isEmpty()) {
        std::fprintf(stderr, "no modules to time\n");
        return 1;
    }
    const QStringList ourCommand = {oidsmith, QStringLiteral("-m"), corpus.Folder};

    QList<QStringList> oursEach, smiEach;
    for (const QString& file : corpus.Files) {
        oursEach.append(ourCommand + QStringList{file});
        smiEach.append(smiCommand + QStringList{file});
    }
    const ttiming oursOne = Time(oursEach, repeat);
    const ttiming smiOne = Time(smiEach, repeat);
    const ttiming oursAll = Time({ourCommand + corpus.Files}, repeat);
    QTemporaryDir output;
    const QString library = output.filePath(QStringLiteral("set.oidlib"));
    const ttiming oursAllWritten =
        Time({ourCommand + QStringList{QStringLiteral("-o"), library} + corpus.Files}, repeat);
    // What starting the program costs before it reads any module: the floor
    // under the per-module figures (the program and its libraries loaded and
    // linked).
    QList<QStringList> oursStart, smiStart;
    for (int i = 0; i < 10; ++i) {
        oursStart.append({oidsmith, QStringLiteral("--help")});
        smiStart.append({smidump, QStringLiteral("--help")});
    }
    const ttiming oursStarts = Time(oursStart, repeat);
    const ttiming smiStarts = Time(smiStart, repeat);
    const ttiming smiAll = Time({smiCommand + corpus.Files}, repeat);

    const double n = double(corpus.Files.size());
    std::printf("%d modules, best of %d rounds; ratio = smidump time / oidsmith time\n", int(n),
                repeat);
    std::printf("%-26s %12s %12s %7s   %12s %12s %7s\n", "", "oidsmith", "smidump", "ratio",
                "oidsmith cpu", "smidump cpu", "ratio");
    PrintRow("one process per module", oursOne, smiOne, n);
    std::printf("%-26s %12s %12s %7s   %12s %12s %7s\n", "", "(per module)", "", "", "", "", "");
    PrintRow("one process for the set", oursAll, smiAll, 1);
    PrintRow("the same, -o LIBRARY", oursAllWritten, smiAll, 1);
    PrintRow("program start (--help)", oursStarts, smiStarts, 10);
    std::printf("peak memory of one process for the set: oidsmith %.1f MiB, with -o %.1f MiB; "
                "smidump %.1f MiB\n",
                PeakMiB(ourCommand + corpus.Files),
                PeakMiB(ourCommand + QStringList{QStringLiteral("-o"), library} + corpus.Files),
                PeakMiB(smiCommand + corpus.Files));
    return 0;
}
