// A generic device's rows when the database cannot be reached: every failure
// is a database failure, never an empty success or "no such device".
#include "core/base/globals.h"
#include "core/db/queries.h"
#include "core/generic/genericdevice.h"
#include "core/generic/oidlist.h"
#include "tests/core/generic/scriptedagent.h"
#include "tests/support/dbfixture.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

class GenericDbFailure : public DbTest
{
};

TEST_F(GenericDbFailure, NoConnectionIsADatabaseFailure)
{
    TQuery q;
    ASSERT_TRUE(ExcuteQuery(
        q, "insert into othdevlist (devname, ip, mac) values ('gen-1', '127.0.0.1', 'c')", false));
    const QString good = ConnectionString;
    // A fresh thread opens its own connection, on a file that cannot be.
    ConnectionString = JetString(Home() + "no-such-folder/dat.mdb");

    TLookupResult result = TLookupResult::Done;
    QString error;
    bool loadThrew = false;
    bool saveThrew = false;
    bool valuesThrew = false;
    TScriptedAgent agent;
    std::thread worker([&] {
        QString host;
        QString community;
        result = LookupGenericValues("gen-1", agent, DMConnect->connoth, host, community, error);

        toidlist list;
        list.DeviceName = "gen-1";
        auto entry = std::make_unique<toidnod>();
        entry->Name = "x";
        entry->Oid = "1.1.0";
        list.Add(std::move(entry));
        try {
            list.LoadFromDB(DMConnect->connoth);
        } catch (const DbError&) {
            loadThrew = true;
        }
        try {
            list.SaveToDB(DMConnect->connoth);
        } catch (const DbError&) {
            saveThrew = true;
        }
        try {
            list.SaveDspValues(DMConnect->connoth);
        } catch (const DbError&) {
            valuesThrew = true;
        }
    });
    worker.join();
    ConnectionString = good;
    ProcessEvents();

    EXPECT_EQ(result, TLookupResult::DbFailed) << error.toStdString();
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(agent.Gets, 0);
    EXPECT_TRUE(loadThrew);
    EXPECT_TRUE(saveThrew);
    EXPECT_TRUE(valuesThrew);
}

} // namespace
