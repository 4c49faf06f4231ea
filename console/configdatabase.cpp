/*
 * Reads and writes the station's database settings in the registry and tests connection strings.
 * The tester maps a string to a target, opens it on a uniquely named Qt SQL connection, and
 * removes that connection again. ApplyDatabaseSettings checks the entries and writes all three
 * values. It then rebuilds the SQL Server string from the key, passes it to the tester, and logs
 * any failure text with the password masked.
 */
#include "console/configdatabase.h"

#include "console/startup.h"
#include "core/base/globals.h"
#include "core/base/logfile.h"
#include "core/db/connstring.h"
#include "core/db/dbexec.h"
#include "platform/protectedvalue.h"
#include "platform/registry.h"

#include <QSqlDatabase>

#include <atomic>

namespace {

// Gives each test its own connection name, so tests run at the same time or one after another do
// not collide on a name.
std::atomic<int> TestNumber{0};

QString WithoutSecret(QString text, const QString& secret)
{
    if (!secret.isEmpty())
        text.replace(secret, QStringLiteral("***"));
    return text;
}

} // namespace

bool DatabaseConnectionTester::TestConnection(const QString& connectionString, QString* error)
{
    const DbTarget target = MapConnectionString(connectionString);
    if (target.kind == DbTarget::Unsupported) {
        if (error)
            *error = target.error;
        return false;
    }
    const QString name = QStringLiteral("halvex.configtest.%1").arg(TestNumber.fetch_add(1));
    bool ok = false;
    {
        // The inner block ends db before removeDatabase, because Qt expects no QSqlDatabase handle
        // of that name to be alive when the connection is removed.
        QSqlDatabase db = QSqlDatabase::addDatabase(target.kind == DbTarget::SqliteFile
                                                        ? QStringLiteral("QSQLITE")
                                                        : QStringLiteral("QODBC"),
                                                    name);
        if (!db.isValid()) {
            if (error)
                *error = QStringLiteral("the database driver is not available");
        } else {
            db.setDatabaseName(target.kind == DbTarget::SqliteFile ? target.file
                                                                   : target.odbcConnect);
            if (target.kind == DbTarget::SqliteFile)
                db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
            ok = db.open();
            if (!ok && error)
                *error = SqlErrorText(db.lastError());
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

DatabaseSettings ReadDatabaseSettings()
{
    DatabaseSettings s;
    RegistryKey key(StationRegistryKeyPath);
    key.Create();
    s.Server = key.ReadString(RegValue::Server);
    s.Login = key.ReadString(RegValue::Login);
    // The password goes through ProtectedStore rather than a plain string read.
    s.Password = ProtectedStore().ReadValue(key, RegValue::Password);
    return s;
}

ConfigOutcome ApplyDatabaseSettings(const DatabaseSettings& settings, IConnectionTester& tester)
{
    ConfigOutcome outcome;
    // Entries holding only whitespace count as empty, but the values are written untrimmed.
    if (settings.Server.trimmed().isEmpty()) {
        outcome.Result = ConfigResult::EmptyServer;
        return outcome;
    }
    if (settings.Login.trimmed().isEmpty()) {
        outcome.Result = ConfigResult::EmptyLogin;
        return outcome;
    }
    RegistryKey key(StationRegistryKeyPath);
    const ProtectedStore store;
    // The && chain stops at the first failing write; the rest are skipped and no test runs.
    const bool written = key.Create() && key.WriteString(RegValue::Server, settings.Server) &&
                         key.WriteString(RegValue::Login, settings.Login) &&
                         store.WriteValue(key, RegValue::Password, settings.Password);
    if (!written) {
        // The string would be built from the values the key held before:
        // a success would then be one of settings other than those typed.
        WriteLog(QStringLiteral("the database settings could not be written to the registry"),
                 QStringLiteral("ConfigDatabase"));
        // Result is still its default, Failed.
        return outcome;
    }

    // The password as the key now holds it. It is masked along with the typed one in case the two
    // differ.
    const QString password = store.ReadValue(key, RegValue::Password);
    // The string is built from the key rather than from settings, so the test checks what was
    // stored.
    const QString candidate = SqlServerConnectionStringFromKey(key);
    QString error;
    if (tester.TestConnection(candidate, &error)) {
        outcome.Result = ConfigResult::Succeeded;
        outcome.TestedString = candidate;
        // DatabaseType changes only on success; a failed test leaves it as it was.
        DatabaseType = QStringLiteral("Sql");
    } else {
        outcome.Result = ConfigResult::Failed;
        WriteLog(QStringLiteral("test connection failed: ") +
                     WithoutSecret(WithoutSecret(error, password), settings.Password),
                 QStringLiteral("ConfigDatabase"));
    }
    return outcome;
}
