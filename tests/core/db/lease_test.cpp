// A lease on the data module: the module's end waits for a lease released in
// time, gives up on one held too long, and that lease, released after the
// module went, touches nothing of it (AddressSanitizer catches it if it did).
#include "core/db/dmconnect.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

namespace {

using namespace std::chrono;
using namespace std::chrono_literals;

milliseconds Elapsed(steady_clock::time_point since)
{
    return duration_cast<milliseconds>(steady_clock::now() - since);
}

TEST(DataModuleLease, TheModuleWaitsForALeaseReleasedInTime)
{
    auto module = std::make_unique<TDMConnect>();
    std::shared_ptr<TDMConnect::TLease> lease = module->Lease();
    std::thread worker([lease = std::move(lease)]() mutable {
        std::this_thread::sleep_for(200ms);
        lease->Release();
        lease.reset();
    });
    const auto start = steady_clock::now();
    module.reset();
    const milliseconds waited = Elapsed(start);
    worker.join();
    EXPECT_GE(waited, 150ms);
    EXPECT_LT(waited, 9s) << "the module waited out its whole wait";
}

TEST(DataModuleLease, ALeaseReleasedAfterTheModuleWentTouchesNothingOfIt)
{
    auto module = std::make_unique<TDMConnect>();
    module->SetLeaseWait(100ms);
    std::shared_ptr<TDMConnect::TLease> released = module->Lease();
    std::shared_ptr<TDMConnect::TLease> dropped = module->Lease();
    const auto start = steady_clock::now();
    module.reset();
    // The module went after its wait, not for ever.
    const milliseconds waited = Elapsed(start);
    EXPECT_GE(waited, 90ms);
    EXPECT_LT(waited, 5s);
    // A thread that outlived the wait lets its lease go now, on its own
    // thread, by Release or by dropping it.
    std::thread late([&] {
        released->Release();
        released->Release();
        released.reset();
        dropped.reset();
    });
    late.join();
    EXPECT_EQ(released, nullptr);
}

} // namespace
