// The NetBIOS scanner over loopback addresses: every address answers with
// an ICMP port-unreachable except one where a small name-service responder
// listens on port 137 (binding it needs root, as the tests run).
#include "console/devices/netscan.h"

#include <QElapsedTimer>
#include <QNetworkDatagram>
#include <QTest>
#include <QUdpSocket>

#include <gtest/gtest.h>

namespace {

TEST(NetScan, NodeStatusQueryIsTheFiftyByteWildcardQuery)
{
    const QByteArray q = NodeStatusQuery();
    ASSERT_EQ(q.size(), 50);
    EXPECT_EQ(q.left(12), QByteArray::fromHex("000000000001000000000000"));
    EXPECT_EQ(q.at(12), 32);
    EXPECT_EQ(q.mid(13, 32), QByteArray("CKAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"));
    EXPECT_EQ(q.mid(45), QByteArray::fromHex("0000210001"));
}

TEST(NetScan, AddressesOfARange)
{
    const QStringList whole = ScanAddresses("192.168.0.0", "192.168.0.255");
    ASSERT_EQ(whole.size(), 254);
    EXPECT_EQ(whole.first(), "192.168.0.1");
    EXPECT_EQ(whole.last(), "192.168.0.254");
    EXPECT_TRUE(ScanAddresses("10.0.0.9", "10.0.0.8").isEmpty());
    EXPECT_TRUE(ScanAddresses("10.0.0.x", "10.0.0.8").isEmpty());
    EXPECT_EQ(ScanAddresses("10.0.0.253", "10.0.1.2"),
              (QStringList{"10.0.0.253", "10.0.0.254", "10.0.1.1", "10.0.1.2"}));
}

// Answers every node-status query with a short reply.
class NameService
{
public:
    explicit NameService(const QString& address)
    {
        Ok = Socket.bind(QHostAddress(address), 137);
        QObject::connect(&Socket, &QUdpSocket::readyRead, &Socket, [this] {
            while (Socket.hasPendingDatagrams()) {
                QHostAddress from;
                quint16 port = 0;
                QByteArray data(Socket.pendingDatagramSize(), '\0');
                Socket.readDatagram(data.data(), data.size(), &from, &port);
                Socket.writeDatagram(QByteArray(57, '\x01'), from, port);
                ++Queries;
            }
        });
    }
    bool Ok = false;
    int Queries = 0;

private:
    QUdpSocket Socket;
};

struct ScanLog
{
    QStringList Progress;
    QStringList Found;
    int Finished = 0;
    void Attach(TNbt& scanner)
    {
        scanner.OnScanProgress = [this, &scanner] { Progress << scanner.CurrentAddress(); };
        scanner.OnHostFound = [this](const QString& ip) { Found << ip; };
        scanner.OnScanFinished = [this] { ++Finished; };
    }
};

TEST(NetScan, ReportsEveryHostButTheOneRunningANameService)
{
    NameService responder("127.0.0.13");
    ASSERT_TRUE(responder.Ok) << "port 137 needs root";
    TNbt scanner;
    ASSERT_TRUE(scanner.SocketError().isEmpty()) << scanner.SocketError().toStdString();
    ScanLog log;
    log.Attach(scanner);
    scanner.FirstAddress = "127.0.0.1";
    scanner.LastAddress = "127.0.0.20";
    // Long enough that no load makes a reacting host wait it out.
    scanner.Interval = 2000;
    ASSERT_TRUE(scanner.Start());
    QTRY_COMPARE_WITH_TIMEOUT(log.Finished, 1, 60000);
    QTest::qWait(100);

    QStringList expected = ScanAddresses("127.0.0.1", "127.0.0.20");
    EXPECT_EQ(log.Progress, expected);
    expected.removeAll("127.0.0.13");
    log.Found.sort();
    expected.sort();
    EXPECT_EQ(log.Found, expected);
    EXPECT_EQ(responder.Queries, 1);
    EXPECT_EQ(log.Finished, 1);
    // Every host reacted: no address waited out its interval.
    EXPECT_EQ(scanner.WaitsRunOut(), 0);
}

TEST(NetScan, AStopEndsBeforeTheNextAddressAndReportsTheEndOnce)
{
    TNbt scanner;
    ScanLog log;
    log.Attach(scanner);
    scanner.OnScanProgress = [&] {
        log.Progress << scanner.CurrentAddress();
        scanner.Stop();
    };
    scanner.FirstAddress = "127.0.1.1";
    scanner.LastAddress = "127.0.1.200";
    scanner.Interval = 200;
    ASSERT_TRUE(scanner.Start());
    QTRY_COMPARE_WITH_TIMEOUT(log.Finished, 1, 5000);
    QTest::qWait(300);
    EXPECT_EQ(log.Finished, 1);
    EXPECT_EQ(log.Progress, QStringList{"127.0.1.1"});
    EXPECT_FALSE(scanner.Running());

    // A new scan after the end.
    scanner.OnScanProgress = [&] { log.Progress << scanner.CurrentAddress(); };
    scanner.FirstAddress = scanner.LastAddress = "127.0.1.7";
    ASSERT_TRUE(scanner.Start());
    QTRY_COMPARE_WITH_TIMEOUT(log.Finished, 2, 5000);
    EXPECT_EQ(log.Progress.last(), "127.0.1.7");
}

// A host that takes the query and never answers holds the scan for the
// whole interval the operator typed; a stop, or closing the window, ends
// that wait at once instead of holding the window thread.
TEST(NetScan, AStopEndsTheWaitForASilentHostAtOnce)
{
    // Outside the range the other scans walk: ctest runs them at the same time.
    QUdpSocket silent; // bound, never answers
    ASSERT_TRUE(silent.bind(QHostAddress("127.0.0.54"), 137)) << "port 137 needs root";
    for (const bool destroy : {false, true}) {
        SCOPED_TRACE(destroy ? "destroyed" : "stopped");
        ScanLog log;
        QElapsedTimer took;
        {
            TNbt scanner;
            log.Attach(scanner);
            scanner.FirstAddress = scanner.LastAddress = "127.0.0.54";
            scanner.Interval = 60000;
            ASSERT_TRUE(scanner.Start());
            // The query has reached the host: the wait for its answer is under way.
            QTRY_VERIFY_WITH_TIMEOUT(silent.hasPendingDatagrams(), 10000);
            took.start();
            if (!destroy) {
                scanner.Stop();
                QTRY_COMPARE_WITH_TIMEOUT(log.Finished, 1, 60000);
                EXPECT_EQ(scanner.WaitsRunOut(), 0);
            }
        }
        // Far below the interval: only a wait that ran its course takes that long.
        EXPECT_LT(took.elapsed(), 20000);
        // The next round's query is told from this one's.
        while (silent.hasPendingDatagrams())
            silent.receiveDatagram();
    }
}

TEST(NetScan, AnEmptyRangeEndsAtOnceAndDestroyingMidScanIsQuiet)
{
    ScanLog log;
    {
        TNbt scanner;
        log.Attach(scanner);
        scanner.FirstAddress = "127.0.0.9";
        scanner.LastAddress = "127.0.0.8";
        ASSERT_TRUE(scanner.Start());
        QTRY_COMPARE_WITH_TIMEOUT(log.Finished, 1, 2000);
        EXPECT_TRUE(log.Progress.isEmpty());

        scanner.FirstAddress = "127.0.2.1";
        scanner.LastAddress = "127.0.2.250";
        ASSERT_TRUE(scanner.Start());
        QTRY_VERIFY_WITH_TIMEOUT(!log.Progress.isEmpty(), 2000);
    } // stopped and joined here
    const int finished = log.Finished;
    QTest::qWait(200);
    EXPECT_EQ(log.Finished, finished);
}

} // namespace
