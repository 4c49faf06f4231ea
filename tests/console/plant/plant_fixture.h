// The station fixture with plant rows: areas, rooms, devices, head-ends and
// groups inserted as they stand, the run log read back, and a stand-in for
// the main window's trees that counts the rebuilds.
#pragma once

#include "console/station_fixture.h"

#include "core/ui/treehelpers.h"

#include <QTreeWidget>

class TUListview;

class CountingTrees : public IPlantTreeHost
{
public:
    int AreaLoads = 0;
    int GroupLoads = 0;
    QList<QTreeWidgetItem*> AreaRoots() override { return {}; }
    QTreeWidgetItem* OtherDevicesRoot() override { return nullptr; }
    void DeleteOtherDevicesRoot() override {}
    void LoadAreaNodes(int) override { ++AreaLoads; }
    QList<QTreeWidgetItem*> GroupRoots() override { return {}; }
    void LoadGroupNodes(int) override { ++GroupLoads; }
};

class PlantTest : public StationTest
{
protected:
    void SetUp() override;

    int AddAreaRow(const QString& name, int del = 0, const QString& region = "R");
    int AddRoomRow(const QString& name, int areaId, int del = 0, int type = 0);
    // Kind 2 of the reference rows.
    int AddDeviceRow(const QString& ip, int roomId, int mode = 1, int del = 0,
                     const QString& name = "dev");
    int AddHeadEndRow(const QString& ip, const QString& name, int del = 0);
    int AddGroupRow(const QString& name, int del = 0, const QList<int>& members = {});
    void Exec(const QString& sql, const QVariantList& params = {});
    // The first column of every row, joined by ",".
    QString Column(const QString& sql, const QVariantList& params = {});
    // The run-log texts in order.
    QStringList RunLog();

    // An operator without any right, logged in.
    void LogInWithoutRights();

    // "caption:first sub-item" of every item.
    static QStringList Lines(const TUListview* list);
    static void Select(TUListview* list, const QString& text, int column = 1);
};
