// Secrets kept in registry values ("C" the database password, "F" the
// remembered operator password) are stored sealed with libsodium's secretbox
// under a random key in a 0600 file beside the registry files:
//   "enc1:" + base64(nonce || ciphertext)
#pragma once

#include "platform/registry.h"

#include <QString>

#include <optional>

class ProtectedStore
{
public:
    // root defaults to RegistryRoot(); the key file is
    // <root>/halvex-registry/secret.key, made on first use.
    explicit ProtectedStore(const QString& root = QString());

    QString KeyFileName() const { return KeyFile; }

    // The sealed form of plain; empty when no key can be had.
    QString Protect(const QString& plain) const;
    // The plain text of a sealed value; nullopt when it is not sealed with
    // our key (or not sealed at all).
    std::optional<QString> Unprotect(const QString& sealed) const;
    static bool IsProtected(const QString& value);

    // Reads a protected registry value. A plain value left by an earlier
    // installation is returned as it is and rewritten sealed; a sealed value
    // that does not open reads as empty and is logged without its content.
    QString ReadValue(RegistryKey& key, const QString& name) const;
    bool WriteValue(RegistryKey& key, const QString& name, const QString& plain) const;

private:
    bool LoadKey(unsigned char* key) const;
    QString KeyFile;
};
