// Requests per second of a 10-variable list get against the in-process
// agent on loopback: our access layer (a new socket per request, as the
// station does) beside net-snmp's library with a kept session and with a new
// session per request.
#include "core/base/globals.h"
#include "core/snmp/devicebase.h"
#include "tests/support/fakeagent.h"

#include <benchmark/benchmark.h>

#ifdef HALVEX_WITH_NETSNMP
#include <net-snmp/net-snmp-config.h>
#include <net-snmp/net-snmp-includes.h>
#endif

#include <cstdlib>
#include <memory>

namespace {

// Each request names these ten variables, and FillAgent gives the agent the same ten, so every get
// should find all of them.
constexpr int VarbindCount = 10;
// Variable i is named Base followed by i, for i from 1 to VarbindCount.
const QString Base = QStringLiteral("1.3.6.1.4.1.39652.1.1.1.1.2.");

void FillAgent(TFakeAgent& agent)
{
    // Variable i holds i * 100, so the agent answers 100 through 1000.
    for (int i = 1; i <= VarbindCount; ++i)
        agent.SetValue(Base + QString::number(i), QString::number(i * 100), 0x02);
}

void BM_GetMany(benchmark::State& state)
{
    LocalIP = QStringLiteral("0.0.0.0");
    TFakeAgent agent;
    FillAgent(agent);
    TSNMPRec request;
    request.Community = QStringLiteral("public");
    for (int i = 1; i <= VarbindCount; ++i)
        request.AddVarbind(Base + QString::number(i), QString(), 0x05);
    QStringList results;
    for (auto _ : state) {
        // Cleared each pass so the list holds only the current request's lines.
        results.clear();
        // A new TDeviceBase is built for each request, so nothing is reused from one request to
        // the next.
        if (!TDeviceBase().GetMany(agent.Target(), request, ResultLinePerValue, results))
            state.SkipWithError("request failed");
    }
    // One item per iteration, so the items-per-second figure reads as requests per second.
    state.SetItemsProcessed(state.iterations());
    state.SetLabel("requests");
}
BENCHMARK(BM_GetMany)->UseRealTime();

#ifdef HALVEX_WITH_NETSNMP

void InitNetSnmp()
{
    // The static lambda runs only once per process, so both net-snmp benchmarks share a single
    // initialisation.
    static const bool done = [] {
        // An empty MIBS and no config files mean no MIBs or configs are loaded; read_objid still
        // parses the purely numeric OIDs.
        setenv("MIBS", "", 1);
        netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_DONT_READ_CONFIGS, 1);
        init_snmp("halvex-bench");
        return true;
    }();
    (void)done;
}

void* OpenSession(const std::string& peer)
{
    netsnmp_session session;
    snmp_sess_init(&session);
    session.version = SNMP_VERSION_1;
    session.peername = const_cast<char*>(peer.c_str());
    session.community = reinterpret_cast<u_char*>(const_cast<char*>("public"));
    session.community_len = 6;
    // The timeout is in microseconds (5 s), and with no retries one lost reply fails the request.
    session.timeout = 5000000;
    session.retries = 0;
    return snmp_sess_open(&session);
}

bool NetSnmpGet(void* session)
{
    netsnmp_pdu* pdu = snmp_pdu_create(SNMP_MSG_GET);
    for (int i = 1; i <= VarbindCount; ++i) {
        oid name[MAX_OID_LEN];
        size_t length = MAX_OID_LEN;
        const std::string text = ".1.3.6.1.4.1.39652.1.1.1.1.2." + std::to_string(i);
        // The OID text is parsed again on every request, so parsing is part of each timed get.
        read_objid(text.c_str(), name, &length);
        snmp_add_null_var(pdu, name, length);
    }
    netsnmp_pdu* response = nullptr;
    const int status = snmp_sess_synch_response(session, pdu, &response);
    // A request succeeds only with a good transport status, a response, and no error status inside
    // it.
    const bool ok = status == STAT_SUCCESS && response && response->errstat == SNMP_ERR_NOERROR;
    if (response)
        snmp_free_pdu(response);
    return ok;
}

void BM_NetSnmpGetKeptSession(benchmark::State& state)
{
    InitNetSnmp();
    TFakeAgent agent;
    FillAgent(agent);
    const std::string peer = "udp:" + agent.Target().toStdString();
    void* session = OpenSession(peer);
    if (!session) {
        state.SkipWithError("net-snmp session did not open");
        return;
    }
    for (auto _ : state) {
        if (!NetSnmpGet(session))
            state.SkipWithError("request failed");
    }
    snmp_sess_close(session);
    state.SetItemsProcessed(state.iterations());
    state.SetLabel("requests");
}
BENCHMARK(BM_NetSnmpGetKeptSession)->UseRealTime();

void BM_NetSnmpGetNewSession(benchmark::State& state)
{
    InitNetSnmp();
    TFakeAgent agent;
    FillAgent(agent);
    const std::string peer = "udp:" + agent.Target().toStdString();
    for (auto _ : state) {
        // Opening and closing a session inside the loop puts the session setup cost into every
        // timed request.
        void* session = OpenSession(peer);
        if (!session || !NetSnmpGet(session))
            state.SkipWithError("request failed");
        if (session)
            snmp_sess_close(session);
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel("requests");
}
BENCHMARK(BM_NetSnmpGetNewSession)->UseRealTime();

#endif

} // namespace

BENCHMARK_MAIN();
