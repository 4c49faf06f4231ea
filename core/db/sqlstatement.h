// A statement as the station runs it: SQL text with "?" placeholders and the
// values bound to them in order. Values are never spliced into the text, so
// the text can be logged as it stands.
#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>

#include <stdexcept>

struct SqlStatement
{
    QString text;
    QVariantList params;

    SqlStatement() = default;
    SqlStatement(QString sql) : text(std::move(sql)) {}             // NOLINT: implicit on purpose
    SqlStatement(const char* sql) : text(QString::fromUtf8(sql)) {} // NOLINT
    SqlStatement(QString sql, QVariantList values) : text(std::move(sql)), params(std::move(values))
    {
    }

    bool isEmpty() const { return text.trimmed().isEmpty(); }
};

// A failure of the database layer, carrying the engine's own text (UTF-8).
class DbError : public std::runtime_error
{
public:
    explicit DbError(const QString& message)
        : std::runtime_error(message.toStdString()), Text(message)
    {
    }
    QString text() const { return Text; }

private:
    QString Text;
};
