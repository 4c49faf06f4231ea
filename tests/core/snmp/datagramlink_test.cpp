// The many-peer UDP link: peers from host texts, datagrams both ways with
// their source over loopback, and the waits.
#include "core/snmp/datagramlink.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <thread>

namespace {

using namespace std::chrono_literals;

TEST(DatagramPeer, FromHostText)
{
    struct Case
    {
        const char* Host;
        bool Ok;
        quint32 Address;
        quint16 Port;
    };
    for (const Case& c :
         {Case{"10.1.2.3", true, 0x0A010203, 161}, Case{" 10.1.2.3:1161 ", true, 0x0A010203, 1161},
          Case{"localhost", true, 0x7F000001, 161}, Case{"10.1.2.3:0", false, 0, 0},
          Case{"10.1.2.3:70000", false, 0, 0}, Case{"10.1.2.3:x", false, 0, 0},
          Case{"", false, 0, 0}, Case{"10.1.2.", false, 0, 0}}) {
        SCOPED_TRACE(c.Host);
        TDatagramPeer peer;
        ASSERT_EQ(ResolveDatagramPeer(QString::fromLatin1(c.Host), QStringLiteral("161"), peer),
                  c.Ok);
        if (c.Ok) {
            EXPECT_EQ(peer.Address, c.Address);
            EXPECT_EQ(peer.Port, c.Port);
        }
    }
}

TEST(UdpDatagramLink, BothWaysWithTheSourceAndWaits)
{
    TUdpDatagramLink station(QStringLiteral("127.0.0.1"));
    TUdpDatagramLink device(QStringLiteral("127.0.0.1"));
    ASSERT_NE(station.LocalPort(), 0);
    const TDatagramPeer toDevice{0x7F000001, device.LocalPort()};
    TDatagramPeer from;
    QByteArray got;
    EXPECT_FALSE(device.Receive(from, got)); // nothing yet, and no wait

    ASSERT_TRUE(station.Send(toDevice, "ping"));
    device.Wait(std::chrono::steady_clock::now() + 2s);
    ASSERT_TRUE(device.Receive(from, got));
    EXPECT_EQ(got, QByteArray("ping"));
    EXPECT_EQ(from, (TDatagramPeer{0x7F000001, station.LocalPort()}));
    ASSERT_TRUE(device.Send(from, "pong"));
    station.Wait(std::chrono::steady_clock::now() + 2s);
    ASSERT_TRUE(station.Receive(from, got));
    EXPECT_EQ(got, QByteArray("pong"));

    // A wake from another thread ends a long wait at once; a deadline ends it
    // in its time.
    QElapsedTimer t;
    t.start();
    std::jthread waker([&] {
        std::this_thread::sleep_for(50ms);
        station.Wake();
    });
    station.Wait(std::chrono::steady_clock::now() + 30s);
    EXPECT_LT(t.elapsed(), 5000);
    t.restart();
    station.Wait(std::chrono::steady_clock::now() + 30ms);
    EXPECT_GE(t.elapsed(), 29);
}

TEST(UdpDatagramLink, AnAddressItCannotBindFailsEverySend)
{
    TUdpDatagramLink link(QStringLiteral("192.0.2.1")); // not an address of this machine
    EXPECT_EQ(link.LocalPort(), 0);
    EXPECT_FALSE(link.Send(TDatagramPeer{0x7F000001, 9}, "x"));
}

} // namespace
