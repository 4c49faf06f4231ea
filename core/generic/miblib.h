// The station's folder of OID library files ("miblib" in the station
// folder). A model name picked or typed by the operator names a file there;
// it can never point anywhere else.
#pragma once

#include <QString>
#include <QStringList>

inline const QString OidLibSuffix = QStringLiteral(".oidlib");

// The folder (found without case), ending with "/".
QString MibLibraryFolder();

// The library file of a model: the folder + model + ".oidlib" (an existing
// file whose name differs only in case is taken as it is spelt). Empty, with
// error set, when the trimmed model is empty or not a plain file name
// (path separators, "." or "..", control characters).
QString MibLibraryFile(const QString& model, QString* error = nullptr);

// True when path names a ".oidlib" file directly in the library folder;
// otherwise error says why.
bool IsMibLibraryPath(const QString& path, QString* error = nullptr);

// The models of the library files in the folder (file names without
// ".oidlib" in any case), in name order; empty without a folder.
QStringList MibLibraryModels();
