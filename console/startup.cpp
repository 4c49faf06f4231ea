/*
 * Reads the station's start-up values: the Message.ini [Database] defaults, the [IniMain] address
 * and language, and then the registry key whose values become the global ConnectionString.
 * ReadRegData writes any value a first start lacks, reads the remembered operator, and chooses the
 * SQL Server string or the embedded-file string from "dbtype". Registry failures become
 * RegistryFailure exceptions through Require. ReadRegData catches them, so the start-up goes on
 * with whatever was set before the failure.
 */
#include "console/startup.h"

#include "core/base/globals.h"
#include "core/base/inifile.h"
#include "core/base/logfile.h"
#include "core/db/connstring.h"
#include "platform/protectedvalue.h"

#include <stdexcept>

namespace {

// A registry failure as the start-up logs it: names the step, never a value.
class RegistryFailure : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Turns a failed registry call into an exception whose text names only the step, never a value.
void Require(bool ok, const char* what)
{
    if (!ok)
        throw RegistryFailure(what);
}

} // namespace

InstallDefaults ReadInstallDefaults()
{
    InstallDefaults d;
    const QString section = QStringLiteral("Database");
    // Each entry keeps the struct's built-in value when Message.ini has none.
    d.Server = IniReadString(MessageIniFile, section, QStringLiteral("DefaultServer"), d.Server);
    d.Login = IniReadString(MessageIniFile, section, QStringLiteral("DefaultLogin"), d.Login);
    return d;
}

bool IsChinesePrcLocale(const QLocale& locale)
{
    return locale.language() == QLocale::Chinese && locale.territory() == QLocale::China;
}

void ReadMessageIniValues(const QLocale& locale)
{
    const QString section = QStringLiteral("IniMain");
    LocalIP = IniReadString(MessageIniFile, section, QStringLiteral("localip"),
                            QStringLiteral("0.0.0.0"));
    LanguageName = IniReadString(MessageIniFile, section, QStringLiteral("language"), QString());
    // A blank language under a PRC Chinese locale is left as read; under any other locale it
    // becomes "english".
    if (LanguageName.trimmed().isEmpty() && !IsChinesePrcLocale(locale))
        LanguageName = QStringLiteral("english");
}

QString SqlServerConnectionString(const QString& password, const QString& login,
                                  const QString& catalog, const QString& server)
{
    return QStringLiteral("Provider=SQLOLEDB.1;Password=") + OleDbQuoteValue(password) +
           QStringLiteral(";Persist Security Info=True;User ID=") + OleDbQuoteValue(login) +
           QStringLiteral(";Initial Catalog=") + OleDbQuoteValue(catalog) +
           QStringLiteral(";Data Source=") + OleDbQuoteValue(server);
}

QString EmbeddedConnectionString(const QString& folder)
{
    // The folder is joined directly to "dat.mdb" with no separator added, so it has to end in one.
    return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") +
           OleDbQuoteValue(folder + QStringLiteral("dat.mdb")) +
           QStringLiteral(";Persist Security Info=False");
}

QString SqlServerConnectionStringFromKey(RegistryKey& key)
{
    const ProtectedStore store;
    const QString password = store.ReadValue(key, RegValue::Password);
    return SqlServerConnectionString(password, key.ReadString(RegValue::Login),
                                     key.ReadString(RegValue::Catalog),
                                     key.ReadString(RegValue::Server));
}

void ReadRegData(const InstallDefaults& defaults)
{
    try {
        // Cleared first, so a failure before the string is built leaves it empty rather than
        // holding an earlier value.
        ConnectionString.clear();
        RegistryKey key(StationRegistryKeyPath);
        Require(key.Create(), "the station's registry key cannot be created");
        const ProtectedStore store;
        // Only missing values are written, so existing settings are kept. The password is written
        // empty, through the protected store.
        if (!key.ValueExists(RegValue::Server))
            Require(key.WriteString(RegValue::Server, defaults.Server), "cannot write value A");
        if (!key.ValueExists(RegValue::Login))
            Require(key.WriteString(RegValue::Login, defaults.Login), "cannot write value B");
        if (!key.ValueExists(RegValue::Password))
            Require(store.WriteValue(key, RegValue::Password, QString()), "cannot write value C");
        if (!key.ValueExists(RegValue::Catalog))
            Require(key.WriteString(RegValue::Catalog, DefaultCatalog),
                    "cannot write value DateBase");

        RememberedOpeName = key.ReadString(RegValue::RememberedName);
        RememberedOpePwd = store.ReadValue(key, RegValue::RememberedPassword);

        // Unlike the other values, "path" is rewritten on every start, so it follows the
        // executable's current folder.
        Require(key.WriteString(RegValue::ProgramPath, GetExePath()), "cannot write value path");

        // The SQL Server string is always built first, and it is replaced unless "dbtype" is
        // exactly "Sql". The comparison is case-sensitive, so "sql" or an empty value selects the
        // embedded file.
        ConnectionString = SqlServerConnectionStringFromKey(key);
        DatabaseType = key.ReadString(RegValue::DbType);
        if (DatabaseType != QLatin1String("Sql"))
            ConnectionString = EmbeddedConnectionString(GetExePath());
    } catch (const std::exception& e) {
        // Logs the failure and stops; the values set earlier in the block stay as they are.
        LogException(e, QStringLiteral("ReadRegData"));
    }
}
