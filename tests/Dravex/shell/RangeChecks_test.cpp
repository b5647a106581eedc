#include "RangeChecks.h"

#include "ShellTestSupport.h"

#include "plat/ui/MessageBox.h"

#include <gtest/gtest.h>

#include <QGuiApplication>

#include <optional>

namespace {

// A setting's field refuses a number past its range in a box that names it,
// titled "Configuration Error"; a text that holds no number in the
// positive integer's box, or in the range's where the field says so.
TEST(ConfigurationRange, NamesTheFieldInTheBoxOfANumberPastItsRange)
{
    shellTestApp();
    struct Case {
        const char* text;
        NoNumberWords noNumber;
        std::optional<std::int64_t> read;
        const char* refusal;
        bool configuration;  // the refusal's title is "Configuration Error", else the program's name
    };
    const char* const kPortRange = "Port must be between 1 and 65535";
    const Case cases[] = {
        {"1", NoNumberWords::PositiveInteger, 1, nullptr, false},
        {" 65535 ", NoNumberWords::PositiveInteger, 65535, nullptr, false},
        {"0", NoNumberWords::PositiveInteger, std::nullopt, kPortRange, true},
        {"65536", NoNumberWords::PositiveInteger, std::nullopt, kPortRange, true},
        {"4294967296", NoNumberWords::PositiveInteger, std::nullopt, kPortRange, true},
        {"99999999999999999999", NoNumberWords::PositiveInteger, std::nullopt, kPortRange, true},
        {"-1", NoNumberWords::PositiveInteger, std::nullopt, kPortRange, true},
        {"", NoNumberWords::PositiveInteger, std::nullopt, "Please enter a positive integer.", false},
        {"80a", NoNumberWords::PositiveInteger, std::nullopt, "Please enter a positive integer.", false},
        {"", NoNumberWords::Range, std::nullopt, kPortRange, true},
        {"80a", NoNumberWords::Range, std::nullopt, kPortRange, true},
        {"65536", NoNumberWords::Range, std::nullopt, kPortRange, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        plat::ui::MessageBoxRecorder rec;
        const QString text = QString::fromLatin1(c.text);
        EXPECT_EQ(ReadWholeField(text, 1, 65535, ConfigurationRange("Port", c.noNumber), nullptr), c.read);
        const auto boxes = rec.boxes();
        if (!c.refusal) {
            EXPECT_TRUE(boxes.empty());
            continue;
        }
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, QString::fromLatin1(c.refusal));
        EXPECT_EQ(boxes[0].title, c.configuration ? QStringLiteral("Configuration Error")
                                                  : QGuiApplication::applicationDisplayName());
        EXPECT_EQ(boxes[0].icon, plat::ui::Icon::Warning);
    }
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
