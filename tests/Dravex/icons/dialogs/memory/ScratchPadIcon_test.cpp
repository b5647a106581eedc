// The scratchpad icon: write mode's three inputs and read mode's output
// and trigger, the bounding bit recomputed from the Min and Max terminals
// whenever the record is written, the named terminals under a dragged
// wire, and the dialog driven by control id.

#include "AllIconKinds.h"
#include "ScratchPadIcon.h"
#include "ScratchPadIconDialog.h"

#include "DialogControls.h"
#include "DialogHelpers.h"
#include "EngInputsIcon.h"
#include "IconKindRegistry.h"
#include "IconNetTestSupport.h"
#include "LogicIcons.h"
#include "RamIcon.h"
#include "Screenshot.h"
#include "ShellTestSupport.h"
#include "StoredRecordBuilder.h"
#include "UserLocale.h"

#include "plat/ui/MessageBox.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>

using namespace dialogtest;
using namespace nettest;
using namespace recordtest;

namespace {

using ScratchPadDlg = CScratchPadIconDialog;

TEST(ScratchPadIcon, ANewIconWritesRegisterZeroAndNeedsNoWire)
{
    IconNet net{AllIconKinds()};
    auto& pad = net.Add<CScratchPadIcon>(100, 40);
    EXPECT_EQ(pad.GetName().Bytes(), "Scratchpad");
    EXPECT_FALSE(pad.IsReadMode());
    EXPECT_EQ(pad.GetDataInputCount(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(pad.GetDataInput(i).IsVisible()) << i;
        EXPECT_EQ(pad.GetDataInput(i).GetPosition().y, 2 + 10 * i) << i;
    }
    EXPECT_FALSE(pad.GetOutput(0).IsVisible());
    EXPECT_FALSE(pad.GetTriggerInput().IsVisible());
    EXPECT_TRUE(pad.GetEnableInput().IsVisible());
    bool nothing = false;
    EXPECT_EQ(pad.CheckConnections(nothing), 0);
    EXPECT_TRUE(net.Doc().CheckIconConnections(pad));
    const Bytes stored = WriteRecord(pad, true);
    ASSERT_EQ(stored.size(), 112u);
    EXPECT_EQ(Bytes(stored.begin() + 70, stored.begin() + 76), (Bytes{0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(stored[56], 3);
}

TEST(ScratchPadIcon, TheBoundingBitFollowsTheMinAndMaxTerminalsWhenWritten)
{
    struct Row {
        int wired;  // the input wired, or -1
        std::uint8_t flagsSet;
        bool bounded;
    };
    for (const Row row : {Row{-1, CScratchPadIcon::kBounded, false}, Row{0, CScratchPadIcon::kBounded, false},
                          Row{1, 0, true}, Row{2, 0, true}}) {
        IconNet net{AllIconKinds()};
        auto& source = net.Add<CEngVdcHighIcon>(0, 0, 0, std::uint8_t{0});
        auto& pad = net.Add<CScratchPadIcon>(100, 40);
        pad.SetFlags(row.flagsSet);
        if (row.wired >= 0)
            Wire(source, 0, pad, row.wired);
        const Bytes stored = WriteRecord(pad, true);
        EXPECT_EQ((stored[70] & 0x20) != 0, row.bounded) << row.wired;

        // Read back, the bit is clear until the record is written again.
        std::unique_ptr<CDravexIcon> read = AllIconKinds().ReadIcon(stored);
        ASSERT_TRUE(read);
        EXPECT_EQ(dynamic_cast<CScratchPadIcon&>(*read).GetFlags() & 0x20, 0);
        EXPECT_EQ(WriteRecord(*read, true), stored);
    }
}

TEST(ScratchPadIcon, TheMinAndMaxTerminalsAreNamedUnderADraggedWire)
{
    IconNet net{AllIconKinds()};
    auto& source = net.Add<CEngVdcHighIcon>(0, 0, 0, std::uint8_t{0});
    auto& pad = net.Add<CScratchPadIcon>(100, 40);
    const CConnector& dragged = source.GetOutput(0);
    const std::pair<int, int> rows[] = {{0, CDravexIcon::kHitInput},
                                        {1, CScratchPadIcon::kHitMiddleInput},
                                        {2, CScratchPadIcon::kHitLowerInput}};
    for (const auto& [input, code] : rows) {
        EXPECT_EQ(pad.HitTestWireTarget(CentreOf(pad.GetDataInput(input)), nullptr, &dragged, &source), code) << input;
        EXPECT_EQ(pad.GetHitConnector(), &pad.GetDataInput(input));
    }
    EXPECT_EQ(pad.GetHandleCursor(CScratchPadIcon::kHitLowerInput), ResourceCursor(570));
    EXPECT_EQ(pad.GetHandleCursor(CScratchPadIcon::kHitMiddleInput), ResourceCursor(569));
}

class ScratchPadDialog : public testing::Test {
protected:
    ScratchPadDialog() { shellTestApp(); }

    std::unique_ptr<ScratchPadDlg> Open(CScratchPadIcon& icon)
    {
        auto dialog = std::make_unique<ScratchPadDlg>(icon);
        dialog->show();
        return dialog;
    }
    bool Enabled(ScratchPadDlg& dialog, int id) { return Control(dialog, id)->isEnabled(); }

    IconNet net{AllIconKinds()};
    plat::ui::MessageBoxRecorder boxes;
    HelpRecorder help;
};

TEST_F(ScratchPadDialog, ANewIconOpensInWriteModeOnRegisterZero)
{
    auto& pad = net.Add<CScratchPadIcon>(100, 40);
    auto dialog = Open(pad);
    EXPECT_EQ(dialog->windowTitle(), "Scratchpad");
    auto* registers = Control<QComboBox>(*dialog, ScratchPadDlg::IDC_REGISTER);
    EXPECT_EQ(registers->count(), 16);
    EXPECT_EQ(registers->itemText(15), "Register 15");
    EXPECT_EQ(registers->currentIndex(), 0);
    EXPECT_TRUE(Checked(*dialog, ScratchPadDlg::IDC_WRITE));
    EXPECT_EQ(Text(*dialog, ScratchPadDlg::IDC_INITIAL_VALUE), "0");
    EXPECT_TRUE(Enabled(*dialog, ScratchPadDlg::IDC_INITIAL_VALUE));
    EXPECT_TRUE(Enabled(*dialog, ScratchPadDlg::IDC_BOUNDING));
    EXPECT_FALSE(Enabled(*dialog, ScratchPadDlg::IDC_MAX_NOTE)) << "bounding is not ticked";

    Click(*dialog, ScratchPadDlg::IDC_BOUNDING);
    EXPECT_TRUE(Enabled(*dialog, ScratchPadDlg::IDC_MIN_NOTE));
    Click(*dialog, ScratchPadDlg::IDC_READ);
    for (const int id : {ScratchPadDlg::IDC_INITIAL_VALUE, ScratchPadDlg::IDC_INITIAL_VALUE_LABEL, ScratchPadDlg::IDC_RETAIN,
                         ScratchPadDlg::IDC_BOUNDING, ScratchPadDlg::IDC_MAX_NOTE, ScratchPadDlg::IDC_MIN_NOTE})
        EXPECT_FALSE(Enabled(*dialog, id)) << id;

    Click(*dialog, CIconDialog::IDC_HELP);
    QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    QApplication::sendEvent(dialog.get(), &f1);
    EXPECT_EQ(help.Topics(), (std::vector<int>{2281, 2281}));
}

TEST_F(ScratchPadDialog, ReadModeShowsTheOutputAndTriggerAndWriteModeDropsTheirWires)
{
    auto& clock = net.Add<CAndIcon>(0, 0);
    auto& pad = net.Add<CScratchPadIcon>(100, 40);
    auto& memory = net.Add<CRamIcon>(200, 40);
    auto& source = net.Add<CEngVdcHighIcon>(0, 100, 0, std::uint8_t{0});
    Wire(source, 0, pad, 0);

    auto dialog = Open(pad);
    Control<QComboBox>(*dialog, ScratchPadDlg::IDC_REGISTER)->setCurrentIndex(15);
    Click(*dialog, ScratchPadDlg::IDC_READ);
    Click(*dialog, CIconDialog::IDC_OK);
    EXPECT_TRUE(pad.IsReadMode());
    EXPECT_EQ(pad.GetRegister(), 15);
    EXPECT_TRUE(pad.GetOutput(0).IsVisible());
    EXPECT_TRUE(pad.GetTriggerInput().IsVisible());
    EXPECT_FALSE(pad.GetDataInput(0).IsVisible());
    EXPECT_EQ(pad.GetRecord().inputs[0].sourceId, 0) << "a hidden input keeps no wire";
    const Bytes stored = WriteRecord(pad, true);
    EXPECT_EQ(stored[70], 0x80);
    EXPECT_EQ(stored[71], 15);

    Wire(clock, 0, pad, CDravexIcon::kTriggerIndex);
    Wire(pad, 0, memory, 0);
    auto again = Open(pad);
    EXPECT_TRUE(Checked(*again, ScratchPadDlg::IDC_READ));
    Click(*again, ScratchPadDlg::IDC_WRITE);
    Click(*again, CIconDialog::IDC_OK);
    EXPECT_FALSE(pad.IsReadMode());
    EXPECT_FALSE(pad.GetTriggerInput().IsVisible());
    EXPECT_EQ(pad.GetRecord().trigger.sourceId, 0);
    EXPECT_EQ(memory.GetRecord().inputs[0].sourceId, 0) << "a hidden output feeds nothing";
}

TEST_F(ScratchPadDialog, OkStoresTheWriteSettingsAndARefusedValueNothing)
{
    // The numbers shown as a locale with a decimal point writes them.
    const ScopedUserLocale point("en_US");
    auto& pad = net.Add<CScratchPadIcon>(100, 40);
    auto dialog = Open(pad);
    Click(*dialog, ScratchPadDlg::IDC_RETAIN);
    Click(*dialog, ScratchPadDlg::IDC_BOUNDING);
    Control<QLineEdit>(*dialog, ScratchPadDlg::IDC_INITIAL_VALUE)->setText("none");
    Click(*dialog, CIconDialog::IDC_OK);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(pad.GetFlags(), 0);

    Control<QLineEdit>(*dialog, ScratchPadDlg::IDC_INITIAL_VALUE)->setText("-3.5");
    Click(*dialog, CIconDialog::IDC_OK);
    EXPECT_EQ(pad.GetFlags(), CScratchPadIcon::kRetain | CScratchPadIcon::kBounded);
    EXPECT_EQ(pad.GetInitialValue(), -3.5f);
    {
        auto again = Open(pad);
        EXPECT_TRUE(Checked(*again, ScratchPadDlg::IDC_BOUNDING));
        EXPECT_EQ(Text(*again, ScratchPadDlg::IDC_INITIAL_VALUE), "-3.5");
    }
    // The wiring decides when the record is written, and the icon keeps what was written.
    EXPECT_EQ(WriteRecord(pad, true)[70], CScratchPadIcon::kRetain) << "no Min or Max wired";
    auto written = Open(pad);
    EXPECT_FALSE(Checked(*written, ScratchPadDlg::IDC_BOUNDING));
}

TEST_F(ScratchPadDialog, Screenshot)
{
    auto& pad = net.Add<CScratchPadIcon>(100, 40);
    pad.SetFlags(CScratchPadIcon::kBounded);
    pad.SetRegister(3);
    auto dialog = Open(pad);
    EXPECT_FALSE(SaveScreenshot(*dialog, QStringLiteral("scratchpad-icon-dialog")).isEmpty());
}

}  // namespace
