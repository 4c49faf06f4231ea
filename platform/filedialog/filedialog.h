// The file dialogs of the station and of the import tool: Qt's widget dialog,
// listing a folder by its names alone.
//
// Qt's dialog asks its icon provider for the icon and type of every file it
// lists, and the default provider reads a file's first bytes when its name
// does not tell its type: it opens and closes `dat.mdb-wal` and
// `dat.mdb-shm` like any other file of the folder shown, again whenever the
// folder changes. Closing any descriptor of a file drops every POSIX lock the
// process holds on it, so the database engine would lose its locks on its
// own files and another program reading the database would take it for
// unused and cut the shared memory under the station's mapping. The dialogs
// made here type a file by its name, and the native dialogs (which sniff the
// same way, out of our reach) are not used.
#pragma once

#include <QString>

#include <functional>
#include <memory>

class QFileDialog;
class QWidget;

namespace filedialog {

// An existing file chosen in the dialog over folder (empty: the last folder
// shown, else the working folder); empty when the operator cancelled.
QString ChooseOpenFile(QWidget* parent, const QString& caption, const QString& folder,
                       const QString& filter);

// A file name to save under, proposed (a folder or a file) first; empty when
// the operator cancelled. The dialog never asks about overwriting: the callers
// ask in their own words.
QString ChooseSaveFile(QWidget* parent, const QString& caption, const QString& proposed,
                       const QString& filter);

// The dialogs the two calls above show, set up but not shown (for a caller
// that shows one itself, and for the window gallery).
std::unique_ptr<QFileDialog> MakeOpenDialog(QWidget* parent, const QString& caption,
                                            const QString& folder, const QString& filter);
std::unique_ptr<QFileDialog> MakeSaveDialog(QWidget* parent, const QString& caption,
                                            const QString& proposed, const QString& filter);

// For a dialog a caller builds itself: lists by names only and never goes
// native. Call it right after constructing the dialog, before it is shown.
void ListByNames(QFileDialog& dialog);

// Every folder listing inside window (a print dialog's file-name completer)
// by names only; and from now on every file dialog Qt opens of itself (the
// print dialog's "..." button) too (see GuardFileListings).
void ListByNamesWithin(QWidget& window);

// Whether path names a file this program holds open (the database engine's
// files, a log being written), found by the file itself whatever the
// spelling of its path, or a file the engine makes beside one of them by its
// name (-wal, -shm, -journal). Such a file is never chosen in a dialog: a
// write would overwrite what the program keeps there, and a read would close
// a descriptor of it again, dropping the engine's locks. It asks the kernel
// about the program's descriptors and the path's folder; it opens none of
// the files it looks at.
bool HeldByThisProgram(const QString& path);

// The text shown when path is refused (held by this program), empty when it
// may be chosen. The programs' dialogs, and a print to a file, ask it.
QString RefusalFor(const QString& path);

// Installs once, on the application, a watch that gives every window shown
// (before its first paint, while its listings have reached nobody yet) the
// name-only types of ListByNames, and turns native dialogs off for the whole
// program (Qt has no switch for file dialogs alone, and a native one would
// sniff the files out of our reach). The programs install it at start for
// the dialogs Qt opens from its own windows. heldText gives the text of
// RefusalFor in the program's language (asked each time, so it follows a
// language loaded later); the first call that gives one sets it.
void GuardFileListings(std::function<QString()> heldText = {});

} // namespace filedialog
