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

// The name a caller writes under for the name chosen in its save dialog (it
// trims it, adds its extension): the dialog judges that name, not the one typed.
using TWrittenName = std::function<QString(const QString& chosen)>;

// A file name to save under, proposed (a folder or a file) first; empty when
// the operator cancelled. The dialog asks nothing about a file of that name:
// the callers replace it whole without a question.
QString ChooseSaveFile(QWidget* parent, const QString& caption, const QString& proposed,
                       const QString& filter, const TWrittenName& written = {});

// The dialogs the two calls above show, set up but not shown (for a caller
// that shows one itself, and for the window gallery).
std::unique_ptr<QFileDialog> MakeOpenDialog(QWidget* parent, const QString& caption,
                                            const QString& folder, const QString& filter);
std::unique_ptr<QFileDialog> MakeSaveDialog(QWidget* parent, const QString& caption,
                                            const QString& proposed, const QString& filter,
                                            const TWrittenName& written = {});

// For a dialog a caller builds itself: lists by names only and never goes
// native. Call it right after constructing the dialog, before it is shown.
void ListByNames(QFileDialog& dialog);

// Every folder listing inside window (a print dialog's file-name completer)
// by names only, and a print dialog's output file judged before Qt's own check
// of it (see GuardPrintToFile); from now on every file dialog Qt opens of
// itself (the print dialog's "..." button) too (see GuardFileListings).
void ListByNamesWithin(QWidget& window);

// Qt's print dialog checks a file it is to print to by opening it (for
// appending) and closing it again, from its Print button and Enter alike, so
// a file the program holds would lose its locks before anyone could refuse
// it. This puts RefusalFor in front of that check: a refused name keeps the
// dialog open with a word why, and Qt never opens the file. Does nothing to
// any other window (nor to a print dialog without that check).
void GuardPrintToFile(QWidget& window);

// The file a write or read of path reaches: the folder in its own form (no
// link, "." or ".." in it), and the name's links followed, a link to a file
// that is not there yet included. Empty when the folder does not exist.
QString ReachedFile(const QString& path);

// Whether path names a file this program holds open (the database engine's
// files, a log being written), found by the file itself whatever the
// spelling of its path (see ReachedFile), or a file the engine makes beside
// one of them by its name (-wal, -shm, -journal). A name is judged as it
// stands: "dat.mdb " (a trailing blank) is another file. Such a file is never chosen in a dialog: a
// write would overwrite what the program keeps there, and a read would close
// a descriptor of it again, dropping the engine's locks. It asks the kernel
// about the program's descriptors and the path's folder; it opens none of
// the files it looks at.
bool HeldByThisProgram(const QString& path);

// The text shown when path is refused (held by this program), empty when it
// may be chosen. The programs' dialogs ask it of the name their caller will
// write; and every write or read of a chosen file (an export, a note, a
// language file, a print to a file) asks it again of the very name it opens,
// right before it does, since the file behind a name may change meanwhile.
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
