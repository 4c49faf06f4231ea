// The database server's clock.
#pragma once

#include <QDateTime>
#include <QSqlDatabase>

#include <cstdint>
#include <optional>

// The server's time through connHFC (connected first when needed), or the
// local clock when that fails. Shows nothing and logs nothing itself.
QDateTime GetServerTime();

// The server's time on an open connection, silently; nullopt on any failure.
std::optional<QDateTime> QueryServerTime(const QSqlDatabase& db);

// Makes the daily log stamp its lines with the server time while this
// thread's main connection of data module `instance` is open (TDMConnect
// calls it when it becomes DMConnect).
void InstallLogServerTime(std::uint64_t instance);
