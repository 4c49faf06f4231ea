// Operator passwords as sp_Ope.OpePwd holds them: Argon2id strings made by
// libsodium's crypto_pwhash_str (salt and parameters inside the text). Rows
// of an earlier installation may still hold the password itself; those are
// compared in constant time and should be rewritten hashed after a login.
#pragma once

#include <QString>

// Longest password any form accepts; bounds the work of one check.
constexpr int MaxPasswordLength = 128;

// True when stored is a crypto_pwhash_str string (Argon2id or Argon2i).
bool IsPasswordHash(const QString& stored);

// The hash of password; empty when hashing failed (out of memory).
QString HashPassword(const QString& password);

struct PasswordCheck
{
    bool Match = false;
    // The stored value should be replaced by HashPassword(password): it is a
    // legacy plain password, or a hash made with weaker parameters.
    bool NeedsRehash = false;
};

// Checks password against a stored value. A legacy plain value is compared in
// constant time; an empty stored value never matches. Every call costs about
// one Argon2id verification, whatever the stored value is.
PasswordCheck VerifyPassword(const QString& password, const QString& stored);

// Spends the time of a failed verification: for a name that has no row, so
// that an unknown name cannot be told from a wrong password by the clock.
void VerifyAgainstDummy(const QString& password);

// Makes the dummy hash ahead of the first check (the login window calls it
// when it opens, so the first failed login takes no longer than the next).
void PreparePasswordChecks();
