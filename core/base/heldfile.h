// The files this program holds open, and every other file it opens by name.
//
// Closing any descriptor of a file drops every POSIX lock the process holds
// on it, the database engine's too: opening and closing the database under
// another name (a link named like an INI file) takes the engine's locks
// away, and a reader in another program that then finds them free resets
// the shared memory under the station. So a file the program reads or
// writes by name, other than its own database and logs, is judged here
// first, by asking the kernel about the process's descriptors and the path's
// folder, never by opening the file. A file that is no regular file is
// refused too: opening a FIFO waits for a writer (and the window thread with
// it), and a device or socket is no file to read or replace.
#pragma once

#include <QByteArray>
#include <QString>

namespace heldfile {

// The file a write or read of path reaches: the folder in its own form (no
// link, "." or ".." in it), and the name's links followed, a link to a file
// that is not there yet included. Empty when the folder does not exist.
QString ReachedFile(const QString& path);

// Whether path names a file this program holds open (the database engine's
// files, a log being written), found by the file itself whatever the
// spelling of its path (see ReachedFile), or a file the engine makes beside
// one of them by its name (-wal, -shm, -journal). A name is judged as it
// stands: "dat.mdb " (a trailing blank) is another file. Opens none of the
// files it looks at. The descriptors ReadWholeFile reads through and a
// save's unnamed temporary file hold nothing, so threads reading and saving
// one INI file at once do not refuse each other.
bool HeldByThisProgram(const QString& path);

enum class TRefusal {
    None,
    Held,       // held by this program (see HeldByThisProgram)
    NotRegular, // a FIFO, a device, a socket or a folder
};

// Why the file path names may be neither read nor written: held, or there
// and no regular file; judged by name and by the file's status, without
// opening it. A save asks it right before it puts its file in place as well
// as before it starts, since the file behind a name may change meanwhile.
TRefusal RefusalOf(const QString& path);

struct TFileRead
{
    bool Ok = false;      // Bytes holds the whole file
    bool Missing = false; // nothing of that name (Error is ENOENT)
    TRefusal Refusal = TRefusal::None;
    int Error = 0; // the failing call's error number, when neither of the above
    QByteArray Bytes;
};

// Reads the whole file path reaches, unless it is held or no regular file.
// The file is first opened as a path only (a descriptor that reads nothing,
// opens no FIFO or device and drops no lock when closed) and judged by that
// descriptor, so the name cannot be turned to another file between the
// judgement and the read; only a regular file that nothing of this program
// holds is then opened for reading, without blocking.
TFileRead ReadWholeFile(const QString& path);

// The operator's text of a refusal of path, in the interface language
// (empty for None).
QString RefusalText(TRefusal refusal, const QString& path);
// The daily log's English text of a refusal of path.
QString RefusalLogText(TRefusal refusal, const QString& path);

// Why a read of path failed (its refusal, else the system's error), for the
// operator and for the daily log.
QString ReadFailureText(const TFileRead& read, const QString& path);
QString ReadFailureLogText(const TFileRead& read, const QString& path);

} // namespace heldfile
