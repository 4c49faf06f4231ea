/*
 * Seals string values kept under a RegistryKey with libsodium's secretbox and one secret key kept
 * in a file beside the registry. A sealed value is Prefix followed by base64 of nonce, MAC and
 * ciphertext. LoadKey reads that key, or makes and places it on first use, and every Protect or
 * Unprotect loads it anew and wipes it afterwards. ReadValue opens sealed values and seals any
 * value still found in the clear; WriteValue always stores sealed text.
 */
#include "platform/protectedvalue.h"

#include "core/base/heldfile.h"
#include "core/base/logfile.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sodium.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

namespace {
// Only values starting with this are treated as sealed; anything else is taken as clear text.
const QString Prefix = QStringLiteral("enc1:");

bool SodiumReady()
{
    // The static keeps sodium_init's first result, so a failed start makes every later LoadKey
    // fail too.
    static const bool ok = sodium_init() >= 0;
    return ok;
}

// A key that others may read seals nothing: such a file is made owner-only
// again (and logged) before it is used; one that cannot be is refused.
bool KeyFileIsPrivate(const QString& file)
{
    const QByteArray name = QFile::encodeName(file);
    struct stat st
    {
    };
    if (::stat(name.constData(), &st) != 0)
        return false;
    // Only group and other bits count: mode 0644 gives 044, not zero, so chmod to 0600 is tried,
    // while 0600 gives 0 and is used as is.
    if ((st.st_mode & 077) == 0)
        return true;
    const QString mode = QString::number(st.st_mode & 0777, 8);
    if (::chmod(name.constData(), 0600) != 0) {
        WriteLog(QStringLiteral("key file %1 may be read by others (mode %2) and cannot be made "
                                "owner-only: it is not used")
                     .arg(file, mode),
                 QStringLiteral("ProtectedStore"));
        return false;
    }
    WriteLog(QStringLiteral("key file %1 could be read by others (mode %2); made owner-only (600)")
                 .arg(file, mode),
             QStringLiteral("ProtectedStore"));
    return true;
}

bool ReadKeyFile(const QString& file, unsigned char* key)
{
    if (!KeyFileIsPrivate(file))
        return false;
    const heldfile::TFileRead read = heldfile::ReadWholeFile(file);
    const QByteArray& bytes = read.Bytes;
    // The file must hold exactly crypto_secretbox_KEYBYTES bytes; a shorter, longer or unreadable
    // file is refused.
    if (!read.Ok || bytes.size() != crypto_secretbox_KEYBYTES)
        return false;
    memcpy(key, bytes.constData(), crypto_secretbox_KEYBYTES);
    return true;
}

bool WriteAll(int fd, const unsigned char* data, size_t size)
{
    // Partial writes are continued and EINTR retried; a write of zero bytes counts as failure so
    // the loop cannot spin.
    while (size > 0) {
        const ssize_t n = write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= size_t(n);
    }
    return true;
}
} // namespace

ProtectedStore::ProtectedStore(const QString& root)
{
    KeyFile =
        (root.isEmpty() ? RegistryRoot() : root) + QStringLiteral("/halvex-registry/secret.key");
}

bool ProtectedStore::IsProtected(const QString& value)
{
    return value.startsWith(Prefix);
}

bool ProtectedStore::LoadKey(unsigned char* key) const
{
    if (!SodiumReady())
        return false;
    // An existing key file is never replaced: if it fails the checks, LoadKey fails rather than
    // make a key that could not open values sealed before.
    if (QFileInfo::exists(KeyFile))
        return ReadKeyFile(KeyFile, key);
    if (!MakePrivateFolder(QFileInfo(KeyFile).absolutePath()))
        return false;
    crypto_secretbox_keygen(key);
    // The key is written whole under a name of its own (mkstemp makes it
    // owner-only from the first byte) and then linked into place. link()
    // never replaces a key that another program or thread put there first:
    // that one is used instead, so every sealed value opens with the key
    // that stays.
    const QByteArray path = QFile::encodeName(KeyFile);
    QByteArray temp = path + ".XXXXXX";
    // mkstemp fills the XXXXXX in temp itself, so temp then names the real file for link, rename
    // and unlink.
    const int fd = mkstemp(temp.data());
    if (fd < 0) {
        sodium_memzero(key, crypto_secretbox_KEYBYTES);
        return false;
    }
    const bool written = WriteAll(fd, key, crypto_secretbox_KEYBYTES) && fsync(fd) == 0;
    close(fd);
    bool placed = false;
    bool taken = false;
    if (written) {
        // EEXIST means another writer placed a key first; taken leads to reading that key below.
        if (link(temp.constData(), path.constData()) == 0)
            placed = true;
        else if (errno == EEXIST)
            taken = true;
        else // a file system without hard links
            placed = !QFileInfo::exists(KeyFile) && rename(temp.constData(), path.constData()) == 0;
    }
    // Runs on every path: after a link the key stays under KeyFile as well, so only the temporary
    // name goes.
    unlink(temp.constData());
    if (placed)
        return true;
    // The generated key is wiped before the winner's key is read, so a failed call leaves no key
    // bytes behind.
    sodium_memzero(key, crypto_secretbox_KEYBYTES);
    return taken && ReadKeyFile(KeyFile, key);
}

QString ProtectedStore::Protect(const QString& plain) const
{
    unsigned char key[crypto_secretbox_KEYBYTES];
    // An empty result signals failure; WriteValue relies on this to refuse storing.
    if (!LoadKey(key))
        return QString();
    const QByteArray msg = plain.toUtf8();
    // With secretbox's 24-byte nonce and 16-byte MAC, a 5-byte message gives a 45-byte buffer:
    // nonce first, then MAC and ciphertext as crypto_secretbox_easy writes them.
    QByteArray out(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + msg.size(), '\0');
    auto* nonce = reinterpret_cast<unsigned char*>(out.data());
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char*>(msg.constData()), msg.size(),
                          nonce, key);
    sodium_memzero(key, sizeof key);
    return Prefix + QString::fromLatin1(out.toBase64());
}

std::optional<QString> ProtectedStore::Unprotect(const QString& sealed) const
{
    if (!IsProtected(sealed))
        return std::nullopt;
    const QByteArray raw = QByteArray::fromBase64(sealed.mid(Prefix.size()).toLatin1(),
                                                  QByteArray::AbortOnBase64DecodingErrors);
    // Invalid base64 yields an empty array and is rejected here, before any key is loaded.
    if (raw.size() < int(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES))
        return std::nullopt;
    unsigned char key[crypto_secretbox_KEYBYTES];
    if (!LoadKey(key))
        return std::nullopt;
    const auto* nonce = reinterpret_cast<const unsigned char*>(raw.constData());
    const auto* cipher = nonce + crypto_secretbox_NONCEBYTES;
    const qsizetype cipherLen = raw.size() - crypto_secretbox_NONCEBYTES;
    // cipherLen includes the MAC, so the opened text is that many bytes shorter.
    QByteArray plain(cipherLen - crypto_secretbox_MACBYTES, '\0');
    const int rc = crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()),
                                              cipher, cipherLen, nonce, key);
    sodium_memzero(key, sizeof key);
    // A wrong key or altered bytes fail the MAC check and give nullopt.
    if (rc != 0)
        return std::nullopt;
    return QString::fromUtf8(plain);
}

QString ProtectedStore::ReadValue(RegistryKey& key, const QString& name) const
{
    const QString stored = key.ReadString(name);
    if (stored.isEmpty())
        return QString();
    if (!IsProtected(stored)) {
        // Written by an earlier installation in the clear: seal it now.
        const QString sealed = Protect(stored);
        if (sealed.isEmpty() || !key.WriteString(name, sealed))
            WriteLog(QStringLiteral("could not seal value %1").arg(name),
                     QStringLiteral("ProtectedStore"));
        // The clear value is returned even when sealing or rewriting failed; the failure is only
        // logged.
        return stored;
    }
    if (auto plain = Unprotect(stored))
        return *plain;
    WriteLog(QStringLiteral("value %1 could not be opened and reads as empty").arg(name),
             QStringLiteral("ProtectedStore"));
    return QString();
}

bool ProtectedStore::WriteValue(RegistryKey& key, const QString& name, const QString& plain) const
{
    // An empty value is stored empty rather than sealed, matching ReadValue, which returns empty
    // values unopened.
    if (plain.isEmpty())
        return key.WriteString(name, QString());
    const QString sealed = Protect(plain);
    return !sealed.isEmpty() && key.WriteString(name, sealed);
}
