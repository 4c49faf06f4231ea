// Encoding and decoding a typical 10-variable GetResponse: our codec beside
// net-snmp's library on the same message. Items are variables.
//
// Encode: ours turns the record's texts (dotted OIDs, decimal values, the
// community) into one new message buffer each call; net-snmp's is handed a
// PDU already in binary form (OIDs as integer arrays, numbers as longs) and
// builds into a fresh 4 KB block each call. Decode: both parse the same
// bytes into a new record or PDU holding every variable and free it.
// On a shared machine compare the "min" rows of a run with repetitions:
//   ber_bench --benchmark_repetitions=10 --benchmark_enable_random_interleaving=true
//             --benchmark_report_aggregates_only=true
#include "core/snmp/snmprec.h"

#include <benchmark/benchmark.h>

#ifdef HALVEX_WITH_NETSNMP
// net-snmp wants its configuration first.
// clang-format off
#include <net-snmp/net-snmp-config.h>
#include <net-snmp/net-snmp-includes.h>
#include <net-snmp/library/snmp_impl.h>
// clang-format on
#endif

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

constexpr int VarbindCount = 10;

// The best of the repetitions: the figure least disturbed by other load.
double Fastest(const std::vector<double>& values)
{
    return values.empty() ? 0.0 : *std::min_element(values.begin(), values.end());
}

TSNMPRec TypicalResponse()
{
    TSNMPRec rec;
    rec.Community = "public";
    rec.PduType = 0xA2;
    rec.RequestId = 4711;
    for (int i = 1; i <= 6; ++i)
        rec.AddVarbind(QStringLiteral("1.3.6.1.4.1.39652.1.1.1.1.2.%1").arg(i),
                       QString::number(-20 * i), 0x02);
    rec.AddVarbind("1.3.6.1.2.1.1.5.0", "optical-node-17", 0x04);
    rec.AddVarbind("1.3.6.1.2.1.1.1.0", "HFC optical receiver, firmware 2.1.7", 0x04);
    rec.AddVarbind("1.3.6.1.2.1.1.3.0", "123456789", 0x43);
    rec.AddVarbind("1.3.6.1.2.1.2.2.1.10.1", "3000000000", 0x41);
    return rec;
}

void BM_OurEncode(benchmark::State& state)
{
    const TSNMPRec rec = TypicalResponse();
    for (auto _ : state)
        benchmark::DoNotOptimize(rec.Encode());
    state.SetItemsProcessed(state.iterations() * VarbindCount);
}
BENCHMARK(BM_OurEncode)->ComputeStatistics("min", Fastest);

void BM_OurDecode(benchmark::State& state)
{
    const QByteArray message = TypicalResponse().Encode();
    for (auto _ : state) {
        TSNMPRec rec;
        benchmark::DoNotOptimize(rec.Decode(message));
    }
    state.SetItemsProcessed(state.iterations() * VarbindCount);
}
BENCHMARK(BM_OurDecode)->ComputeStatistics("min", Fastest);

#ifdef HALVEX_WITH_NETSNMP

void AddVar(netsnmp_pdu* pdu, const char* oidText, u_char type, const void* value, size_t size)
{
    oid name[MAX_OID_LEN];
    size_t length = MAX_OID_LEN;
    read_objid(oidText, name, &length);
    snmp_pdu_add_variable(pdu, name, length, type, value, size);
}

netsnmp_pdu* NetSnmpResponse()
{
    netsnmp_pdu* pdu = snmp_pdu_create(SNMP_MSG_RESPONSE);
    pdu->version = SNMP_VERSION_1;
    pdu->reqid = 4711;
    pdu->community = reinterpret_cast<u_char*>(strdup("public"));
    pdu->community_len = 6;
    for (int i = 1; i <= 6; ++i) {
        const long v = -20 * i;
        const std::string name = ".1.3.6.1.4.1.39652.1.1.1.1.2." + std::to_string(i);
        AddVar(pdu, name.c_str(), ASN_INTEGER, &v, sizeof v);
    }
    AddVar(pdu, ".1.3.6.1.2.1.1.5.0", ASN_OCTET_STR, "optical-node-17", 15);
    AddVar(pdu, ".1.3.6.1.2.1.1.1.0", ASN_OCTET_STR, "HFC optical receiver, firmware 2.1.7", 36);
    const u_long ticks = 123456789;
    AddVar(pdu, ".1.3.6.1.2.1.1.3.0", ASN_TIMETICKS, &ticks, sizeof ticks);
    const u_long counter = 3000000000ul;
    AddVar(pdu, ".1.3.6.1.2.1.2.2.1.10.1", ASN_COUNTER, &counter, sizeof counter);
    return pdu;
}

bool SameMessage(const TSNMPRec& a, const TSNMPRec& b)
{
    if (a.Version != b.Version || a.Community != b.Community || a.PduType != b.PduType ||
        a.RequestId != b.RequestId || a.VarbindCount() != b.VarbindCount())
        return false;
    for (int i = 0; i < a.VarbindCount(); ++i) {
        const TSNMPMib& x = *a.VarbindAt(i);
        const TSNMPMib& y = *b.VarbindAt(i);
        if (x.Oid != y.Oid || x.Value != y.Value || x.ValueType != y.ValueType)
            return false;
    }
    return true;
}

struct NetSnmpLibrary
{
    NetSnmpLibrary()
    {
        setenv("MIBS", "", 1);
        netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_DONT_READ_CONFIGS, 1);
        init_snmp("halvex-bench");
        snmp_sess_init(&Session);
        Session.version = SNMP_VERSION_1;
        Session.community = reinterpret_cast<u_char*>(const_cast<char*>("public"));
        Session.community_len = 6;
    }
    netsnmp_session Session{};
};

NetSnmpLibrary& Library()
{
    static NetSnmpLibrary library;
    return library;
}

void BM_NetSnmpEncode(benchmark::State& state)
{
    NetSnmpLibrary& library = Library();
    netsnmp_pdu* pdu = NetSnmpResponse();
    {
        // Same message as ours: net-snmp's bytes (built back to front, so
        // they end the block) read back into our record. They differ in
        // length: net-snmp writes negative integers in fewer octets.
        u_char* packet = static_cast<u_char*>(malloc(4096));
        size_t length = 4096;
        size_t offset = 0;
        TSNMPRec got;
        const bool built = snmp_build(&packet, &length, &offset, &library.Session, pdu) == 0;
        if (!built ||
            !got.Decode(QByteArray(reinterpret_cast<const char*>(packet + length - offset),
                                   qsizetype(offset))) ||
            !SameMessage(got, TypicalResponse()))
            state.SkipWithError("net-snmp built a different message");
        free(packet);
    }
    for (auto _ : state) {
        u_char* packet = static_cast<u_char*>(malloc(4096));
        size_t length = 4096;
        size_t offset = 0;
        benchmark::DoNotOptimize(snmp_build(&packet, &length, &offset, &library.Session, pdu));
        free(packet);
    }
    snmp_free_pdu(pdu);
    state.SetItemsProcessed(state.iterations() * VarbindCount);
}
BENCHMARK(BM_NetSnmpEncode)->ComputeStatistics("min", Fastest);

void BM_NetSnmpDecode(benchmark::State& state)
{
    // The same bytes our encoder makes (checked equal in length by net-snmp's parse).
    const QByteArray message = TypicalResponse().Encode();
    Library();
    std::vector<u_char> data(message.begin(), message.end());
    for (auto _ : state) {
        netsnmp_pdu* pdu = snmp_pdu_create(0);
        u_char community[64];
        size_t communityLength = sizeof community;
        long version = 0;
        size_t length = data.size();
        u_char* rest =
            snmp_comstr_parse(data.data(), &length, community, &communityLength, &version);
        const int result = rest ? snmp_pdu_parse(pdu, rest, &length) : -1;
        if (result != 0)
            state.SkipWithError("net-snmp could not parse the message");
        snmp_free_pdu(pdu);
    }
    state.SetItemsProcessed(state.iterations() * VarbindCount);
}
BENCHMARK(BM_NetSnmpDecode)->ComputeStatistics("min", Fastest);

#endif

} // namespace

BENCHMARK_MAIN();
