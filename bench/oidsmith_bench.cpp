// MIB import speed: modules per second to parse and import the test corpus
// (the MIB modules Debian packages install, and the tool's own), next to
// libsmi's "smidump -f identifiers" on the same files as the reference.

#include "oidsmith/mibfile.h"
#include "oidsmith/oidfile.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <memory>

namespace {

QString SourceDir()
{
    return QFileInfo(QStringLiteral(__FILE__)).absolutePath() + QStringLiteral("/../");
}

QStringList FilesIn(const QString& folder, const QString& mask)
{
    QStringList files;
    const QDir dir(folder);
    for (const QString& name : dir.entryList({mask}, QDir::Files, QDir::Name))
        files.append(dir.filePath(name));
    return files;
}

// The corpus, copied once into a folder of its own as the import looks
// for modules (".mib"); only the modules that import without error.
class tcorpus
{
public:
    tcorpus()
    {
        const QString folder = FWork.path();
        QStringList sources =
            FilesIn(QStringLiteral("/usr/share/snmp/mibs"), QStringLiteral("*.txt"));
        const QDir lib(QStringLiteral("/usr/lib/erlang/lib"));
        for (const QString& snmp : lib.entryList({QStringLiteral("snmp-*")}, QDir::Dirs)) {
            sources +=
                FilesIn(lib.filePath(snmp) + QStringLiteral("/mibs"), QStringLiteral("*.mib"));
            sources +=
                FilesIn(lib.filePath(snmp) + QStringLiteral("/mibs/v1"), QStringLiteral("*.mib"));
        }
        sources += FilesIn(SourceDir() + QStringLiteral("tests/data/mibs/import"),
                           QStringLiteral("*.mib"));
        for (const QString& source : sources) {
            QString name = QFileInfo(source).fileName();
            if (name.endsWith(QLatin1String(".txt")))
                name = name.chopped(4) + QStringLiteral(".mib");
            QFile::copy(source, folder + QLatin1Char('/') + name);
        }
        for (const QString& file : FilesIn(folder, QStringLiteral("*.mib"))) {
            toidfile library;
            try {
                library.ImportMib(file, folder, StdMibFolder());
                Files.append(file);
            } catch (const std::exception&) {
                // Imports a module no package installs: not part of the timing.
            }
        }
        // libsmi finds modules by name: link every file under its module name.
        QDir(folder).mkdir(QStringLiteral("smi"));
        for (const QString& file : FilesIn(folder, QStringLiteral("*.mib"))) {
            QFile text(file);
            if (!text.open(QIODevice::ReadOnly))
                continue;
            const QString head = QString::fromLatin1(text.read(4096));
            const qsizetype at = head.indexOf(QLatin1String("DEFINITIONS"));
            if (at < 0)
                continue;
            const QString module =
                head.left(at).trimmed().section(QRegularExpression(QStringLiteral("\\s")), -1);
            QFile::link(file, folder + QStringLiteral("/smi/") + module);
        }
        SmiPath = folder + QStringLiteral("/smi:") + StdMibFolder();
    }

    static QString StdMibFolder() { return SourceDir() + QStringLiteral("oidsmith/stdmib/"); }

    QStringList Files;
    QString SmiPath;

private:
    QTemporaryDir FWork;
};

tcorpus& Corpus()
{
    static tcorpus corpus;
    return corpus;
}

void BM_OidsmithImportCorpus(benchmark::State& state)
{
    tcorpus& corpus = Corpus();
    const QString folder = QFileInfo(corpus.Files.value(0)).path();
    qint64 entries = 0;
    for (auto _ : state) {
        for (const QString& file : corpus.Files) {
            toidfile library;
            library.ImportMib(file, folder, tcorpus::StdMibFolder());
            entries += library.Count();
        }
    }
    state.counters["modules/s"] = benchmark::Counter(
        double(state.iterations() * corpus.Files.size()), benchmark::Counter::kIsRate);
    state.counters["modules"] = double(corpus.Files.size());
    state.counters["entries"] = double(entries) / double(state.iterations());
}
BENCHMARK(BM_OidsmithImportCorpus)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LibsmiSmidumpCorpus(benchmark::State& state)
{
    const QString smidump = QStandardPaths::findExecutable(QStringLiteral("smidump"));
    if (smidump.isEmpty()) {
        state.SkipWithError("smidump (smitools) is not installed");
        return;
    }
    tcorpus& corpus = Corpus();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("SMIPATH"), corpus.SmiPath);
    for (auto _ : state) {
        for (const QString& file : corpus.Files) {
            QProcess process;
            process.setProcessEnvironment(env);
            process.start(smidump, {QStringLiteral("-k"), QStringLiteral("-l"), QStringLiteral("0"),
                                    QStringLiteral("-f"), QStringLiteral("identifiers"), file});
            process.waitForFinished(60000);
            benchmark::DoNotOptimize(process.readAllStandardOutput());
        }
    }
    state.counters["modules/s"] = benchmark::Counter(
        double(state.iterations() * corpus.Files.size()), benchmark::Counter::kIsRate);
    state.counters["modules"] = double(corpus.Files.size());
}
BENCHMARK(BM_LibsmiSmidumpCorpus)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The import reads its standard modules from the tool's folder.
    qputenv("OIDSMITH_HOME", (SourceDir() + QStringLiteral("oidsmith")).toUtf8());
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
