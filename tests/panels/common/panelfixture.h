// A station database with one hand-made device and the threshold rows a
// test gives it, and poll results addressed to that device.
#pragma once

#include "core/base/globals.h"
#include "core/db/queries.h"
#include "core/devices/familytables.h"
#include "panels/common/pollsnapshot.h"
#include "panels/common/thresholds.h"
#include "tests/core/jobs/dbrows.h"
#include "tests/support/dbfixture.h"

#include <QLineEdit>

#include <gtest/gtest.h>

// Each test gets the station database from DbTest; the helpers below add rows to it and build the
// in-memory node a panel is opened with.
class PanelDbTest : public DbTest
{
protected:
    // A live device row of kind with the node a panel gets.
    TMainNode AddDevice(int kind, const QString& model = QStringLiteral("M-1"),
                        const QString& ip = QStringLiteral("10.1.2.3"))
    {
        // The device row's SORT_INDEX is the kind, and id receives the generated key. A failed
        // insert is only an EXPECT failure, so the test goes on with id still 0 and the returned
        // node has Id 0.
        TQuery q;
        qint64 id = 0;
        EXPECT_TRUE(InsertAndGetId(
            q,
            SqlStatement("insert into Devicestation (parentid, SORT_INDEX, Devtype, ip, mac, name, "
                         "model, del, mode, devidstr) values (1, ?, 1, ?, 'public', 'dev', ?, 0, "
                         "2, 'ID-1')",
                         {kind, ip, model}),
            id, false));
        // The node mirrors the inserted columns (ip, mac 'public', model, mode 2, devidstr
        // 'ID-1'), so a panel that reads either the row or the node sees the same device.
        TMainNode node;
        node.Id = int(id);
        node.IP = ip;
        node.Mac = QStringLiteral("public");
        // SortIndex carries the kind, the same value written to SORT_INDEX.
        node.SortIndex = kind;
        node.Model = model;
        node.DevIdStr = QStringLiteral("ID-1");
        node.Mode = 2;
        return node;
    }
    // A threshold row of parameter oid (E.tail) for the device.
    void AddThreshold(const TMainNode& node, const QString& tail, int hihi, int hi, int lo,
                      int lolo, int module = 1)
    {
        TQuery q;
        // The four limits go to the HIHI, HI, LO and LOLO columns in that order, with alarmEnable
        // fixed at '1111'. On failure ASSERT_TRUE returns only from this helper, so the calling
        // test keeps running.
        ASSERT_TRUE(ExcuteQuery(
            q,
            SqlStatement("insert into analogPropertyTb (StationID, analogParameterOID, "
                         "alarmEnable, analogAlarmHIHI, analogAlarmHI, analogAlarmLO, "
                         "analogAlarmLOLO, MODULEID) values (?, ?, '1111', ?, ?, ?, ?, ?)",
                         {node.Id, devices::EOid(tail), hihi, hi, lo, lolo, module}),
            false));
    }
    // Builds a snapshot as if the node had just been polled: the target is its IP, Mac and the
    // given tag, and the five lists go in unchanged. It touches no database, so it can be static.
    static panels::TPollSnapshot Poll(const TMainNode& node, const QString& tag,
                                      std::array<QStringList, 5> lists,
                                      const QString& temperature = QString())
    {
        panels::TPollSnapshot s;
        s.Target = TPollTarget{node.IP, node.Mac, tag};
        s.Lists = std::move(lists);
        s.Temperature = temperature;
        return s;
    }
};

// Lets tests compare the colour the panels give an edit against the constants below.
inline QColor Colour(const QLineEdit* e)
{
    return panels::TextColour(e);
}
// Tests expect black for a reading within limits, olive between LOLO and LO, and red past HIHI or
// at or below LOLO.
inline const QColor Black(0, 0, 0);
inline const QColor Olive(128, 128, 0);
inline const QColor Red(255, 0, 0);
