// The label, the hyperlink, the toggling text in both states and the image
// control with the built-in picture and an animated GIF, on a page that
// tsc-host drives through the library loaded by name; each settings text
// read back, and the page saved as a picture for a reader to look at.

#include "GifBuilder.h"
#include "HostRunner.h"
#include "TestPaths.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <stdlib.h>

namespace {

std::string TextControlsHostEscaped(const std::string& values)
{
    std::string out;
    for (const char c : values)
        out += c == '<' ? "&lt;" : c == '>' ? "&gt;" : std::string(1, c);
    return out;
}

// The settings text that follows the n-th "settings:" line.
std::string SettingsText(const std::string& out, int n)
{
    std::size_t at = 0;
    for (int i = 0; i <= n; ++i) {
        at = out.find("settings: ", at);
        if (at == std::string::npos)
            return {};
        at = out.find('\n', at) + 1;
    }
    return out.substr(at, out.find("</VALUES>", at) + 9 - at);
}

TEST(TextControlsHost, APageOfTextsAndPicturesShowsAndWritesItsSettings)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string gif = dir.filePath(QStringLiteral("pump.gif")).toStdString();
    {
        const int w = 40, h = 30;
        QFile file(QString::fromStdString(gif));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(GifBuilder(w, h)
                       .frame({0, 0, w, h, std::vector<std::uint8_t>(w * h, GifBuilder::Green), 50, 0, -1})
                       .frame({0, 0, w, h, std::vector<std::uint8_t>(w * h, GifBuilder::Blue), 50, 0, -1})
                       .bytes());
    }
    const std::string below = OwnShotPath("tscontrols_host_texts_below.png");
    const std::string above = OwnShotPath("tscontrols_host_texts_above.png");
    const std::string toggling = TextControlsHostEscaped(
        "<VALUES><AboveThresholdMessage>Tank full</AboveThresholdMessage><AboveFontHeight>12</AboveFontHeight>"
        "<ProbePoint>4</ProbePoint><ThresholdValue>50</ThresholdValue><Border>1</Border></VALUES>");
    const std::string out = RunHost(
        "window W 420 200\n"
        "init\n"
        "attach W 2003\n"
        "editmode 1\n"
        "probe 4 3 Level m\n"
        "add W 5 10 10\n"
        "add W 4 110 10\n"
        "load W 9 <Control><X>230</X><Y>10</Y><WIDTH>170</WIDTH><HEIGHT>50</HEIGHT><Settings>" + toggling +
        "</Settings></Control>\n"
        "add W 25 10 80\n"
        "add W 25 300 100\n"
        "setfile W 3 " + dir.filePath(QStringLiteral("missing.gif")).toStdString() + "\n"
        "setfile W 4 " + gif + "\n"
        "rect W 0\nrect W 1\nrect W 2\nrect W 3\nrect W 4\n"
        "scan 0 100 4=10\n"
        "update 100\n"
        "shot W " + below + "\n"
        "scan 0 101 4=70\n"
        "update 101\n"
        "shot W " + above + "\n"
        "settings W 0\nsettings W 1\nsettings W 2\nsettings W 3\nsettings W 4\n"
        "getfile W 4\n");
    EXPECT_NE(out.find("rect: 0 10 10 80 40\nrect: 0 110 10 100 30\nrect: 0 230 10 170 50\n"
                       "rect: 0 10 80 176 70\nrect: 0 300 100 40 30\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("getfile: 0 " + gif + "\n"), std::string::npos) << out;

    // Each settings text as the page keeps it.
    EXPECT_EQ(SettingsText(out, 0).rfind("<VALUES>\r\n<ExtendedSettings>TSControls property set 1 CiLabelX", 0), 0u)
        << out;
    EXPECT_NE(SettingsText(out, 1).find("<SelectedFilename/>\r\n<SelectedURL/>\r\n<NotURL>0</NotURL>\r\n"
                                        "<ExtendedSettings>"),
              std::string::npos)
        << out;
    const std::string text = SettingsText(out, 2);
    EXPECT_NE(text.find("<AboveThresholdMessage>Tank full</AboveThresholdMessage>"), std::string::npos) << out;
    EXPECT_NE(text.find("<ProbePoint>4</ProbePoint>\r\n<ProbePointUnits>m</ProbePointUnits>\r\n"
                        "<ProbePointName>Level</ProbePointName>\r\n<ThresholdValue>50</ThresholdValue>\r\n"
                        "<LastValidValue>0</LastValidValue>\r\n<Border>1</Border>\r\n</VALUES>"),
              std::string::npos)
        << out;
    EXPECT_EQ(SettingsText(out, 3), "<VALUES>\r\n<Filename>missing.gif</Filename>\r\n</VALUES>") << out;
    EXPECT_EQ(SettingsText(out, 4), "<VALUES>\r\n<Filename>pump.gif</Filename>\r\n</VALUES>") << out;

    // The toggling text's background in each state, the built-in picture's
    // cross, the GIF's first frame.
    const QImage first(QString::fromStdString(below));
    const QImage second(QString::fromStdString(above));
    ASSERT_FALSE(first.isNull());
    ASSERT_FALSE(second.isNull());
    KeepShot(first, "tscontrols_host_texts_below.png");
    KeepShot(second, "tscontrols_host_texts_above.png");
    EXPECT_EQ(first.pixelColor(395, 55), QColor(255, 255, 255));
    EXPECT_EQ(second.pixelColor(395, 55), QColor(255, 255, 0));
    EXPECT_GT(first.pixelColor(10 + 35, 80 + 35).red(), 180);
    EXPECT_EQ(first.pixelColor(320, 115), QColor(0, 255, 0));
}

// A host names a picture by its path as the file system has it: a folder
// in the Windows code page (no UTF-8) is found as it is, and the name comes
// back as given.
TEST(TextControlsHost, APictureInAFolderNamedInTheWindowsCodePageLoadsByItsPath)
{
    std::string top = QDir::tempPath().toStdString() + "/tsc-host-path-XXXXXX";
    ASSERT_NE(::mkdtemp(top.data()), nullptr);
    struct Removed {
        std::filesystem::path path;
        ~Removed() { std::filesystem::remove_all(path); }
    } removed{top};
    const std::string folder = top + "/K\xFChlhalle";
    ASSERT_TRUE(std::filesystem::create_directory(folder));
    const std::string gif = folder + "/pump.gif";
    {
        const int w = 40, h = 30;
        const QByteArray bytes =
            GifBuilder(w, h).frame({0, 0, w, h, std::vector<std::uint8_t>(w * h, GifBuilder::Green), -1, 0, -1}).bytes();
        std::ofstream(gif, std::ios::binary).write(bytes.constData(), bytes.size());
    }
    const std::string out = RunHost("window W 200 100\n"
                                    "init\n"
                                    "attach W 2003\n"
                                    "add W 25 10 10\n"
                                    "setfile W 0 " + gif + "\n"
                                    "rect W 0\n"
                                    "getfile W 0\n");
    // The GIF's size, not the built-in picture's (176 x 70).
    EXPECT_NE(out.find("rect: 0 10 10 40 30\n"), std::string::npos) << out;
    EXPECT_NE(out.find("getfile: 0 " + gif + "\n"), std::string::npos) << out;
}

}  // namespace
