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

// The parts of Qt's print dialog the guard below works through, found by
// name: its check of the output file (a private slot fed by its button box's
// accepted) and its file-name box. A test names a part Qt lacks, as another
// Qt version might.
struct TPrintDialogParts
{
    const char* Check = "_q_checkFields()";
    const char* FileBox = "filename";
};

// Qt's print dialog checks a file it is to print to by opening it (for
// appending) and closing it again, from its Print button and Enter alike, so
// a file the program holds would lose its locks before anyone could refuse
// it. This puts RefusalFor in front of that check: a refused name keeps the
// dialog open with a word why, and Qt never opens the file. Where a part the
// guard needs is missing, printing to a file is refused instead, never left
// to Qt unguarded: the dialog's file output is turned off, a press that
// would print to a file (or whose output cannot be told) keeps the dialog
// open with a box that says why, and the program is told once (see
// GuardFileListings). Does nothing to any other window.
void GuardPrintToFile(QWidget& window, const TPrintDialogParts& parts = {});

// The text shown when path is refused (held by this program, see
// heldfile::HeldByThisProgram), empty when it may be chosen. Such a file is
// never chosen in a dialog: a write would overwrite what the program keeps
// there, and a read would close a descriptor of it again, dropping the
// engine's locks. The programs' dialogs ask it of the name their caller will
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
// language loaded later); unguardedPrint is asked for the text of the box
// that refuses printing to a file where a print dialog's guard could not be
// put in, and told what was missing (in English, for a log; empty when that
// dialog's was told already). The first call that gives either sets it.
using TUnguardedPrint = std::function<QString(const QString& missing)>;
void GuardFileListings(std::function<QString()> heldText = {}, TUnguardedPrint unguardedPrint = {});

} // namespace filedialog
