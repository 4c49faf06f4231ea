// The station's registry keys on Linux: each key path is one INI file under
// the registry root, its values strings in the section [Values]. Key paths and
// value names compare without case, as the Windows registry does.
#pragma once

#include <QString>

// $HALVEX_REGISTRY_ROOT, else $XDG_CONFIG_HOME, else ~/.config.
QString RegistryRoot();

class RegistryKey
{
public:
    // keyPath as the station spells it, e.g. "\SoftWare\Morvane\Quenfor".
    // root defaults to RegistryRoot().
    explicit RegistryKey(const QString& keyPath, const QString& root = QString());

    // The INI file that holds this key.
    QString FileName() const { return File; }

    bool Exists() const;
    // Creates the key's file (and folders) when missing.
    bool Create();

    bool ValueExists(const QString& name) const;
    // Empty when the value or the key is missing.
    QString ReadString(const QString& name) const;
    // False when the key cannot be written or the value cannot be stored
    // whole (a line break, or longer than an INI value may be).
    bool WriteString(const QString& name, const QString& value);
    bool DeleteValue(const QString& name);

private:
    QString File;
};
