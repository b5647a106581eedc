// The compile's ordering, connection checks and net image on nets of real
// icons: the image in execution order with the first and last marks and
// the CRC-32 trailer, variable input lists compacted, and the messages of
// nets that cannot run.

#include "AllIconKinds.h"
#include "GlobalIcon.h"
#include "IconNetTestSupport.h"
#include "LogicIcons.h"
#include "NetFile.h"
#include "SampleRateClockIcon.h"

#include <algorithm>

namespace {

using nettest::IconNet;
using nettest::Wire;

bool Says(const CNetDoc& doc, const std::string& text)
{
    const auto& errors = doc.GetCheckErrors();
    return std::find(errors.begin(), errors.end(), text) != errors.end();
}

TEST(NetCompile, TheImageHoldsTheIconsInExecutionOrderWithTheirMarks)
{
    IconNet net{AllIconKinds()};
    auto& inverter = net.Add<CNotIcon>(300, 100);  // listed before its sources
    auto& global = net.Add<CGlobalIcon>(10, 10, 0);
    auto& clock = net.Add<CSampleRateClockIcon>(60, 100);
    auto& gate = net.Add<CAndIcon>(160, 100);
    auto& slow = net.Add<CSampleRateClockIcon>(400, 100);
    Wire(clock, 0, gate, 0);
    Wire(clock, 0, gate, 1);
    Wire(gate, 0, inverter, 0);
    Wire(inverter, 0, slow, 0);  // the second clock's alternate rate

    net.Doc().OrderIcons();
    const std::vector<CDravexIcon*> list = net.Doc().BuildExecutionList();
    EXPECT_TRUE(net.Doc().GetCheckErrors().empty()) << ::testing::PrintToString(net.Doc().GetCheckErrors());
    // Clocks are numbered from their own starts, before what they feed.
    ASSERT_EQ(list, (std::vector<CDravexIcon*>{&global, &clock, &slow, &gate, &inverter}));

    const std::vector<std::uint8_t> image = CNetDoc::WriteNetImage(list);
    NetFileContents contents;
    std::string error;
    ASSERT_TRUE(ParseNetFile(image, contents, error)) << error;
    ASSERT_EQ(contents.records.size(), 5u);
    EXPECT_TRUE(contents.trailerMatches);
    const auto typeWord = [&](std::size_t i) { return contents.records[i][4] << 8 | contents.records[i][5]; };
    EXPECT_EQ(typeWord(0), 0x5000 | CGlobalIcon::kRecordType);
    EXPECT_EQ(typeWord(1), CSampleRateClockIcon::kRecordType);
    EXPECT_EQ(typeWord(4), 0x9000 | CLogicIcon::kRecordType);
    // The gate's spare third input is not in the image.
    EXPECT_EQ(contents.records[3][56], 2);
}

TEST(NetCompile, NetsThatCannotRunSaySo)
{
    {
        IconNet net{AllIconKinds()};
        net.Add<CGlobalIcon>(10, 10, 0);
        net.Doc().OrderIcons();
        net.Doc().BuildExecutionList();
        EXPECT_TRUE(Says(net.Doc(), "Please build or open a valid net program before attempting to upload to the logger"));
        EXPECT_TRUE(Says(net.Doc(), "Each Program Net requires a Sample Rate Clock Icon that is always enabled."));
    }
    {
        // A clock whose enable input is wired is not always enabled; an
        // unwired gate placed by the user must be wired or deleted.
        IconNet net{AllIconKinds()};
        net.Add<CGlobalIcon>(10, 10, 0);
        auto& clock = net.Add<CSampleRateClockIcon>(60, 100);
        auto& other = net.Add<CSampleRateClockIcon>(60, 200);
        Wire(other, 0, clock, CDravexIcon::kEnableIndex);
        net.Add<CAndIcon>(300, 300).SetName(LoggerText::FromLoggersOwnBytes("Spare"));
        net.Doc().OrderIcons();
        net.Doc().BuildExecutionList();
        EXPECT_FALSE(Says(net.Doc(), "Each Program Net requires a Sample Rate Clock Icon that is always enabled."))
            << "the other clock is always enabled";
        EXPECT_TRUE(Says(net.Doc(), "Spare  needs to be connected or deleted  "));
    }
    {
        IconNet net{AllIconKinds()};
        net.Add<CGlobalIcon>(10, 10, 0);
        auto& clock = net.Add<CSampleRateClockIcon>(60, 100);
        auto& other = net.Add<CSampleRateClockIcon>(60, 200);
        Wire(other, 0, clock, CDravexIcon::kEnableIndex);
        Wire(clock, 0, other, CDravexIcon::kEnableIndex);
        net.Doc().OrderIcons();
        net.Doc().BuildExecutionList();
        EXPECT_TRUE(Says(net.Doc(), "Each Program Net requires a Sample Rate Clock Icon that is always enabled."));
    }
}

TEST(NetCompile, AnUnwiredPermanentIconIsLeftOutWithoutAWord)
{
    IconNet net{AllIconKinds()};
    net.Add<CGlobalIcon>(10, 10, 0);
    auto& clock = net.Add<CSampleRateClockIcon>(60, 100);
    auto& spare = net.Add<CSampleRateClockIcon>(60, 300);
    auto& permanent = net.Add<CSampleRateClockIcon>(60, 400);
    permanent.SetDeletable(false);
    Wire(spare, 0, clock, 0);

    net.Doc().OrderIcons();
    const std::vector<CDravexIcon*> list = net.Doc().BuildExecutionList();
    EXPECT_EQ(std::count(list.begin(), list.end(), &permanent), 0);
    EXPECT_EQ(std::count(list.begin(), list.end(), &clock), 1);
    EXPECT_TRUE(net.Doc().GetCheckErrors().empty()) << ::testing::PrintToString(net.Doc().GetCheckErrors());
}

}  // namespace
