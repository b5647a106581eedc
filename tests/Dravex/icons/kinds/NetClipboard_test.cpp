// Copy and paste of icons through the net view's own buffer: records 20
// pixels down and right, new numbers, wires kept between pasted icons and
// dropped to icons that were not copied, and a copy pasted twice.

#include "AllIconKinds.h"
#include "IconNetTestSupport.h"
#include "LogicIcons.h"
#include "NetClipboard.h"
#include "SampleRateClockIcon.h"

#include <gtest/gtest.h>

namespace {

class NetClipboardTest : public ::testing::Test {
protected:
    nettest::IconNet net{AllIconKinds()};
    CNetClipboard clipboard;
};

TEST_F(NetClipboardTest, APastedPairKeepsItsWireAndGetsNewNumbers)
{
    auto& clock = net.Add<CSampleRateClockIcon>(100, 100);
    auto& gate = net.Add<CAndIcon>(200, 100);
    auto& outside = net.Add<CAndIcon>(300, 100);
    nettest::Wire(clock, 0, gate, 0);
    nettest::Wire(outside, 0, gate, 1);

    ASSERT_TRUE(clipboard.AddIcon(clock));
    ASSERT_TRUE(clipboard.AddIcon(gate));
    EXPECT_EQ(clipboard.GetRecordCount(), 2);
    EXPECT_EQ(clipboard.GetBuffer().size() % 2, 0u);

    const std::vector<CDravexIcon*> pasted = clipboard.Paste(net.Doc());
    ASSERT_EQ(pasted.size(), 2u);
    auto* newClock = dynamic_cast<CSampleRateClockIcon*>(pasted[0]);
    auto* newGate = dynamic_cast<CAndIcon*>(pasted[1]);
    ASSERT_TRUE(newClock && newGate);
    EXPECT_EQ(newClock->GetPosition().TopLeft(), (CPoint{120, 120}));
    EXPECT_EQ(newGate->GetPosition().TopLeft(), (CPoint{220, 120}));
    EXPECT_NE(newClock->GetId(), clock.GetId());
    EXPECT_NE(newGate->GetId(), gate.GetId());
    // The wire between the two is kept; the one from the icon not copied is not.
    EXPECT_EQ(newGate->GetRecord().inputs[0].sourceId, newClock->GetId());
    EXPECT_NE(newGate->GetRecord().inputs[1].sourceId, outside.GetId());
    // The copied icons keep their wires.
    EXPECT_EQ(gate.GetRecord().inputs[0].sourceId, clock.GetId());
    EXPECT_EQ(gate.GetRecord().inputs[1].sourceId, outside.GetId());
    EXPECT_EQ(net.Doc().GetObjectCount(), 5);

    // Pasted again: a second, independent set at the same place.
    const std::vector<CDravexIcon*> second = clipboard.Paste(net.Doc());
    ASSERT_EQ(second.size(), 2u);
    EXPECT_EQ(second[0]->GetPosition().TopLeft(), (CPoint{120, 120}));
    EXPECT_NE(second[0]->GetId(), newClock->GetId());
    EXPECT_EQ(second[1]->GetRecord().inputs[0].sourceId, second[0]->GetId());
}

// The box "Nothing to paste" is the editor's: the kinds' test program
// links no widget that could ask.
TEST_F(NetClipboardTest, NothingCopiedPastesNothingAndAsksNothing)
{
    EXPECT_TRUE(clipboard.IsEmpty());
    EXPECT_TRUE(clipboard.Paste(net.Doc()).empty());
}

}  // namespace
