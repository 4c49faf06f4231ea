/*
 * Gives the plant tests their database rows and list helpers on top of the station fixture. SetUp
 * resets the session globals and logs in as admin, so each test starts alike. The Add*Row helpers
 * insert one row each and return its id, which later helpers take as a parent key: an area id goes
 * into a room, a room id into a device. Column and RunLog read rows back, and Lines and Select
 * read and drive a TUListview by its top-level items.
 */
#include "plant_fixture.h"

#include "core/db/queries.h"
#include "core/ui/ucontrols.h"

void PlantTest::SetUp()
{
    // The base set-up runs first, so these globals are reset after it and not overwritten by it.
    StationTest::SetUp();
    LanguageName.clear();
    DatabaseType.clear();
    ExistDeviceReload = false;
    SpecialDeviceReload = false;
    // The login comes after the resets, so the admin session starts with the default language and
    // no reload flags.
    LogInAs("admin");
}

void PlantTest::Exec(const QString& sql, const QVariantList& params)
{
    TQuery q;
    // The SQL text is streamed so that a failure names the statement.
    ASSERT_TRUE(ExcuteQuery(q, SqlStatement(sql, params), false)) << sql.toStdString();
}

static int InsertRow(const QString& sql, const QVariantList& params)
{
    TQuery q;
    qint64 id = -1;
    EXPECT_TRUE(InsertAndGetId(q, SqlStatement(sql, params), id, false)) << sql.toStdString();
    return int(id);
}

int PlantTest::AddAreaRow(const QString& name, int del, const QString& region)
{
    // FrontEndName takes region, and AreaScope is the name plus " scope", so "A" gives "A scope".
    return InsertRow("insert into nm_Area (AreaName, FrontEndName, AreaScope, Del) "
                     "values (?, ?, ?, ?)",
                     {name, region, name + " scope", del});
}

int PlantTest::AddRoomRow(const QString& name, int areaId, int del, int type)
{
    return InsertRow("insert into nm_SubArea (SubAreaName, SubAreaScope, AreaId, SubAreaType, "
                     "Del) values (?, ?, ?, ?, ?)",
                     {name, name + " scope", areaId, type, del});
}

int PlantTest::AddDeviceRow(const QString& ip, int roomId, int mode, int del, const QString& name)
{
    // Only the parent, ip, name, del and mode vary; the sort index 6 and Devtype 2 are fixed.
    return InsertRow("insert into Devicestation (parentid, SORT_INDEX, Devtype, ip, mac, name, "
                     "model, fixdate, del, mode) values (?, 6, 2, ?, 'public', ?, 'M1', "
                     "'2026-01-02 03:04:05', ?, ?)",
                     {roomId, ip, name, del, mode});
}

int PlantTest::AddHeadEndRow(const QString& ip, const QString& name, int del)
{
    return InsertRow("insert into HEBase (name, IP, fixdate, address, del, happenDate) "
                     "values (?, ?, '2026-02-03 04:05:06', 'roof', ?, '2026-02-03 04:05:06')",
                     {name, ip, del});
}

int PlantTest::AddGroupRow(const QString& name, int del, const QList<int>& members)
{
    // The group row goes in first so its id exists for the member links; every link is inserted
    // live (del 0), whatever del the group has.
    const int id = InsertRow("insert into RingNetTb (Name, Del) values (?, ?)", {name, del});
    for (int m : members)
        Exec("insert into ringnetdevicetb (stationid, netid, del) values (?, ?, 0)", {m, id});
    return id;
}

QString PlantTest::Column(const QString& sql, const QVariantList& params)
{
    DataSet ds;
    EXPECT_TRUE(ReopenDataSet(ds, SqlStatement(sql, params), false));
    QStringList values;
    // Only column 0 of each row is kept; no rows give an empty string.
    for (ds.First(); !ds.Eof(); ds.Next())
        values << ds.Value(0).toString();
    return values.join(",");
}

QStringList PlantTest::RunLog()
{
    DataSet ds;
    EXPECT_TRUE(
        ReopenDataSet(ds, SqlStatement("select LogInfo from SystemLogInfo order by rowid"), false));
    QStringList lines;
    for (ds.First(); !ds.Eof(); ds.Next())
        lines << ds.Text("LogInfo");
    return lines;
}

void PlantTest::LogInWithoutRights()
{
    AddOperatorRow("op", "pw", 0, QString(40, '0'), 0);
    LogInAs("op");
    // The flags are cleared after the login, so no right the login derived survives.
    OperatorRights.fill(false);
}

QStringList PlantTest::Lines(const TUListview* list)
{
    QStringList lines;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        lines << list->topLevelItem(i)->text(0) + ":" + list->topLevelItem(i)->text(1);
    return lines;
}

void PlantTest::Select(TUListview* list, const QString& text, int column)
{
    // The first match wins; both the current item and the selection are set.
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (list->topLevelItem(i)->text(column) == text) {
            list->setCurrentItem(list->topLevelItem(i));
            list->topLevelItem(i)->setSelected(true);
            return;
        }
    // A missing text is recorded as a failure, but the test goes on.
    ADD_FAILURE() << "no item " << text.toStdString();
}
