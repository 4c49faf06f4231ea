/*
 * Sets up the alarm-window tests and swaps in test doubles. SetUp runs the station fixture's
 * SetUp, installs the test sheet desk and the recording run log, then inserts the devices, module
 * rows and object notes. TearDown puts the previous desk back and detaches the recorder before the
 * station fixture's own teardown. The helpers run SQL with bound parameters and report the
 * statement text when a query fails.
 */
#include "tests/console/alarms/alarmfixture.h"

#include "core/base/globals.h"
#include "core/db/queries.h"

const QString LaserOid = QStringLiteral("1.3.6.1.4.1.39652.1.99.1.10");
const QString TemperatureOid = QStringLiteral("1.3.6.1.4.1.39652.1.99.2.12");

void AlarmWindowTest::SetUp()
{
    StationTest::SetUp();
    Desk = std::make_shared<TTestSheetDesk>();
    // The desk in place before the test is kept so that TearDown can restore it.
    OldDesk = SetSheetDesk(Desk);
    SetRunLogView(&RunLog);
    const char* devices[] = {
        "(1, 6, 2, '10.0.0.1', 'A栋三楼', 'TX-A', 0)",
        "(2, 9, 3, '10.0.0.2', 'B栋', 'RX-B', 0)",
        "(3, 6, 2, '10.0.0.3', 'C栋', 'TX-A', 1)",
    };
    for (const char* d : devices)
        Exec(QStringLiteral("INSERT INTO Devicestation (id, SORT_INDEX, Devtype, ip, address, "
                            "name, del) VALUES ") +
             QString::fromUtf8(d));
    // Station 3 is the deleted device, yet it gets the same module row as station 1, so its alarms
    // can only be left out because of the deleted flag.
    for (int station : {1, 3})
        Exec("INSERT INTO moduleinfo (StationID, mdINDEX, mdname, mdnamee, tablename) "
             "VALUES (?, 1, '激光器1', 'Laser 1', 'laserTable')",
             {station});
    // The laser note's tablename matches the module row's, while the temperature note has an empty
    // tablename.
    Exec("INSERT INTO Mibnote (SORT_INDEX, Oid, NAME, LALBEL, LALBELe, basalunit, divisionvalue, "
         "tablename) VALUES (6, ?, 'power', '输出光功率', 'Output power', 'dBm', 10, 'laserTable')",
         {LaserOid});
    Exec("INSERT INTO Mibnote (SORT_INDEX, Oid, NAME, LALBEL, LALBELe, basalunit, divisionvalue, "
         "tablename) VALUES (6, ?, 'temp', '机内温度', 'Temperature', '℃', 1, '')",
         {TemperatureOid});
}

void AlarmWindowTest::TearDown()
{
    SetRunLogView(nullptr);
    SetSheetDesk(OldDesk);
    // UseEnglish sets this global, so it is cleared here to start the next test in the default
    // language.
    LanguageName.clear();
    StationTest::TearDown();
}

void AlarmWindowTest::UseEnglish()
{
    ASSERT_TRUE(CopyShippedLanguage());
    LanguageName = "english";
}

void AlarmWindowTest::Exec(const QString& sql, const QVariantList& params)
{
    TQuery q;
    // An ASSERT inside a void helper returns only from the helper; the calling test goes on with
    // the failure recorded.
    ASSERT_TRUE(ExcuteQuery(q, SqlStatement(sql, params), true)) << sql.toStdString();
}

void AlarmWindowTest::History(int station, const QString& oid, int state, int value,
                              const QString& when, int module)
{
    // The stored alarm object is the note OID with the module number appended, so LaserOid with
    // module 1 becomes LaserOid followed by ".1"; an empty oid stays empty.
    Exec("INSERT INTO trapAlarmRecord (StationID, currentAlarmOID, MIBPOID, currentAlarmState, "
         "currentAlarmValue, happenDate, MODULEID) VALUES (?, ?, ?, ?, ?, ?, ?)",
         {station, oid.isEmpty() ? oid : oid + "." + QString::number(module), oid, state, value,
          when, module});
}

void AlarmWindowTest::Current(int id, int station, const QString& ip, const QString& oid,
                              int mdindex, int type, const QString& value, const QString& when)
{
    // The state column is always written empty, and an empty oid is stored as NULL rather than as
    // an empty string.
    Exec("INSERT INTO currentAlarmTb (ID, StationID, ip, currentAlarmOID, mdindex, "
         "currentAlarmType, currentAlarmState, currentAlarmValue, happentime) VALUES (?, ?, ?, ?, "
         "?, ?, '', ?, ?)",
         {id, station, ip, oid.isEmpty() ? QVariant() : QVariant(oid), mdindex, type, value, when});
}

QStringList AlarmWindowTest::Column(const QString& sql, const QVariantList& params)
{
    DataSet ds;
    // Only the first field of each row is read; a failed query gives an empty list.
    EXPECT_TRUE(ReopenDataSet(ds, SqlStatement(sql, params), false)) << sql.toStdString();
    QStringList out;
    for (ds.First(); !ds.Eof(); ds.Next())
        out << ds.Text(ds.FieldNames().value(0));
    return out;
}
