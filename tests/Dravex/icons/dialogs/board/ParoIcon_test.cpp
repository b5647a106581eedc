// The pressure sensor icon: the one the hardware query makes with its two
// outputs, its stored record, the integration times, and its dialog driven
// by control id.

#include "AllIconKinds.h"
#include "ParoIcon.h"
#include "ParoIconDialog.h"

#include "HardwareKinds.h"
#include "IconDialogTestSupport.h"
#include "Screenshot.h"
#include "StoredRecordBuilder.h"

#include <QComboBox>
#include <QLabel>

using namespace dialogtest;
using namespace nettest;
using namespace recordtest;

namespace {

// Checks the pressure sensor icon from hardware query to stored bytes, then the integration time
// table, then the dialog that edits its settings word. That word links the tests: the low four
// bits are the resolution index, the units index counts in steps of 16 and the bit rate index in
// steps of 128, with the sensor type in higher bits. The dialog turns these into list positions on
// opening and packs them again on OK.
TEST(ParoIcon, TheHardwareQueryMakesOneWithTwoOutputs)
{
    const HardwareKind* kind = AllIconKinds().FindHardwareKind(hw::kPressureSensor, hw::kBoardModule);
    ASSERT_TRUE(kind);
    IconNet net{AllIconKinds()};
    auto& icon = dynamic_cast<CParoIcon&>(net.Adopt(kind->place(CRect{8, 8, 40, 40}, {hw::kBoardModule, 0, 0, nullptr})));
    EXPECT_EQ(icon.GetName().Bytes(), "Paroscientific");
    // 0x2080 is 0x2000 for firmware R plus 1 * 128 for bit rate index 1; units and resolution are
    // both index 0.
    EXPECT_EQ(icon.GetSettings(), 0x2080);
    EXPECT_EQ(icon.GetOutputCount(), 2);
    EXPECT_EQ(icon.GetOutput(0).GetInputSignalType(), 1u);
    EXPECT_EQ(icon.GetOutput(1).GetInputSignalType(), CConnector::kTrigger);
    EXPECT_EQ(icon.GetOutput(1).GetPosition().y, 12);
    EXPECT_FALSE(icon.IsDeletable());
    // Any pressure icon of the net stands for the sensor: a second query makes none.
    EXPECT_TRUE(kind->standsFor(icon, {hw::kVuBoardModule, 3, 1, nullptr}));
    const Bytes stored = WriteRecord(icon, true);
    // The settings take two bytes after the first 70, and each of the two outputs adds 12, so the
    // record has 96 bytes.
    EXPECT_EQ(stored.size(), 72u + 2 * 12);
    // The settings are stored high byte first, so 0x2080 becomes 0x20 and then 0x80.
    EXPECT_EQ(stored[70], 0x20);
    EXPECT_EQ(stored[71], 0x80);
    std::unique_ptr<CDravexIcon> read = AllIconKinds().ReadIcon(stored);
    ASSERT_TRUE(dynamic_cast<CParoIcon*>(read.get()));
    EXPECT_FALSE(read->IsDeletable());
    EXPECT_EQ(WriteRecord(*read, true), stored);
}

TEST(ParoIcon, IntegrationTimesAreDoubledForFirmwareS)
{
    EXPECT_EQ(ParoIntegrationTime(0, false), 50);
    // Index 7 is 735 before doubling. Index 13 is the last with a time, and 14 gives -1 as the
    // mark for no entry.
    EXPECT_EQ(ParoIntegrationTime(7, true), 1470);
    EXPECT_EQ(ParoIntegrationTime(13, false), 45270);
    EXPECT_EQ(ParoIntegrationTime(14, false), -1);
}

class ParoDialog : public icondialogtest::IconDialogTest {
protected:
    // The units list shares its id with the base's hidden units edit.
    QComboBox* List(QWidget& dialog, int id)
    {
        // Searching only combo boxes passes over the edit with the same id, which a search over
        // plain widgets could return instead.
        for (auto* combo : dialog.findChildren<QComboBox*>())
            if (plat::ui::controlId(combo) == id)
                return combo;
        ADD_FAILURE() << "list " << id;
        return nullptr;
    }
    QString Time(QWidget& dialog)
    {
        return Control<QLabel>(dialog, CParoIconDialog::IDC_INTEGRATION_TIME)->text();
    }
};

TEST_F(ParoDialog, TheDefaultSettingsOpenAsFirmwareRAndStoreWhatIsChosen)
{
    auto& icon = net.Add<CParoIcon>(8, 8);
    auto dialog = Open<CParoIconDialog>(icon);
    EXPECT_EQ(dialog->windowTitle(), "Paroscientific");
    EXPECT_TRUE(Checked(*dialog, CParoIconDialog::IDC_FIRMWARE_R));
    EXPECT_EQ(List(*dialog, CParoIconDialog::IDC_BIT_RATE)->currentText(), "9600");
    EXPECT_EQ(List(*dialog, CParoIconDialog::IDC_UNITS_LIST)->currentText(), "psi");
    EXPECT_EQ(List(*dialog, CParoIconDialog::IDC_RESOLUTION)->currentText(), "242");
    EXPECT_EQ(Time(*dialog), "50");

    Click(*dialog, CParoIconDialog::IDC_FIRMWARE_S);
    // With firmware S selected, the new index must refresh the time at once, to the doubled 1470.
    List(*dialog, CParoIconDialog::IDC_RESOLUTION)->setCurrentIndex(7);
    EXPECT_EQ(Time(*dialog), "1470");
    Click(*dialog, CParoIconDialog::IDC_DRUCK);
    EXPECT_FALSE(Shown(*dialog, CParoIconDialog::IDC_RESOLUTION));
    EXPECT_FALSE(Shown(*dialog, CParoIconDialog::IDC_INTEGRATION_TIME));
    List(*dialog, CParoIconDialog::IDC_UNITS_LIST)->setCurrentIndex(2);
    List(*dialog, CParoIconDialog::IDC_BIT_RATE)->setCurrentIndex(3);
    EXPECT_FALSE(SaveScreenshot(*dialog, "paro-dialog-druck").isEmpty());
    Click(*dialog, CIconDialog::IDC_OK);
    // The value is 0x41A7: 0x4000 for the Druck choice, 0x180 for bit rate index 3, 0x20 for units
    // index 2 and 7 for the resolution. The resolution is stored even though its list is hidden,
    // and the 0x2000 of firmware R is gone.
    EXPECT_EQ(icon.GetSettings(), 0x4000 | 3 * 128 | 2 * 16 | 7) << "the resolution kept from the list";
}

TEST_F(ParoDialog, AResolutionWithoutAnEntryShowsNone)
{
    auto& icon = net.Add<CParoIcon>(8, 8);
    // The low four bits of 0x208E are 14, one past the last resolution. They are set before the
    // dialog opens, since it fills its lists from the icon then.
    icon.SetSettings(0x208E);
    auto dialog = Open<CParoIconDialog>(icon);
    EXPECT_EQ(List(*dialog, CParoIconDialog::IDC_RESOLUTION)->currentIndex(), -1);
    // The -1 for a missing time must appear as empty text and not as a number.
    EXPECT_EQ(Time(*dialog), "");
    EXPECT_FALSE(SaveScreenshot(*dialog, "paro-dialog").isEmpty());
}

}  // namespace
