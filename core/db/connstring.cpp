/*
 * Parses OLE DB connection strings into ordered key/value pairs, quotes values so they read back
 * unchanged, and maps a string onto a SQLite file or a FreeTDS ODBC connection string for SQL
 * Server. MapConnectionString parses first, picks the target by provider prefix and reads the keys
 * it needs with OleDbValue. A failure is reported in DbTarget::error.
 */
#include "core/db/connstring.h"

#include "core/base/globals.h"

namespace {

bool IsBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

// The ODBC driver SQL Server is reached through (registered by tdsodbc).
const QString OdbcDriverName = QStringLiteral("FreeTDS");

} // namespace

std::optional<QList<QPair<QString, QString>>> ParseOleDbConnectionString(const QString& text)
{
    QList<QPair<QString, QString>> pairs;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        // Key, up to "=" ("==" stands for a literal "=").
        QString key;
        bool haveEquals = false;
        while (i < n) {
            const QChar c = text[i];
            if (c == u'=') {
                // Inside a key "==" stands for one "=", so "a==b=1" gives key "a=b".
                if (i + 1 < n && text[i + 1] == u'=') {
                    key += u'=';
                    i += 2;
                    continue;
                }
                haveEquals = true;
                ++i;
                break;
            }
            if (c == u';')
                break;
            key += c;
            ++i;
        }
        key = key.trimmed();
        // A part with no "=" keeps its key with an empty value; an empty part such as ";;" adds
        // nothing.
        if (!haveEquals) { // "key;" or trailing text without a value
            if (!key.isEmpty())
                pairs.append({key, QString()});
            ++i; // past ";"
            continue;
        }
        // Blanks before the value are skipped, so a quote still opens a quoted value after them.
        while (i < n && IsBlank(text[i]))
            ++i;
        QString value;
        if (i < n && (text[i] == u'"' || text[i] == u'\'')) {
            const QChar quote = text[i++];
            bool closed = false;
            while (i < n) {
                if (text[i] == quote) {
                    // Inside quotes a doubled quote is one quote character, and ";" or "=" are
                    // plain text.
                    if (i + 1 < n && text[i + 1] == quote) {
                        value += quote;
                        i += 2;
                        continue;
                    }
                    ++i;
                    closed = true;
                    break;
                }
                value += text[i++];
            }
            if (!closed)
                return std::nullopt;
            // Anything between the closing quote and the next ";" is dropped.
            while (i < n && text[i] != u';') // blanks after the closing quote
                ++i;
        } else {
            while (i < n && text[i] != u';')
                value += text[i++];
            // An unquoted value runs to the next ";" and loses its outer blanks.
            value = value.trimmed();
        }
        ++i; // past ";"
        // A pair with an empty key, as in "=x", is dropped.
        if (!key.isEmpty())
            pairs.append({key, value});
    }
    return pairs;
}

QString OleDbValue(const QList<QPair<QString, QString>>& pairs, const QString& key)
{
    QString result;
    // The loop does not stop at a match, so a repeated key gives its last value.
    for (const auto& [k, v] : pairs)
        if (k.compare(key, Qt::CaseInsensitive) == 0)
            result = v;
    return result;
}

QString OleDbQuoteValue(const QString& value)
{
    // An empty value is written as nothing, which reads back as an empty value.
    if (value.isEmpty())
        return QString();
    const bool needs = value.contains(u';') || value.contains(u'"') || value.contains(u'\'') ||
                       value.contains(u'=') || IsBlank(value.front()) || IsBlank(value.back());
    if (!needs)
        return value;
    // Double quotes come first, and single quotes when only double quotes are inside. With both
    // kinds, each inner double quote is doubled: a"b'c becomes "a""b'c".
    if (!value.contains(u'"'))
        return u'"' + value + u'"';
    if (!value.contains(u'\''))
        return u'\'' + value + u'\'';
    QString doubled = value;
    doubled.replace(u'"', QStringLiteral("\"\""));
    return u'"' + doubled + u'"';
}

QString OdbcQuoteValue(const QString& value)
{
    static const QString special = QStringLiteral(";{}=[](),?*!@ \t");
    bool needs = false;
    for (QChar c : value)
        if (special.contains(c)) {
            needs = true;
            break;
        }
    if (!needs)
        return value;
    QString escaped = value;
    // Only "}" needs escaping inside braces: "p;w}d" becomes "{p;w}}d}".
    escaped.replace(u'}', QStringLiteral("}}"));
    return u'{' + escaped + u'}';
}

DbTarget MapConnectionString(const QString& connectionString)
{
    DbTarget target;
    const auto pairs = ParseOleDbConnectionString(connectionString);
    if (!pairs) {
        target.error = QStringLiteral("the connection string has an unclosed quote");
        return target;
    }
    const QString provider = OleDbValue(*pairs, QStringLiteral("Provider")).trimmed();
    const auto providerIs = [&](const char* prefix) {
        return provider.startsWith(QLatin1String(prefix), Qt::CaseInsensitive);
    };

    // Jet and ACE strings become a SQLite file, with the Data Source value used untrimmed as its
    // path.
    if (providerIs("Microsoft.Jet.OLEDB") || providerIs("Microsoft.ACE.OLEDB")) {
        target.file = OleDbValue(*pairs, QStringLiteral("Data Source"));
        if (target.file.isEmpty()) {
            target.error = QStringLiteral("the connection string names no database file");
            return target;
        }
        target.kind = DbTarget::SqliteFile;
        return target;
    }

    if (providerIs("SQLOLEDB") || providerIs("SQLNCLI") || providerIs("MSOLEDBSQL")) {
        QString server = OleDbValue(*pairs, QStringLiteral("Data Source")).trimmed();
        if (server.isEmpty())
            server = OleDbValue(*pairs, QStringLiteral("Server")).trimmed();
        // "tcp:db1,1433" gives SERVER=db1 and PORT=1433; the last comma splits, and a server
        // without one sends no PORT.
        if (server.startsWith(QLatin1String("tcp:"), Qt::CaseInsensitive))
            server = server.mid(4);
        QString port;
        if (const qsizetype comma = server.lastIndexOf(u','); comma >= 0) {
            port = server.mid(comma + 1).trimmed();
            server = server.left(comma).trimmed();
        }
        // FreeTDS speaks TCP only: the local-server spellings mean this host.
        if (server == u"." || server.compare(u"(local)", Qt::CaseInsensitive) == 0)
            server = QStringLiteral("localhost");
        QString catalog = OleDbValue(*pairs, QStringLiteral("Initial Catalog"));
        // Initial Catalog wins; Database is read only when it is empty.
        if (catalog.isEmpty())
            catalog = OleDbValue(*pairs, QStringLiteral("Database"));

        QStringList parts;
        parts << QStringLiteral("DRIVER={%1}").arg(OdbcDriverName);
        parts << QStringLiteral("SERVER=") + OdbcQuoteValue(server);
        if (!port.isEmpty())
            parts << QStringLiteral("PORT=") + OdbcQuoteValue(port);
        parts << QStringLiteral("DATABASE=") + OdbcQuoteValue(catalog);
        parts << QStringLiteral("UID=") +
                     OdbcQuoteValue(OleDbValue(*pairs, QStringLiteral("User ID")));
        parts << QStringLiteral("PWD=") +
                     OdbcQuoteValue(OleDbValue(*pairs, QStringLiteral("Password")));
        // The parts always end with ";", and empty DATABASE, UID or PWD values are still written.
        target.odbcConnect = parts.join(u';') + u';';
        target.kind = DbTarget::SqlServerOdbc;
        return target;
    }

    // Any other provider, or none, leaves kind Unsupported with an error naming only the provider.
    target.error = provider.isEmpty()
                       ? QStringLiteral("the connection string names no provider")
                       : QStringLiteral("unsupported database provider \"%1\"").arg(provider);
    return target;
}

bool CheckConnString(const QString& connectionString)
{
    // Other database types always pass; the test is a substring search after upper-casing, so it
    // ignores case.
    if (DatabaseType != QLatin1String("Sql"))
        return true;
    return connectionString.toUpper().contains(QLatin1String("SQLOLEDB.1"));
}
