// The start-up values of the station: Message.ini's address and language,
// and the database settings of the registry key that become the connection
// string.
#pragma once

#include "platform/registry.h"

#include <QLocale>
#include <QString>

// The station's registry key.
inline const QString StationRegistryKeyPath = QStringLiteral("\\SoftWare\\Morvane\\Quenfor");

// Registry value names.
namespace RegValue {
inline const QString Server = QStringLiteral("A");
inline const QString Login = QStringLiteral("B");
inline const QString Password = QStringLiteral("C"); // protected
inline const QString Catalog = QStringLiteral("DateBase");
inline const QString RememberedName = QStringLiteral("E");
inline const QString RememberedPassword = QStringLiteral("F"); // protected
inline const QString ProgramPath = QStringLiteral("path");
inline const QString DbType = QStringLiteral("dbtype");
} // namespace RegValue

inline const QString DefaultCatalog = QStringLiteral("CESHI");

// What a first start writes for "A" and "B". They are installation
// settings: Message.ini [Database] "DefaultServer" and "DefaultLogin".
struct InstallDefaults
{
    QString Server = QStringLiteral("127.0.0.1");
    QString Login = QStringLiteral("sa");
};
InstallDefaults ReadInstallDefaults();

// Locale 2052: Chinese as written in the People's Republic.
bool IsChinesePrcLocale(const QLocale& locale);

// LocalIP := [IniMain] "localip" (default "0.0.0.0"); LanguageName :=
// [IniMain] "language", or "english" when that is blank and the locale is
// not Chinese (PRC).
void ReadMessageIniValues(const QLocale& locale);

// "Provider=SQLOLEDB.1;Password=...;...;Data Source=server", each value quoted
// as OLE DB connection strings require when it holds ";", a quote or outer
// blanks.
QString SqlServerConnectionString(const QString& password, const QString& login,
                                  const QString& catalog, const QString& server);
// The embedded database file "dat.mdb" in folder.
QString EmbeddedConnectionString(const QString& folder);

// The registry block of the start-up: writes the missing defaults, reads
// the remembered operator, rewrites "path", and sets ConnectionString and
// DatabaseType. A failure is logged under "ReadRegData" (never with a value)
// and leaves whatever was set so far.
void ReadRegData(const InstallDefaults& defaults);

// The SQL Server string built from the values of the registry key.
QString SqlServerConnectionStringFromKey(RegistryKey& key);
