#include "platform/registry.h"

#include "core/base/inifile.h"
#include "core/base/logfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace {
const QString ValuesSection = QStringLiteral("Values");

// INI values lose outer blanks and one pair of enclosing quotes when read;
// registry values keep every character, so such values go in quoted.
QString Stored(const QString& value)
{
    if (value.isEmpty())
        return value;
    const QChar f = value.front(), b = value.back();
    if (f.isSpace() || b.isSpace() || f == '"' || f == '\'' || b == '"' || b == '\'')
        return '"' + value + '"';
    return value;
}
} // namespace

QString RegistryRoot()
{
    QString root = qEnvironmentVariable("HALVEX_REGISTRY_ROOT");
    if (root.isEmpty())
        root = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (root.isEmpty())
        root = QDir::homePath() + QStringLiteral("/.config");
    return root;
}

bool MakePrivateFolder(const QString& path)
{
    const QString clean = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    if (QFileInfo(clean).isDir())
        return true;
    if (!MakePrivateFolder(QFileInfo(clean).absolutePath()))
        return false;
    const QByteArray name = QFile::encodeName(clean);
    // mkdir's mode passes through the umask; chmod sets it as meant.
    if (::mkdir(name.constData(), 0700) != 0 && !QFileInfo(clean).isDir())
        return false;
    return ::chmod(name.constData(), 0700) == 0;
}

RegistryKey::RegistryKey(const QString& keyPath, const QString& root)
{
    // Key names compare without case: one spelling on disk. Empty segments
    // and "." / ".." are dropped so a key path can never leave the root.
    QStringList parts;
    for (const QString& p : QString(keyPath).replace('\\', '/').split('/', Qt::SkipEmptyParts)) {
        const QString seg = p.trimmed().toLower();
        if (seg.isEmpty() || seg == "." || seg == "..")
            continue;
        parts << seg;
    }
    const QString base =
        (root.isEmpty() ? RegistryRoot() : root) + QStringLiteral("/halvex-registry");
    File = base + '/' + (parts.isEmpty() ? QStringLiteral("root") : parts.join('/')) + ".ini";
}

bool RegistryKey::Exists() const
{
    return QFileInfo::exists(File);
}

bool RegistryKey::Create()
{
    if (Exists())
        return true;
    if (!MakePrivateFolder(QFileInfo(File).absolutePath()))
        return false;
    IniFile ini;
    return ini.Save(File);
}

const IniFile* RegistryKey::Values() const
{
    struct stat st
    {
    };
    if (::stat(QFile::encodeName(File).constData(), &st) != 0) {
        Cache.emplace(); // no file: an empty key
        CacheStamp = {};
        LastError.clear();
        return &*Cache;
    }
    const Stamp now{quint64(st.st_ino), qint64(st.st_size), qint64(st.st_mtim.tv_sec),
                    qint64(st.st_mtim.tv_nsec)};
    if (now.Size > MaxFileSize) {
        Cache.reset();
        LastError = QStringLiteral("registry file %1 holds %2 bytes, more than a key may (%3); "
                                   "it is not read")
                        .arg(File)
                        .arg(now.Size)
                        .arg(MaxFileSize);
        if (!TooLargeLogged)
            WriteLog(LastError, QStringLiteral("Registry"));
        TooLargeLogged = true;
        return nullptr;
    }
    if (Cache && CacheStamp == now)
        return &*Cache;
    IniFile ini;
    QString error;
    if (!ini.Load(File, &error)) {
        Cache.reset();
        LastError = error;
        return nullptr;
    }
    Cache = std::move(ini);
    CacheStamp = now;
    LastError.clear();
    return &*Cache;
}

bool RegistryKey::ValueExists(const QString& name) const
{
    const IniFile* ini = Values();
    return ini && ini->ValueExists(ValuesSection, name);
}

QString RegistryKey::ReadString(const QString& name) const
{
    const IniFile* ini = Values();
    return ini ? ini->ReadString(ValuesSection, name) : QString();
}

bool RegistryKey::WriteString(const QString& name, const QString& value)
{
    // The INI layer reads no more than this: a longer value would come back
    // cut short (a sealed one would no longer open), so it is refused here.
    if (value.size() > IniFile::MaxValueLength)
        return false;
    if (!Create())
        return false;
    const IniFile* current = Values();
    if (!current)
        return false;
    IniFile ini = *current;
    if (!ini.WriteString(ValuesSection, name, Stored(value)) || !ini.Save(File))
        return false;
    Cache.reset(); // read again: the file's new time stamp goes with it
    return true;
}

bool RegistryKey::DeleteValue(const QString& name)
{
    const IniFile* current = Values();
    if (!current)
        return false;
    IniFile ini = *current;
    if (!ini.DeleteKey(ValuesSection, name) || !ini.Save(File))
        return false;
    Cache.reset();
    return true;
}
