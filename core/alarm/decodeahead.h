// Decodes the datagrams of a batch on a thread of its own, ahead of the
// storing thread, which takes each message as it comes to it: decoding a
// batch overlaps with storing it instead of adding to it. An alarm trap is
// read there too (ReadAlarmTrap), leaving the storing thread its look-ups
// and writes.
#pragma once

#include "core/alarm/alarmread.h"
#include "core/snmp/snmprec.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

class TTrapBatch;

class TDecodeAhead
{
public:
    TDecodeAhead();
    ~TDecodeAhead();
    TDecodeAhead(const TDecodeAhead&) = delete;
    TDecodeAhead& operator=(const TDecodeAhead&) = delete;

    // Starts decoding the batch's datagrams in order; the batch stays
    // unchanged until Finish.
    void Start(const TTrapBatch& batch);
    // The message of entry i once it is decoded (waits for it); null when
    // the datagram is no SNMP message. Valid until Finish.
    const TSNMPRec* Message(std::size_t i);
    // What entry i carries as an alarm trap; valid once Message(i) returned
    // a message, until Finish. The caller may take its contents.
    TAlarmRead* Read(std::size_t i) { return &Reads[i]; }
    // Stops decoding and waits until the thread has left the batch.
    void Finish();
    // Frees the decoded records kept for the next batch (traps have
    // stopped coming for a while).
    void Release();

private:
    void Run(std::stop_token stop);

    std::mutex Lock;
    std::condition_variable_any Wakeup;
    const TTrapBatch* Batch = nullptr; // under Lock
    std::size_t Count = 0;
    std::vector<TSNMPRec> Messages;
    std::vector<TAlarmRead> Reads;
    std::vector<char> Decoded;
    std::atomic<unsigned> Done{0}; // entries decoded so far
    std::atomic<bool> Cancel{false};
    std::atomic<bool> Working{false};
    std::jthread Thread;
};
