/*
 * Builds a new station database in SQLite under a hidden temporary name beside the target, then
 * renames it into place only after every step has succeeded. Scripts are found first, then the
 * admin password is chosen and hashed, and only then is a file created. Populate runs every
 * script, the admin operator insert and its rights row inside one transaction, then switches the
 * file to WAL. The atomic counter gives each call its own Qt connection name. sodium_init must
 * succeed before GeneratePassword or HashPassword is called.
 */
#include "core/db/initdb.h"

#include "core/base/syserror.h"
#include "core/db/dbexec.h"
#include "core/db/enginetune.h"
#include "core/db/sqlscript.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QTemporaryFile>

#include <sodium.h>

#include <algorithm>
#include <atomic>

namespace {

// Each call takes the next number with fetch_add, so calls running at the same time never register
// the same connection name.
std::atomic<int> ConnectionNumber{0};

QString GeneratePassword()
{
    // The alphabet leaves out I, O, l, 0 and 1. sizeof counts the trailing NUL, hence the "- 1"
    // below.
    static const char alphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789";
    QString password;
    for (int i = 0; i < 16; ++i)
        password += QLatin1Char(alphabet[randombytes_uniform(sizeof(alphabet) - 1)]);
    return password;
}

bool HashPassword(const QString& password, QString* hash)
{
    const QByteArray utf8 = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    // The output is a NUL-terminated ASCII string that carries the salt and the cost limits, so it
    // can be verified on its own later.
    if (crypto_pwhash_str(out, utf8.constData(), quint64(utf8.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        return false;
    *hash = QString::fromLatin1(out);
    // Only the stack buffer is wiped; the QString copy in *hash remains.
    sodium_memzero(out, sizeof out);
    return true;
}

// The scripts in the order they are applied.
bool ScriptFiles(const QString& schemaDir, QStringList* files, QString* error)
{
    const QDir dir(schemaDir);
    // The order is fixed: the schema must exist before reference.sql fills it.
    for (const char* name : {"schema-sqlite.sql", "reference.sql"}) {
        const QString path = dir.filePath(QLatin1String(name));
        if (!QFileInfo::exists(path)) {
            *error = QStringLiteral("missing script %1").arg(path);
            return false;
        }
        *files << path;
    }
    // A missing data folder gives an empty list, so only the two required scripts run.
    QStringList data = QDir(dir.filePath(QStringLiteral("data")))
                           .entryList({QStringLiteral("*.sql")}, QDir::Files);
    // The sort compares UTF-16 code units, so "10-x.sql" runs before "2-x.sql".
    std::sort(data.begin(), data.end());
    for (const QString& name : data)
        *files << dir.filePath(QStringLiteral("data/") + name);
    return true;
}

// A throw leaves the transaction open; the caller closes the connection and deletes the file
// instead of rolling back.
void Populate(QSqlDatabase& db, const QStringList& scripts, const QString& passwordHash)
{
    ExecStatement(db, QStringLiteral("BEGIN"));
    for (const QString& path : scripts) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            throw DbError(QStringLiteral("cannot read %1").arg(path));
        const QStringList statements = SplitSqlScript(QString::fromUtf8(f.readAll()));
        for (int i = 0; i < statements.size(); ++i) {
            try {
                ExecStatement(db, statements[i]);
            } catch (const DbError& e) {
                // Names the script and the 1-based statement index, e.g. "reference.sql, statement
                // 3: <engine text>".
                throw DbError(QStringLiteral("%1, statement %2: %3")
                                  .arg(QFileInfo(path).fileName())
                                  .arg(i + 1)
                                  .arg(e.text()));
            }
        }
    }
    ExecStatement(db,
                  SqlStatement(QStringLiteral("INSERT INTO sp_Ope (OpeName, OpePwd, "
                                              "OpeTrueName, OpeLink, Del) VALUES (?, ?, ?, ?, 0)"),
                               {QString::fromLatin1(InitialAdminName), passwordHash,
                                QString::fromLatin1(InitialAdminName), QString()}));
    // last_insert_rowid() is read on the same connection right after the insert, so it returns the
    // operator's id.
    QSqlQuery id = ExecStatement(db, QStringLiteral("select last_insert_rowid()"));
    if (!id.next())
        throw DbError(QStringLiteral("the operator's id could not be read"));
    const qint64 opeId = id.value(0).toLongLong();
    // Ends the id query before the next statement runs on the connection.
    id.finish();
    ExecStatement(db, SqlStatement(QStringLiteral("INSERT INTO sp_Pow (OpeId, IsManager, "
                                                  "PowString) VALUES (?, 1, ?)"),
                                   {opeId, QString(RightsStringLength, u'1')}));
    ExecStatement(db, QStringLiteral("COMMIT"));
    // Runs after COMMIT, because SQLite cannot switch to WAL inside a transaction. The mode is
    // stored in the file itself.
    QSqlQuery wal(db);
    if (!wal.exec(QStringLiteral("PRAGMA journal_mode=WAL")))
        throw DbError(SqlErrorText(wal.lastError()));
}

// Removes the temporary database and any log, index or journal files the engine left beside it.
void RemoveDatabaseFiles(const QString& path)
{
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        QFile::remove(path + QLatin1String(suffix));
}

} // namespace

InitDbResult InitializeStationDatabase(const QString& schemaDir, const QString& file,
                                       const QString& adminPassword)
{
    InitDbResult result;
    const QFileInfo target(file);
    // isSymLink also catches a dangling link, for which exists() is false.
    if (target.exists() || target.isSymLink()) {
        result.error = QStringLiteral("%1 exists already; it is not overwritten").arg(file);
        return result;
    }
    if (sodium_init() < 0) {
        result.error = QStringLiteral("the cryptography library could not start");
        return result;
    }
    QStringList scripts;
    if (!ScriptFiles(schemaDir, &scripts, &result.error))
        return result;

    QString password = adminPassword;
    if (password.isEmpty())
        password = result.generatedPassword = GeneratePassword();
    QString hash;
    if (!HashPassword(password, &hash)) {
        result.error = QStringLiteral("the password could not be hashed (out of memory)");
        result.generatedPassword.clear();
        return result;
    }

    // Built under a temporary name beside the target (mode 0600), renamed at
    // the end, so a failure never leaves a half-made database behind.
    QString tempPath;
    {
        // Using the same directory keeps the final rename on one filesystem. QTemporaryFile
        // replaces the XXXXXX with random characters.
        QTemporaryFile temp(target.absolutePath() + QStringLiteral("/.") + target.fileName() +
                            QStringLiteral(".XXXXXX"));
        // Keeps the empty file after the block ends. Closing it here leaves SQLite to open it
        // alone, and SQLite treats an empty file as a new database.
        temp.setAutoRemove(false);
        if (!temp.open()) {
            result.error = QStringLiteral("cannot create a file in %1: %2")
                               .arg(target.absolutePath(), SystemErrorLogText(temp.errorString()));
            result.generatedPassword.clear();
            return result;
        }
        tempPath = temp.fileName();
    }

    const QString connectionName =
        QStringLiteral("halvex.initdb.%1").arg(ConnectionNumber.fetch_add(1));
    try {
        {
            TuneEmbeddedEngine();
            // The QSqlDatabase lives in the inner block so that it is destroyed before
            // removeDatabase is called at the end.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
            db.setDatabaseName(tempPath);
            if (!db.open())
                throw DbError(SqlErrorText(db.lastError()));
            try {
                Populate(db, scripts, hash);
            } catch (...) {
                db.close();
                throw;
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(connectionName);
        // rename() refuses an existing target: a file made meanwhile is kept.
        if (!QFile::rename(tempPath, file))
            throw DbError(
                QStringLiteral("%1 could not be created (it may exist already)").arg(file));
    } catch (const DbError& e) {
        // Covers throws raised before the first removeDatabase. By then the unwinding has already
        // destroyed the inner block's db.
        QSqlDatabase::removeDatabase(connectionName);
        RemoveDatabaseFiles(tempPath);
        result.error = e.text();
        result.generatedPassword.clear();
        return result;
    }
    result.ok = true;
    return result;
}
