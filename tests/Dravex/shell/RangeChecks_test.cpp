#include "RangeChecks.h"

#include "ShellTestSupport.h"

#include "plat/ui/MessageBox.h"

#include <gtest/gtest.h>

namespace {

TEST(CheckRange, RefusesOutsideTheLimitsWithAWarning)
{
    shellTestApp();
    struct Case {
        std::uint32_t value;
        bool ok;
    };
    const Case cases[] = {{0, false}, {1, true}, {65535, true}, {65536, false}, {300, true}, {0xFFFFFFFF, false}};
    for (const Case& c : cases) {
        plat::ui::MessageBoxRecorder rec;
        EXPECT_EQ(CheckRange(nullptr, c.value, 1, 65535, "Port"), c.ok) << c.value;
        const auto boxes = rec.boxes();
        if (c.ok) {
            EXPECT_TRUE(boxes.empty());
        } else {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].text, QStringLiteral("Port must be between 1 and 65535"));
            EXPECT_EQ(boxes[0].title, QStringLiteral("Configuration Error"));
            EXPECT_EQ(boxes[0].icon, plat::ui::Icon::Warning);
        }
    }

    plat::ui::MessageBoxRecorder rec;
    EXPECT_FALSE(CheckRange(nullptr, 5, 10, 4294967295u, "Count"));
    EXPECT_EQ(rec.boxes().at(0).text, QStringLiteral("Count must be between 10 and 4294967295"));
}

TEST(ClampValue, ClampsRoundsInsideTheRangeAndPostsNotices)
{
    struct Case {
        int value;
        int minimum;
        int maximum;
        bool roundTo5;
        int result;
        std::vector<std::string> notices;
    };
    const Case cases[] = {
        {7, 0, 1000, true, 5, {"Rounding 7 to the nearest 5 ms"}},
        {8, 0, 1000, true, 10, {"Rounding 8 to the nearest 5 ms"}},
        {10, 0, 1000, true, 10, {}},
        // Rounding up would leave the range: the multiple inside it is taken.
        {1003, 0, 1003, true, 1000, {"Rounding 1003 to the nearest 5 ms"}},
        {1, 1, 100, true, 5, {"Rounding 1 to the nearest 5 ms"}},
        {-4, 0, 100, false, 0, {"Requested number (-4) was automatically changed to be between 0 and 100"}},
        {2000, 0, 1003, true, 1000,
         {"Rounding 1003 to the nearest 5 ms",
          "Requested number (2000) was automatically changed to be between 0 and 1003"}},
        {-7, -20, 20, true, -5, {"Rounding -7 to the nearest 5 ms"}},
        {-3, -20, 20, true, -5, {"Rounding -3 to the nearest 5 ms"}},
        {-2, -20, 20, true, 0, {"Rounding -2 to the nearest 5 ms"}},
        // No multiple of 5 in the range: the value stays.
        {12, 11, 14, true, 12, {}},
        {50, 0, 100, false, 50, {}},
        {2147483647, 0, 2147483647, true, 2147483645, {"Rounding 2147483647 to the nearest 5 ms"}},
    };
    for (const Case& c : cases) {
        FakeMainWindow main;
        int value = c.value;
        ClampValue(value, c.minimum, c.maximum, c.roundTo5);
        EXPECT_EQ(value, c.result) << c.value;
        EXPECT_EQ(main.notices(), c.notices) << c.value;
    }
}

TEST(ClampValue, WithoutAMainWindowTheNoticeIsFreed)
{
    // No window registered: the post fails and its text is freed (checked by ASan builds).
    int value = -1;
    ClampValue(value, 0, 10, false);
    EXPECT_EQ(value, 0);
}

}  // namespace
