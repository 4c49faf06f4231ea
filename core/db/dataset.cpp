/*
 * Copies an executed query's column names and rows into memory, then reads the row at Current by
 * position or by a case-insensitive name. Reads at Eof, where Current equals the row count, return
 * null values. Append joins further batches onto one result.
 */
#include "core/db/dataset.h"

#include "core/db/dbexec.h"
#include "core/db/sqldialect.h"

#include <QSqlRecord>

void DataSet::Close()
{
    IsActive = false;
    Names.clear();
    Rows.clear();
    Current = 0;
}

void DataSet::Load(QSqlQuery& query)
{
    // Clearing first keeps a reused data set from mixing earlier names or rows with this result.
    Close();
    const QSqlRecord record = query.record();
    for (int i = 0; i < record.count(); ++i)
        Names << record.fieldName(i);
    while (query.next()) {
        QVariantList row;
        row.reserve(Names.size());
        for (int i = 0; i < Names.size(); ++i)
            row << query.value(i);
        Rows.push_back(std::move(row));
    }
    // next() also ends on a row that failed to come (a run-time error of the
    // statement, a dropped link): the rows read so far are not the result.
    if (const QSqlError error = query.lastError(); error.isValid()) {
        query.finish();
        Close();
        throw DbError(SqlErrorText(error));
    }
    query.finish();
    IsActive = true;
    Current = 0;
}

void DataSet::Append(const DataSet& more)
{
    // Only a closed target takes more's names; an active one keeps its own, so the appended rows
    // are read by position against them.
    if (!IsActive) {
        Names = more.Names;
        IsActive = more.IsActive;
        Current = 0;
    }
    Rows.insert(Rows.end(), more.Rows.begin(), more.Rows.end());
}

int DataSet::FieldIndex(const QString& name) const
{
    // Tries the whole name first, then the part after the last dot: "sp_Ope.OpeId" finds a column
    // named "OpeId" when none is named in full.
    for (int i = 0; i < Names.size(); ++i)
        if (Names[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    // A qualified name: engines differ in whether they keep the table part.
    if (const qsizetype dot = name.lastIndexOf(u'.'); dot >= 0)
        return FieldIndex(name.mid(dot + 1));
    return -1;
}

QVariant DataSet::Value(int index) const
{
    // A name not found arrives as -1, and at Eof Current equals the row count; both give a null
    // value, never an out-of-range read.
    if (Current >= Rows.size() || index < 0 || index >= Names.size())
        return {};
    return Rows[Current][index];
}

QVariant DataSet::Value(const QString& field) const
{
    return Value(FieldIndex(field));
}

QString DataSet::Text(const QString& field) const
{
    const QVariant v = Value(field);
    return v.isNull() ? QString() : v.toString();
}

int DataSet::Int(const QString& field, int defaultValue) const
{
    const QVariant v = Value(field);
    if (v.isNull())
        return defaultValue;
    bool ok = false;
    const int n = v.toInt(&ok);
    if (ok)
        return n;
    // Text that is not an integer, such as "3.7", is read as a number and truncated toward zero,
    // giving 3.
    const double d = v.toDouble(&ok);
    return ok ? int(d) : defaultValue;
}

qint64 DataSet::Int64(const QString& field, qint64 defaultValue) const
{
    const QVariant v = Value(field);
    if (v.isNull())
        return defaultValue;
    bool ok = false;
    const qint64 n = v.toLongLong(&ok);
    return ok ? n : defaultValue;
}

double DataSet::Float(const QString& field, double defaultValue) const
{
    const QVariant v = Value(field);
    if (v.isNull())
        return defaultValue;
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? d : defaultValue;
}

QDateTime DataSet::DateTime(const QString& field) const
{
    return ParseDbDateTime(Value(field));
}
