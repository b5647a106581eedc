// The data-file plotter: the dialog that shows a converter's TAB text.

#include "DataFilePlotterDialog.h"
#include "DataPlotWidget.h"
#include "PlotTextSamples.h"

#include "ShellTestFolders.h"
#include "ShellTestSupport.h"

#include "plat/ui/MessageBox.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cmath>
#include <fstream>
#include <string>

namespace {

using namespace plotsamples;

TEST(DataPlotWidget, TimesShowAsMonthDayYear)
{
    // Times count in days, so adding 0.5 gives noon. The month comes first: 01/02 is the second of
    // January.
    EXPECT_EQ(FormatPlotTime(k2024_01_02 + 0.5), "01/02/2024 12:00:00");
}

class PlotterDialogTest : public ShellTestFolders {
protected:
    void SetUp() override
    {
        // The base set-up goes first; write() relies on the folder path in m_root.
        ShellTestFolders::SetUp();
        shellTestApp();
    }
    std::string write(const std::string& name, const std::string& text)
    {
        const std::string path = m_root + "/" + name;
        // Binary mode keeps the \r\n line ends as given on every platform. The temporary stream
        // closes at the end of the statement, so the file is complete before its path is returned.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    // Collects the message boxes raised during a test. Each test gets a fresh fixture, so the list
    // starts empty.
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
    // The plot leaves a 1-pixel border on every side, so a 700 x 500 dialog holds a plot of 698 x
    // 498. Resizing must keep this up.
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
                // Adds 1 when blue leads both red and green by more than 60: (100, 100, 255)
                // counts, (200, 200, 255) with a lead of 55 does not.
                n += c.blue() > c.red() + 60 && c.blue() > c.green() + 60;  // antialiased blue too
            }
        return n;
    };
    const int withRows = bluePixels(dialog.GetPlot()->grab().toImage());
    // A copy, so clearing its rows leaves the dialog's plot as it is. The channels stay, and with
    // them the legend.
    PlotData legendOnly = dialog.GetPlot()->Data();
    legendOnly.rows.clear();
    DataPlotWidget bare;
    // The same size as the dialog's plot, so that the two pixel counts can be compared.
    bare.resize(dialog.GetPlot()->size());
    bare.SetData(legendOnly);
    // The margin of 100 pixels keeps small drawing differences from passing as plotted rows.
    EXPECT_GT(withRows, bluePixels(bare.grab().toImage()) + 100);
    EXPECT_TRUE(boxes.boxes().empty());

    // Closing hides it; it lives until its owner deletes it.
    dialog.close();
    EXPECT_TRUE(dialog.isHidden());
}

TEST_F(PlotterDialogTest, FileThatCannotBeReadLeavesAnEmptyWindow)
{
    // One path that does not exist and one file that opens but ends after two lines; each failure
    // has its own message.
    const struct {
        std::string path;
        const char* message;
    } table[] = {
        {m_root + "/missing.txt", "Unable to open the data file "},
        {write("short.txt", "one line\r\ntwo lines\r\n"), "has no heading and units lines"},
    };
    for (const auto& c : table) {
        SCOPED_TRACE(c.path);
        // The recorder is shared by both cases, so without this the second would count the first
        // one's box too.
        boxes.clear();
        CDataFilePlotterDialog dialog(c.path);
        dialog.show();
        EXPECT_EQ(dialog.GetPlot(), nullptr);
        EXPECT_FALSE(dialog.IsPlaced());
        // There is no plot here, so the resize handling has to cope with a null one.
        dialog.resize(300, 300);  // nothing to place
        const auto shown = boxes.boxes();
        // Stops the test before shown[0] is read from an empty list.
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
    // The channels come from the heading lines, so all three exist without a single row.
    EXPECT_EQ(dialog.GetPlot()->Data().channels.size(), 3u);
    EXPECT_TRUE(dialog.GetPlot()->Data().rows.empty());
    dialog.GetPlot()->grab();  // draws without rows
    // Having no rows is not an error, unlike missing heading lines, so no message appears.
    EXPECT_TRUE(boxes.boxes().empty());
}

}  // namespace
