#include "platform/registry.h"

#include "core/base/inifile.h"

#include <QDir>
#include <QFileInfo>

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
    if (!QDir().mkpath(QFileInfo(File).absolutePath()))
        return false;
    IniFile ini;
    return ini.Save(File);
}

bool RegistryKey::ValueExists(const QString& name) const
{
    IniFile ini;
    return ini.Load(File) && ini.ValueExists(ValuesSection, name);
}

QString RegistryKey::ReadString(const QString& name) const
{
    IniFile ini;
    if (!ini.Load(File))
        return QString();
    return ini.ReadString(ValuesSection, name);
}

bool RegistryKey::WriteString(const QString& name, const QString& value)
{
    // The INI layer reads no more than this: a longer value would come back
    // cut short (a sealed one would no longer open), so it is refused here.
    if (value.size() > IniFile::MaxValueLength)
        return false;
    if (!Create())
        return false;
    IniFile ini;
    if (!ini.Load(File) || !ini.WriteString(ValuesSection, name, Stored(value)))
        return false;
    return ini.Save(File);
}

bool RegistryKey::DeleteValue(const QString& name)
{
    IniFile ini;
    if (!ini.Load(File))
        return false;
    if (!ini.DeleteKey(ValuesSection, name))
        return false;
    return ini.Save(File);
}
