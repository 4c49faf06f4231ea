// What the login window's "登录" does, below the window: checks the name and
// password against the operator tables, remembers them, and fills
// CurrentOperator and OperatorRights.
#pragma once

#include "core/db/dataset.h"
#include "core/db/sqlstatement.h"

#include <QString>

enum class LoginResult {
    Success,
    EmptyName,      // nothing typed as name
    EmptyPassword,  // nothing typed as password
    NoOperator,     // no live operator of that name
    DatabaseError,  // the operator tables cannot be read (Error() says why)
    WrongPassword,  // the password does not verify
    RememberFailed, // the registry could not take the remembered values
    NoRights,       // the operator has no rights row
};

// Longest operator name the operator tables hold.
constexpr int MaxOperatorNameLength = 50;

class LoginService
{
public:
    LoginService();

    // Name and password are trimmed here. On Success CurrentOperator and
    // OperatorRights hold the operator; otherwise neither is changed. The
    // registry values "E" and "F" are written (or cleared when remember is
    // off) once the password has verified, before the rights are read.
    // A database that cannot be opened or read (missing, corrupt, locked)
    // gives DatabaseError, logged, with the engine's text in Error().
    LoginResult Login(const QString& nameText, const QString& passwordText, bool remember);
    QString Error() const { return LastError; }

private:
    // Opens the data set; false (Error() set) when the database fails.
    bool Read(DataSet& dataSet, const SqlStatement& statement);

    QString LastError;
};

// Writes "E" := name and "F" := password (protected), or clears both.
bool RememberOperator(const QString& name, const QString& password, bool remember);
