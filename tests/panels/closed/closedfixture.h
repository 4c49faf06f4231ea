// A station database with one device served by the fake agent, for the
// chassis families' panels: their sets are recorded in order.
#pragma once

#include "core/snmp/ber.h"
#include "core/snmp/pinger.h"
#include "core/ui/hintfrm.h"
#include "tests/core/devices/devicesim.h"
#include "tests/panels/common/panelfixture.h"
#include "tests/support/fakeagent.h"

#include <QApplication>
#include <QTimer>

#include <atomic>

// Whether a wait window is up: looked at every 10 ms by the user-interface
// thread, which only turns while a read runs on a worker behind the window.
class WaitWindowWatch
{
public:
    WaitWindowWatch()
    {
        QObject::connect(&Poll, &QTimer::timeout, [this] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (qobject_cast<TFrmHint*>(w) && w->isVisible())
                    Seen = true;
        });
        Poll.start(10);
    }
    std::atomic<bool> Seen{false};

private:
    QTimer Poll;
};

class ClosedPanelTest : public PanelDbTest
{
protected:
    TMainNode AgentDevice(int kind, const QString& model = QStringLiteral("M-1"))
    {
        return AddDevice(kind, model, Agent.Target());
    }
    // "oid=value" of every set the agent received, in order.
    QStringList Sets() const
    {
        QStringList out;
        for (const TFakeRequest& r : Agent.Requests())
            if (r.Message.PduType == Asn1::SetRequest)
                for (const TSNMPMib& m : r.Message.Varbinds)
                    out << m.Oid + u'=' + m.Value;
        return out;
    }
    // HIHI,HI,LO,LOLO of the device's analog row of oid.
    QString StoredThresholds(const TMainNode& node, const QString& oid)
    {
        DataSet ds;
        EXPECT_TRUE(OpenDataSet(
            ds,
            SqlStatement("select analogAlarmHIHI, analogAlarmHI, analogAlarmLO, analogAlarmLOLO "
                         "from analogPropertyTb where StationID = ? and analogParameterOID = ?",
                         {node.Id, oid}),
            false));
        return QStringList{ds.Text("analogAlarmHIHI"), ds.Text("analogAlarmHI"),
                           ds.Text("analogAlarmLO"), ds.Text("analogAlarmLOLO")}
            .join(u',');
    }
    void AddModuleNote(const TMainNode& node, int index, const QString& table,
                       const QString& column, const QString& text)
    {
        TQuery q;
        ASSERT_TRUE(ExcuteQuery(q,
                                SqlStatement(QStringLiteral("insert into moduleinfo (StationID, "
                                                            "mdINDEX, tablename, %1) values "
                                                            "(?, ?, ?, ?)")
                                                 .arg(column),
                                             {node.Id, index, table, text}),
                                false));
    }

    TScopedPinger Pinger{std::make_shared<TAlwaysAnswers>()};
    TFakeAgent Agent;
};
