/*
 * libsodium is initialised once before any work. Passwords are hashed with the interactive limits.
 * Verification branches on the stored value's prefix: crypto_pwhash strings are checked directly,
 * and anything else is compared as a legacy plain password after a dummy Argon2id check. The dummy
 * hash is built lazily once, or early through PreparePasswordChecks, so every check costs about
 * the same.
 */
#include "console/passwordhash.h"

#include <QByteArray>

#include <sodium.h>

namespace {

// needs_rehash compares stored hashes against these limits, so raising them marks older hashes for
// rewriting.
constexpr unsigned long long OpsLimit = crypto_pwhash_OPSLIMIT_INTERACTIVE;
constexpr size_t MemLimit = crypto_pwhash_MEMLIMIT_INTERACTIVE;

bool SodiumReady()
{
    // The function-local static runs sodium_init only once, even across threads. If it fails,
    // every public function returns an empty or false result.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

// A hash of a random password nobody knows, made once, so a dummy check runs
// the same Argon2id work as a real one.
const QByteArray& DummyHash()
{
    // If hashing fails the result is empty, and VerifyHash then returns false at once without
    // doing the Argon2id work.
    static const QByteArray hash = [] {
        unsigned char secret[32];
        randombytes_buf(secret, sizeof secret);
        char out[crypto_pwhash_STRBYTES];
        QByteArray result;
        if (crypto_pwhash_str(out, reinterpret_cast<const char*>(secret), sizeof secret, OpsLimit,
                              MemLimit) == 0)
            result = QByteArray(out);
        sodium_memzero(secret, sizeof secret);
        return result;
    }();
    return hash;
}

bool VerifyHash(const QByteArray& hash, const QByteArray& password)
{
    // An empty hash never matches.
    if (hash.isEmpty())
        return false;
    // This call reads the hash as a NUL-terminated string; the data of a QByteArray is
    // NUL-terminated.
    return crypto_pwhash_str_verify(hash.constData(), password.constData(),
                                    static_cast<unsigned long long>(password.size())) == 0;
}

// Constant-time equality of two texts of any length: their BLAKE2b digests
// are compared, so neither the length nor the first difference shows.
bool SameText(const QByteArray& a, const QByteArray& b)
{
    unsigned char da[crypto_generichash_BYTES];
    unsigned char db[crypto_generichash_BYTES];
    crypto_generichash(da, sizeof da, reinterpret_cast<const unsigned char*>(a.constData()),
                       static_cast<unsigned long long>(a.size()), nullptr, 0);
    crypto_generichash(db, sizeof db, reinterpret_cast<const unsigned char*>(b.constData()),
                       static_cast<unsigned long long>(b.size()), nullptr, 0);
    // Both digests have the same fixed length, so sodium_memcmp always compares the same number of
    // bytes.
    return sodium_memcmp(da, db, sizeof da) == 0;
}

} // namespace

bool IsPasswordHash(const QString& stored)
{
    return stored.startsWith(QLatin1String("$argon2id$")) ||
           stored.startsWith(QLatin1String("$argon2i$"));
}

QString HashPassword(const QString& password)
{
    if (!SodiumReady())
        return QString();
    QByteArray utf8 = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    const int rc = crypto_pwhash_str(
        out, utf8.constData(), static_cast<unsigned long long>(utf8.size()), OpsLimit, MemLimit);
    // The UTF-8 copy of the password is wiped as soon as it has been hashed.
    sodium_memzero(utf8.data(), size_t(utf8.size()));
    if (rc != 0)
        return QString();
    // The output of crypto_pwhash_str is ASCII, so reading it as Latin-1 loses nothing.
    return QString::fromLatin1(out);
}

PasswordCheck VerifyPassword(const QString& password, const QString& stored)
{
    PasswordCheck check;
    if (!SodiumReady())
        return check;
    QByteArray utf8 = password.toUtf8();
    if (IsPasswordHash(stored)) {
        const QByteArray hash = stored.toLatin1();
        check.Match = VerifyHash(hash, utf8);
        // needs_rehash is only asked after a match, so a wrong password never reports NeedsRehash.
        check.NeedsRehash = check.Match && crypto_pwhash_str_needs_rehash(hash.constData(),
                                                                          OpsLimit, MemLimit) != 0;
    } else {
        // Legacy plain value: spend the Argon2id time anyway, then compare.
        VerifyHash(DummyHash(), utf8);
        // An empty stored value never matches, even when the password is empty.
        check.Match = !stored.isEmpty() && SameText(stored.toUtf8(), utf8);
        // A legacy match always asks for a rehash.
        check.NeedsRehash = check.Match;
    }
    sodium_memzero(utf8.data(), size_t(utf8.size()));
    return check;
}

void VerifyAgainstDummy(const QString& password)
{
    if (!SodiumReady())
        return;
    QByteArray utf8 = password.toUtf8();
    VerifyHash(DummyHash(), utf8);
    sodium_memzero(utf8.data(), size_t(utf8.size()));
}

void PreparePasswordChecks()
{
    // Building the dummy hash now moves its cost off the first check.
    if (SodiumReady())
        DummyHash();
}
