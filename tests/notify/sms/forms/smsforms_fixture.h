// The station database with the SMS tables at hand: statements run as they
// stand, rows read back as text.
#pragma once

#include "console/station_fixture.h"
#include "core/db/queries.h"

class SmsFormsTest : public StationTest
{
protected:
    void SetUp() override
    {
        StationTest::SetUp();
        LogInAs(QStringLiteral("admin"));
    }
    void Exec(const QString& sql, const QVariantList& params = {})
    {
        TQuery query;
        ASSERT_TRUE(ExcuteQuery(query, SqlStatement(sql, params), false)) << sql.toStdString();
    }
    // Each row's columns joined with "|", rows in the order of the statement.
    QStringList Rows(const QString& sql, const QVariantList& params = {})
    {
        DataSet ds;
        EXPECT_TRUE(ReopenDataSet(ds, SqlStatement(sql, params), false)) << sql.toStdString();
        QStringList rows;
        for (ds.First(); !ds.Eof(); ds.Next()) {
            QStringList cells;
            for (int i = 0; i < ds.FieldCount(); ++i)
                cells << ds.Value(i).toString();
            rows << cells.join(QLatin1Char('|'));
        }
        return rows;
    }
    QStringList RunLog() { return Rows(QStringLiteral("select LogInfo from SystemLogInfo")); }
    void AddRule(const QString& type, int length, const QString& value = QString())
    {
        Exec(QStringLiteral("insert into m_Config_Phone (PhoneType, PhoneLength, PhoneValue) "
                            "values (?, ?, ?)"),
             {type, length, value});
    }
};
