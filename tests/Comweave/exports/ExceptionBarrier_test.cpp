#include "ExportList.h"
#include "ExportTestSupport.h"

#include "exports/ExportFrame.h"

#include "Comweave.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <type_traits>

namespace {

// No export can let an exception out: each is declared noexcept, so the
// compiler holds every body to it; the bodies themselves end in the barrier.
template <class F>
struct IsNoexceptFunction : std::false_type {};
template <class R, class... A>
struct IsNoexceptFunction<R(A...) noexcept> : std::true_type {};

#define CX_CHECK_NOEXCEPT(name) static_assert(IsNoexceptFunction<decltype(name)>::value, #name " may throw");
CX_CORE_EXPORTS(CX_CHECK_NOEXCEPT)
CX_DIALOG_EXPORTS(CX_CHECK_NOEXCEPT)
CX_REPLY_ACCESSORS(CX_CHECK_NOEXCEPT)
CX_LINK_WATCH_EXPORTS(CX_CHECK_NOEXCEPT)
#undef CX_CHECK_NOEXCEPT

#define CX_COUNT(name) +1
static_assert(0 CX_CORE_EXPORTS(CX_COUNT) CX_DIALOG_EXPORTS(CX_COUNT) == 106, "the interface has 106 exports");
#undef CX_COUNT

TEST(ExceptionBarrier, AnythingThrownBecomesTheErrorResult)
{
    using comweave::Guarded;
    EXPECT_EQ(Guarded([]() -> int { throw std::runtime_error("x"); }), TS_COMM_ERROR);
    EXPECT_EQ(Guarded([]() -> int { throw std::bad_alloc(); }), TS_COMM_ERROR);
    EXPECT_EQ(Guarded([]() -> int { throw 42; }), TS_COMM_ERROR);
    // The status query answers its own failure value.
    EXPECT_EQ(Guarded([]() -> int { throw std::logic_error("x"); }, TS_LINK_STATUS_FAILED), 128);
    EXPECT_EQ(Guarded([] { return 7; }), 7);
}

class RequestBarrier : public cxtest::ExportTest {};

TEST_F(RequestBarrier, ARequestWhoseBuilderThrowsSendsNothingAndAnswersTheError)
{
    // Marked open by hand: the frame reaches the builder without a transport.
    app().GetLinkManager().SetStatus(TS_LINK_SERIAL_OPEN);
    std::uint32_t sentBefore[5], sentAfter[5];
    ASSERT_EQ(CxGetStatistics(&sentBefore[0], &sentBefore[1], &sentBefore[2], &sentBefore[3], &sentBefore[4]), 0);
    const int result = comweave::SendRequestExport(TSM_PING, 0, [](bool, comweave::Payload&) -> int {
        throw std::length_error("builder failed");
    });
    EXPECT_EQ(result, TS_COMM_ERROR);
    ASSERT_EQ(CxGetStatistics(&sentAfter[0], &sentAfter[1], &sentAfter[2], &sentAfter[3], &sentAfter[4]), 0);
    EXPECT_EQ(sentAfter[1], sentBefore[1]);
}

}  // namespace
