// The delta icon: a new delta's fields and connectors, the net check, and
// its dialog: the sample count and its box, the threshold, the disabled
// choice, and nothing stored on a refusal.

#include "AllIconKinds.h"
#include "DeltaIcon.h"
#include "DeltaIconDialog.h"

#include "IconDialogTestSupport.h"
#include "LogicIcons.h"
#include "Screenshot.h"
#include "UserLocale.h"

#include <bit>

using namespace dialogtest;
using namespace icondialogtest;
using namespace nettest;

namespace {

using DeltaDlg = CDeltaIconDialog;

TEST(DeltaIcon, ANewDeltaPassesHalfAUnitOfChangeAndEveryTenSamples)
{
    IconNet net{AllIconKinds()};
    auto* delta = Place<CDeltaIcon>(net, 10029);
    ASSERT_TRUE(delta);
    EXPECT_EQ(delta->GetName().Bytes(), "Delta");
    EXPECT_EQ(delta->GetFlags(), 0);
    EXPECT_EQ(delta->GetChange(), 0.5f);
    EXPECT_EQ(delta->GetSampleCount(), 10);
    EXPECT_EQ(delta->GetDataInput(0).GetInputSignalType(), 1u);
    EXPECT_EQ(delta->GetOutput(0).GetRole(), CConnector::kRoleOutput);
    EXPECT_EQ(delta->GetOutput(0).GetInputSignalType(), 1u);
    EXPECT_EQ(delta->GetOutputEntries()[0].kind, kDataLink);
    const auto record = WriteRecord(*delta, true);
    ASSERT_EQ(record.size(), 98u);
    EXPECT_EQ(std::vector<std::uint8_t>(record.begin() + 70, record.begin() + 78),
              (std::vector<std::uint8_t>{0, 0, 0x3F, 0x00, 0x00, 0x00, 0, 10}));
}

TEST(DeltaIcon, TheNetCheckWantsItsInputAndOutput)
{
    IconNet net{AllIconKinds()};
    auto& delta = net.Add<CDeltaIcon>(100, 0);
    EXPECT_EQ(CheckMessage(net, delta), "Delta  needs to be connected or deleted  ");
    auto& consumer = net.Add<CDeltaIcon>(200, 0);
    Wire(delta, 0, consumer, 0);
    EXPECT_EQ(CheckMessage(net, delta), "'Delta' Icon needs its Data Input, connected to something.");
}

class DeltaDialog : public IconDialogTest {
protected:
    CDeltaIcon& NewDelta() { return *Place<CDeltaIcon>(net, CDeltaIcon::kPaletteTypeId); }
};

TEST_F(DeltaDialog, ANewDeltaOpensWithTheSampleCountTicked)
{
    // The numbers shown as a locale with a decimal point writes them.
    const ScopedUserLocale point("en_US");
    auto& delta = NewDelta();
    auto& gate = net.Add<CNotIcon>(0, 0);
    gate.SetName(LoggerText::FromLoggersOwnBytes("Pulse"));
    // The trigger input is hidden: only a stored record names its source.
    delta.GetRecord().trigger.sourceId = gate.GetId();
    auto dialog = Open<DeltaDlg>(delta);
    EXPECT_EQ(dialog->windowTitle(), "Delta Output");
    EXPECT_EQ(Text(*dialog, DeltaDlg::IDC_CHANGE), "0.5");
    EXPECT_TRUE(Checked(*dialog, DeltaDlg::IDC_EVERY));
    EXPECT_EQ(Text(*dialog, DeltaDlg::IDC_SAMPLE_COUNT), "10");
    EXPECT_TRUE(Control(*dialog, DeltaDlg::IDC_SAMPLE_COUNT)->isEnabled());
    EXPECT_TRUE(Checked(*dialog, DeltaDlg::IDC_QUIET_WHEN_DISABLED));
    EXPECT_EQ(Text(*dialog, CIconDialog::IDC_SOURCE_1), "Unconnected");
    EXPECT_EQ(Text(*dialog, DeltaDlg::IDC_TRIGGER_SOURCE), "Pulse");
    EXPECT_FALSE(Shown(*dialog, DeltaDlg::IDC_TRIGGER_SOURCE));
    EXPECT_FALSE(SaveScreenshot(*dialog, QStringLiteral("delta-dialog")).isEmpty());
}

TEST_F(DeltaDialog, TheCheckBoxEnablesTheCountAndTickingItWithZeroGivesOne)
{
    auto& delta = NewDelta();
    auto dialog = Open<DeltaDlg>(delta);
    Click(*dialog, DeltaDlg::IDC_EVERY);
    EXPECT_FALSE(Control(*dialog, DeltaDlg::IDC_SAMPLE_COUNT)->isEnabled());
    SetText(*dialog, DeltaDlg::IDC_SAMPLE_COUNT, QStringLiteral("0"));
    Click(*dialog, DeltaDlg::IDC_EVERY);
    EXPECT_TRUE(Control(*dialog, DeltaDlg::IDC_SAMPLE_COUNT)->isEnabled());
    EXPECT_EQ(Text(*dialog, DeltaDlg::IDC_SAMPLE_COUNT), "1");
}

TEST_F(DeltaDialog, OkStoresTheCountOnlyWhileTicked)
{
    struct Row {
        bool untick;
        const char* count;
        const char* change;
        int disabledRadio;
        const char* refusal;
        const char* title;
        std::uint16_t storedCount;
        float storedChange;
        std::uint16_t storedFlags;
    };
    const Row rows[] = {
        {false, "65535", "2.25", DeltaDlg::IDC_PASS_WHEN_DISABLED, nullptr, nullptr, 65535, 2.25f, 0x8000},
        {true, "123", "0.1", DeltaDlg::IDC_QUIET_WHEN_DISABLED, nullptr, nullptr, 0, 0.1f, 0},
        {false, "0", "1", DeltaDlg::IDC_QUIET_WHEN_DISABLED, "Number of Samples Must be Between 1 and 65535", "Error"},
        {true, "65536", "1", DeltaDlg::IDC_QUIET_WHEN_DISABLED, "Number of Samples must be between 0 and 65535",
         "Configuration Error"},
        {false, "5", "abc", DeltaDlg::IDC_QUIET_WHEN_DISABLED, "Please enter a number.", nullptr},
    };
    for (const Row& row : rows) {
        auto& delta = NewDelta();
        const auto before = WriteRecord(delta, true);
        auto dialog = Open<DeltaDlg>(delta);
        if (row.untick)
            Click(*dialog, DeltaDlg::IDC_EVERY);
        SetText(*dialog, DeltaDlg::IDC_SAMPLE_COUNT, QString::fromLatin1(row.count));
        SetText(*dialog, DeltaDlg::IDC_CHANGE, QString::fromLatin1(row.change));
        Click(*dialog, row.disabledRadio);
        Click(*dialog, CIconDialog::IDC_OK);
        if (row.refusal) {
            const auto box = OneBox();
            EXPECT_EQ(box.text, row.refusal);
            EXPECT_EQ(box.title, row.title ? row.title : box.title);
            EXPECT_TRUE(dialog->isVisible()) << row.count;
            EXPECT_EQ(WriteRecord(delta, true), before) << row.count;
        } else {
            EXPECT_TRUE(boxes.boxes().empty()) << row.count;
            EXPECT_EQ(delta.GetSampleCount(), row.storedCount);
            EXPECT_EQ(delta.GetChange(), row.storedChange);
            EXPECT_EQ(delta.GetFlags(), row.storedFlags);
        }
        dialog.reset();
        net.Delete(delta);
    }
}

}  // namespace
