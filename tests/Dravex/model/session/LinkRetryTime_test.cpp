// The retry time the link is given: the session's time, raised by a factor
// or by extra milliseconds, held at the 65535 ms the library keeps however
// far past it the raise goes, never wrapped to a shorter time.

#include "LinkRetryTime.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

TEST(LinkRetryTime, IsHeldAtWhatTheLibraryKeepsNeverWrapped)
{
    constexpr std::uint32_t kMost = std::numeric_limits<std::uint32_t>::max();
    struct Row {
        std::uint32_t ms;
        std::uint32_t factor;
        std::uint32_t extra;
        std::uint16_t given;
    };
    const Row rows[] = {
        // As set: the settings' 60 s fit, a longer stored time is held.
        {0, 1, 0, 0},
        {2000, 1, 0, 2000},
        {60000, 1, 0, 60000},
        {65535, 1, 0, 65535},
        {65536, 1, 0, 65535},
        {kMost, 1, 0, 65535},
        // Four times over a telephone line or for a page's file, three for
        // the configuration, past 16 bits and past 32.
        {16000, 4, 0, 64000},
        {16383, 4, 0, 65532},
        {16384, 4, 0, 65535},
        {17000, 4, 0, 65535},
        {33000, 4, 0, 65535},
        {60000, 4, 0, 65535},
        {1073741824, 4, 0, 65535},
        {kMost, 4, 0, 65535},
        {21845, 3, 0, 65535},
        {21846, 3, 0, 65535},
        {kMost, kMost, 0, 65535},
        // Extra time for a transfer, past 16 bits and past 32.
        {15534, 1, 50000, 65534},
        {15535, 1, 50000, 65535},
        {15536, 1, 50000, 65535},
        {60000, 1, 30000, 65535},
        {kMost, 1, 50000, 65535},
        {kMost, kMost, kMost, 65535},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(LinkRetryTime(row.ms, row.factor, row.extra), row.given)
            << row.ms << " x " << row.factor << " + " << row.extra;
    }
}
