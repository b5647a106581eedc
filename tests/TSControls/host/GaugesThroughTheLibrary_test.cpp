// The six gauges as a host drives them through libTSControls.so: placed at
// their defaults and loaded from page settings with bands, markers, arcs,
// sides and pointers of their own, fed scans, their settings texts read
// back, and both pages drawn to <build>/screenshots.

#include "HostRunner.h"

#include <gtest/gtest.h>

#include <QDir>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

struct Custom {
    int type;
    int x, y;
    int probe;
    const char* values;  // children of VALUES besides the probe point
    const char* set;     // the instrument's own lines of its property set
};

// A Control element as a page file holds it: the settings escaped once,
// the property set with its line breaks.
std::string ControlElement(const Custom& c, const char* kind)
{
    std::string values = "<VALUES><ProbePoint>" + std::to_string(c.probe) + "</ProbePoint>" + c.values +
                         "<ExtendedSettings>TSControls property set 1 " + kind + "\n" + c.set +
                         "</ExtendedSettings></VALUES>";
    std::string escaped;
    for (const char ch : values)
        escaped += ch == '<' ? "&lt;" : ch == '>' ? "&gt;" : std::string(1, ch);
    return "<Control><X>" + std::to_string(c.x) + "</X><Y>" + std::to_string(c.y) + "</Y><Settings>" + escaped +
           "</Settings></Control>";
}

const char* KindOf(int type)
{
    return type == 1 ? "CiAngularGaugeX" : type == 27 ? "CiAngularLogGaugeX"
                                     : type == 21 || type == 33 ? "CiLinearGaugeX"
                                                                : "CiLogGaugeX";
}

TEST(GaugesThroughTheLibrary, TheSixTypesPlacedFedAndReadBack)
{
    const Custom customs[] = {
        {1, 10, 10, 5, "<AutoScaleEnabled>0</AutoScaleEnabled>",
         "34 i 5\n42 b 1\n41 b 1\n63 d 10\n62 d 80\n3 i 225\n2 i 270\n21 i 1\n39 i 14745599\n60 i 0\n50 i 11\n54 i 1\n"
         "77 b 0\n"},
        {27, 220, 10, 6, "", "44 i 3\n52 b 1\n51 b 1\n59 d 2\n58 d 600\n3 i 180\n2 i 180\n139 b 1\n21 i 0\n"},
        {21, 390, 10, 5, "", "16 i 4\n24 b 1\n23 b 1\n45 d 15\n44 d 85\n3 b 0\n7 i 3\n1 i 20\n"},
        {20, 390, 80, 6, "", "26 i 3\n9 i 1\n7 i 2\n5 i 2\n3 b 0\n"},
        {33, 600, 10, 5, "", "60 b 1\n7 i 1\n16 i 5\n24 b 1\n23 b 1\n58 b 0\n"},
        {32, 710, 10, 6, "", "51 b 1\n32 i 0\n26 i 2\n"},
    };
    std::vector<std::string> files;
    std::string script = "window D 820 220\nwindow C 820 220\ninit\nattach D 2003\nattach C 2003\n"
                         "probe 5 3 Level m\nprobe 6 2 Flow l/s\n";
    for (const Custom& c : customs) {
        // At its defaults, bound to the probe point.
        script += "load D " + std::to_string(c.type) + " <Control><X>" + std::to_string(c.x) + "</X><Y>" +
                  std::to_string(c.y) + "</Y><Settings>&lt;VALUES&gt;&lt;ProbePoint&gt;" + std::to_string(c.probe) +
                  "&lt;/ProbePoint&gt;&lt;/VALUES&gt;</Settings></Control>\n";
        files.push_back(HostFilesFolder() + "/tsc-gauge-" + std::to_string(c.type) + ".xml");
        std::ofstream(files.back()) << ControlElement(c, KindOf(c.type));
        script += "loadfile C " + std::to_string(c.type) + " " + files.back() + "\n";
    }
    script += "scan 0 100 5=35 6=f30\nupdate 100\nscan 0 101 5=90 6=f500\nupdate 101\n"
              "scan 0 102 5=20 6=f0\nupdate 102\nscan 0 103 5=64 6=f40\nupdate 103\n";
    for (const char* w : {"D", "C"})
        for (int i = 0; i < 6; ++i)
            script += "settings " + std::string(w) + " " + std::to_string(i) + "\n";
    script += "shot D " + ShotPath("tscontrols_host_gauges_defaults.png") + "\n";
    script += "shot C " + ShotPath("tscontrols_host_gauges_custom.png") + "\n";
    const std::string raw = RunHost(script);
    for (const std::string& f : files)
        std::remove(f.c_str());

    // Every call answered 0.
    EXPECT_EQ(raw.find(": -"), std::string::npos) << raw;
    for (const char* expected : {"loadfile: 0 5\n", "update: 0\n", "shot: 0\nshot: 0\n"})
        EXPECT_NE(raw.find(expected), std::string::npos) << expected << "\n" << raw;

    // The settings texts in the order asked: defaults, then the page's.
    const std::vector<std::string> texts = SettingsTexts(raw);
    ASSERT_EQ(texts.size(), 12u) << raw;
    for (int i = 0; i < 6; ++i) {
        const Custom& c = customs[i];
        const std::string& defaults = texts[static_cast<std::size_t>(i)];
        const std::string& custom = texts[static_cast<std::size_t>(i + 6)];
        const bool straight = c.type != 1 && c.type != 27;
        EXPECT_EQ(defaults.find("<Color1>255</Color1>") != std::string::npos, straight) << defaults;
        EXPECT_NE(custom.find("<ProbePoint>" + std::to_string(c.probe) + "</ProbePoint>"), std::string::npos) << custom;
        // The page's own look comes back in the property set.
        const std::string firstLine(c.set, std::string(c.set).find('\n') + 1);
        EXPECT_NE(custom.find("\n" + firstLine), std::string::npos) << custom;
    }
    // The angular gauge's fixed scale; the defaults' auto scale after
    // values within 0 to 100.
    EXPECT_NE(texts[6].find("<AutoScaleEnabled>0</AutoScaleEnabled>"), std::string::npos) << texts[6];
    EXPECT_NE(texts[0].find("<PositionMax>100</PositionMax>"), std::string::npos) << texts[0];
    // The last values shown: 64 on the linear gauges, 40 on the log ones
    // (their pointer stayed on the 0).
    EXPECT_NE(texts[2].find("\n47 d 64\n"), std::string::npos) << texts[2];
    EXPECT_NE(texts[3].find("\n43 d 40\n"), std::string::npos) << texts[3];
    EXPECT_NE(texts[1].find("\n61 d 40\n"), std::string::npos) << texts[1];
}

}  // namespace
