/*
 * Reads the tool's two remembered folders and the two monitoring programs' install folders from
 * the registry, with a fallback for each value, and writes a remembered folder back only when the
 * stored text differs. ToolFolder gives the program's folder; WritableToolFolder falls back to the
 * user's data folder when the program's folder cannot be written.
 */
#include "oidsmith/ui/toolsettings.h"

#include "oidsmith/oidimport.h"
#include "platform/registry.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {
const QString ToolKey = QStringLiteral("\\software\\kestrin\\Oidsmith");
const QString TralvoKey = QStringLiteral("\\software\\kestrin\\tralvo");
const QString PinlarkKey = QStringLiteral("\\SOFTWARE\\Kestrin\\Pinlark");

// A missing key and an empty read both give the fallback, so a stored empty folder reads as the
// default.
QString ReadValue(const QString& key, const QString& name, const QString& fallback)
{
    const RegistryKey reg(key);
    if (!reg.Exists())
        return fallback;
    const QString value = reg.ReadString(name);
    return value.isEmpty() ? fallback : value;
}
} // namespace

void toolsettings::Load()
{
    const QString tool = ToolFolder();
    // The tool's own two folders default to its folder; the two programs' folders default to
    // empty, meaning unknown.
    MibFolder = ReadValue(ToolKey, QStringLiteral("mibpath"), tool);
    LibraryFolder = ReadValue(ToolKey, QStringLiteral("oidpath"), tool);
    TralvoFolder = ReadValue(TralvoKey, QStringLiteral("exepath"), QString());
    PinlarkFolder = ReadValue(PinlarkKey, QStringLiteral("exepath"), QString());
}

void toolsettings::Store(const QString& name, const QString& folder)
{
    RegistryKey reg(ToolKey);
    // Comparing first skips the write when nothing changed; Create is reached only for a differing
    // value, and when it fails nothing is written and nothing is reported.
    if (reg.ReadString(name) == folder)
        return;
    if (reg.Create())
        reg.WriteString(name, folder);
}

void toolsettings::StoreMibFolder(const QString& folder)
{
    MibFolder = folder;
    Store(QStringLiteral("mibpath"), folder);
}

void toolsettings::StoreLibraryFolder(const QString& folder)
{
    LibraryFolder = folder;
    Store(QStringLiteral("oidpath"), folder);
}

QString ToolFolder()
{
    // The library's paths are UTF-8, as Qt encodes file names on this system.
    return QString::fromStdString(OidsmithProgramFolder());
}

QString WritableToolFolder()
{
    const QString tool = ToolFolder();
    if (QFileInfo(tool).isWritable())
        return tool;
    // The fallback folder is made on demand, with any missing parents.
    QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                   QStringLiteral("/Oidsmith/");
    QDir().mkpath(data);
    return data;
}
