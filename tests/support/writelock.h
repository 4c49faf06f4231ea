// Holds the write lock of a station database file from a connection of its
// own, so a test can see how the code under test meets a locked file.
#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

#include <gtest/gtest.h>

class WriteLock
{
public:
    WriteLock(const QString& file, const QString& name) : Name(name)
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", Name);
        db.setDatabaseName(file);
        EXPECT_TRUE(db.open());
        QSqlQuery q(db);
        EXPECT_TRUE(q.exec("BEGIN IMMEDIATE"));
        EXPECT_TRUE(q.exec("INSERT INTO TrapInfo (traptype) VALUES (0)"));
    }
    ~WriteLock()
    {
        {
            QSqlDatabase db = QSqlDatabase::database(Name);
            QSqlQuery(db).exec("ROLLBACK");
            db.close();
        }
        QSqlDatabase::removeDatabase(Name);
    }
    WriteLock(const WriteLock&) = delete;
    WriteLock& operator=(const WriteLock&) = delete;

private:
    const QString Name;
};
