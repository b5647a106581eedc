// The switches, the remote variable, the readouts, the odometer and the
// process graphics as a host drives them through libTSControls.so: placed
// at their defaults and loaded from page settings with a look of their own,
// fed scans, their settings texts read back, and both pages drawn to
// <build>/screenshots.

#include "HostRunner.h"

#include <gtest/gtest.h>

#include <QDir>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

struct OperatorProcessCustom {
    int type;
    const char* kind;
    int x, y;
    int probe;
    const char* values;  // children of VALUES besides the probe point
    const char* set;     // the instrument's own lines of its property set
    const char* shown;   // a line of the property set the scans leave
};

std::string OperatorProcessElement(const OperatorProcessCustom& c)
{
    std::string values = "<VALUES><ProbePoint>" + std::to_string(c.probe) + "</ProbePoint>" + c.values +
                         "<ExtendedSettings>TSControls property set 1 " + c.kind + "\n" + c.set +
                         "</ExtendedSettings></VALUES>";
    std::string escaped;
    for (const char ch : values)
        escaped += ch == '<' ? "&lt;" : ch == '>' ? "&gt;" : std::string(1, ch);
    return "<Control><X>" + std::to_string(c.x) + "</X><Y>" + std::to_string(c.y) + "</Y><Settings>" + escaped +
           "</Settings></Control>";
}

TEST(OperatorProcessThroughTheLibrary, TheTwelveTypesPlacedFedAndReadBack)
{
    // Probe 5 "Speed" (integer), 6 "Level" (float); the last scan gives 125
    // and 37.5.
    const OperatorProcessCustom customs[] = {
        {17, "CiSwitchLedX", 10, 10, 5, "<ThresholdValue>3.5</ThresholdValue>", "1 b 1\n31 i 12632256\n", "1 b 1"},
        {18, "CiSwitchSliderX", 80, 10, 5, "", "12 i 3\n14 s Off, Low, High\n16 i 1\n9 i 65280\n", "16 i 1"},
        {19, "CiSwitchRotaryX", 170, 10, 5, "", "9 i 5\n1 i 3\n17 i 16711680\n", "1 i 3"},
        {28, "CiAnalogOutputX", 280, 10, 6, "", "2 d 150\n1 i 1\n", "2 d 150"},
        {22, "CiSevenSegmentAnalogX", 390, 10, 6, "<ThresholdValue>3.25</ThresholdValue>",
         "9 i 65535\n11 i 2\n7 i 3\n", "2 d 37.5"},
        {23, "CiSevenSegmentIntegerX", 460, 10, 6, "", "9 i 16776960\n", "1 i 37"},
        {24, "CiSevenSegmentClockX", 550, 10, 5, "", "9 i 65535\n", "9 i 65535"},
        {26, "CiOdometerX", 10, 160, 6, "", "26 b 1\n29 b 1\n31 i 80\n", "9 d 37.5"},
        {12, "CiMotorX", 100, 160, 5, "<StopSpeed>0</StopSpeed><FullFan>250</FullFan>",
         "2 b 1\n4 b 1\n6 b 0\n", "13 i 1050"},
        {6, "CiPipeX", 180, 170, 5, "<FullFlow>500</FullFlow>", "4 i 0\n10 i 16744448\n", "1 i 1500"},
        {11, "CiTankX", 400, 150, 6, "", "41 i 3\n39 d 50\n", "4 d 37.5"},
        {10, "CiValveX", 470, 170, 6, "", "4 b 1\n", "1 b 1"},
    };
    std::vector<std::string> files;
    std::string script = "window D 640 270\nwindow C 640 270\ninit\nattach D 2003\nattach C 2003\n"
                         "probe 5 3 Speed rpm\nprobe 6 2 Level m\n";
    for (const OperatorProcessCustom& c : customs) {
        script += "load D " + std::to_string(c.type) + " <Control><X>" + std::to_string(c.x) + "</X><Y>" +
                  std::to_string(c.y) + "</Y><Settings>&lt;VALUES&gt;&lt;ProbePoint&gt;" + std::to_string(c.probe) +
                  "&lt;/ProbePoint&gt;&lt;/VALUES&gt;</Settings></Control>\n";
        files.push_back(HostFilesFolder() + "/tsc-operator-" + std::to_string(c.type) + ".xml");
        std::ofstream(files.back()) << OperatorProcessElement(c);
        script += "loadfile C " + std::to_string(c.type) + " " + files.back() + "\n";
    }
    script += "scan 0 100 5=40 6=f12\nupdate 100\nscan 0 101 5=125 6=f37.5\nupdate 101\n";
    for (const char* w : {"D", "C"})
        for (int i = 0; i < 12; ++i)
            script += "settings " + std::string(w) + " " + std::to_string(i) + "\n";
    script += "shot D " + ShotPath("tscontrols_host_operator_process_defaults.png") + "\n";
    script += "shot C " + ShotPath("tscontrols_host_operator_process_custom.png") + "\n";
    const std::string raw = RunHost(script);
    for (const std::string& f : files)
        std::remove(f.c_str());

    EXPECT_EQ(raw.find(": -"), std::string::npos) << raw;
    for (const char* expected : {"update: 0\n", "shot: 0\nshot: 0\n"})
        EXPECT_NE(raw.find(expected), std::string::npos) << expected << "\n" << raw;

    const std::vector<std::string> texts = SettingsTexts(raw);
    ASSERT_EQ(texts.size(), 24u) << raw;
    for (int i = 0; i < 12; ++i) {
        const OperatorProcessCustom& c = customs[i];
        const std::string& custom = texts[static_cast<std::size_t>(i + 12)];
        EXPECT_NE(custom.find("<ProbePoint>" + std::to_string(c.probe) + "</ProbePoint>"), std::string::npos) << custom;
        // The page's look came back in the property set, and the scans
        // left their value.
        EXPECT_NE(custom.find("\n" + std::string(c.set, std::string(c.set).find('\n') + 1)), std::string::npos)
            << custom;
        EXPECT_NE(custom.find("\n" + std::string(c.shown) + "\n"), std::string::npos) << c.type << "\n" << custom;
    }
    // The switches write the registered name and an IO type of "FALSE".
    EXPECT_NE(texts[0].find("<ProbePointName>Speed</ProbePointName>"), std::string::npos) << texts[0];
    EXPECT_NE(texts[0].find("<ProbePointIOType>FALSE</ProbePointIOType>"), std::string::npos) << texts[0];
    EXPECT_NE(texts[12].find("<ThresholdValue>3.5</ThresholdValue>"), std::string::npos) << texts[12];
    EXPECT_NE(texts[16].find("<ThresholdValue>3.25</ThresholdValue>"), std::string::npos) << texts[16];
    // New: the motor turns at 1050 of its full fan 250.
    EXPECT_NE(texts[8].find("<FullFan>250</FullFan>"), std::string::npos) << texts[8];
    EXPECT_NE(texts[8].find("\n13 i 1050\n"), std::string::npos) << texts[8];
}

}  // namespace
