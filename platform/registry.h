// The station's registry keys on Linux: each key path is one INI file under
// the registry root, its values strings in the section [Values]. Key paths and
// value names compare without case, as the Windows registry does.
#pragma once

#include "core/base/inifile.h"

#include <QString>

#include <optional>

// $HALVEX_REGISTRY_ROOT, else $XDG_CONFIG_HOME, else ~/.config.
QString RegistryRoot();

// Creates path and its missing parents owner-only (0700), whatever the umask.
bool MakePrivateFolder(const QString& path);

class RegistryKey
{
public:
    // A key file larger than this is not read (nor written): a registry key
    // holds a few short values, and a huge file would hold up every read.
    static constexpr qint64 MaxFileSize = 1024 * 1024;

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

    // Why the last read or write failed (empty when it did not).
    QString Error() const { return LastError; }

private:
    // The key's values, parsed again only when the file changed since the
    // last read; nullptr (Error() set, logged once) when the file cannot be
    // read or is too large. A missing file reads as an empty key.
    const IniFile* Values() const;

    QString File;
    // What the file was when Cache was parsed: an atomic replace gives a new
    // inode, a write in place a new time (to the nanosecond) or size.
    struct Stamp
    {
        quint64 Inode = 0;
        qint64 Size = -1, Seconds = 0, Nanoseconds = 0;
        bool operator==(const Stamp&) const = default;
    };
    mutable std::optional<IniFile> Cache;
    mutable Stamp CacheStamp;
    mutable QString LastError;
    mutable bool TooLargeLogged = false;
};
