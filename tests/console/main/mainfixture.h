// The main window on a fixture plant: a logged-in manager, no trap port of
// the system, a recording speech object and helpers that add plant rows.
#pragma once

#include "tests/console/station_fixture.h"

#include "console/main/mainfrm.h"
#include "console/rights.h"
#include "core/base/inifile.h"
#include "core/db/queries.h"
#include "core/ui/treehelpers.h"
#include "core/ui/ucontrols.h"
#include "platform/speechfake.h"
#include "tests/support/agentprocess.h"

#include <QTreeWidget>

class MainPlantTest : public StationTest
{
protected:
    void SetUp() override
    {
        StationTest::SetUp();
        // Traps go to a free loopback UDP port chosen for each test rather than a fixed one.
        // TearDown removes the variable.
        qputenv("HALVEX_TRAP_PORT", QByteArray::number(FreeUdpPort(QStringLiteral("127.0.0.1"))));
        LogInAs("admin");
        ParseRightsString(1, QString()); // a manager has every right
        LocalIP = "0.0.0.0";
        UpdateIniFileItem(MessageIniFile, "IniMain", "inisyxd", "0");
        // A new recorder for each test. Options hands this same object to every window, so the
        // tests can read what was spoken.
        Speech = std::make_shared<RecordingSpeech>();
    }
    void TearDown() override
    {
        qunsetenv("HALVEX_TRAP_PORT");
        StationTest::TearDown();
    }
    TMainWindowOptions Options()
    {
        TMainWindowOptions o;
        // The shared_ptr is captured by value, so the window and the test share one
        // RecordingSpeech.
        o.MakeSpeech = [s = Speech] { return s; };
        // No closing notice, no wizard, and a probe whose empty answer parses to quality 0,
        // keeping windows quick and free of dialogs in tests.
        o.ClosingNoticeSeconds = 0;
        o.OpenWizard = [](TFrmMain&) {};
        o.SignalProbe = [](const QString&, int, std::stop_token) { return QString(); };
        return o;
    }
    // The window is shown before it is returned. Tests call reset on the pointer to close it
    // before opening another.
    std::unique_ptr<TFrmMain> Open()
    {
        auto w = std::make_unique<TFrmMain>(Options());
        w->show();
        return w;
    }

    int Insert(const QString& sql, const QVariantList& values)
    {
        TQuery q;
        qint64 id = 0;
        // A failure is recorded without stopping the test, and the id then stays 0.
        EXPECT_TRUE(InsertAndGetId(q, SqlStatement(sql, values), id, false)) << sql.toStdString();
        return int(id);
    }
    void Exec(const QString& sql, const QVariantList& values = {})
    {
        TQuery q;
        EXPECT_TRUE(ExcuteQuery(q, SqlStatement(sql, values), false)) << sql.toStdString();
    }
    int AddArea(const QString& name, int del = 0)
    {
        return Insert("insert into nm_Area (AreaName, Del) values (?, ?)", {name, del});
    }
    int AddRoom(int area, const QString& name)
    {
        return Insert("insert into nm_SubArea (SubAreaName, AreaId, Del) values (?, ?, 0)",
                      {name, area});
    }
    // A device of kind (its DevType row as the station keeps it).
    int AddDevice(int room, int kind, const QString& name, const QString& ip = "10.0.0.1",
                  const QString& mac = "public", const QString& model = "M-1", int del = 0)
    {
        // Maps each kind to the Devtype row the station uses; any other kind gets 255. The model
        // is written to devidstr as well, and mode is always 2.
        static const QMap<int, int> typeRow{{6, 2},  {7, 8},   {9, 3},  {11, 6},
                                            {15, 9}, {16, 10}, {-2, 11}};
        return Insert("insert into Devicestation (parentid, SORT_INDEX, Devtype, ip, mac, name, "
                      "model, del, mode, devidstr) values (?, ?, ?, ?, ?, ?, ?, ?, 2, ?)",
                      {room, kind, typeRow.value(kind, 255), ip, mac, name, model, del, model});
    }
    int AddGroup(const QString& name)
    {
        return Insert("insert into RingNetTb (Name, Del) values (?, 0)", {name});
    }

    static QStringList Captions(const QTreeWidgetItem* parent)
    {
        QStringList out;
        for (int i = 0; i < parent->childCount(); ++i)
            out << parent->child(i)->text(0);
        return out;
    }
    static QStringList Roots(const QTreeWidget* tree)
    {
        QStringList out;
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            out << tree->topLevelItem(i)->text(0);
        return out;
    }
    static QTreeWidgetItem* Find(QTreeWidget* tree, const QString& caption)
    {
        // An exact, recursive search: the first match is returned, or nullptr when there is none.
        const auto found = tree->findItems(caption, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.first();
    }
    static int CountOfKind(QTreeWidget* tree, int kind)
    {
        int n = 0;
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            if (const TMainNode* d = NodeData(*it); d && d->NodeType == kind)
                ++n;
        return n;
    }

    std::shared_ptr<RecordingSpeech> Speech;
};
