#pragma once

// The tool's remembered folders (its own registry key) and the install
// folders of the two monitoring programs it can save libraries for.

#include <QString>

class toolsettings
{
public:
    // Reads the four values; a missing key or value gives the default
    // (the tool's folder for the two folders of its own, else empty).
    void Load();

    QString MibFolder;
    QString LibraryFolder;
    QString TralvoFolder;  // empty: unknown
    QString PinlarkFolder; // empty: unknown

    // Remember a folder; the value is written only when it differs from the
    // stored text (the key is created when missing).
    void StoreMibFolder(const QString& folder);
    void StoreLibraryFolder(const QString& folder);

private:
    static void Store(const QString& name, const QString& folder);
};

// The tool's folder (OidsmithProgramFolder) for the windows; ends with "/".
QString ToolFolder();

// The tool's folder when it can be written, else the user's data folder for
// the tool; ends with "/".
QString WritableToolFolder();
