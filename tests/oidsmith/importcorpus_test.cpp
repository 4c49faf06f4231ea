// Every module of the test corpus (the MIB modules that Debian packages
// install, and ours) imported one by one; each entry's OID is checked
// against libsmi's smidump for the same object.

#include "importfixture.h"

#include "oidsmith/importstat.h"
#include "oidsmith/mibfile.h"

#include <QDirIterator>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <iostream>

namespace {

struct tcorpusfile
{
    QString path;   // the file imported
    QString folder; // its MIB folder
};

// A module's objects as smidump lists them: name -> (kind, OID).
using tsmiobjects = QHash<QString, QPair<QString, QString>>;

QString ModuleNameOf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    static const QRegularExpression header(
        QStringLiteral("([A-Za-z][A-Za-z0-9-]*)\\s+DEFINITIONS"));
    const auto match = header.match(QString::fromLatin1(file.readAll()));
    return match.hasMatch() ? match.captured(1) : QString();
}

class ImportCorpusTest : public ImportFolderFixture
{
protected:
    void SetUp() override
    {
        ImportFolderFixture::SetUp();
        ASSERT_TRUE(FWork.isValid());
    }

    // Copies the files into a folder of their own, named as the import
    // looks for them (".mib"), and links each under its module name for
    // libsmi.
    void AddSet(const QString& name, const QStringList& files)
    {
        const QString folder = FWork.path() + QLatin1Char('/') + name;
        ASSERT_TRUE(QDir().mkpath(folder));
        for (const QString& source : files) {
            QString base = QFileInfo(source).fileName();
            if (base.endsWith(QLatin1String(".txt")))
                base = base.chopped(4) + QStringLiteral(".mib");
            const QString target = folder + QLatin1Char('/') + base;
            if (!QFile::exists(target))
                ASSERT_TRUE(QFile::copy(source, target)) << source.toStdString();
            FCorpus.append({target, folder});
        }
        FSmiPath.append(LinkModules(name, folder));
    }

    QString LinkModules(const QString& name, const QString& folder)
    {
        const QString links = FWork.path() + QStringLiteral("/smi-") + name;
        QDir().mkpath(links);
        const QDir dir(folder);
        for (const QString& file : dir.entryList({QStringLiteral("*.mib")}, QDir::Files)) {
            const QString module = ModuleNameOf(dir.filePath(file));
            if (!module.isEmpty())
                QFile::link(dir.filePath(file), links + QLatin1Char('/') + module);
        }
        return links;
    }

    tsmiobjects RunSmidump(const QString& path, const QString& smiPath) const
    {
        QProcess smidump;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("SMIPATH"), smiPath);
        smidump.setProcessEnvironment(env);
        smidump.start(FSmidump, {QStringLiteral("-k"), QStringLiteral("-l"), QStringLiteral("0"),
                                 QStringLiteral("-f"), QStringLiteral("identifiers"), path});
        smidump.waitForFinished(60000);
        tsmiobjects objects;
        const QString module = ModuleNameOf(path);
        const QStringList lines =
            QString::fromLatin1(smidump.readAllStandardOutput()).split(QLatin1Char('\n'));
        for (const QString& line : lines) {
            const QStringList words = line.simplified().split(QLatin1Char(' '));
            if (words.size() == 4 && words.at(0) == module)
                objects.insert(words.at(1), {words.at(2), words.at(3)});
        }
        return objects;
    }

    QTemporaryDir FWork;
    QList<tcorpusfile> FCorpus;
    QStringList FSmiPath;
    QString FSmidump;
};

QStringList FilesIn(const QString& folder, const QStringList& masks)
{
    QStringList files;
    const QDir dir(folder);
    for (const QString& name : dir.entryList(masks, QDir::Files, QDir::Name))
        files.append(dir.filePath(name));
    return files;
}

QStringList ErlangMibFolders()
{
    QStringList folders;
    const QDir lib(QStringLiteral("/usr/lib/erlang/lib"));
    for (const QString& snmp : lib.entryList({QStringLiteral("snmp-*")}, QDir::Dirs, QDir::Name))
        folders.append(lib.filePath(snmp) + QStringLiteral("/mibs"));
    return folders;
}

// Modules whose import must stop: one of our modules imports a module that
// does not exist.
const QHash<QString, QString>& ExpectedFailures()
{
    static const QHash<QString, QString> failures = {
        {QStringLiteral("ours/KESTRIN-MISSING-TEST-MIB.mib"),
         QStringLiteral("Missing import module: KESTRIN-NOWHERE-MIB")},
    };
    return failures;
}

TEST_F(ImportCorpusTest, EntryOidsMatchLibsmi)
{
    FSmidump = QStandardPaths::findExecutable(QStringLiteral("smidump"));
    // The set-up installs smitools: the OIDs are only proven against it.
    ASSERT_FALSE(FSmidump.isEmpty()) << "smidump (smitools) is not installed";

    // Debian puts the net-snmp and the Erlang modules in folders of their
    // own; they import each other, so they share one MIB folder here.
    QStringList debian = FilesIn(QStringLiteral("/usr/share/snmp/mibs"), {QStringLiteral("*.txt")});
    for (const QString& folder : ErlangMibFolders()) {
        debian += FilesIn(folder, {QStringLiteral("*.mib")});
        debian += FilesIn(folder + QStringLiteral("/v1"), {QStringLiteral("*.mib")});
    }
    AddSet(QStringLiteral("debian"), debian);
    AddSet(QStringLiteral("ours"), FilesIn(ImportDataDir(), {QStringLiteral("*.mib")}));
    AddSet(QStringLiteral("stdmib"), FilesIn(StdMibFolder(), {QStringLiteral("*.mib")}));
    ASSERT_GT(FCorpus.size(), 20);

    // Base modules for libsmi come from another source than ours where the
    // corpus has them, so our standard modules are checked too.
    const QString smiPath = FSmiPath.join(QLatin1Char(':'));
    int modules = 0;
    int entries = 0;
    for (const tcorpusfile& file : FCorpus) {
        SCOPED_TRACE(file.path.toStdString());
        const QString fileName =
            QFileInfo(file.folder).fileName() + QLatin1Char('/') + QFileInfo(file.path).fileName();
        toidfile library;
        try {
            library.ImportMib(file.path, file.folder, StdMibFolder());
        } catch (const eparseexception& e) {
            std::cout << "  " << fileName.toStdString() << ": " << e.Message().toStdString()
                      << "\n";
            EXPECT_EQ(e.Message(), ExpectedFailures().value(fileName, QStringLiteral("none")));
            continue;
        }
        EXPECT_FALSE(ExpectedFailures().contains(fileName));
        ++modules;
        // Its objects are broken on purpose; libsmi lists none of them.
        if (fileName == QLatin1String("ours/KESTRIN-ODD-TEST-MIB.mib"))
            continue;
        const timportstat& stats = library.Stats();
        EXPECT_EQ(stats.UsefulOids.Count(), library.Count());

        const tsmiobjects smi = RunSmidump(file.path, smiPath);
        for (int i = 0; i < stats.ImportedOids.Count(); ++i) {
            const QString oid = stats.ImportedOids.ValueAt(i);
            if (oid == QLatin1String("OBJECT-TYPE"))
                continue;
            const QString name = stats.ImportedOids.NameAt(i);
            EXPECT_EQ(oid, smi.value(name).second) << name.toStdString();
        }
        QHash<QString, QString> kindByOid;
        for (const auto& [kind, oid] : smi)
            kindByOid.insert(oid, kind);
        for (int i = 0; i < library.Count(); ++i) {
            const Toiddata* entry = library.Items(i);
            EXPECT_EQ(stats.UsefulOids.Value(entry->name), entry->oid);
            if (entry->kind == mkDirect) {
                ASSERT_TRUE(entry->oid.endsWith(QLatin1String(".0"))) << entry->oid.toStdString();
                EXPECT_EQ(kindByOid.value(entry->oid.chopped(2)), QStringLiteral("scalar"))
                    << entry->oid.toStdString();
            } else {
                EXPECT_EQ(kindByOid.value(entry->oid), QStringLiteral("column"))
                    << entry->oid.toStdString();
            }
        }
        std::cout << "  " << fileName.toStdString() << ": " << library.Count() << " entries, "
                  << smi.size() << " smidump objects\n";
        entries += library.Count();
    }
    std::cout << modules << " modules imported, " << entries << " entries\n";
    EXPECT_GT(entries, 300);
    EXPECT_GT(modules, 35);
}

} // namespace
