// A VE net holding the board's outputs, its supply, its cold junction and
// the power management icon, wired: saved, opened and saved again byte for
// byte, written into a net image with each record at its length, and each
// kind's dialog reached by a double click, where Cancel changes nothing.

#include "AllIconKinds.h"
#include "BattIcon.h"
#include "EngOutputIcons.h"
#include "FileBytes.h"
#include "GlobalIcon.h"
#include "HardwareKinds.h"
#include "LogicIcons.h"
#include "PowerManagementIcon.h"
#include "SampleRateClockIcon.h"
#include "TempBaseIcon.h"

#include "IconDialog.h"
#include "IconDialogTestSupport.h"
#include "IconNumberAllocator.h"
#include "NetFile.h"
#include "ShellTestFolders.h"

#include <QApplication>
#include <QTimer>

#include <fstream>
#include <iterator>

using namespace nettest;

namespace {

using Bytes = std::vector<std::uint8_t>;

using testfiles::ReadFile;

// Builds one wired net of twelve hardware icons and runs it through storage and through its
// dialogs. BuildNet returns the icons in the order of its placement list, and both tests depend on
// that order: the expected lengths and titles are parallel arrays, and an icon at index i is
// object i + 2 of the document. The first test saves, reopens in a second net and saves again to
// the same path; the second opens each dialog and cancels it.
class BoardIconsNet : public ShellTestFolders {
protected:
    // The board's icons as the hardware query places them, the settings of
    // some changed and most of them wired.
    static std::vector<CDravexIcon*> BuildNet(IconNet& net)
    {
        CIconNumberAllocator::UpdateIconNumberMax({});
        // The global icon and the clock go in before the hardware icons and so take objects 0 and
        // 1, which shifts the icons returned here by two.
        net.Add<CGlobalIcon>(10, 10);
        auto& clock = net.Add<CSampleRateClockIcon>(10, 100);
        std::vector<CDravexIcon*> icons;
        int column = 0;
        // Only the first entry spells out std::pair; the others take their type from it. The order
        // fixes the indexes used for the casts and wires below, so a new entry belongs at the end
        // unless those indexes and the tests' arrays change too.
        for (const auto& [kind, channel] : {std::pair{hw::kFiveVolt, 6}, {hw::kLed, 2}, {hw::kLed, 3},
                                            {hw::kRelay, 0}, {hw::kRelay, 1}, {hw::kDigitalOutput, 4},
                                            {hw::kDigitalOutput, 5}, {hw::kDac, 0}, {hw::kDac, 4},
                                            {hw::kSupplyVoltage, 0}, {hw::kColdJunction, 0},
                                            {hw::kPowerManagement, 0}}) {
            // Columns are 90 apart and icons 32 wide, so none overlap: the first starts at 100,
            // the twelfth at 100 + 90 * 11 = 1090.
            const int x = 100 + 90 * column++;
            const HardwareKind* hardware = AllIconKinds().FindHardwareKind(kind, hw::kBoardModule);
            icons.push_back(
                &net.Adopt(hardware->place(CRect{x, 200, x + 32, 232}, {hw::kBoardModule, channel, 0, nullptr})));
        }
        auto& gate = net.Add<CAndIcon>(100, 300);
        // The reference casts throw std::bad_cast if the placement order no longer matches these
        // indexes.
        auto& led = dynamic_cast<CEngLEDIcon&>(*icons[1]);
        auto& dacB = dynamic_cast<CEngDACIcon&>(*icons[8]);
        auto& supply = *icons[9];
        auto& coldJunction = dynamic_cast<CTempBaseIcon&>(*icons[10]);
        auto& power = dynamic_cast<CPowerManagementIcon&>(*icons[11]);
        led.SetBehaviour(CEngLEDIcon::kForceOn | CEngLEDIcon::kBlink);
        dacB.SetFlags(CEngDACIcon::kChannelB | 2);
        coldJunction.SetUnits(CTempBaseIcon::kFahrenheit);
        // The power icon's settings are finished before wiring, since the wires below use its
        // input 0 and output 0.
        power.SetWord(CPowerManagementIcon::kScheduledInput | 30);
        power.OnPropertiesClosed();
        Wire(clock, 0, supply, CDravexIcon::kTriggerIndex);
        Wire(clock, 0, coldJunction, CDravexIcon::kTriggerIndex);
        Wire(supply, 0, dacB, 0);
        Wire(coldJunction, 0, *icons[7], 0);
        Wire(gate, 0, power, 0);
        Wire(power, 0, led, 0);
        // These are the outputs still without a source: 1 is fed by the power icon, 7 by the cold
        // junction and 8 by the supply.
        for (const int i : {0, 2, 3, 4, 5, 6})
            Wire(gate, 0, *icons[static_cast<std::size_t>(i)], 0);
        return icons;
    }
    std::string Path() const { return m_root + "/board.nt2"; }
};

TEST_F(BoardIconsNet, SavesOpensAndSavesAgainByteForByteAndWritesItsImage)
{
    // Kept outside the block so that the first file's bytes outlive the net that wrote them.
    Bytes saved;
    {
        IconNet net{AllIconKinds()};
        const std::vector<CDravexIcon*> icons = BuildNet(net);
        ASSERT_TRUE(net.Doc().SaveNet(true, Path()));
        // Read now, because the second save overwrites the same path.
        saved = ReadFile(Path());

        NetFileContents image;
        std::string error;
        // The image is given only the twelve hardware icons, so the global icon, clock and gate
        // add no records to the count below.
        ASSERT_TRUE(ParseNetFile(CNetDoc::WriteNetImage(icons), image, error)) << error;
        // Nine outputs of one input, the supply of 82 bytes, the cold
        // junction, power management with its input and output.
        const std::size_t lengths[] = {80, 80, 80, 80, 80, 80, 80, 80, 80, 82, 84, 92};
        ASSERT_EQ(image.records.size(), std::size(lengths));
        for (std::size_t i = 0; i < std::size(lengths); ++i)
            EXPECT_EQ(image.records[i].size(), lengths[i]) << icons[i]->GetName().Bytes();
    }
    IconNet again{AllIconKinds()};
    std::string path = Path();
    ASSERT_TRUE(again.Doc().OpenNet(false, true, path));
    // One global icon, one clock, twelve hardware icons and the gate make 15.
    ASSERT_EQ(again.Doc().GetObjectCount(), 15);
    const auto& objects = again.Doc().GetObjects();
    // Object 3 is icon 1 of the build list, the first LED; likewise 13 is icon 11 and 12 is icon
    // 10.
    auto* led = dynamic_cast<CEngLEDIcon*>(objects[3].get());
    ASSERT_TRUE(led);
    EXPECT_EQ(led->GetBehaviour(), 7);
    auto* power = dynamic_cast<CPowerManagementIcon*>(objects[13].get());
    ASSERT_TRUE(power);
    EXPECT_EQ(power->GetDataInputCount(), 1);
    EXPECT_EQ(power->GetOutputCount(), 1) << "a VE net's";
    // Both sides come from the reopened net, so this shows that the wire still leads to the right
    // icon after loading.
    EXPECT_EQ(led->GetRecord().inputs[0].sourceId, power->GetId());
    auto* coldJunction = dynamic_cast<CTempBaseIcon*>(objects[12].get());
    ASSERT_TRUE(coldJunction);
    EXPECT_EQ(coldJunction->GetUnits(0).Bytes(), "'F");
    ASSERT_TRUE(again.Doc().SaveNet(true, Path()));
    EXPECT_EQ(ReadFile(Path()), saved);
}

TEST_F(BoardIconsNet, ADoubleClickOpensEachKindsDialogAndCancelChangesNothing)
{
    shellTestApp();
    // Lives for the whole test, so the last check covers message boxes from every round.
    plat::ui::MessageBoxRecorder boxes;
    // Unlike the storage test, this net is also given the dialogs, which the double clicks need.
    IconNet net{AllIconKinds(), AllIconDialogs()};
    const std::vector<CDravexIcon*> icons = BuildNet(net);
    // The titles follow the build order and are compared exactly, runs of spaces included. Channel
    // letters count within a kind: digital outputs 4 and 5 read DO_A and DO_B, analog outputs 0
    // and 4 read AO_A and AO_B.
    const char* titles[] = {"+5 Vdc Output                        [CPU]",
                            "LED Output                       [CPU]               Chan: LED_A",
                            "LED Output                       [CPU]               Chan: LED_B",
                            "Relay Output [CPU] Chan: RO_A",
                            "Relay Output [CPU] Chan: RO_B",
                            "Digital Output                   [CPU]              Chan: DO_A",
                            "Digital Output                   [CPU]              Chan: DO_B",
                            "Vdc Analog Output [CPU] Chan: AO_A",
                            "Vdc Analog Output [CPU] Chan: AO_B",
                            "Supply Voltage",
                            "Cold Junction Compensation         [ CPU ]",
                            "Power Management"};
    ASSERT_EQ(icons.size(), std::size(titles));
    for (std::size_t i = 0; i < icons.size(); ++i) {
        const Bytes before = WriteRecord(*icons[i], true);
        // Cleared in each round, so that the flag read after Cancel reflects this dialog and not
        // the building of the net.
        net.Doc().setModified(false);
        const QString seen = icondialogtest::DoubleClickAnswering(*icons[i], CIconDialog::IDC_CANCEL);
        EXPECT_EQ(seen, titles[i]);
        EXPECT_FALSE(net.Doc().isModified()) << titles[i];
        // Comparing the records catches a change made without setting the modified flag.
        EXPECT_EQ(WriteRecord(*icons[i], true), before) << titles[i];
    }
    EXPECT_TRUE(boxes.boxes().empty());
}

}  // namespace
