// Stops a statement under way on a connection from another thread: the
// connection's own thread attaches it while it reads, and any thread may
// then interrupt that read. On the embedded database the statement fails at
// once ("interrupted"); on SQL Server it runs to its end and its caller
// drops the result.
#pragma once

#include <mutex>

class TDbConnection;
struct sqlite3;

class TStatementBreaker
{
public:
    // On the connection's thread: connects it when needed (throws DbError).
    void Attach(TDbConnection& connection);
    // On the connection's thread, before the connection may close.
    void Detach();
    // Any thread: interrupts what runs on the attached connection, if anything.
    void Interrupt();

private:
    std::mutex Lock;
    sqlite3* Sqlite = nullptr;
};
