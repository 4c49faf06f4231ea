// The panel framework: poll results reach the panel through the poller with
// their target, four failed polls empty it and a success fills it again, a
// late result for another device is dropped, trap receivers are written only
// when they change and never raise a box, and the panel table opens the
// right family.
#include "core/base/logfile.h"
#include "core/jobs/getthread.h"
#include "panels/common/panelfactory.h"
#include "panels/common/trapreceivers.h"
#include "panels/dor/dorpanel.h"
#include "panels/oa/oapanel.h"
#include "panels/otd/otdpanel.h"
#include "panels/otx/otxpanel.h"
#include "panels/stationpanels.h"
#include "panels/vandrel/vandrelpanel.h"
#include "tests/core/devices/devicesim.h"
#include "tests/panels/common/panelfixture.h"

#include <QDir>
#include <QImage>
#include <QTest>

#include <condition_variable>
#include <deque>
#include <mutex>

namespace {

// A poll that waits for the test to say how it ends.
class GatedPoll
{
public:
    // Each call made while the target is armed counts itself as started and then blocks until the
    // test queues an outcome or closes the gate. A queued true fills list 0 with one transmitter
    // module line, list 1 with one supply line and the temperature text with "312"; a queued false
    // leaves the results untouched and reports failure.
    TGetThread::PollFunction Function()
    {
        return [this](const TPollTarget& target, TPollResults& r) {
            // Returning before the counter means StartedCount counts only polls made for an armed
            // target.
            if (target.Idle())
                return false; // before arming and after clearing
            std::unique_lock lock(Mutex);
            ++Started;
            Changed.notify_all();
            // The predicate guards against spurious wake-ups; once Closed is set it wins over any
            // permits still queued.
            Changed.wait(lock, [this] { return Closed || !Permits.empty(); });
            if (Closed)
                return false;
            // Outcomes are used first in, first out, one per poll, so the test can queue several
            // before the polls that consume them start.
            const bool ok = Permits.front();
            Permits.pop_front();
            if (ok) {
                r.Lists[0] = QStringList{"1,0,800,1205,90,250,320,0,160,35"};
                r.Lists[1] = QStringList{"51,800,+5V"};
                r.TemperatureText = "312";
            }
            return ok;
        };
    }
    void Permit(bool ok)
    {
        std::lock_guard lock(Mutex);
        Permits.push_back(ok);
        Changed.notify_all();
    }
    int StartedCount()
    {
        std::lock_guard lock(Mutex);
        return Started;
    }
    // Close makes the held poll and every later one return false, so the poller thread is not left
    // waiting when a test ends.
    void Close()
    {
        std::lock_guard lock(Mutex);
        Closed = true;
        Changed.notify_all();
    }

    // Lets a held poll end when the test leaves early.
    struct Closer
    {
        // The tests declare the Closer after the poller, and locals are destroyed in reverse
        // order, so the gate closes before the poller is destroyed.
        GatedPoll& Gate;
        ~Closer() { Gate.Close(); }
    };

private:
    std::mutex Mutex;
    std::condition_variable Changed;
    std::deque<bool> Permits;
    int Started = 0;
    bool Closed = false;
};

class FrameworkTest : public PanelDbTest
{
protected:
    void SetUp() override
    {
        PanelDbTest::SetUp();
        // A 50 ms interval lets the gated polls follow each other quickly; TearDown puts 10000
        // back so later tests see the usual value.
        PollInterval = 50;
    }
    void TearDown() override
    {
        PollInterval = 10000;
        PanelDbTest::TearDown();
    }
};

TEST_F(FrameworkTest, FourFailedPollsEmptyThePanelAndTheNextSuccessFillsIt)
{
    const TMainNode node = AddDevice(7, "M-1", "10.0.0.7");
    GatedPoll gate;
    TGetThread poller(gate.Function());
    GatedPoll::Closer closer{gate};
    QWidget container;
    // The panel table picks the transmitter family from the node; the cast fails the test if
    // another class comes back.
    TFmeOtx* panel = dynamic_cast<TFmeOtx*>(StationPanels().Create(node, &container));
    ASSERT_NE(panel, nullptr);
    panel->AttachPoller(&poller);
    // Attaching arms the poller with the panel's family tag and the community "public".
    EXPECT_EQ(poller.Tag(), "otx");
    EXPECT_EQ(poller.Community(), "public");

    gate.Permit(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !panel->edt_agc->text().isEmpty(); }, 5000));
    EXPECT_EQ(panel->edt_sbs->text(), "16.0");
    for (int i = 0; i < 3; ++i)
        gate.Permit(false);
    // Five started polls means the first success and all three failures have returned and a fifth
    // poll is waiting; the short wait lets those three results reach the panel.
    ASSERT_TRUE(QTest::qWaitFor([&] { return gate.StartedCount() == 5; }, 5000));
    QTest::qWait(20);
    // The stored line's mode field is 0, which the panel shows as "AGC".
    EXPECT_EQ(panel->edt_agc->text(), "AGC"); // three failures keep the values
    gate.Permit(false);
    // The fourth failure in a row clears every line edit of the panel.
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel->edt_agc->text().isEmpty(); }, 5000));
    for (QLineEdit* e : panel->findChildren<QLineEdit*>())
        EXPECT_TRUE(e->text().isEmpty()) << e->objectName().toStdString();
    gate.Permit(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !panel->edt_agc->text().isEmpty(); }, 5000));
    EXPECT_EQ(panel->Power()->NameLabel(0)->text(), "+5V");
    // Without threshold rows the supply value is shown as read, "51", and not scaled.
    EXPECT_EQ(panel->Power()->Voltage(0)->text(), "51"); // raw: no threshold rows

    // A panel that goes away stops the refreshes at once.
    delete panel;
    // The count reaching 8 means the poll released here finished after the panel was deleted and
    // the poller went on to start another.
    gate.Permit(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return gate.StartedCount() == 8; }, 5000));
}

TEST_F(FrameworkTest, AResultReadForAnotherDeviceIsDropped)
{
    const TMainNode node = AddDevice(6);
    TFmeOtd panel;
    panel.SetNode(node);
    // The late result is aimed at another host; DeliverPoll must reject it and leave the widgets
    // empty.
    TPollTarget elsewhere{"10.9.9.9", "public", "otd"};
    panels::TPollSnapshot late = Poll(node, "otd", {QStringList{"1,125,250,300,90,12"}});
    late.Target = elsewhere;
    EXPECT_FALSE(panel.DeliverPoll(late));
    EXPECT_TRUE(panel.m_inlevel->text().isEmpty());
    // Matching host and second field but a different family tag is still rejected.
    late.Target = TPollTarget{node.IP, node.Mac, "otx"}; // same address, other family
    EXPECT_FALSE(panel.DeliverPoll(late));
    late.Target = TPollTarget{node.IP, node.Mac, "otd"};
    // Only host, second field and tag all matching are accepted; the level 125 is shown in tenths,
    // "12.5".
    EXPECT_TRUE(panel.DeliverPoll(late));
    EXPECT_EQ(panel.m_inlevel->text(), "12.5");
}

TEST_F(FrameworkTest, TrapReceiversAreWrittenWhenTheyChangeAndFailuresAreOnlyLogged)
{
    // The two rejected addresses are shorter than 7 or longer than 15 characters; the accepted
    // ones have 7 and 15.
    EXPECT_FALSE(panels::StorableTrapAddress("1.2.3.")); // 6 characters
    EXPECT_TRUE(panels::StorableTrapAddress("0.0.0.0"));
    EXPECT_TRUE(panels::StorableTrapAddress("192.168.100.200"));
    EXPECT_FALSE(panels::StorableTrapAddress("192.168.100.2001"));

    const TMainNode node = AddDevice(7);
    TQuery q;
    // Both trap rows start with the same address, so only the second needs a write below.
    for (int index : {1, 2})
        ASSERT_TRUE(ExcuteQuery(q,
                                SqlStatement("insert into commonAgentTrapTable (stationid, "
                                             "commonAgentTrapIndex, commonAgentTrapIP) values "
                                             "(?, ?, '192.168.1.10')",
                                             {node.Id, index}),
                                false));
    auto rows = [&] {
        return QueryRows("select commonAgentTrapIP from commonAgentTrapTable where stationid = ? "
                         "order by commonAgentTrapIndex",
                         {node.Id});
    };
    panels::TTrapReceiverStore store;
    // The second address is trimmed before it is stored, and the unchanged first row is not
    // written, so one write is counted.
    EXPECT_TRUE(store.Store(node.Id, "192.168.1.10", " 192.168.1.11 "));
    EXPECT_EQ(rows(), (QStringList{"192.168.1.10", "192.168.1.11"}));
    EXPECT_EQ(store.Writes(), 1); // the first row already held its address
    // Storing the same pair again writes nothing and still reports success.
    EXPECT_TRUE(store.Store(node.Id, "192.168.1.10", "192.168.1.11"));
    EXPECT_EQ(store.Writes(), 1);
    // An empty second address fails the whole store, so the changed first address is not written
    // either.
    EXPECT_FALSE(store.Store(node.Id, "192.168.1.12", "")); // an empty second address
    EXPECT_EQ(rows(), (QStringList{"192.168.1.10", "192.168.1.11"}));
    // An address with a quote is a bound value, not SQL.
    EXPECT_TRUE(store.Store(node.Id, "1.1.1.1'--", "192.168.1.11"));
    EXPECT_EQ(rows().value(0), "1.1.1.1'--");

    // Without the table every store fails; each failure must only be logged, with no prompt shown
    // after the event loop runs.
    ASSERT_TRUE(ExcuteQuery(q, "drop table commonAgentTrapTable", false));
    for (int poll = 0; poll < 3; ++poll)
        EXPECT_FALSE(store.Store(node.Id, "10.0.0.1", "10.0.0.2"));
    ProcessEvents();
    EXPECT_EQ(Prompter->Count(), 0);
    EXPECT_TRUE(LogLines().filter("StoreTrapReceivers").size() >= 3);
}

TEST_F(FrameworkTest, AFailingThresholdQueryIsShownOncePerPanel)
{
    const TMainNode node = AddDevice(6);
    TFmeOtd panel;
    panel.SetNode(node);
    TQuery q;
    // With the threshold table gone each delivery's lookup fails, but the panel reports it only
    // once across three polls.
    ASSERT_TRUE(ExcuteQuery(q, "drop table analogPropertyTb", false));
    for (int poll = 0; poll < 3; ++poll)
        panel.DeliverPoll(Poll(node, "otd", {QStringList{"1,125,250,300,90,12"}}));
    EXPECT_EQ(Prompter->Count(), 1);
    EXPECT_EQ(panel.m_inlevel->text(), "12.5"); // the first display stays
}

TEST_F(FrameworkTest, ThePanelTableOpensEachPolledFamily)
{
    // An empty className marks a kind with no panel; kind -2 is the Vandrel frame, whose tag
    // differs from its kind's usual form.
    struct Case
    {
        int kind;
        const char* model;
        const char* className; // empty: no panel
        const char* tag;
    } cases[] = {
        {6, "QJ-4710", "TFmeOtd", "otd"},
        {7, "QJWGF", "TFmeOtx", "otx"},
        {9, "JXN-5", "TFmeDorJXN", "jxn"},
        {11, "KQB", "TFmeOa", "oa"},
        {-2, "Vandrel", "TbFm_sarvoemot", "Vandrel6800"},
        {8, "ZKT", "", ""},
        {10, "PMV", "", ""},
        {12, "QDW", "", ""},
        {15, "KUVM301", "", ""}, // a switch model without a frame
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        TMainNode node;
        node.SortIndex = c.kind;
        node.Model = c.model;
        QWidget container;
        panels::TDevicePanel* panel = StationPanels().Create(node, &container);
        // For kinds without a panel both Create and HasPanel must agree that nothing opens.
        if (!*c.className) {
            EXPECT_EQ(panel, nullptr);
            EXPECT_FALSE(StationPanels().HasPanel(node));
            continue;
        }
        ASSERT_NE(panel, nullptr);
        // The panel's class, object name, poll tag and parent all come from the table entry.
        EXPECT_EQ(panel->metaObject()->className(), QByteArray(c.className));
        EXPECT_EQ(panel->objectName(), c.className);
        EXPECT_EQ(panel->PollTag(), c.tag);
        EXPECT_EQ(panel->parentWidget(), &container);
    }
}

TEST_F(FrameworkTest, OpeningAnotherDeviceReplacesThePanelAndAFailedReadStaysQuiet)
{
    // The pinger never answers, so the reachability check made while opening fails; the test
    // expects it to stay silent and not prompt.
    TScopedPinger silent(std::make_shared<TNeverAnswers>());
    GatedPoll gate;
    TGetThread poller(gate.Function());
    GatedPoll::Closer closer{gate};
    QWidget container;
    const TMainNode otd = AddDevice(6, "QJ", "10.0.0.8");
    const TMainNode oa = AddDevice(11, "KQB", "10.0.0.9");
    QPointer<panels::TDevicePanel> first = StationPanels().Open(otd, &container, &poller);
    ASSERT_TRUE(first);
    EXPECT_FALSE(JobResult); // no answer
    EXPECT_EQ(Prompter->Count(), 0);
    // Opening arms the shared poller with the device's address and family tag.
    EXPECT_EQ(poller.Host(), "10.0.0.8");
    EXPECT_EQ(poller.Tag(), "otd");

    // Opening a second device deletes the first panel, retargets the poller to "oa" and leaves one
    // panel in the container.
    QPointer<panels::TDevicePanel> second = StationPanels().Open(oa, &container, &poller);
    EXPECT_TRUE(first.isNull());
    ASSERT_TRUE(second);
    EXPECT_EQ(poller.Tag(), "oa");
    EXPECT_EQ(container.findChildren<panels::TDevicePanel*>().size(), 1);

    TMainNode closed;
    closed.SortIndex = 8;
    EXPECT_EQ(StationPanels().Open(closed, &container, &poller), nullptr);
    EXPECT_TRUE(second.isNull());
    EXPECT_EQ(poller.Host(), "0.0.0.0");
    EXPECT_TRUE(poller.Tag().isEmpty());
}

} // namespace

namespace {

TEST_F(FrameworkTest, DevicePicturesByModelOrByTheAmplifiersIdentity)
{
    // Pictures are looked up as resource/<name>.jpg under Home(); both files are written here so
    // each lookup can succeed.
    QDir(Home()).mkpath("resource");
    QImage picture(40, 20, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    ASSERT_TRUE(picture.save(Home() + "resource/QJ-4710.jpg", "JPG"));
    ASSERT_TRUE(picture.save(Home() + "resource/OA-1104.jpg", "JPG"));

    QLabel label;
    // The model text is trimmed and matched without regard to case; a name with a path part or an
    // empty name loads nothing.
    EXPECT_TRUE(panels::LoadDevicePicture(&label, " qj-4710 "));
    EXPECT_FALSE(label.pixmap().isNull());
    QLabel other;
    EXPECT_FALSE(panels::LoadDevicePicture(&other, "../resource/QJ-4710"));
    EXPECT_FALSE(panels::LoadDevicePicture(&other, ""));
    EXPECT_TRUE(other.pixmap().isNull());

    // The amplifier looks its picture up by the identity text: with that
    // empty, no picture even when one exists for the model.
    TMainNode oa;
    oa.SortIndex = 11;
    oa.Model = "QJ-4710";
    oa.DevIdStr = "oa-1104";
    QWidget container;
    // Opened with no poller and false as the last argument; the amplifier finds OA-1104.jpg
    // through DevIdStr although a picture for its model also exists.
    panels::TDevicePanel* panel = StationPanels().Open(oa, &container, nullptr, false);
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->Picture()->pixmap().isNull());
    oa.DevIdStr.clear();
    // Reopening replaces the panel, and with DevIdStr empty the model's picture is not used as a
    // fallback.
    panel = StationPanels().Open(oa, &container, nullptr, false);
    EXPECT_TRUE(panel->Picture()->pixmap().isNull());
}

} // namespace
