// The library object: catalogue answers, control creation and the update
// lock's bounded waits.

#include "LibraryFixture.h"

#include "plat/Clock.h"

#include <chrono>
#include <cstring>
#include <future>
#include <thread>

using tsctest::LibraryFixture;

namespace {

class LibraryObject : public LibraryFixture {};

TEST_F(LibraryObject, NamesTheThirtyThreeTypesByIndex)
{
    int count = -1;
    EXPECT_EQ(m_app.GetMaxKnownControls(&count), 0);
    EXPECT_EQ(count, 34);

    char name[32];
    EXPECT_EQ(m_app.GetControlName(0, name, sizeof name), 0);
    EXPECT_STREQ(name, "Angular Gauge");
    EXPECT_EQ(m_app.GetControlName(32, name, sizeof name), 0);
    EXPECT_STREQ(name, "LinearGaugeV");
    for (int bad : {33, -1}) {
        std::strcpy(name, "stale");
        EXPECT_EQ(m_app.GetControlName(bad, name, sizeof name), 4);
        EXPECT_STREQ(name, "");
    }
    // Cut to the buffer.
    EXPECT_EQ(m_app.GetControlName(0, name, 4), 0);
    EXPECT_STREQ(name, "Ang");
    std::intptr_t picture = 7;
    EXPECT_EQ(m_app.GetHBitmap(33, &picture), 4);
    EXPECT_EQ(picture, 7);
}

TEST_F(LibraryObject, CreationRefusesUnknownWindowsAndTypes)
{
    int index = 55;
    EXPECT_EQ(m_app.AddControlToWindow(9, 1, 0, 0, &index), 5);
    EXPECT_EQ(index, 55);
    EXPECT_EQ(m_app.AddControlFromSettings(9, 1, "<Control/>", &index), 5);
    EXPECT_EQ(index, 55);

    ASSERT_EQ(m_app.Windows().AttachWindow(9, 0), 0);
    for (int type : {0, 34, -1}) {
        index = 55;
        EXPECT_EQ(m_app.AddControlToWindow(9, type, 0, 0, &index), 4) << type;
        EXPECT_EQ(index, -1);
    }
    index = 55;
    EXPECT_EQ(m_app.AddControlFromSettings(9, 34, "<Control/>", &index), -1);
    EXPECT_EQ(index, -1);
    // A null window refuses the control, which is not added.
    ASSERT_EQ(m_app.Windows().AttachWindow(0, 0), 0);
    EXPECT_EQ(m_app.AddControlFromSettings(0, 1, "<Control/>", &index), 5);
    EXPECT_EQ(index, -1);
    EXPECT_EQ(m_app.Windows().GetControlCount(0), 0);
}

TEST_F(LibraryObject, ControlsTakeTheirPlaceAndIndexInOrder)
{
    ASSERT_EQ(m_app.Windows().AttachWindow(9, 0), 0);
    int a = -1, b = -1;
    EXPECT_EQ(m_app.AddControlToWindow(9, 22, 15, 25, &a), 0);
    EXPECT_EQ(m_app.AddControlToWindow(9, 2, 40, 50, &b), 0);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
    int l = 0, t = 0, w = 0, h = 0;
    EXPECT_EQ(m_app.Windows().GetControlLocationAndSize(9, 1, &l, &t, &w, &h), 0);
    // A round LED's window lies at its drop point.
    EXPECT_EQ(std::vector<int>({l, t, w, h}), (std::vector<int>{40, 50, 30, 30}));
}

TEST_F(LibraryObject, EditModeTakesTheWholeSixteenBits)
{
    EXPECT_FALSE(m_app.IsEditMode());
    m_app.SetEditMode(256);
    EXPECT_TRUE(m_app.IsEditMode());
    m_app.SetEditMode(0);
    EXPECT_FALSE(m_app.IsEditMode());
}

TEST_F(LibraryObject, AnUpdateWithoutScansDoesNothing)
{
    EXPECT_EQ(m_app.UpdateControlValues(100), 0);
    EXPECT_EQ(m_app.RefreshControlData(), 0);
}

// The update lock held elsewhere: a pass waits 300 ms of the clock, the
// refresh 50 ms, and both give up with -1.
struct WaitCase {
    bool refresh;
    std::int64_t waitMs;
};

class UpdateLockWait : public LibraryFixture, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(UpdateLockWait, GivesUpAfterItsWait)
{
    plat::ManualClock clock;
    plat::ScopedClock scoped(clock);
    ASSERT_TRUE(m_app.UpdateMutex().TryLockFor(0));
    Feed(100, {{1, 1}});

    // The clock moves to the wait's deadline as soon as the pass waits.
    const std::int64_t t0 = clock.nowMs();
    int code;
    {
        plat::AdvanceOnWait moving(clock);
        code = GetParam().refresh ? m_app.RefreshControlData() : m_app.UpdateControlValues(100);
    }
    EXPECT_EQ(code, -1);
    EXPECT_EQ(clock.nowMs() - t0, GetParam().waitMs);

    m_app.UpdateMutex().Unlock();
    EXPECT_EQ(GetParam().refresh ? m_app.RefreshControlData() : m_app.UpdateControlValues(100), 0);
}

INSTANTIATE_TEST_SUITE_P(Waits, UpdateLockWait, ::testing::Values(WaitCase{false, 300}, WaitCase{true, 50}));

TEST_F(LibraryObject, TheUpdateLockIsTakenOnceItIsReleasedWithinTheWait)
{
    plat::ManualClock clock;
    plat::ScopedClock scoped(clock);
    ASSERT_TRUE(m_app.UpdateMutex().TryLockFor(0));
    auto waiter = std::async(std::launch::async, [&] { return m_app.RefreshControlData(); });
    ASSERT_TRUE(clock.waitForWaits(1, std::chrono::seconds(60)));
    clock.advance(20);
    m_app.UpdateMutex().Unlock();
    EXPECT_EQ(waiter.get(), 0);
}

TEST_F(LibraryObject, EachWaiterForTheUpdateLockGivesUpAtItsOwnDeadline)
{
    // Two host threads wait for the held lock, a pass for 300 ms and a
    // refresh for 50: the refresh giving up leaves the pass on the clock,
    // which ends its wait at 300.
    plat::ManualClock clock;
    plat::ScopedClock scoped(clock);
    ASSERT_TRUE(m_app.UpdateMutex().TryLockFor(0));
    auto waiter = [&](std::int64_t waitMs) {
        return std::async(std::launch::async, [&, waitMs] {
            const bool obtained = m_app.UpdateMutex().TryLockFor(waitMs);
            return std::make_pair(obtained, clock.nowMs());
        });
    };
    auto pass = waiter(300);
    auto refresh = waiter(50);
    ASSERT_TRUE(clock.waitForWaits(2, std::chrono::seconds(60)));
    clock.advance(50);
    EXPECT_EQ(refresh.get(), std::make_pair(false, std::int64_t{50}));
    ASSERT_TRUE(clock.waitForWaits(1, std::chrono::seconds(60)));
    clock.advance(250);
    // A minute of real time only guards against a hang; a pass that missed
    // its wake-up takes the lock once it is released.
    const bool woken = pass.wait_for(std::chrono::minutes(1)) == std::future_status::ready;
    m_app.UpdateMutex().Unlock();
    EXPECT_TRUE(woken) << "the pass slept through its deadline";
    EXPECT_EQ(pass.get(), std::make_pair(false, std::int64_t{300}));
}

TEST_F(LibraryObject, ExitDeletesEverythingAndAnUpdateAfterItDoesNothing)
{
    ASSERT_EQ(m_app.Windows().AttachWindow(9, 2), 0);
    AddControl(9, 1, 3);
    ASSERT_EQ(m_app.AddProbePoint(3, "P", "", 3), 0);
    Feed(100, {{3, 1}});
    m_app.ExitInstance();
    EXPECT_EQ(m_app.Windows().FindWindow(9), -1);
    EXPECT_EQ(m_app.GetProbePointCount(), 0);
    EXPECT_EQ(m_app.GetScanCount(), 0);
    EXPECT_EQ(m_app.StartOfProbeData(0, 1, 1), 3);
    EXPECT_EQ(m_app.UpdateControlValues(100), 0);
}

}  // namespace
