// Every write of the tool (Save, Save As, the command line's -o, the import
// log's save, the HTML overview) refuses another program's files: a database
// held live by another process, its -wal, -shm and -journal by whatever name
// reaches them, a database nobody holds, and a file another process holds a
// lock on. The files stay as they were (same inode, same bytes) and nothing is
// left beside them; other names in the same folder are written.
#include "tests/oidsmith/ui/toolfixture.h"
#include "tests/support/dbhold.h"

#include "oidsmith/ui/logwindow.h"
#include "oidsmith/writeguard.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <memory>

namespace {

// What a write could change of a folder: its names, and each entry's inode
// and bytes (links by their own entry).
QMap<QString, QString> FolderState(const QString& folder)
{
    QMap<QString, QString> state;
    const QDir dir(folder);
    for (const QString& name :
         dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        const QByteArray path = QFile::encodeName(dir.filePath(name));
        struct stat st = {};
        ::lstat(path.constData(), &st);
        QString entry = QString::number(st.st_ino);
        if (S_ISREG(st.st_mode)) {
            QFile file(dir.filePath(name));
            if (file.open(QIODevice::ReadOnly))
                entry +=
                    QLatin1Char(' ') +
                    QString::fromLatin1(
                        QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1).toHex());
        }
        state.insert(name, entry);
    }
    return state;
}

// One way of the tool to write a file: true when written, else why not.
struct TWriter
{
    const char* Name;
    std::function<bool(const QString& path, QString& why)> Write;
};

class WriteGuard : public ToolFixture
{
protected:
    void SetUp() override
    {
        ToolFixture::SetUp();
        ASSERT_TRUE(Station.isValid() && Decoy.isValid() && Aliases.isValid());
        Folder = QFileInfo(Station.path()).canonicalFilePath();
        Live = std::make_unique<TDatabaseHold>(Folder + "/dat.mdb", TDatabaseHold::THow::Live,
                                               TDatabaseHold::TWhere::OtherProcess);
        ASSERT_TRUE(Live->Held());
        ASSERT_TRUE(QFileInfo::exists(Folder + "/dat.mdb-shm"));
        ASSERT_TRUE(QFileInfo::exists(Folder + "/dat.mdb-wal"));
        {
            // A database nobody has open.
            const TDatabaseHold made(Folder + "/closed.db", TDatabaseHold::THow::Live);
        }
        ASSERT_TRUE(QFile::link(Folder + "/dat.mdb-shm", Folder + "/shm-link.oidlib"));
        // The held -shm under a name that is neither a database's nor a
        // companion's: only its lock tells.
        ASSERT_EQ(::link(QFile::encodeName(Folder + "/dat.mdb-shm").constData(),
                         QFile::encodeName(Folder + "/plain.bin").constData()),
                  0);
        Start();
        AddEntries({"agent|group|name"});
    }
    void TearDown() override
    {
        Live.reset();
        ToolFixture::TearDown();
    }

    // The names of the station's files each write is given.
    QStringList HeldPaths() const
    {
        const QString base = QFileInfo(Folder).fileName();
        return {Folder + "/dat.mdb",         Folder + "/dat.mdb-wal",
                Folder + "/dat.mdb-shm",     Folder + "/dat.mdb-journal",
                Folder + "/./dat.mdb-shm",   Folder + "/../" + base + "/dat.mdb-wal",
                Folder + "/shm-link.oidlib", Folder + "/closed.db",
                Folder + "/plain.bin"};
    }

    // Save writes the library's own name again: one saved in a harmless
    // folder whose place the station folder then took (through a link).
    bool SaveAgain(const QString& path, QString& why)
    {
        const QString alias = Aliases.path() + "/folder";
        const QString inAlias = alias + "/" + QDir(Folder).relativeFilePath(path);
        QFile::remove(alias);
        EXPECT_TRUE(QFile::link(Decoy.path(), alias));
        Ui.SaveFile = inAlias;
        Ctl->SaveAs();
        EXPECT_EQ(Ctl->FileName(), inAlias) << "Save As into the harmless folder";
        QFile::remove(alias);
        EXPECT_TRUE(QFile::link(Folder, alias));
        const qsizetype errors = Ui.Errors.size();
        Ctl->Save();
        why = Ui.Errors.mid(errors).join(QLatin1Char('|'));
        return Ui.Errors.size() == errors;
    }

    std::vector<TWriter> Writers()
    {
        return {
            {"Save As",
             [this](const QString& path, QString& why) {
                 const qsizetype errors = Ui.Errors.size();
                 Ui.SaveFile = path;
                 Ctl->SaveAs();
                 why = Ui.Errors.mid(errors).join(QLatin1Char('|'));
                 return Ui.Errors.size() == errors && Ctl->FileName() == path;
             }},
            {"Save", [this](const QString& path, QString& why) { return SaveAgain(path, why); }},
            {"log save",
             [](const QString& path, QString& why) {
                 Tlogwindow log;
                 log.SetText(QStringLiteral("import log"));
                 return log.WriteLog(path, &why);
             }},
            {"HTML overview",
             [this](const QString& path, QString& why) {
                 // The page has a fixed name in the tool's folder; a link
                 // put there leads it to the file.
                 const QString page = Home() + QStringLiteral("mibinfo.html");
                 QFile::remove(page);
                 EXPECT_TRUE(QFile::link(path, page));
                 const qsizetype errors = Ui.Errors.size();
                 Ctl->WriteHtml();
                 why = Ui.Errors.mid(errors).join(QLatin1Char('|'));
                 EXPECT_TRUE(QFileInfo(page).isSymLink()) << "the link itself was replaced";
                 QFile::remove(page);
                 return Ui.Errors.size() == errors;
             }},
            {"-o",
             [](const QString& path, QString& why) {
                 QProcess program;
                 program.start(
                     QStringLiteral(OIDSMITH_PROGRAM),
                     {QStringLiteral("-o"), path,
                      QString::fromStdString(ImportDataDir()) + "/KESTRIN-HFC-TEST-MIB.mib"});
                 EXPECT_TRUE(program.waitForFinished(60000));
                 why = QString::fromUtf8(program.readAllStandardError());
                 return program.exitStatus() == QProcess::NormalExit && program.exitCode() == 0;
             }},
        };
    }

    QTemporaryDir Station, Decoy, Aliases;
    QString Folder;
    std::unique_ptr<TDatabaseHold> Live;
};

TEST_F(WriteGuard, EveryWriteRefusesAnotherProgramsFilesAndLeavesThemAlone)
{
    const QMap<QString, QString> before = FolderState(Folder);
    const QString holder = QStringLiteral("process %1").arg(Live->Holder());
    for (const TWriter& writer : Writers()) {
        for (const QString& path : HeldPaths()) {
            SCOPED_TRACE(std::string(writer.Name) + " " + path.toStdString());
            QString why;
            EXPECT_FALSE(writer.Write(path, why)) << "written";
            EXPECT_TRUE(why.contains(QStringLiteral("Cannot write"))) << why.toStdString();
            if (path.endsWith(QStringLiteral("/plain.bin"))) {
                EXPECT_TRUE(why.contains(holder)) << why.toStdString();
            }
            EXPECT_EQ(FolderState(Folder), before);
        }
    }
    EXPECT_TRUE(Live->Held());
}

TEST_F(WriteGuard, OtherNamesBesideThemAreWritten)
{
    // A leading blank names another file; a library beside the database is
    // the tool's own.
    const QStringList fine = {Folder + "/library.oidlib", Folder + "/ dat.mdb",
                              Folder + "/dat.mdb.oidlib", Folder + "/notes.txt-journal"};
    const QMap<QString, QString> before = FolderState(Folder);
    for (const TWriter& writer : Writers()) {
        for (const QString& path : fine) {
            SCOPED_TRACE(std::string(writer.Name) + " " + path.toStdString());
            QString why;
            EXPECT_TRUE(writer.Write(path, why)) << why.toStdString();
            EXPECT_TRUE(QFile::remove(path));
            EXPECT_EQ(FolderState(Folder), before);
        }
    }
}

// The reasons, by what was found.
TEST_F(WriteGuard, TheRefusalSaysWhy)
{
    const std::string shm = (Folder + "/dat.mdb-shm").toStdString();
    EXPECT_EQ(WriteRefusal((Folder + "/closed.db").toStdString()), "The file is a database.");
    EXPECT_EQ(WriteRefusal((Folder + "/dat.mdb-journal").toStdString()),
              "The file belongs to the database \"" + (Folder + "/dat.mdb").toStdString() + "\".");
    EXPECT_EQ(WriteRefusal(shm), "The file is in use: another program (process " +
                                     std::to_string(Live->Holder()) + ") holds a lock on it.");
    EXPECT_EQ(WriteRefusal((Folder + "/shm-link.oidlib").toStdString()),
              "\"" + shm + "\" is in use: another program (process " +
                  std::to_string(Live->Holder()) + ") holds a lock on it.");
    EXPECT_EQ(WriteRefusal((Folder + "/library.oidlib").toStdString()), "");
}

} // namespace
