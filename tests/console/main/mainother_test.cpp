// A generic device opened from the plant tree: its values are looked up
// once a second by the generic-device thread against a simulated device and
// drawn in the device area; a device panel opened afterwards replaces them.
#include "mainfixture.h"

#include "core/generic/genericthreads.h"
#include "core/generic/oidlist.h"
#include "tests/core/devices/devicesim.h"

#include <QScrollArea>
#include <QTableWidget>
#include <QTest>

namespace {

using MainOther = MainPlantTest;

QString GridText(TFrmMain& w)
{
    QScrollArea* box = w.OtherList().ScrollBox();
    if (!box || !box->isVisible())
        return {};
    QStringList cells;
    for (QTableWidget* grid : box->findChildren<QTableWidget*>())
        for (int r = 0; r < grid->rowCount(); ++r)
            if (grid->item(r, 1))
                cells << grid->item(r, 0)->text() + "=" + grid->item(r, 1)->text().trimmed();
    return cells.join(";");
}

TEST_F(MainOther, ValuesShowWithinASecondAndFollowTheDevice)
{
    TScopedPinger pinger{std::make_shared<TAlwaysAnswers>()};
    SnmpSimulator sim("tests/data/generic/generic.snmprec");
    ASSERT_TRUE(sim.Ready()) << sim.Error().toStdString();
    AddArea("杭州");
    Exec("insert into othdevlist (devname, ip, mac) values ('gen-1', ?, 'generic')",
         {sim.Target()});
    Exec("insert into oidlist (device, agent, _group, name, kind, xmlindex, gpindex, col, _index, "
         "oid, type, is64bit, isunsigned, isfloat, caption, unit, scale, dspvalue) values "
         "('gen-1', 'gen', 'Node', 'Name', 'mkDirect', 0, 1, 1, 0, "
         "'1.3.6.1.4.1.39652.9.1.2.0', 'vmAbsolute', 'no', 'no', 'no', 'Name', '#', 1, '')");
    auto w = Open();
    QTreeWidgetItem* node = Find(w->PlantTree(), "gen-1");
    ASSERT_NE(node, nullptr);
    w->PlantTree()->setCurrentItem(node);
    emit w->PlantTree()->itemDoubleClicked(node, 0);
    EXPECT_EQ(OtherDeviceName, "gen-1");
    ASSERT_TRUE(QTest::qWaitFor([&] { return GridText(*w) == "Name=node-7"; }, 4000))
        << GridText(*w).toStdString() << " rows " << w->OtherList().Count() << " "
        << (w->OtherList().ScrollBox() != nullptr) << " "
        << Scalar("select dspvalue from oidlist").toStdString();

    // The other-devices root itself looks up "oth", which has no rows.
    QTreeWidgetItem* root = Find(w->PlantTree(), "其他类型");
    w->PlantTree()->setCurrentItem(root);
    w->tvDeviceDblClick();
    EXPECT_EQ(OtherDeviceName, "oth");
    EXPECT_TRUE(QTest::qWaitFor([&] { return GridText(*w).isEmpty(); }, 4000));
}

} // namespace
