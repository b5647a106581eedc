// The manual clock's wait for its listeners, which lets a test move the
// clock only once another thread waits on it.

#include "plat/Clock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

struct CountingListener final : plat::ClockListener {
    std::atomic<int> woken{0};
    void clockAdvanced() override { ++woken; }
};

TEST(ManualClock, WaitsForListenersAddedOnAnotherThread)
{
    using std::chrono::milliseconds;
    plat::ManualClock clock;
    EXPECT_FALSE(clock.waitForListeners(1, milliseconds(0))) << "no listener yet";

    CountingListener first, second;
    std::thread adder([&] {
        clock.addListener(&first);
        clock.addListener(&second);
    });
    EXPECT_TRUE(clock.waitForListeners(2, std::chrono::seconds(10)));
    adder.join();
    EXPECT_TRUE(clock.waitForListeners(1, milliseconds(0)));
    EXPECT_FALSE(clock.waitForListeners(3, milliseconds(0)));

    clock.advance(5);
    EXPECT_EQ(first.woken, 1);
    EXPECT_EQ(second.woken, 1);
    clock.removeListener(&first);
    EXPECT_FALSE(clock.waitForListeners(2, milliseconds(0))) << "a listener gone no longer counts";
    clock.removeListener(&second);
}

}  // namespace
