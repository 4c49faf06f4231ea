#include "platform/protectedvalue.h"

#include "core/base/logfile.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <sodium.h>

#include <sys/stat.h>

namespace {
const QString Prefix = QStringLiteral("enc1:");

bool SodiumReady()
{
    static const bool ok = sodium_init() >= 0;
    return ok;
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
    QFile f(KeyFile);
    if (f.exists()) {
        if (!f.open(QIODevice::ReadOnly))
            return false;
        const QByteArray bytes = f.readAll();
        if (bytes.size() != crypto_secretbox_KEYBYTES)
            return false;
        memcpy(key, bytes.constData(), crypto_secretbox_KEYBYTES);
        return true;
    }
    if (!QDir().mkpath(QFileInfo(KeyFile).absolutePath()))
        return false;
    crypto_secretbox_keygen(key);
    // Owner-only from the first byte on: the file is made with 0600 before
    // the key is written into it.
    const QByteArray path = QFile::encodeName(KeyFile);
    const mode_t old = umask(077);
    QSaveFile out(KeyFile);
    const bool opened = out.open(QIODevice::WriteOnly);
    umask(old);
    if (!opened)
        return false;
    out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    out.write(reinterpret_cast<const char*>(key), crypto_secretbox_KEYBYTES);
    if (!out.commit())
        return false;
    chmod(path.constData(), 0600);
    return true;
}

QString ProtectedStore::Protect(const QString& plain) const
{
    unsigned char key[crypto_secretbox_KEYBYTES];
    if (!LoadKey(key))
        return QString();
    const QByteArray msg = plain.toUtf8();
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
    if (raw.size() < int(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES))
        return std::nullopt;
    unsigned char key[crypto_secretbox_KEYBYTES];
    if (!LoadKey(key))
        return std::nullopt;
    const auto* nonce = reinterpret_cast<const unsigned char*>(raw.constData());
    const auto* cipher = nonce + crypto_secretbox_NONCEBYTES;
    const qsizetype cipherLen = raw.size() - crypto_secretbox_NONCEBYTES;
    QByteArray plain(cipherLen - crypto_secretbox_MACBYTES, '\0');
    const int rc = crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()),
                                              cipher, cipherLen, nonce, key);
    sodium_memzero(key, sizeof key);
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
    if (plain.isEmpty())
        return key.WriteString(name, QString());
    const QString sealed = Protect(plain);
    return !sealed.isEmpty() && key.WriteString(name, sealed);
}
