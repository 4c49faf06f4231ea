// Builds a fresh station database (embedded engine) from the scripts of db/.
#pragma once

#include <QString>

struct InitDbResult
{
    bool ok = false;
    QString error;             // why it failed (no secret in it)
    QString generatedPassword; // the admin password when none was given
};

// Creates `file` from schemaDir/schema-sqlite.sql, schemaDir/reference.sql
// and every schemaDir/data/*.sql in name order, then adds the manager
// operator "admin" (all rights) whose password is stored as an Argon2id hash
// of adminPassword, or of a generated password (returned once) when that is
// empty. Refuses an existing file. The file appears only when everything
// succeeded (built under a temporary name, then renamed).
InitDbResult InitializeStationDatabase(const QString& schemaDir, const QString& file,
                                       const QString& adminPassword);

// The operator name and rights string of the first manager.
inline constexpr const char* InitialAdminName = "admin";
inline constexpr int RightsStringLength = 40;
