// A station database with a small plant for the alarm windows: two live
// devices and a deleted one of the same name as the first, a module, the
// notes of a module object and of a device-level object; a sheet desk that
// answers without windows, and a run-log view that records its lines.
#pragma once

#include "core/ui/runlog.h"
#include "tests/console/station_fixture.h"
#include "tests/notify/sheets/sheetpeers.h"

#include <QStringList>

extern const QString LaserOid;
extern const QString TemperatureOid;

class TRecordedRunLog : public IRunLogView
{
public:
    void AddRunLogLine(const QString&, const QString& text) override { Lines << text; }
    void RefreshListViews() override {}
    void AddAlarmLine(const QString&, const QString&, const QString&) override {}
    QStringList Lines;
};

class AlarmWindowTest : public StationTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // The station's language files in place and English chosen.
    void UseEnglish();
    void Exec(const QString& sql, const QVariantList& params = {});
    // A history row; module -1 for a connection row.
    void History(int station, const QString& oid, int state, int value, const QString& when,
                 int module);
    // A current-alarm row.
    void Current(int id, int station, const QString& ip, const QString& oid, int mdindex, int type,
                 const QString& value, const QString& when);
    // One column of every row of a statement, as texts.
    QStringList Column(const QString& sql, const QVariantList& params = {});

    std::shared_ptr<TTestSheetDesk> Desk;
    std::shared_ptr<ISheetDesk> OldDesk;
    TRecordedRunLog RunLog;
};
