// The wireless module's channel icon: its defaults from the palette and the
// hardware query, a stored record read back unchanged, the net check, and
// its dialog driven by control id.

#include "AllIconKinds.h"
#include "WirelessIcon.h"
#include "WirelessIconDialog.h"

#include "HardwareKinds.h"
#include "IconDialogTestSupport.h"
#include "LogicIcons.h"
#include "Screenshot.h"
#include "StoredRecordBuilder.h"

#include <QComboBox>

using namespace dialogtest;
using namespace nettest;
using namespace recordtest;

namespace {

using icondialogtest::CheckMessage;

TEST(WirelessIcon, ANewIconHasTheDefaultsAndOneNumericOutput)
{
    // Places the icon as the palette does, with no hardware behind it. That gives address 9 and
    // channel 2, which sit in the stored bytes at positions 71 and 73, and a single output
    // carrying a number.
    IconNet net{AllIconKinds()};
    auto* icon = icondialogtest::Place<CWirelessIcon>(net, CWirelessIcon::kPaletteTypeId);
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->GetName().Bytes(), "Generic TSIM-3");
    const Bytes stored = WriteRecord(*icon, true);
    // Must be an ASSERT: the next line copies bytes 70 to 75, and a shorter record would send
    // those iterators past its end.
    ASSERT_GE(stored.size(), 76u);
    EXPECT_EQ(Bytes(stored.begin() + 70, stored.begin() + 76), (Bytes{1, 9, 1, 2, 0, 0}));
    EXPECT_EQ(stored[56], 0);
    EXPECT_EQ(stored[57], 1);
    EXPECT_EQ(icon->GetOutput(0).GetInputSignalType(), 1u);
    EXPECT_TRUE(icon->GetTriggerInput().IsVisible());
    EXPECT_TRUE(icon->IsDeletable());
    EXPECT_EQ(CheckMessage(net, *icon), "") << "wired to nothing: passes";
    // An open trigger is an error once something uses the icon, so wiring output 0 to the NOT icon
    // turns the pass above into the message below.
    auto& gate = net.Add<CNotIcon>(100, 8);
    Wire(*icon, 0, gate, 0);
    EXPECT_EQ(CheckMessage(net, *icon), "'Generic TSIM-3' Icon needs its Trigger Input, connected to something.");
}

TEST(WirelessIcon, TheHardwareQuerysIconsCarryTheModulesAddress)
{
    const HardwareKind* kind = AllIconKinds().FindHardwareKind(hw::kWireless, 12);
    ASSERT_TRUE(kind);
    IconNet net{AllIconKinds()};
    // The net takes over the placed icon. The cast to a reference throws if the kind placed
    // another class, so no null check is needed. Address 12 comes from the query; node 1 and
    // channel 2 are not in it.
    auto& icon = dynamic_cast<CWirelessIcon&>(net.Adopt(kind->place(CRect{8, 8, 40, 40}, {12, 0, 0, nullptr})));
    EXPECT_EQ(icon.GetAddress(), 12);
    EXPECT_EQ(icon.GetNode(), 1);
    EXPECT_EQ(icon.GetChannel(), 2);
    EXPECT_FALSE(icon.IsDeletable());
    // Matching goes by the address: a 3 in second place still matches at address 12, while address
    // 9 does not.
    EXPECT_TRUE(kind->standsFor(icon, {12, 3, 0, nullptr}));
    EXPECT_FALSE(kind->standsFor(icon, {9, 2, 0, nullptr}));
}

TEST(WirelessIcon, AStoredRecordReadsBackUnchangedWithItsTriggerShown)
{
    StoredRecord r{.id = 70, .typeWord = CWirelessIcon::kRecordType, .name = "Tank level"};
    // Address 4 and channel 6 differ from the defaults, and the last two bytes are not zero, so a
    // reader that dropped or reset one would fail the byte comparison at the end.
    r.kindHeader = {1, 4, 7, 6, 0x12, 0x34};
    r.inputs = {{71, 0, 2}};
    const Bytes stored = Build(r);
    std::unique_ptr<CDravexIcon> read = AllIconKinds().ReadIcon(stored);
    auto* icon = dynamic_cast<CWirelessIcon*>(read.get());
    ASSERT_TRUE(icon);
    EXPECT_TRUE(icon->GetTriggerInput().IsVisible());
    EXPECT_EQ(icon->GetDataInputCount(), 1);
    EXPECT_EQ(icon->GetOutputCount(), 0);
    EXPECT_EQ(icon->GetDataInput(0).GetInputSignalType(), 1u) << "channel 6 carries a number";
    EXPECT_EQ(WriteRecord(*icon, true), stored);
}

class WirelessDialog : public icondialogtest::IconDialogTest {};

TEST_F(WirelessDialog, AnOutputChannelTakesAnInputAndDropsTheTrigger)
{
    auto* icon = icondialogtest::Place<CWirelessIcon>(net, CWirelessIcon::kPaletteTypeId);
    ASSERT_TRUE(icon);
    auto dialog = Open<CWirelessIconDialog>(*icon);
    EXPECT_EQ(dialog->windowTitle(), "Generic TSIM-3 Icon");
    EXPECT_EQ(Chosen(*dialog, CWirelessIconDialog::IDC_NODE), 1);
    EXPECT_EQ(Chosen(*dialog, CWirelessIconDialog::IDC_ADDRESS), 9);
    EXPECT_EQ(Chosen(*dialog, CWirelessIconDialog::IDC_CHANNEL), 2);
    EXPECT_EQ(Control<QComboBox>(*dialog, CWirelessIconDialog::IDC_CHANNEL)->itemText(5), "5 Out Boolean");
    // Item 5 of the list is channel 5, so the index chosen here is the number read back after OK.
    Choose(*dialog, CWirelessIconDialog::IDC_CHANNEL, 5);
    Choose(*dialog, CWirelessIconDialog::IDC_ADDRESS, 14);
    Choose(*dialog, CWirelessIconDialog::IDC_NODE, 0);
    Click(*dialog, CIconDialog::IDC_OK);
    EXPECT_EQ(icon->GetChannel(), 5);
    EXPECT_EQ(icon->GetAddress(), 14);
    EXPECT_EQ(icon->GetNode(), 0);
    EXPECT_EQ(icon->GetDataInputCount(), 1);
    EXPECT_EQ(icon->GetOutputCount(), 0);
    EXPECT_FALSE(icon->GetTriggerInput().IsVisible());
    EXPECT_EQ(icon->GetDataInput(0).GetInputSignalType(), CConnector::kTrigger);
    EXPECT_FALSE(SaveScreenshot(*dialog, "wireless-dialog").isEmpty());
}

TEST_F(WirelessDialog, CancelChangesNothing)
{
    auto* icon = icondialogtest::Place<CWirelessIcon>(net, CWirelessIcon::kPaletteTypeId);
    ASSERT_TRUE(icon);
    // The snapshot is the whole record, so the comparison covers every stored field and not just
    // the channel.
    const Bytes before = WriteRecord(*icon, true);
    auto dialog = Open<CWirelessIconDialog>(*icon);
    Choose(*dialog, CWirelessIconDialog::IDC_CHANNEL, 7);
    Click(*dialog, CIconDialog::IDC_CANCEL);
    EXPECT_EQ(WriteRecord(*icon, true), before);
}

}  // namespace
