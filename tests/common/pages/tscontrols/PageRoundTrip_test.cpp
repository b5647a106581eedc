// A page written to a file and read back through the real library, as
// Dravex saves and opens it: every control type comes back where it was
// put, numbers keep every digit whatever the user's locale, and the
// logger's names and units are the UTF-8 the file declares.

#include "ControlLibrary.h"
#include "Cp1252.h"
#include "LoggerTextCases.h"
#include "PageControls.h"
#include "PageFile.h"
#include "ScopedLocale.h"
#include "TestPaths.h"

#include "QtTestApp.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QWidget>

#include <clocale>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace {

class PageRoundTrip : public ::testing::Test {
protected:
    void SetUp() override
    {
        qtTestApp();
        for (auto& w : m_Windows) {
            w = std::make_unique<QWidget>();
            w->resize(1200, 800);
            w->show();
        }
        ASSERT_EQ(library.Load(Key(0)), 0);
        ASSERT_EQ(library.AttachWindow(Key(0), 0x2003), 0);
        ASSERT_EQ(library.AttachWindow(Key(1), 0x2003), 0);
    }
    void TearDown() override
    {
        std::setlocale(LC_ALL, "C");
        // The library is the process's: leave it as it was found.
        library.DetachAllWindows();
        library.RemoveAllProbePoints();
        std::remove(m_File.c_str());
    }

    std::intptr_t Key(int which) const { return reinterpret_cast<std::intptr_t>(m_Windows[which].get()); }

    std::string Settings(int which, int index)
    {
        int length = 0;
        if (library.GetLengthOfWindowControlXmlString(Key(which), index, &length) != 0 || length <= 0)
            return {};
        std::string text(static_cast<std::size_t>(length), '\0');
        if (library.GetWindowControlXmlSettingsString(Key(which), index, text.data(), length) != 0)
            return {};
        return text.c_str();
    }
    std::tuple<int, int, int, int> Rect(int which, int index)
    {
        int x = -1, y = -1, width = -1, height = -1;
        EXPECT_EQ(library.GetWindowControlLocationAndSize(Key(which), index, &x, &y, &width, &height), 0);
        return {x, y, width, height};
    }

    // The controls of window 0 written to a page file, which is read and
    // its controls added to window 1, as a save and an open do.
    std::string SaveAndOpen()
    {
        std::string text = WritePageText(CollectPageControls(library, Key(0), 0, 0), PageSetup{});
        AppendChecksum(text);
        std::ofstream(m_File, std::ios::binary) << text;
        std::ifstream in(m_File, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::string read = PageTextFromBytes(bytes);
        EXPECT_EQ(VerifyChecksum(read), kPageChecksumGood);
        PageContent content;
        EXPECT_TRUE(ReadPageText(read, content));
        std::vector<CRectTracker> trackers;
        AddPageControls(library, Key(1), content.controls, trackers);
        return text;
    }

    CControlLibrary library;

private:
    std::unique_ptr<QWidget> m_Windows[2];
    // A folder of the test's own: two runs of the tests at once (a shard of
    // each build, say) never read each other's page.
    QTemporaryDir m_Folder;
    std::string m_File = m_Folder.filePath(QStringLiteral("page-round-trip.xml")).toStdString();
};

TEST_F(PageRoundTrip, EveryControlTypeComesBackWhereItWasPut)
{
    // One past the last type number: the 33 the page files and hosts know.
    const int types = library.GetMaxKnownControls() - 1;
    ASSERT_EQ(types, 33);
    for (int type = 1; type <= types; ++type) {
        int index = -1;
        ASSERT_EQ(library.AddControlToWindow(Key(0), type, 240, 130, &index), 0) << type;
        const auto [x, y, width, height] = Rect(0, index);
        EXPECT_EQ(std::make_tuple(x, y), std::make_tuple(240, 130)) << "type " << type;
        // Moved and sized by a host's frame, as the page view does.
        ASSERT_EQ(library.SetWindowControlLocationAndSize(Key(0), index, 300, 200, width + 10, height + 10), 0);
        int resizable = 0;
        library.IsControlResizable(Key(0), index, &resizable);
        const auto [x2, y2, width2, height2] = Rect(0, index);
        EXPECT_EQ(std::make_tuple(x2, y2), std::make_tuple(300, 200)) << "type " << type;
        if (resizable && type != 5 && type != 4 && type != 9) {
            EXPECT_EQ(std::make_tuple(width2, height2), std::make_tuple(width + 10, height + 10)) << "type " << type;
        }
        ASSERT_EQ(library.SetWindowControlLocationAndSize(Key(0), index, 240, 130, width2, height2), 0);
        EXPECT_EQ(Rect(0, index), std::make_tuple(240, 130, width2, height2)) << "type " << type;
    }
    SaveAndOpen();
    int count = 0;
    ASSERT_EQ(library.GetNumberOfWindowControls(Key(1), &count), 0);
    ASSERT_EQ(count, types);
    for (int index = 0; index < types; ++index) {
        int type = 0;
        library.GetWindowControlType(Key(1), index, &type);
        EXPECT_EQ(Rect(1, index), Rect(0, index)) << "type " << type;
    }
}

// Under a Turkish locale, whose "i" and "I" are not one letter in the other
// case, the page's Width and Height still size every control that reads
// them: each control comes back at the size it was saved with.
TEST_F(PageRoundTrip, EveryControlKeepsItsSizeUnderALocaleWithOtherLetterCases)
{
    const ScopedLocale turkish(kTurkishLocale);
    ASSERT_TRUE(turkish.IsSet()) << kMissingTurkishLocale;
    const int types = library.GetMaxKnownControls() - 1;
    int sized = 0;
    for (int type = 1; type <= types; ++type) {
        int index = -1;
        ASSERT_EQ(library.AddControlToWindow(Key(0), type, 20, 30, &index), 0) << type;
        // A symmetric control keeps a square.
        int symmetric = 0;
        library.IsControlSymmetric(Key(0), index, &symmetric);
        ASSERT_EQ(library.SetWindowControlLocationAndSize(Key(0), index, 20, 30, 97, symmetric ? 97 : 61), 0) << type;
        sized += std::get<2>(Rect(0, index)) == 97;
    }
    ASSERT_GT(sized, 0) << "no control took the size";
    SaveAndOpen();
    for (int index = 0; index < types; ++index)
        EXPECT_EQ(Rect(1, index), Rect(0, index)) << "type " << index + 1;
}

// Under a decimal-comma locale the page holds points, every digit of a
// value survives, and a page of "%f" numbers still reads.
TEST_F(PageRoundTrip, NumbersKeepEveryDigitUnderADecimalCommaLocale)
{
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr)
        << "the locale de_DE.UTF-8 is missing: scripts/setup generates it";
    char comma[16];
    std::snprintf(comma, sizeof comma, "%.1f", 1.5);
    ASSERT_STREQ(comma, "1,5");

    const auto element = [](const char* values) {
        return std::string("<Control><X>10</X><Y>10</Y><Width>160</Width><Height>160</Height><Settings>") + values +
               "</Settings></Control>";
    };
    int gauge = -1, led = -1, old = -1;
    ASSERT_EQ(library.AddControlFromSettings(
                  Key(0), 1,
                  element("&lt;VALUES&gt;&lt;PositionMin&gt;0.0000004&lt;/PositionMin&gt;&lt;PositionMax&gt;"
                          "1234.5678901234&lt;/PositionMax&gt;&lt;AutoScaleEnabled&gt;0&lt;/AutoScaleEnabled&gt;"
                          "&lt;/VALUES&gt;"),
                  &gauge),
              0);
    ASSERT_EQ(library.AddControlFromSettings(
                  Key(0), 2, element("&lt;VALUES&gt;&lt;ThresholdValue&gt;-2.5e-9&lt;/ThresholdValue&gt;&lt;/VALUES&gt;"),
                  &led),
              0);
    ASSERT_EQ(library.AddControlFromSettings(
                  Key(0), 1,
                  element("&lt;VALUES&gt;&lt;PositionMin&gt;1.500000&lt;/PositionMin&gt;&lt;PositionMax&gt;"
                          "200.000000&lt;/PositionMax&gt;&lt;AutoScaleEnabled&gt;0&lt;/AutoScaleEnabled&gt;"
                          "&lt;/VALUES&gt;"),
                  &old),
              0);

    const std::string gaugeText = Settings(0, gauge);
    EXPECT_NE(gaugeText.find("<PositionMin>0.0000004</PositionMin>"), std::string::npos) << gaugeText;
    EXPECT_NE(gaugeText.find("<PositionMax>1234.5678901234</PositionMax>"), std::string::npos) << gaugeText;
    const std::string ledText = Settings(0, led);
    EXPECT_NE(ledText.find("<ThresholdValue>-0.0000000025</ThresholdValue>"), std::string::npos) << ledText;
    const std::string oldText = Settings(0, old);
    EXPECT_NE(oldText.find("<PositionMin>1.5</PositionMin>"), std::string::npos) << oldText;
    EXPECT_NE(oldText.find("<PositionMax>200</PositionMax>"), std::string::npos) << oldText;
    // The instruments' property sets inside carry their numbers with points too.
    for (const std::string& text : {gaugeText, ledText, oldText}) {
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);) {
            if (line.find(" d ") != std::string::npos) {
                EXPECT_EQ(line.find(','), std::string::npos) << line;
            }
        }
    }

    const std::string page = SaveAndOpen();
    EXPECT_NE(page.find("&lt;PositionMin&gt;0.0000004&lt;/PositionMin&gt;"), std::string::npos);
    for (const int index : {gauge, led, old})
        EXPECT_EQ(Settings(1, index), Settings(0, index)) << index;
}

// The logger's names and units (Windows-1252), registered as a host hands
// them over, reach the controls, the page file and a page opened from it as
// the characters they stand for, in UTF-8: a chart made while they are
// registered takes them as its columns, and a readout names its probe point.
// A host that hands over the logger's bytes unconverted is read the same.
TEST_F(PageRoundTrip, TheLoggersNamesAndUnitsAreTheUtf8ThePageFileDeclares)
{
    const std::string high = loggertext::HighBytes();
    for (const bool converted : {true, false}) {
        library.RemoveAllProbePoints();
        library.ReleaseWindowControls(Key(0));
        library.ReleaseWindowControls(Key(1));
        std::vector<std::string> names;
        int id = 1;
        for (const loggertext::TextCase& c : loggertext::kKeptTexts) {
            const LoggerText name = LoggerText::FromLoggersOwnBytes(c.bytes);
            const LoggerText units = LoggerText::FromLoggersOwnBytes(id % 2 ? "\xB0" "C" : "\x80/h");
            ASSERT_EQ(converted ? library.AddProbePoint(id, name, units, 2, 0)
                                : library.AddProbePoint(id, name.Bytes(), units.Bytes(), 2, 0),
                      0);
            names.push_back(std::string(c.utf8));
            ++id;
        }
        const LoggerText highName = LoggerText::FromLoggersOwnBytes(high.substr(0x40, 22));
        ASSERT_EQ(converted ? library.AddProbePoint(id, highName, {}, 2, 0)
                            : library.AddProbePoint(id, highName.Bytes(), "", 2, 0),
                  0);
        names.push_back(highName.ToUtf8());
        int chart = -1, readout = -1;
        ASSERT_EQ(library.AddControlToWindow(Key(0), 29, 10, 10, &chart), 0);
        ASSERT_EQ(library.AddControlFromSettings(Key(0), 22,
                                                 "<Control><X>10</X><Y>300</Y><Width>120</Width><Height>50</Height>"
                                                 "<Settings>&lt;VALUES&gt;&lt;ProbePoint&gt;1&lt;/ProbePoint&gt;"
                                                 "&lt;/VALUES&gt;</Settings></Control>",
                                                 &readout),
                  0);

        const std::string page = SaveAndOpen();
        EXPECT_TRUE(IsUtf8(page)) << converted;
        EXPECT_EQ(page.find("\xEF\xBF\xBD"), std::string::npos) << "no replacement character";
        for (const std::string& name : names)
            EXPECT_NE(page.find("&lt;ColumnName&gt;" + name + "&lt;/ColumnName&gt;"), std::string::npos)
                << name << " " << converted;
        EXPECT_NE(page.find("&lt;UnitsString&gt;\xC2\xB0" "C&lt;/UnitsString&gt;"), std::string::npos);
        EXPECT_NE(page.find("&lt;UnitsString&gt;\xE2\x82\xAC/h&lt;/UnitsString&gt;"), std::string::npos);
        EXPECT_NE(page.find("&lt;ProbePointName&gt;K\xC3\xBChler&lt;/ProbePointName&gt;"), std::string::npos);
        EXPECT_NE(page.find("&lt;ProbePointUnits&gt;\xC2\xB0" "C&lt;/ProbePointUnits&gt;"), std::string::npos);
        // Opened again: the same controls; the chart keeps its own names
        // whether or not the probe points are registered.
        EXPECT_EQ(Settings(1, readout), Settings(0, readout));
        library.RemoveAllProbePoints();
        EXPECT_EQ(Settings(1, chart), Settings(0, chart));
        EXPECT_NE(Settings(1, chart).find("<ColumnName>K\xC3\xBChler</ColumnName>"), std::string::npos);
    }
}

// A page the Windows program wrote in its code page gives the controls its
// names and units as they were meant.
TEST_F(PageRoundTrip, AnOldPageInTheWindowsCodePageGivesTheControlsItsNamesAsMeant)
{
    std::ifstream in(std::string(testpaths::kPagesGoldenDir) + "/cp1252-page.xml", std::ios::binary);
    std::string text =
        PageTextFromBytes(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
    ASSERT_EQ(VerifyChecksum(text), kPageChecksumGood);
    PageContent content;
    ASSERT_TRUE(ReadPageText(text, content));
    std::vector<CRectTracker> trackers;
    AddPageControls(library, Key(0), content.controls, trackers);
    ASSERT_EQ(trackers.size(), 3u);
    const std::string chart = Settings(0, 0);
    EXPECT_NE(chart.find("<ColumnName>K\xC3\xBChler</ColumnName>\r\n<UnitsString>\xC2\xB0" "C</UnitsString>"),
              std::string::npos)
        << chart;
    EXPECT_NE(chart.find("<ColumnName>Druck \xE2\x80\x93 Nord</ColumnName>\r\n<UnitsString>\xE2\x82\xAC/h<"),
              std::string::npos);
    const std::string toggling = Settings(0, 1);
    EXPECT_NE(toggling.find("<BelowThresholdMessage>Gro\xC3\x9F" "e K\xC3\xBChlhalle S\xC3\xBC" "d<"),
              std::string::npos)
        << toggling;
    EXPECT_NE(toggling.find("<AboveThresholdMessage>\xE2\x80\x9ES\xC3\xBC" "d\xE2\x80\x9C \xC3\xBC"
                            "ber 80 \xC2\xB0" "C<"),
              std::string::npos)
        << toggling;
    EXPECT_NE(Settings(0, 2).find("<ProbePoint>6</ProbePoint>"), std::string::npos) << Settings(0, 2);
    // Saved again, the page is UTF-8 throughout.
    EXPECT_TRUE(IsUtf8(SaveAndOpen()));
}

}  // namespace
