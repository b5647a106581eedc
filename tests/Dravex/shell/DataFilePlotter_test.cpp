// The data-file plotter: the converter's TAB text read into channels and
// rows, and the dialog that shows it.

#include "DataFilePlotterDialog.h"
#include "DataPlotWidget.h"
#include "PlotDataFile.h"

#include "ShellTestFolders.h"
#include "ShellTestSupport.h"

#include "plat/ui/MessageBox.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cmath>
#include <fstream>
#include <string>

namespace {

constexpr double k2024_01_02 = 45293;  // days from 30 December 1899

// The converter's output: 15 header lines, headings, units, rows; every
// field followed by a TAB, every line ended by CR LF.
std::string ConverterText(const std::vector<std::vector<std::string>>& rows)
{
    std::string text;
    for (int i = 0; i < 15; ++i)
        text += i == 0 ? "Session: TEST\tcontains\ttabs\r\n" : (i == 3 ? "Logger: X1\r\n" : "\r\n");
    text += "DATE\tTIME\tELAPSED TIME\tTemp\tFlow\tLevel\t\r\n";
    text += "\t\t\tdegC\tl/s\tm\t\r\n";
    for (const auto& row : rows) {
        for (const std::string& field : row)
            text += field + "\t";
        text += "\r\n";
    }
    return text;
}

const std::vector<std::vector<std::string>> kRows = {
    {"01/02/2024", "10:20:30", "0", "21.5", "", "1e3"},         // Flow has no value yet
    {"01/02/2024", "10:20:31.250", "1", "21.75", "3", ""},      // Level keeps 1000
    {"", "", "2", "22", "4", "999.5"},                          // no date: the row before's time
    {"02/30/2024", "10:20:33", "3", "23", "5", "998"},          // a date that does not exist: left out, values too
    {"01/02/2024", "10:20:34", "4", "not a number", "6", "997"},
};

PlotData Parse(std::string_view text, std::size_t blockSize)
{
    PlotTextParser parser;
    for (std::size_t at = 0; at < text.size(); at += blockSize)
        parser.Feed(text.substr(at, blockSize));
    parser.Finish();
    return parser.TakeData();
}

void ExpectRows(const PlotData& d)
{
    ASSERT_EQ(d.channels.size(), 3u);
    EXPECT_EQ(d.channels[0].name, "Temp");
    EXPECT_EQ(d.channels[0].units, "degC");
    EXPECT_EQ(d.channels[1].name, "Flow");
    EXPECT_EQ(d.channels[1].units, "l/s");
    EXPECT_EQ(d.channels[2].name, "Level");
    EXPECT_EQ(d.channels[2].units, "m");

    ASSERT_EQ(d.rows.size(), 4u);
    const double t0 = k2024_01_02 + (10 * 3600 + 20 * 60 + 30) / 86400.0;
    const double t1 = k2024_01_02 + (10 * 3600 + 20 * 60 + 31) / 86400.0;  // the fraction is left out
    const double t4 = k2024_01_02 + (10 * 3600 + 20 * 60 + 34) / 86400.0;
    EXPECT_DOUBLE_EQ(d.rows[0].time, t0);
    EXPECT_DOUBLE_EQ(d.rows[1].time, t1);
    EXPECT_DOUBLE_EQ(d.rows[2].time, t1);
    EXPECT_DOUBLE_EQ(d.rows[3].time, t4);

    EXPECT_EQ(d.rows[0].values[0], 21.5);
    EXPECT_TRUE(std::isnan(d.rows[0].values[1]));
    EXPECT_EQ(d.rows[0].values[2], 1000);
    EXPECT_EQ(d.rows[1].values, (std::vector<double>{21.75, 3, 1000}));
    EXPECT_EQ(d.rows[2].values, (std::vector<double>{22, 4, 999.5}));
    EXPECT_EQ(d.rows[3].values, (std::vector<double>{22, 6, 997}));  // "not a number" keeps 22 of the last row kept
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
    EXPECT_EQ(FormatPlotTime(k2024_01_02 + 0.5), "01/02/2024 12:00:00");
}

TEST(PlotTextParser, HandMadeTextsAndLimits)
{
    // LF line ends, last fields without their TAB, no final line end.
    std::string text(15, '\n');
    text += "DATE\tTIME\tELAPSED\tA\tB\n\t\t\tV\tA\n01/02/2024\t00:00:01\t0\t1\t2\n01/02/2024\t00:00:02\t1\t3\t4";
    PlotData d = Parse(text, 5);
    ASSERT_EQ(d.channels.size(), 2u);
    EXPECT_EQ(d.channels[1].units, "A");
    ASSERT_EQ(d.rows.size(), 2u);
    EXPECT_EQ(d.rows[1].values, (std::vector<double>{3, 4}));

    // Blank lines among the rows add nothing; fields are cut at 49 characters.
    text = ConverterText({{"01/02/2024", "00:00:01", "0", "1", "2", "3"}}) + "\r\n\r\n";
    text.replace(text.find("Temp"), 4, std::string(60, 'T'));
    d = Parse(text, 64);
    EXPECT_EQ(d.rows.size(), 1u);
    EXPECT_EQ(d.channels[0].name, std::string(49, 'T'));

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

class PlotterDialogTest : public ShellTestFolders {
protected:
    void SetUp() override
    {
        ShellTestFolders::SetUp();
        shellTestApp();
    }
    std::string write(const std::string& name, const std::string& text)
    {
        const std::string path = m_root + "/" + name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    plat::ui::MessageBoxRecorder boxes;
};

TEST_F(PlotterDialogTest, ShowsTheFileAsAPlotFillingTheWindow)
{
    CDataFilePlotterDialog dialog(write("session.txt", ConverterText(kRows)));
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Data File Plotter");
    EXPECT_TRUE(dialog.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(dialog.windowFlags() & Qt::WindowMinimizeButtonHint);
    ASSERT_NE(dialog.GetPlot(), nullptr);
    EXPECT_TRUE(dialog.IsPlaced());
    ExpectRows(dialog.GetPlot()->Data());
    EXPECT_EQ(dialog.GetPlot()->MinValue(), 3);
    EXPECT_EQ(dialog.GetPlot()->MaxValue(), 1000);
    EXPECT_EQ(dialog.GetPlot()->geometry(), QRect(1, 1, dialog.width() - 2, dialog.height() - 2));

    dialog.resize(700, 500);
    EXPECT_EQ(dialog.GetPlot()->geometry(), QRect(1, 1, 698, 498));

    // The channels are drawn: with its rows the plot holds more of the
    // first channel's colour than its legend alone.
    const auto bluePixels = [](const QImage& image) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c(image.pixel(x, y));
                n += c.blue() > c.red() + 60 && c.blue() > c.green() + 60;  // antialiased blue too
            }
        return n;
    };
    const int withRows = bluePixels(dialog.GetPlot()->grab().toImage());
    PlotData legendOnly = dialog.GetPlot()->Data();
    legendOnly.rows.clear();
    DataPlotWidget bare;
    bare.resize(dialog.GetPlot()->size());
    bare.SetData(legendOnly);
    EXPECT_GT(withRows, bluePixels(bare.grab().toImage()) + 100);
    EXPECT_TRUE(boxes.boxes().empty());

    // Closing hides it; it lives until its owner deletes it.
    dialog.close();
    EXPECT_TRUE(dialog.isHidden());
}

TEST_F(PlotterDialogTest, FileThatCannotBeReadLeavesAnEmptyWindow)
{
    const struct {
        std::string path;
        const char* message;
    } table[] = {
        {m_root + "/missing.txt", "Unable to open the data file "},
        {write("short.txt", "one line\r\ntwo lines\r\n"), "has no heading and units lines"},
    };
    for (const auto& c : table) {
        SCOPED_TRACE(c.path);
        boxes.clear();
        CDataFilePlotterDialog dialog(c.path);
        dialog.show();
        EXPECT_EQ(dialog.GetPlot(), nullptr);
        EXPECT_FALSE(dialog.IsPlaced());
        dialog.resize(300, 300);  // nothing to place
        const auto shown = boxes.boxes();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].title, "Data File Plotter");
        EXPECT_TRUE(shown[0].text.contains(c.message)) << shown[0].text.toStdString();
    }
}

TEST_F(PlotterDialogTest, FileWithHeadingsButNoRowsShowsAnEmptyPlot)
{
    CDataFilePlotterDialog dialog(write("empty.txt", ConverterText({})));
    dialog.show();
    ASSERT_NE(dialog.GetPlot(), nullptr);
    EXPECT_EQ(dialog.GetPlot()->Data().channels.size(), 3u);
    EXPECT_TRUE(dialog.GetPlot()->Data().rows.empty());
    dialog.GetPlot()->grab();  // draws without rows
    EXPECT_TRUE(boxes.boxes().empty());
}

}  // namespace
