// What the login window's "登录" does, below the window: checks the name and
// password against the operator tables, remembers them, and fills
// CurrentOperator and OperatorRights.
#pragma once

#include <QString>

enum class LoginResult {
    Success,
    EmptyName,      // nothing typed as name
    EmptyPassword,  // nothing typed as password
    NoOperator,     // no live operator of that name (or the look-up failed)
    WrongPassword,  // the password does not verify
    RememberFailed, // the registry could not take the remembered values
    NoRights,       // the operator has no rights row (or the look-up failed)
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
    // Failed look-ups are shown and logged by the query functions.
    LoginResult Login(const QString& nameText, const QString& passwordText, bool remember);
};

// Writes "E" := name and "F" := password (protected), or clears both.
bool RememberOperator(const QString& name, const QString& password, bool remember);
