// The terminal-strip wiring list: whole lists against golden texts (a
// VE board with an isolated analog module and a digital I/O module, and a
// VU-Vaze board), the heading alone, "Unused" for a channel the net check
// refuses, and fixed lines in place of channel lines.

#include "AllIconKinds.h"
#include "WiringList.h"

#include "Cp1252.h"
#include "EngInputsIcon.h"
#include "GlobalIcon.h"
#include "GpdiIcon.h"
#include "IconNetTestSupport.h"
#include "LoggerSession.h"
#include "LoggerTextCases.h"
#include "LogicIcons.h"
#include "SampleRateClockIcon.h"
#include "ShellTestFolders.h"
#include "ShellTestSupport.h"
#include "TestPaths.h"
#include "Tsim2Icons.h"
#include "Tsim7InputsIcon.h"


#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

using namespace nettest;

namespace {

std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string Golden(const std::string& name)
{
    return std::string(testpaths::kIconsGoldenDir) + "/" + name;
}

class WiringListTest : public ShellTestFolders {
protected:
    WiringListTest() { shellTestApp(); }
    void SetUp() override
    {
        ShellTestFolders::SetUp();
        net.Doc().SetLoggerSession(&session);
    }
    void TearDown() override
    {
        net.Doc().SetLoggerSession(nullptr);
        ShellTestFolders::TearDown();
    }
    // The global icon described as the boiler room's net, and a clock that
    // triggers every icon given.
    void AddSettingsAndClock()
    {
        net.Add<CGlobalIcon>(10, 10, session.GetLoggerType()).SetDescription(LoggerText::FromLoggersOwnBytes("Boiler room"));
        m_Clock = &net.Add<CSampleRateClockIcon>(300, 10);
    }
    // Triggered by the clock, its output read by a gate of its own: in use.
    void Trigger(CDravexIcon& icon)
    {
        Wire(*m_Clock, 0, icon, CDravexIcon::kTriggerIndex);
        Wire(icon, 0, net.Add<CNotIcon>(400, 10 + 50 * m_Gates++), 0);
    }
    void Drive(CDravexIcon& icon) { Wire(*m_Clock, 0, icon, 0); }

    CLoggerSession session;
    IconNet net{AllIconKinds()};
    CSampleRateClockIcon* m_Clock = nullptr;
    int m_Gates = 0;
};

TEST_F(WiringListTest, AVeBoardWithAnAnalogAndADigitalModule)
{
    AddSettingsAndClock();
    Trigger(net.Add<CEngVdcLowIcon>(10, 60, 0, 0));
    Trigger(net.Add<CEngMaInputIcon>(10, 110, 1, 0));
    Trigger(net.Add<CGpdiIcon>(10, 160, 0));
    // Module 2: channels A and B, the cold junction, channel D wired to
    // nothing (listed as unused).
    Trigger(net.Add<CModuleVdcHighIcon>(60, 60, 2, 0));
    Trigger(net.Add<CModuleTcInputIcon>(60, 110, 2, 1));
    Trigger(net.Add<CModuleCjcIcon>(60, 160, 2));
    net.Add<CModuleMaInputIcon>(60, 210, 2, 3);
    // Module 5: channel A, channel K as an output, the frequency input Q and
    // the excitation output.
    Trigger(net.Add<CTSIM2EventCountTTLIcon>(110, 60, 5, 0));
    auto& output = net.Add<CTSIM2EventCountTTLIcon>(110, 110, 5, 18);
    output.ApplyMode(CTSIM_2Icon::kDiscreteOut);
    Drive(output);
    Trigger(net.Add<CTSIM2FreqInIcon>(110, 160, 5, 24));
    Drive(net.Add<CTSIM25VoltIcon>(110, 210, 5, 29));

    const std::string text = BuildWiringListText(net.Doc());
    EXPECT_EQ(text, ReadText(Golden("wiring-ve.txt"))) << text;
    EXPECT_TRUE(net.Doc().GetCheckErrors().empty()) << "the list leaves no check messages behind";
}

TEST_F(WiringListTest, AVuVazeBoard)
{
    session.SetLoggerType(1);
    AddSettingsAndClock();
    Trigger(net.Add<CEngVdcLowIcon>(10, 60, 0, 1));
    Trigger(net.Add<CEngVdcHighIcon>(10, 110, 3, 1));
    Trigger(net.Add<CGpdiIcon>(10, 160, 0));
    const std::string text = BuildWiringListText(net.Doc());
    EXPECT_EQ(text, ReadText(Golden("wiring-vu.txt"))) << text;
}

TEST_F(WiringListTest, ANetOfTheGlobalIconAloneHasItsHeadingAlone)
{
    net.Add<CGlobalIcon>(10, 10, 0).SetDescription(LoggerText::FromLoggersOwnBytes("Empty"));
    EXPECT_EQ(BuildWiringListText(net.Doc()),
              "Data Logger Terminal Strip Connection Listing\r\n     Net Program Description: Empty\r\n");
}

TEST_F(WiringListTest, TheListIsUtf8ThroughoutWithItsColumnsInCharacters)
{
    net.Add<CGlobalIcon>(10, 10, 0).SetDescription(LoggerText::FromLoggersOwnBytes("Gro\xDF" "e K\xFChlhalle"));
    m_Clock = &net.Add<CSampleRateClockIcon>(300, 10);
    auto& input = net.Add<CEngVdcLowIcon>(10, 60, 0, 0);
    Trigger(input);
    for (const loggertext::TextCase& c : loggertext::kKeptTexts) {
        SCOPED_TRACE(c.name);
        input.SetName(LoggerText::FromLoggersOwnBytes(c.bytes));
        const std::string list = BuildWiringListText(net.Doc());
        ASSERT_TRUE(IsUtf8(list));
        EXPECT_NE(list.find("     Net Program Description: Gro\xC3\x9F" "e K\xC3\xBChlhalle\r\n"), std::string::npos);
        // The name's column is 20 characters wide, whatever bytes they take.
        const std::size_t at = list.find(std::string(c.utf8));
        ASSERT_NE(at, std::string::npos) << list;
        const std::size_t start = list.rfind('\n', at) + 1;
        const QString line = QString::fromUtf8(list.substr(start, list.find('\r', at) - start));
        const QString name = QString::fromUtf8(c.utf8.data(), static_cast<qsizetype>(c.utf8.size()));
        EXPECT_EQ(line.mid(10, 20), name.leftJustified(20)) << line.toStdString();
        EXPECT_FALSE(line.at(30).isSpace()) << "the function column starts where it always does";
    }
}

TEST(TerminalListing, FixedLinesReplaceChannelLinesAndGapsAreNotInstalled)
{
    CTerminalListing listing(CTerminalListing::kTsim7, 4);
    EXPECT_EQ(listing.GetTitle(),
              "TSIM-7 Analog Input Module Address 4; Left side Terminal Strips (top to bottom listing)");
    auto line = std::make_unique<CTerminalEntry>();
    line->position = 25;
    line->terminal = 99;
    line->name = LoggerText::FromLoggersOwnBytes("Stray");
    listing.SetEntry(std::move(line));
    listing.AddFixedEntries(0);
    ASSERT_TRUE(listing.GetEntry(25));
    EXPECT_EQ(listing.GetEntry(25)->terminal, 7);
    EXPECT_EQ(listing.GetEntry(25)->name.Bytes(), "");
    std::string text;
    listing.Write(text, 0);
    EXPECT_EQ(text.substr(0, 52), "Pin 1 is Not Installed\r\n\r\nPin 2 is Not Installed\r\n\r\n");
    EXPECT_NE(text.find("7         "), std::string::npos);
    EXPECT_EQ(CTerminalListing(CTerminalListing::kTsim2, 3).GetTitle(), "TSIM-2 Digital I/O Module Address 3; ");
    EXPECT_EQ(CTerminalListing(7, 3).GetTitle(), "ERROR: Unknown Module Type");
    EXPECT_EQ(CTerminalListing(CTerminalListing::kBoard, -17).GetStripHeading(19, 0),
              "\r\n\r\nSystem Base; Lower Right Terminal Strip (top to bottom listing):\r\n");
    EXPECT_EQ(CTerminalListing(CTerminalListing::kBoard, -17).GetStripHeading(19, 1), "");
}

}  // namespace
