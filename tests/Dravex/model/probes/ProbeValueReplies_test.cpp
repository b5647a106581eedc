// A row's texts and the time of the last poll.

#include "ProbeValueReplies.h"

#include "ScopedLocale.h"
#include "ScopedTimeZone.h"

#include <gtest/gtest.h>

#include <bit>
#include <string>

namespace {

TEST(ProbeValueReplies, RowTexts)
{
    // With a point under a decimal-comma locale too.
    const ScopedLocale comma;
    ASSERT_TRUE(comma.IsSet()) << kMissingLocale;
    struct Case {
        std::uint8_t type;
        ProbeValueRecord record;
        const char *time, *value;
    };
    const Case cases[] = {
        {0, {1721046896u, 5}, "Mon Jul 15 12:34:56 2024", "HI"},
        {0, {1721046896u, 0}, "Mon Jul 15 12:34:56 2024", "LOW"},
        {1, {1, 0xFFFFFFFDu}, "Thu Jan  1 00:00:01 1970", "-3"},
        {2, {1, std::bit_cast<std::uint32_t>(1.5f)}, "Thu Jan  1 00:00:01 1970", "1.500000"},
        {7, {1, std::bit_cast<std::uint32_t>(-0.25f)}, "Thu Jan  1 00:00:01 1970", "-0.250000"},
        {2, {0, 1234}, "No Reading Yet", "---"},
        {0, {0, 1}, "No Reading Yet", "---"},
    };
    for (const Case& c : cases) {
        ProbeValueEntry entry;
        entry.type = c.type;
        SetProbeValue(entry, c.record);
        EXPECT_EQ(entry.timeText, c.time) << int(c.type) << " " << c.record.value;
        EXPECT_EQ(entry.valueText, c.value) << int(c.type) << " " << c.record.value;
    }
    // The largest float prints in full.
    ProbeValueEntry big;
    big.type = 2;
    SetProbeValue(big, {1, std::bit_cast<std::uint32_t>(3.4e38f)});
    EXPECT_EQ(big.valueText.size(), 46u);
}

TEST(ProbeValueReplies, LastPolledTimeIsTheComputersLocalTime)
{
    const struct {
        const char* zone;
        std::time_t moment;
        const char* text;
    } cases[] = {
        {"UTC0", 1721046896, "Mon Jul 15, 2024  12:34:56"},
        // The same moment in New York, in summer time.
        {"EST5EDT,M3.2.0,M11.1.0", 1721046896, "Mon Jul 15, 2024  08:34:56"},
        {"UTC0", 1704153845, "Tue Jan 02, 2024  00:04:05"},
    };
    for (const auto& c : cases) {
        const ScopedTimeZone zone(c.zone);
        EXPECT_EQ(LastPolledText(c.moment), c.text) << c.zone << " " << c.moment;
    }
}

}  // namespace
