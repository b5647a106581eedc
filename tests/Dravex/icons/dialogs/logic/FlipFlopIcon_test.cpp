// The R-S flip-flop and the clocked latch: what a new one stores, which one
// a stored record makes, the named inputs a wire drag shows, the
// connection check, and both dialogs driven by control id.

#include "AllIconKinds.h"
#include "FlipFlopIcon.h"
#include "FlipFlopIconDialog.h"

#include "DialogControls.h"
#include "DialogHelpers.h"
#include "IconKindRegistry.h"
#include "IconNetTestSupport.h"
#include "LogicIcons.h"
#include "Screenshot.h"
#include "ShellTestSupport.h"
#include "StoredRecordBuilder.h"
#include "WireDragCursor.h"

#include "plat/ui/MessageBox.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>

using namespace dialogtest;
using namespace nettest;
using namespace recordtest;

namespace {

std::uint16_t StoredFlags(CDravexIcon& icon)
{
    const Bytes record = WriteRecord(icon, true);
    return static_cast<std::uint16_t>(record[70] << 8 | record[71]);
}

TEST(FlipFlopIcon, NewIconsStoreTheirDefaults)
{
    IconNet net{AllIconKinds()};
    auto& flipFlop = net.Add<CFlipFlopIcon>(40, 40);
    EXPECT_EQ(StoredFlags(flipFlop), 0xC000) << "level-based, SET and RESET on HIGH, both asserted force LOW";
    EXPECT_EQ(flipFlop.GetName().Bytes(), "FlipFlop");
    EXPECT_EQ(WriteRecord(flipFlop, true).size(), 72u + 2 * 8 + 12);
    EXPECT_FALSE(flipFlop.GetTriggerInput().IsVisible());
    EXPECT_FALSE(flipFlop.GetEnableInput().IsVisible());
    EXPECT_EQ(flipFlop.GetDataInput(0).GetPosition(), (CPoint{-9, 2}));
    EXPECT_EQ(flipFlop.GetDataInput(1).GetPosition(), (CPoint{-9, 18}));

    auto& latch = net.Add<CLatchIcon>(140, 40);
    EXPECT_EQ(StoredFlags(latch), 0x5000);
    EXPECT_EQ(latch.GetName().Bytes(), "Latch");
    EXPECT_TRUE(latch.GetTriggerInput().IsVisible());
    EXPECT_FALSE(latch.GetEnableInput().IsVisible());
    EXPECT_EQ(latch.GetDataInputCount(), 1);
}

struct StoredKindRow {
    std::uint16_t flags;
    int inputs;
    bool latch;
};

TEST(FlipFlopIcon, TheLatchBitOfAStoredRecordChoosesTheClass)
{
    const StoredKindRow rows[] = {{0xC000, 2, false}, {0x0000, 2, false}, {0xE800, 2, false},
                                  {0x5000, 1, true},  {0x1000, 1, true},  {0x3FFF, 1, true}};
    for (const StoredKindRow& row : rows) {
        StoredRecord r{.id = 9, .typeWord = 257, .name = "R", .kindHeader = {std::uint8_t(row.flags >> 8),
                                                                           std::uint8_t(row.flags)}};
        r.inputs.resize(static_cast<std::size_t>(row.inputs));
        r.outputs.resize(1);
        std::unique_ptr<CDravexIcon> icon = AllIconKinds().ReadIcon(Build(r));
        ASSERT_TRUE(icon) << row.flags;
        EXPECT_EQ(dynamic_cast<CLatchIcon*>(icon.get()) != nullptr, row.latch) << row.flags;
        EXPECT_EQ(dynamic_cast<CFlipFlopIcon*>(icon.get()) != nullptr, !row.latch) << row.flags;
        EXPECT_EQ(icon->GetDataInputCount(), row.inputs);
        EXPECT_EQ(icon->GetTriggerInput().IsVisible(), row.latch) << "only the latch shows its trigger";
        EXPECT_FALSE(icon->GetEnableInput().IsVisible());
    }
}

TEST(FlipFlopIcon, AWireDraggedOverItsInputsShowsSetAndReset)
{
    IconNet net{AllIconKinds()};
    auto& source = net.Add<CNotIcon>(0, 0);
    auto& flipFlop = net.Add<CFlipFlopIcon>(200, 0);
    EXPECT_EQ(WireDragLabel(flipFlop, CentreOf(flipFlop.GetDataInput(0)), source), "Set");
    EXPECT_EQ(flipFlop.GetHitConnector(), &flipFlop.GetDataInput(0));
    EXPECT_EQ(WireDragLabel(flipFlop, CentreOf(flipFlop.GetDataInput(1)), source), "RSet");
    EXPECT_EQ(flipFlop.GetHitConnector(), &flipFlop.GetDataInput(1));
    EXPECT_EQ(flipFlop.HitTestWireTarget(CentreOf(flipFlop.GetDataInput(1)), nullptr, &source.GetOutput(0), &source),
              CFlipFlopIcon::kHitReset);

    // A latch's one input is its plain input.
    auto& latch = net.Add<CLatchIcon>(200, 100);
    EXPECT_EQ(WireDragLabel(latch, CentreOf(latch.GetDataInput(0)), source), "In");
}

TEST(FlipFlopIcon, TheCheckWantsOneInputAndTheSetInputNamesAnIcon)
{
    IconNet net{AllIconKinds()};
    auto& flipFlop = net.Add<CFlipFlopIcon>(200, 0);
    flipFlop.SetName(LoggerText::FromLoggersOwnBytes("Pump"));
    auto& set = net.Add<CNotIcon>(0, 0);
    auto& reset = net.Add<CNotIcon>(0, 100);
    auto& consumer = net.Add<CNotIcon>(400, 0);
    bool isolated = false;

    Wire(flipFlop, 0, consumer, 0);
    EXPECT_EQ(flipFlop.CheckConnections(isolated), CDravexIcon::kMissingInputs | CFlipFlopIcon::kMissingSet);
    Wire(reset, 0, flipFlop, 1);
    EXPECT_EQ(flipFlop.CheckConnections(isolated), CFlipFlopIcon::kMissingSet) << "one input is enough";
    EXPECT_FALSE(net.Doc().CheckIconConnections(flipFlop));
    EXPECT_EQ(net.Doc().GetCheckErrors(),
              (std::vector<std::string>{"'Pump' Icon needs its X Input, connected to something.", ""}));
    Wire(set, 0, flipFlop, 0);
    EXPECT_EQ(flipFlop.CheckConnections(isolated), 0);

    // A SET source deleted since: the link names no icon.
    net.Doc().ClearCheckErrors();
    net.Doc().RemoveObject(&set);
    EXPECT_EQ(flipFlop.CheckConnections(isolated), CFlipFlopIcon::kMissingSet);

    auto& latch = net.Add<CLatchIcon>(200, 200);
    Wire(latch, 0, consumer, CDravexIcon::kEnableIndex);
    Wire(reset, 0, latch, 0);
    EXPECT_EQ(latch.CheckConnections(isolated), CDravexIcon::kMissingTrigger);
    Wire(reset, 0, latch, CDravexIcon::kTriggerIndex);
    EXPECT_EQ(latch.CheckConnections(isolated), 0);
}

// --- the dialogs

class FlipFlopDialog : public testing::Test {
protected:
    FlipFlopDialog() { shellTestApp(); }

    template <typename Dialog, typename Icon>
    std::unique_ptr<Dialog> Open(Icon& icon)
    {
        auto dialog = std::make_unique<Dialog>(icon);
        dialog->show();
        return dialog;
    }
    QString Label(QWidget& dialog, int id) { return Control<QLabel>(dialog, id)->text(); }

    IconNet net{AllIconKinds()};
    plat::ui::MessageBoxRecorder boxes;
    HelpRecorder help;
};

TEST_F(FlipFlopDialog, ANewFlipFlopOpensLevelBasedOnHighForcingLow)
{
    using Dialog = CFlipFlopIconDialog;
    auto& set = net.Add<CNotIcon>(0, 0);
    set.SetName(LoggerText::FromLoggersOwnBytes("Start button"));
    auto& flipFlop = net.Add<CFlipFlopIcon>(200, 0);
    Wire(set, 0, flipFlop, 0);
    auto dialog = Open<Dialog>(flipFlop);
    EXPECT_EQ(dialog->windowTitle(), "R-S Flip Flop");
    EXPECT_EQ(Text(*dialog, CIconDialog::IDC_ICON_NAME), "FlipFlop");
    EXPECT_EQ(Text(*dialog, CIconDialog::IDC_SOURCE_1), "Start button");
    EXPECT_EQ(Text(*dialog, CIconDialog::IDC_SOURCE_2), "Unconnected");
    for (const int id : {Dialog::IDC_LEVEL_BASED, Dialog::IDC_SET_HIGH, Dialog::IDC_RESET_HIGH, Dialog::IDC_BOTH_LOW})
        EXPECT_TRUE(Checked(*dialog, id)) << id;
    EXPECT_EQ(Label(*dialog, Dialog::IDC_SET_VERB), "is");
    EXPECT_EQ(Label(*dialog, Dialog::IDC_RESET_VERB), "is");

    Click(*dialog, Dialog::IDC_EDGE_BASED);
    EXPECT_EQ(Label(*dialog, Dialog::IDC_SET_VERB), "transitions");
    EXPECT_EQ(Label(*dialog, Dialog::IDC_RESET_VERB), "transitions");
    Click(*dialog, CIconDialog::IDC_HELP);
    EXPECT_EQ(help.Topics(), (std::vector<int>{kDialogHelpContextBase + Dialog::IDD}));
}

struct FlipFlopChoiceRow {
    const char* label;
    std::uint16_t stored;
    std::vector<int> clicks;
    std::uint16_t expected;
};

class FlipFlopChoices : public FlipFlopDialog, public testing::WithParamInterface<FlipFlopChoiceRow> {};

TEST_P(FlipFlopChoices, OkSetsTheFourBitsAndKeepsTheRest)
{
    const FlipFlopChoiceRow& row = GetParam();
    auto& flipFlop = net.Add<CFlipFlopIcon>(200, 0);
    flipFlop.SetFlags(row.stored);
    auto dialog = Open<CFlipFlopIconDialog>(flipFlop);
    for (const int id : row.clicks)
        Click(*dialog, id);
    Click(*dialog, CIconDialog::IDC_OK);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(StoredFlags(flipFlop), row.expected);
}

using FD = CFlipFlopIconDialog;
INSTANTIATE_TEST_SUITE_P(
    Rows, FlipFlopChoices,
    testing::Values(
        FlipFlopChoiceRow{"NothingChanged", 0xC000, {}, 0xC000},
        FlipFlopChoiceRow{"EdgeBased", 0xC000, {FD::IDC_EDGE_BASED}, 0xC800},
        FlipFlopChoiceRow{"EdgeAndBackKeepsBit12AndTheLowBits", 0xD7FF, {FD::IDC_EDGE_BASED, FD::IDC_LEVEL_BASED},
                          0xD7FF},
        FlipFlopChoiceRow{"EdgeKeepsTheLowBits", 0x0155, {FD::IDC_EDGE_BASED}, 0x0955},
        FlipFlopChoiceRow{"AllLowAndForcedHigh", 0xC000, {FD::IDC_SET_LOW, FD::IDC_RESET_LOW, FD::IDC_BOTH_HIGH},
                          0x2000},
        FlipFlopChoiceRow{"AllHighFromLow", 0x0000, {FD::IDC_SET_HIGH, FD::IDC_RESET_HIGH}, 0xC000}),
    [](const testing::TestParamInfo<FlipFlopChoiceRow>& info) { return std::string(info.param.label); });

TEST_F(FlipFlopDialog, ARefusedNameOrCancelLeavesTheFlipFlopAsItWas)
{
    auto& flipFlop = net.Add<CFlipFlopIcon>(200, 0);
    const Bytes before = WriteRecord(flipFlop, true);
    auto dialog = Open<CFlipFlopIconDialog>(flipFlop);
    Click(*dialog, FD::IDC_EDGE_BASED);
    Click(*dialog, FD::IDC_SET_LOW);
    Control<QLineEdit>(*dialog, CIconDialog::IDC_ICON_NAME)->setText("Pump, main");
    Click(*dialog, CIconDialog::IDC_OK);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(WriteRecord(flipFlop, true), before);
    Click(*dialog, CIconDialog::IDC_CANCEL);
    EXPECT_EQ(WriteRecord(flipFlop, true), before);
}

TEST_F(FlipFlopDialog, TheLatchKeepsItsHiddenChoice)
{
    using Dialog = CLatchIconDialog;
    for (const std::uint16_t stored : {std::uint16_t{0x5000}, std::uint16_t{0x7000}}) {
        auto& latch = net.Add<CLatchIcon>(200, 0);
        latch.SetFlags(stored);
        auto dialog = Open<Dialog>(latch);
        EXPECT_EQ(dialog->windowTitle(), "Clocked Latch");
        EXPECT_FALSE(Shown(*dialog, Dialog::IDC_ON));
        EXPECT_EQ(Checked(*dialog, Dialog::IDC_OFF), (stored & CLatchIcon::kOff) != 0);
        EXPECT_EQ(Text(*dialog, CIconDialog::IDC_SOURCE_1), "Unconnected");
        Control<QLineEdit>(*dialog, CIconDialog::IDC_ICON_NAME)->setText("Held");
        Click(*dialog, CIconDialog::IDC_OK);
        EXPECT_EQ(StoredFlags(latch), stored);
        EXPECT_EQ(latch.GetName().Bytes(), "Held");
    }
}

TEST_F(FlipFlopDialog, Screenshots)
{
    auto& set = net.Add<CNotIcon>(0, 0);
    set.SetName(LoggerText::FromLoggersOwnBytes("Start button"));
    auto& reset = net.Add<CNotIcon>(0, 100);
    reset.SetName(LoggerText::FromLoggersOwnBytes("Stop button"));
    auto& flipFlop = net.Add<CFlipFlopIcon>(200, 0);
    Wire(set, 0, flipFlop, 0);
    Wire(reset, 0, flipFlop, 1);
    auto dialog = Open<CFlipFlopIconDialog>(flipFlop);
    EXPECT_FALSE(SaveScreenshot(*dialog, QStringLiteral("flipflop-dialog")).isEmpty());
    auto& latch = net.Add<CLatchIcon>(200, 100);
    Wire(set, 0, latch, 0);
    auto latchDialog = Open<CLatchIconDialog>(latch);
    EXPECT_FALSE(SaveScreenshot(*latchDialog, QStringLiteral("latch-dialog")).isEmpty());
}

}  // namespace
