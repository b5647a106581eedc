// The plot reader: the converter's TAB text read into channels and rows.

#include "PlotDataFile.h"
#include "PlotTextSamples.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace plotsamples;

PlotData Parse(std::string_view text, std::size_t blockSize)
{
    PlotCollector collector;
    PlotTextParser parser(collector);
    for (std::size_t at = 0; at < text.size(); at += blockSize)
        parser.Feed(text.substr(at, blockSize));
    EXPECT_LE(collector.data.channelCalls, 1);
    return collector.data;
}

TEST(PlotTextParser, ReadsChannelsAndRowsWhateverTheBlocks)
{
    const std::string text = ConverterText(kRows);
    for (std::size_t block : {text.size(), std::size_t{1}, std::size_t{7}, std::size_t{32766}}) {
        SCOPED_TRACE(block);
        ExpectRows(Parse(text, block));
    }
}

TEST(PlotTextParser, DatesAndTimes)
{
    const struct {
        const char* date;
        const char* time;
        bool kept;
        double days;
    } table[] = {
        {"01/02/2024", "00:00:00", true, k2024_01_02},
        {" 1/2/2024 ", "12:00:00", true, k2024_01_02 + 0.5},
        {"02/29/2024", "06:00:00", true, 45351 + 0.25},  // a leap day
        {"03/01/1900", "00:00:00", true, 61},
        {"01/02/2024", "10:20", true, k2024_01_02},       // no two ':': midnight of the date
        {"13/01/2024", "00:00:00", false, 0},
        {"02/29/2023", "00:00:00", false, 0},
        {"00/10/2024", "00:00:00", false, 0},
        {"01/02/99", "00:00:00", false, 0},
    };
    for (const auto& c : table) {
        SCOPED_TRACE(testing::Message() << c.date << " " << c.time);
        const PlotData d = Parse(ConverterText({{c.date, c.time, "0", "1", "2", "3"}}), 1000);
        ASSERT_EQ(d.rows.size(), c.kept ? 1u : 0u);
        if (c.kept) {
            EXPECT_DOUBLE_EQ(d.rows[0].time, c.days);
        }
    }
    // Before any date a row counts from day 0, 30 December 1899.
    const PlotData d = Parse(ConverterText({{"", "06:00:00", "0", "1", "2", "3"}}), 1000);
    ASSERT_EQ(d.rows.size(), 1u);
    EXPECT_DOUBLE_EQ(d.rows[0].time, 0.25);
}

TEST(PlotTextParser, HandMadeTextsAndLimits)
{
    // LF line ends, last fields without their TAB; a last row without its
    // line end is not finished.
    std::string text(15, '\n');
    text += "DATE\tTIME\tELAPSED\tA\tB\n\t\t\tV\tA\n01/02/2024\t00:00:01\t0\t1\t2\n01/02/2024\t00:00:02\t1\t3\t4\n"
            "01/02/2024\t00:00:03\t2\t5";
    PlotData d = Parse(text, 5);
    ASSERT_EQ(d.channels.size(), 2u);
    EXPECT_EQ(d.channels[1].units.Bytes(), "A");
    ASSERT_EQ(d.rows.size(), 2u);
    EXPECT_EQ(d.rows[1].values, (std::vector<double>{3, 4}));

    // Blank lines among the rows add nothing; fields are cut at 49 characters.
    text = ConverterText({{"01/02/2024", "00:00:01", "0", "1", "2", "3"}}) + "\r\n\r\n";
    text.replace(text.find("Temp"), 4, std::string(60, 'T'));
    d = Parse(text, 64);
    EXPECT_EQ(d.rows.size(), 1u);
    EXPECT_EQ(d.channels[0].name.Bytes(), std::string(49, 'T'));

    // At most 1025 channels.
    text = std::string(15, '\n') + "DATE\tTIME\tELAPSED\t";
    for (int i = 0; i < 1100; ++i)
        text += "c" + std::to_string(i) + "\t";
    text += "\n\n01/02/2024\t00:00:00\t0\t5\t\n";
    d = Parse(text, 4096);
    EXPECT_EQ(d.channels.size(), PlotTextParser::kMaxChannels);
    ASSERT_EQ(d.rows.size(), 1u);
    EXPECT_EQ(d.rows[0].values.size(), PlotTextParser::kMaxChannels);
    EXPECT_EQ(d.rows[0].values[0], 5);
}

}  // namespace
