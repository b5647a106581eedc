// The supply voltage icon: placed once by the hardware query, its record of
// exactly 82 bytes, the net check of its trigger and output, and its
// dialog, which holds the name alone.

#include "AllIconKinds.h"
#include "BattIcon.h"
#include "BattIconDialog.h"

#include "HardwareKinds.h"
#include "IconDialogTestSupport.h"
#include "SampleRateClockIcon.h"
#include "Screenshot.h"

using namespace dialogtest;
using namespace nettest;
using icondialogtest::CheckMessage;

namespace {

// Checks one hardware-query icon from placement through its stored record, its connection check
// and its dialog. The tests get their icon from the helper here, which looks the kind up by signal
// and module, calls its place function and hands the result to the net, so the returned reference
// is good only while that net lives. The dialog test takes its net and help recorder from the
// shared fixture, while the others build their own.
CBattIcon& PlaceIn(IconNet& net)
{
    const HardwareKind* kind = AllIconKinds().FindHardwareKind(hw::kSupplyVoltage, hw::kBoardModule);
    EXPECT_TRUE(kind);
    return dynamic_cast<CBattIcon&>(net.Adopt(kind->place(CRect{8, 8, 40, 40}, {hw::kBoardModule, 0, 0, nullptr})));
}

TEST(BattIcon, TheQueryPlacesOneSupplyOfEightyTwoBytes)
{
    const IconKindRegistry& registry = AllIconKinds();
    EXPECT_FALSE(registry.FindHardwareKind(hw::kSupplyVoltage, 3)) << "no module has one";
    EXPECT_FALSE(registry.FindHardwareKind(hw::kSupplyVoltage, hw::kBoardModule)->inTopRow);
    IconNet net{AllIconKinds()};
    CBattIcon& icon = PlaceIn(net);
    EXPECT_EQ(icon.GetName().Bytes(), "Supply Voltage");
    EXPECT_EQ(icon.GetUnits(0).Bytes(), "Vdc");
    EXPECT_EQ(icon.GetDisplayTypeId(), 401);
    EXPECT_FALSE(icon.IsDeletable());
    EXPECT_EQ(icon.GetDataInputCount(), 0);
    EXPECT_EQ(icon.GetOutputCount(), 1);
    EXPECT_EQ(icon.GetOutput(0).GetInputSignalType(), 1u);
    EXPECT_TRUE(icon.GetTriggerInput().IsVisible());
    EXPECT_TRUE(icon.GetEnableInput().IsVisible());
    // Asked with another module and a different third value than it was placed with, the kind must
    // still recognise the icon.
    EXPECT_TRUE(registry.FindHardwareKind(hw::kSupplyVoltage, hw::kBoardModule)
                    ->standsFor(icon, {hw::kVuBoardModule, 0, 1, nullptr}));

    const std::vector<std::uint8_t> stored = WriteRecord(icon, true);
    // Asserted rather than expected, because the next lines index into the record.
    ASSERT_EQ(stored.size(), 82u) << "70 bytes of header and one output, no pad";
    // The length leads the record, high byte first: 0 << 8 | 82 gives 82.
    EXPECT_EQ(stored[0] << 8 | stored[1], 82);
    EXPECT_EQ(stored[5], 17);
}

TEST(BattIcon, TheNetCheckWantsItsTriggerAndOutput)
{
    IconNet net{AllIconKinds()};
    CBattIcon& icon = PlaceIn(net);
    net.Doc().ClearCheckErrors();
    EXPECT_FALSE(net.Doc().CheckIconConnections(icon)) << "wired to nothing: left out";
    EXPECT_TRUE(net.Doc().GetCheckErrors().empty()) << "without a word";
    auto& clock = net.Add<CSampleRateClockIcon>(100, 100);
    // With the trigger wired the icon no longer counts as left out, so the missing output is now
    // reported.
    Wire(clock, 0, icon, CDravexIcon::kTriggerIndex);
    EXPECT_EQ(CheckMessage(net, icon), "'Supply Voltage' Icon needs its Data Output, connected to something.");
}

class BattDialog : public icondialogtest::IconDialogTest {};

TEST_F(BattDialog, OnlyTheNameIsEdited)
{
    CBattIcon& icon = PlaceIn(net);
    auto dialog = Open<CBattIconDialog>(icon);
    EXPECT_EQ(dialog->windowTitle(), "Supply Voltage");
    EXPECT_FALSE(Shown(*dialog, CIconDialog::IDC_UNITS));
    EXPECT_FALSE(Shown(*dialog, CIconDialog::IDC_SOURCE_1));
    Click(*dialog, CIconDialog::IDC_HELP);
    // Comparing the whole list also proves that one click asked for help just once.
    EXPECT_EQ(help.Topics(), std::vector<int>{0x20000 + 274});
    SetText(*dialog, CIconDialog::IDC_ICON_NAME, "Battery");
    EXPECT_FALSE(SaveScreenshot(*dialog, QStringLiteral("supply-voltage-dialog")).isEmpty());
    Click(*dialog, CIconDialog::IDC_OK);
    // The typed name is read back from the icon only after OK, and the units must survive that
    // save.
    EXPECT_EQ(icon.GetName().Bytes(), "Battery");
    EXPECT_EQ(icon.GetUnits(0).Bytes(), "Vdc");
}

}  // namespace
