// The station keeps its connection string in the OLE DB form of its Windows
// days. These functions read it and map it onto what Qt SQL opens.
#pragma once

#include <QList>
#include <QPair>
#include <QString>

#include <optional>

// The key=value pairs of an OLE DB connection string, in order. Keys are
// trimmed; a value may be enclosed in double or single quotes (the quote
// doubled inside), which lets it hold ";", quotes and outer blanks.
// Returns nullopt when a quoted value is not closed.
std::optional<QList<QPair<QString, QString>>> ParseOleDbConnectionString(const QString& text);

// The value of key (compared without case; the last one wins), or empty.
QString OleDbValue(const QList<QPair<QString, QString>>& pairs, const QString& key);

// A value written so that ParseOleDbConnectionString reads it back unchanged:
// quoted when it holds ";", a quote, "=" or outer blanks, or is empty.
QString OleDbQuoteValue(const QString& value);

// A value for an ODBC connection string: in braces (a "}" doubled) when it
// holds a character the ODBC syntax would read as a delimiter.
QString OdbcQuoteValue(const QString& value);

// Where a connection string points.
struct DbTarget
{
    enum Kind { Unsupported, SqliteFile, SqlServerOdbc };
    Kind kind = Unsupported;
    QString file;        // SqliteFile: the database file
    QString odbcConnect; // SqlServerOdbc: the ODBC connection string (holds the password)
    QString error;       // Unsupported: why (never holds the string itself)
};

// "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=F;..." opens the SQLite file F;
// "Provider=SQLOLEDB.1;..." (and the other SQL Server providers) opens SQL
// Server through ODBC with the FreeTDS driver: Data Source -> SERVER (and
// PORT for "host,port"), Initial Catalog -> DATABASE, User ID -> UID,
// Password -> PWD.
DbTarget MapConnectionString(const QString& connectionString);

// True when DatabaseType is not "Sql", or when the upper-cased string names
// SQLOLEDB.1 (a SQL Server reached through another provider gives false).
bool CheckConnString(const QString& connectionString);
