// The database settings dialog below its window: the server, login and
// password of the registry key, and the test of the SQL Server string made
// from them.
#pragma once

#include <QString>

// Opens a connection of its own on a connection string and closes it again.
class IConnectionTester
{
public:
    virtual ~IConnectionTester() = default;
    // True when the string connects. error gets the engine's text (without
    // the password) on failure.
    virtual bool TestConnection(const QString& connectionString, QString* error) = 0;
};

// The real test: the string is mapped as the data module maps it (SQL Server
// through ODBC and FreeTDS) and opened on a connection of its own.
class DatabaseConnectionTester : public IConnectionTester
{
public:
    bool TestConnection(const QString& connectionString, QString* error) override;
};

struct DatabaseSettings
{
    QString Server;
    QString Login;
    QString Password;
};

// "A", "B" and "C" (opened) of the station's registry key.
DatabaseSettings ReadDatabaseSettings();

enum class ConfigResult { EmptyServer, EmptyLogin, Failed, Succeeded };

struct ConfigOutcome
{
    ConfigResult Result = ConfigResult::Failed;
    QString TestedString; // the string that connected (Succeeded only)
};

// Checks the entries, writes them as typed ("C" protected), builds the SQL
// Server string from the key's values and tests it. The values stay written
// whatever the test gives; when they cannot be written nothing is tested
// and the result is Failed. On success DatabaseType becomes "Sql" (in memory
// only: "dbtype" is not written). The engine's reason of a failed test is
// logged under "ConfigDatabase" with the password taken out.
ConfigOutcome ApplyDatabaseSettings(const DatabaseSettings& settings, IConnectionTester& tester);
