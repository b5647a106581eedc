// The thermometer and bar meters, the four LEDs and the two LED bar graphs
// as a host drives them through libTSControls.so: placed at their defaults
// and loaded from page settings of their own, fed scans, their settings
// texts read back, and both pages drawn to <build>/screenshots.

#include "HostRunner.h"

#include <gtest/gtest.h>

#include <QDir>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

// One control, placed twice: window D uses only its type, position and probe, window C the whole
// record.
struct MetersLedsCustom {
    int type;
    int x, y, width, height;
    int probe;
    const char* values;  // children of VALUES besides the probe point
    const char* kind;    // the instrument of the property set; null: none
    const char* set;
};

// Ampersands are not escaped, so the text must not hold entities already; they would be unescaped
// together with the tags.
std::string Escaped(const std::string& text)
{
    std::string escaped;
    for (const char ch : text)
        escaped += ch == '<' ? "&lt;" : ch == '>' ? "&gt;" : std::string(1, ch);
    return escaped;
}

std::string MetersLedsElement(const MetersLedsCustom& c)
{
    std::string values = "<VALUES><ProbePoint>" + std::to_string(c.probe) + "</ProbePoint>" + c.values;
    // Without a kind, set is not read and the look comes from the VALUES children alone.
    if (c.kind)
        values += std::string("<ExtendedSettings>TSControls property set 1 ") + c.kind + "\n" + c.set +
                  "</ExtendedSettings>";
    values += "</VALUES>";
    // Position and size stay outside the escaped settings, as plain elements.
    return "<Control><X>" + std::to_string(c.x) + "</X><Y>" + std::to_string(c.y) + "</Y><WIDTH>" +
           std::to_string(c.width) + "</WIDTH><HEIGHT>" + std::to_string(c.height) + "</HEIGHT><Settings>" +
           Escaped(values) + "</Settings></Control>";
}

TEST(MetersLedsThroughTheLibrary, EachTypePlacedFedAndReadBack)
{
    // The checks below pick controls by their index here, such as 3 for type 2 and 7 for type 13,
    // so a new entry belongs at the end. Types must differ, since each names a control file.
    const MetersLedsCustom customs[] = {
        {3, 10, 10, 80, 180, 5,
         "<ThresholdValue>60</ThresholdValue><ControlStyle>1</ControlStyle><ColorAboveThreshold>16711680"
         "</ColorAboveThreshold><AutoScaleEnabled>0</AutoScaleEnabled><PositionMin>-10</PositionMin>"
         "<PositionMax>90</PositionMax>",
         "CiThermometerX", "1 i 10\n5 i 12632256\n11 b 1\n12 b 1\n46 b 1\n36 d 80\n37 d 0\n"},
        {30, 100, 10, 70, 180, 5, "<ColorBelowThreshold>32768</ColorBelowThreshold>", "CiThermometerX",
         "91 i 2\n92 d 40\n7 i 0\n"},
        {31, 180, 10, 200, 60, 6, "", "CiThermometerX", "90 b 1\n9 i 14745599\n"},
        {2, 10, 200, 40, 40, 7, "<ThresholdValue>0.5</ThresholdValue><LedShape>0</LedShape>", "CiLedRoundX",
         "3 i 16711680\n11 i 4194304\n"},
        {16, 60, 200, 40, 40, 7, "<LedShape>1</LedShape>", "CiLedDiamondX", "2 i 65535\n8 b 1\n"},
        {8, 110, 200, 50, 40, 7, "<LedShape>2</LedShape>", "CiLedArrowX", "2 i 2\n6 i 255\n"},
        {15, 170, 200, 40, 40, 7, "<ThresholdValue>0.5</ThresholdValue>", nullptr, ""},
        {13, 400, 10, 40, 200, 5,
         "<LinearSpiral>0</LinearSpiral><NumBands>3</NumBands><HideOff>1</HideOff><Minimum>0</Minimum>"
         "<Maximum>100</Maximum><Border1_2>30</Border1_2><Border2_3>70</Border2_3><Lshape>2</Lshape>",
         nullptr, ""},
        {14, 460, 10, 100, 100, 6,
         "<LinearSpiral>1</LinearSpiral><NumBands>3</NumBands><Quantity>40</Quantity><Minimum>0</Minimum>"
         "<Maximum>1000</Maximum><Border1_2>300</Border1_2><Border2_3>700</Border2_3><SarcStart>90</SarcStart>"
         "<SarcSize>330</SarcSize>",
         nullptr, ""},
    };
    std::vector<std::string> files;
    std::string script = "window D 600 260\nwindow C 600 260\ninit\nattach D 2003\nattach C 2003\n"
                         "probe 5 3 Level m\nprobe 6 2 Flow l/s\nprobe 7 0 Pump \n";
    // Both windows are filled in the same order, so index i is the same control in each.
    for (const MetersLedsCustom& c : customs) {
        // The default element has no line breaks and fits in a one-line load command. The page's
        // element can hold a property set of several lines, so it goes through a file.
        script += "load D " + std::to_string(c.type) + " <Control><X>" + std::to_string(c.x) + "</X><Y>" +
                  std::to_string(c.y) + "</Y><Settings>&lt;VALUES&gt;&lt;ProbePoint&gt;" + std::to_string(c.probe) +
                  "&lt;/ProbePoint&gt;&lt;/VALUES&gt;</Settings></Control>\n";
        files.push_back(HostFilesFolder() + "/tsc-meter-led-" + std::to_string(c.type) + ".xml");
        // The temporary stream closes here, so the file is written out before the host reads it.
        std::ofstream(files.back()) << MetersLedsElement(c);
        script += "loadfile C " + std::to_string(c.type) + " " + files.back() + "\n";
    }
    // The middle scan has the highest meter values, 75 and 820, and switches the pump off. The
    // final 64, 640 and 1 can therefore not be mistaken for a peak or for a first value that
    // stuck.
    script += "scan 0 100 5=35 6=f300.5 7=1\nupdate 100\nscan 0 101 5=75 6=f820 7=0\nupdate 101\n"
              "scan 0 102 5=64 6=f640 7=1\nupdate 102\n";
    const int n = static_cast<int>(std::size(customs));
    // Asking the type before each settings text puts a type line after every text but the last,
    // and the loop that cuts the texts apart relies on it.
    for (const char* w : {"D", "C"})
        for (int i = 0; i < n; ++i)
            script += "type " + std::string(w) + " " + std::to_string(i) + "\nsettings " + std::string(w) + " " +
                      std::to_string(i) + "\n";
    script += "shot D " + ShotPath("tscontrols_host_meters_leds_defaults.png") + "\n";
    script += "shot C " + ShotPath("tscontrols_host_meters_leds_custom.png") + "\n";
    const std::string raw = RunHost(script);
    for (const std::string& f : files)
        std::remove(f.c_str());

    // A negative answer prints a minus after the colon, whichever command gave it.
    EXPECT_EQ(raw.find(": -"), std::string::npos) << raw;
    // Indexes count from 0, so loadfile answering 8 means the ninth control went in.
    for (const char* expected : {"loadfile: 0 8\n", "update: 0\n", "shot: 0\nshot: 0\n"})
        EXPECT_NE(raw.find(expected), std::string::npos) << expected << "\n" << raw;

    std::vector<std::string> texts;
    // SettingsTexts would not do here: it ends a text at the next settings line and so would take
    // in the type line between.
    for (std::size_t at = 0; (at = raw.find("settings: 0 ", at)) != std::string::npos;) {
        const std::size_t start = raw.find('\n', at) + 1;
        const std::size_t end = raw.find("\ntype: ", start);
        const std::size_t shot = raw.find("\nshot: ", start);
        // The last text has no type line after it and ends at the first shot. A find without a
        // match gives npos, the largest value, so min picks the other mark.
        texts.push_back(raw.substr(start, std::min(end, shot) - start));
        at = start;
    }
    // This must stop the test on a wrong count, because the checks below index texts directly.
    // With nine controls it is 18.
    ASSERT_EQ(texts.size(), 2u * n) << raw;
    // Defaults come first, then the page's: text(true, 3) is texts[12].
    const auto text = [&texts](bool custom, int i) { return texts[static_cast<std::size_t>(custom ? n + i : i)]; };
    // The meters: the last value 64 on the integer probe; the defaults'
    // auto scale kept 0 to 100; the page's fixed range written back.
    EXPECT_NE(text(false, 0).find("\n39 d 64\n"), std::string::npos) << text(false, 0);
    EXPECT_NE(text(false, 0).find("<PositionMax>100</PositionMax>"), std::string::npos);
    // Auto scale is off for this one, so the range must stay at the page's -10 to 90.
    EXPECT_NE(text(true, 0).find("<PositionMin>-10</PositionMin>"), std::string::npos) << text(true, 0);
    // The last value 64 is over the page's threshold of 60, so property 4 holds the colour given
    // for above it.
    EXPECT_NE(text(true, 0).find("\n4 i 16711680\n"), std::string::npos) << "above its threshold: blue";
    // Here the page gives only the colour for below the threshold, and that one ends up in
    // property 4.
    EXPECT_NE(text(true, 1).find("\n4 i 32768\n"), std::string::npos) << text(true, 1);
    // The LEDs: lit by the digital probe's last 1, their shapes and the
    // page's colours.
    EXPECT_NE(text(false, 3).find("\n2 b 1\n"), std::string::npos) << text(false, 3);
    // This line came in with the page's property set and must survive the scans.
    EXPECT_NE(text(true, 3).find("\n3 i 16711680\n"), std::string::npos) << text(true, 3);
    EXPECT_NE(text(true, 4).find("<LedShape>1</LedShape>"), std::string::npos);
    EXPECT_NE(text(true, 5).find("\n2 i 2\n"), std::string::npos) << "the arrow points up";
    // Type 15 got no shape from the page, and its settings must not name one.
    EXPECT_EQ(text(true, 6).find("LedShape"), std::string::npos);
    // The bar graphs: the whole record, the value of the last scan.
    EXPECT_NE(text(true, 7).find("<HideOff>1</HideOff>"), std::string::npos) << text(true, 7);
    // Type 13 follows probe 5, which ended at 64.
    EXPECT_NE(text(true, 7).find("\n19 d 64\n"), std::string::npos) << text(true, 7);
    EXPECT_NE(text(true, 8).find("<Quantity>40</Quantity>"), std::string::npos) << text(true, 8);
    // Type 14 follows probe 6, which ended at 640, inside its range of 0 to 1000.
    EXPECT_NE(text(true, 8).find("\n18 d 640\n"), std::string::npos) << text(true, 8);
    // Each answers the type it was placed as.
    for (int i = 0; i < n; ++i)
        EXPECT_NE(raw.find("type: 0 " + std::to_string(customs[i].type) + "\n"), std::string::npos)
            << customs[i].type;
}

}  // namespace
