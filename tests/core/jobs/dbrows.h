// What the registration tests read back from the station database.
#pragma once

#include "core/db/dataset.h"
#include "core/db/queries.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <gtest/gtest.h>

#include <ostream>

inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

// The rows of a query, each row's columns joined by "|".
inline QStringList QueryRows(const QString& sql, const QVariantList& params = {})
{
    DataSet ds;
    EXPECT_TRUE(OpenDataSet(ds, SqlStatement(sql, params), false));
    QStringList rows;
    for (; !ds.Eof(); ds.Next()) {
        QStringList cells;
        for (int i = 0; i < ds.FieldCount(); ++i)
            cells << ds.Value(i).toString();
        rows << cells.join('|');
    }
    return rows;
}
