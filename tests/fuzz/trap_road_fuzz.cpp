// Any run of datagrams through the trap receiver's road behind the socket:
// the waiting queue with small bounds, its batches, the handler and a real
// station database. Input: records of [source and take-now octet][length,
// two octets][datagram]; the low two bits pick one of four sources (one a
// registered device), bit 7 stores what waits before the datagram is
// pushed. After each input the road is drained and must account for every
// datagram: each handled or dropped, none waiting, and an acknowledgement
// for every history row and for nothing else.
#include "core/alarm/trapack.h"
#include "core/alarm/traphandler.h"
#include "core/alarm/trapqueue.h"
#include "core/alarm/trapstore.h"
#include "core/base/globals.h"
#include "core/db/dmconnect.h"
#include "core/db/initdb.h"
#include "core/db/queries.h"

#include <QByteArray>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

// 127.0.0.1 (the registered device), .2, .3, .4, in network order.
constexpr quint32 Sources[4] = {0x0100007F, 0x0200007F, 0x0300007F, 0x0400007F};

class TCountingAck : public ITrapAcknowledger
{
public:
    void Acknowledge(const QString&, const QString&, const QByteArray&) override { ++Count; }
    quint64 Count = 0;
};

struct TKeeper
{
    std::unique_ptr<TDMConnect> Dm;
};

TKeeper& Keeper()
{
    thread_local TKeeper keeper;
    return keeper;
}

qint64 Rows(const char* table)
{
    DataSet rows;
    OpenDataSet(rows, SqlStatement(QStringLiteral("select count(*) as n from %1").arg(table)),
                true);
    rows.First();
    return rows.Int64("n");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    static QTemporaryDir home;
    qputenv("HALVEX_HOME", home.path().toUtf8());
    InitGlobals();
    const QString file = home.filePath(QStringLiteral("dat.mdb"));
    if (!InitializeStationDatabase(QStringLiteral(HALVEX_FUZZ_SCHEMA_DIR), file,
                                   QStringLiteral("fuzz-Pa55"))
             .ok)
        std::abort();
    ConnectionString = "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + file;
    auto dm = std::make_unique<TDMConnect>();
    TQuery q;
    ExcuteQuery(q,
                SqlStatement("insert into Devicestation (SORT_INDEX, ip, mac, name, model, mode, "
                             "del) values (7, '127.0.0.1', '0011aabb2233', 'fuzz', 'OTX', 2, 0)"),
                true);
    ExcuteQuery(q,
                SqlStatement("insert into moduleinfo (StationID, mdINDEX, mdname, mdnamee, "
                             "tablename) values (1, 2, 'm', 'm', 'otxModuleTable')"),
                true);
    // Kept by an object of the thread made after the thread's connections
    // (the statements above opened them), so it closes them before they go
    // at exit.
    Keeper().Dm = std::move(dm);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const qint64 historyBefore = Rows("trapAlarmRecord");
    TTrapQueue queue(16, 2048);
    TCountingAck ack;
    TTrapHandler handler(&ack, SystemAlarmClock(), [](const TAlarmEvent&, bool) {});
    TTrapStore store(queue, handler, SystemAlarmClock(), [](const QString&) {});
    const auto drain = [&] {
        for (int pass = 0; pass < 1000; ++pass) {
            const TTrapStore::TPass result = store.StoreBatch();
            if (result == TTrapStore::TPass::Idle)
                return;
            if (result != TTrapStore::TPass::Stored)
                std::abort(); // the database never fails here
        }
        std::abort(); // the road must empty
    };
    std::size_t at = 0;
    while (at + 3 <= size) {
        const std::uint8_t head = data[at];
        const std::size_t length =
            std::min<std::size_t>((std::size_t(data[at + 1]) << 8 | data[at + 2]), size - at - 3);
        if (head & 0x80)
            drain();
        const TTrapQueue::TIncoming item{Sources[head & 3],
                                         reinterpret_cast<const char*>(data + at + 3), length};
        queue.Push(&item, 1);
        at += 3 + length;
    }
    queue.Flush();
    drain();
    if (queue.Waiting() != 0 || store.Handled() + queue.Dropped() != queue.Received())
        std::abort();
    if (qint64(ack.Count) != Rows("trapAlarmRecord") - historyBefore)
        std::abort(); // a row without its acknowledgement, or the reverse
    handler.ReleaseStatements();
    return 0;
}
