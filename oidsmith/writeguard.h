#pragma once

// Files of another program that the tool never writes over. The tool saves a
// file by renaming a new one over it, which leaves a program that has the old
// one open or mapped on a file nobody else sees: a database in use, or its
// shared memory (`-shm`), is lost that way. Refused are a file another
// process holds a lock on, an SQLite database, and the engine's companions of
// one (`-wal`, `-shm`, `-journal` beside a database).

#include <string>

// Why path may not be written, empty when it may. The file judged is the one
// a write of path replaces or creates: links followed (to a file not there
// yet too), "." and ".." resolved. To ask the kernel about other processes'
// locks (which takes no lock) and to read its first bytes, the file is opened
// for reading only, never created; the tool holds no lock of its own, so
// closing that descriptor drops none.
std::string WriteRefusal(const std::string& path);
