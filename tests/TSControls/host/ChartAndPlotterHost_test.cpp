// The scrolling chart and the plotter in a program that loads the library
// by name (tsc-host): fed scans, scrolled, given channels and rows, and
// drawn to <build>/screenshots.

#include "HostRunner.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>

#include <cmath>
#include <fstream>
#include <string>

namespace {

// Scans of three probe points, one a second, each updated as it comes.
std::string Scans(long long from, int count)
{
    std::string script;
    for (int i = 0; i < count; ++i) {
        // The step is one second, so 60 scans from 1'700'000'000 end at 1'700'000'059.
        const long long t = from + i;
        char line[160];
        // One buffer takes both script lines, the scan and its update, about 70 characters of the
        // 160. Values with decimals carry an f and the whole number does not, matching kinds 2 and
        // 3 in the probe commands. For i = 3 the values are 3=f64.383, 9=23 and 12=f78.50.
        std::snprintf(line, sizeof line, "scan 1700000000 %lld 3=f%.3f 9=%d 12=f%.2f\nupdate %lld\n", t,
                      50 + 30 * std::sin(i / 6.0), 20 + i, 80 - i * 0.5, t);
        script += line;
    }
    return script;
}

TEST(ChartAndPlotterHost, AChartScrolledSidewaysAndAPlotterWithThreeChannels)
{
    // Both pictures are loaded again below, so they are saved in this program's own folder first.
    const std::string chartShot = OwnShotPath("tscontrols_host_chart.png");
    const std::string plotterShot = OwnShotPath("tscontrols_host_plotter.png");
    // The plotter's look comes with its property set: the title shown, the
    // legend shown, three channels with symbols.
    const std::string set = "TSControls property set 1 CiPlotX\n"
                            "55 b 1\n56 s Boiler room\n"
                            "8.0.2 b 1\n"
                            "500.0.3 s Flow\n500.0.4 i 255\n500.0.10 b 1\n500.0.11 i 2\n500.0.12 i 0\n"
                            "500.1.3 s Level\n500.1.4 i 65280\n500.1.10 b 1\n500.1.11 i 2\n500.1.12 i 0\n"
                            "500.2.3 s Pressure\n500.2.4 i 16776960\n500.2.10 b 1\n500.2.11 i 2\n500.2.12 i 0\n";
    const std::string control = HostFilesFolder() + "/tsc-plotter-control.xml";
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before the host starts. The tags inside Settings are escaped by hand; the property set holds
    // no angle brackets and goes in as it is.
    std::ofstream(control) << "<Control><X>10</X><Y>10</Y><WIDTH>460</WIDTH><HEIGHT>300</HEIGHT><Settings>"
                              "&lt;VALUES&gt;&lt;ProbePoints&gt;3,9,12&lt;/ProbePoints&gt;&lt;ExtendedSettings&gt;"
                           << set << "&lt;/ExtendedSettings&gt;&lt;/VALUES&gt;</Settings></Control>";
    // Both windows get the same scans. The chart is added and then moved, while the plotter takes
    // its place, size and look from the control file. Output is matched by neighbouring lines
    // below, so a command put between add, move and loadfile breaks the first check.
    const std::string out = RunHost("window C 420 200\n"
                                    "window P 480 320\n"
                                    "init\n"
                                    "attach C 2003\n"
                                    "attach P 2003\n"
                                    "probe 3 2 Flow l/s\n"
                                    "probe 9 3 Level mm\n"
                                    "probe 12 2 Pressure kPa\n"
                                    "add C 29 0 0\n"
                                    "move C 0 10 10 400 180\n"
                                    "loadfile P 7 " + control + "\n" +
                                    Scans(1'700'000'000, 60) +
                                    "scroll C 120\n"
                                    "settings C 0\n"
                                    "shot C " + chartShot + "\n"
                                    "shot P " + plotterShot + "\n");
    // RunHost returns only after the host has ended, so the file is no longer needed.
    std::remove(control.c_str());
    EXPECT_NE(out.find("add: 0 0\nmove: 0\nloadfile: 0 0\n"), std::string::npos) << out;
    // The 60 updates are not counted; a negative answer from one of them would show here.
    EXPECT_EQ(out.find("update: -"), std::string::npos) << out;
    EXPECT_NE(out.find("scroll: 0 1\n"), std::string::npos) << out;
    // Only the chart's settings are asked for, so these columns are its own. Pressure is the name
    // registered for probe 12.
    EXPECT_NE(out.find("<ColumnName>Date/Time</ColumnName>"), std::string::npos) << out;
    EXPECT_NE(out.find("<ColumnName>Pressure</ColumnName>"), std::string::npos) << out;
    EXPECT_NE(out.find("shot: 0\nshot: 0\n"), std::string::npos) << out;
    // A QImage is null when its file is missing or cannot be decoded, so this proves a readable
    // picture, not what it shows.
    const QImage chart(QString::fromStdString(chartShot));
    const QImage plotter(QString::fromStdString(plotterShot));
    EXPECT_FALSE(chart.isNull());
    EXPECT_FALSE(plotter.isNull());
    KeepShot(chart, "tscontrols_host_chart.png");
    KeepShot(plotter, "tscontrols_host_plotter.png");
}

// The data-file plotter's way: a window not updated from scans, the file's
// path as the title, a channel per column and the rows.
TEST(ChartAndPlotterHost, ADataFilePlotterTakesItsChannelsAndRows)
{
    const std::string shot = ShotPath("tscontrols_host_data_file_plotter.png");
    std::string rows;
    for (int r = 0; r <= 60; ++r) {
        char line[128];
        // Time is in days, so a second is 1/86400, about 0.0000116, and eight decimals keep it to
        // roughly a millisecond. Row 60 reads 45000.50069444 46.93 70.00.
        std::snprintf(line, sizeof line, "row P 0 %.8f %.2f %.2f\n", 45000.5 + r / 86400.0, 40 + 20 * std::cos(r / 8.0),
                      10.0 + r);
        rows += line;
    }
    // The two channels come before the rows, and each row gives its two values in that order.
    const std::string out = RunHost("window P 420 300\n"
                                    "init\n"
                                    "attach P 4000\n"
                                    "add P 7 0 0\n"
                                    "setfile P 0 /home/user/Logged/Boiler 2023-11-14.csv\n"
                                    "channel P 0 Temperature\n"
                                    "channel P 0 Valve\n" +
                                    rows + "shot P " + shot + "\n");
    // The channel answers end in their indexes, 0 and 1. This covers just the first of the 61
    // rows; the next check looks for a failure among the rest.
    EXPECT_NE(out.find("add: 0 0\nsetfile: 0\nchannel: 0 0\nchannel: 0 1\nrow: 0\n"), std::string::npos) << out;
    EXPECT_EQ(out.find("row: -"), std::string::npos) << out;
    EXPECT_NE(out.find("shot: 0\n"), std::string::npos) << out;
}

}  // namespace
