// A data set: the rows of one statement, read in full when it is opened, so
// it holds no cursor or lock on the connection and can be read at leisure.
// Fields are found by name without regard to case ("sp_Ope.OpeId" also finds
// a column named "OpeId").
#pragma once

#include "core/db/sqlstatement.h"

#include <QDateTime>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

#include <vector>

class DataSet
{
public:
    // The statement the data set opens (its command text and values).
    SqlStatement Statement;

    bool Active() const { return IsActive; }
    // Drops the rows; the statement stays.
    void Close();

    int RecordCount() const { return int(Rows.size()); }
    bool Eof() const { return Current >= Rows.size(); }
    bool IsEmpty() const { return Rows.empty(); }
    void First() { Current = 0; }
    void Next()
    {
        if (Current < Rows.size())
            ++Current;
    }
    // 0-based position of the current row.
    int RecNo() const { return int(Current); }

    int FieldCount() const { return int(Names.size()); }
    QStringList FieldNames() const { return Names; }
    bool HasField(const QString& name) const { return FieldIndex(name) >= 0; }
    int FieldIndex(const QString& name) const;

    // Values of the current row; a null value when there is no current row
    // or no such field.
    QVariant Value(const QString& field) const;
    QVariant Value(int index) const;
    bool IsNull(const QString& field) const { return Value(field).isNull(); }
    QString Text(const QString& field) const; // "" for null
    int Int(const QString& field, int defaultValue = 0) const;
    qint64 Int64(const QString& field, qint64 defaultValue = 0) const;
    double Float(const QString& field, double defaultValue = 0.0) const;
    QDateTime DateTime(const QString& field) const; // ParseDbDateTime

    // Adds the rows of more, a data set of the same fields (a closed one
    // takes more's fields first): one result read in several statements.
    void Append(const DataSet& more);

    // Fills the data set from an executed query (used by the query functions).
    // Throws DbError, leaving the data set closed, when a row fails to come.
    void Load(QSqlQuery& query);

private:
    bool IsActive = false;
    QStringList Names;
    std::vector<QVariantList> Rows;
    std::size_t Current = 0;
};

// A statement to execute, and what its last execution changed.
class TQuery
{
public:
    // The statement ExcuteQuery runs when it is given an empty text.
    SqlStatement Statement;
    int RowsAffected() const { return Affected; }
    void SetRowsAffected(int rows) { Affected = rows; }

private:
    int Affected = -1;
};
