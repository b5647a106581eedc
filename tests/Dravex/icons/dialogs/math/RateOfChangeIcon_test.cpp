// The rate of change icon: its defaults and record, connection bits, and
// its dialog driven by control id.

#include "AllIconKinds.h"
#include "RateOfChangeIcon.h"
#include "RateOfChangeIconDialog.h"

#include "DialogControls.h"
#include "DialogHelpers.h"
#include "IconKindRegistry.h"
#include "IconNetTestSupport.h"
#include "Screenshot.h"
#include "ShellTestSupport.h"
#include "StoredRecordBuilder.h"

#include "plat/ui/ControlId.h"
#include "plat/ui/MessageBox.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>

using namespace dialogtest;
using namespace nettest;
using namespace recordtest;

namespace {

TEST(RateOfChangeIcon, ANewIconStoresPerSecondOverTenIntervals)
{
    IconNet net{AllIconKinds()};
    auto& rate = net.Add<CRateOfChangeIcon>(10, 10);
    EXPECT_EQ(rate.GetName().Bytes(), "ROC");
    EXPECT_NE(rate.GetTextFlags() & CDravexIcon::kKeepSetUnits, 0);
    const Bytes record = WriteRecord(rate, true);
    ASSERT_EQ(record.size(), 94u);
    EXPECT_EQ(Bytes(record.begin() + 70, record.begin() + 74), (Bytes{0, 0, 0, 10}));

    bool whollyUnconnected = false;
    EXPECT_EQ(rate.CheckConnections(whollyUnconnected), CDravexIcon::kIsolated);
    auto& source = net.Add<CRateOfChangeIcon>(0, 100);
    Wire(source, 0, rate, 0);
    EXPECT_EQ(rate.CheckConnections(whollyUnconnected), CDravexIcon::kMissingOutput);
}

class RateOfChangeDialog : public testing::Test {
protected:
    RateOfChangeDialog() { shellTestApp(); }
    // A read icon takes an id no other icon of the net has: the dialog finds
    // a source by its id, and placed icons take theirs in order of making.
    CRateOfChangeIcon& Read(std::uint16_t unit)
    {
        std::uint16_t id = 7;
        for (const auto& object : net.Doc().GetObjects())
            if (const auto* icon = dynamic_cast<const CDravexIcon*>(object.get()))
                id = std::max<std::uint16_t>(id, icon->GetId() + 1);
        StoredRecord r{.id = id, .typeWord = 269, .name = "Flow rate"};
        Put16(r.kindHeader, unit);
        Put16(r.kindHeader, 4);
        r.inputs = {{0, 0, 2}};
        r.outputs = {{"", 0, 2}};
        std::unique_ptr<CDravexIcon> icon = AllIconKinds().ReadIcon(Build(r));
        auto* rate = dynamic_cast<CRateOfChangeIcon*>(icon.get());
        EXPECT_TRUE(rate);
        icon.release();
        return net.Adopt(std::unique_ptr<CRateOfChangeIcon>(rate));
    }
    std::unique_ptr<CRateOfChangeIconDialog> Open(CRateOfChangeIcon& icon)
    {
        auto dialog = std::make_unique<CRateOfChangeIconDialog>(icon);
        dialog->show();
        return dialog;
    }

    IconNet net{AllIconKinds()};
    plat::ui::MessageBoxRecorder boxes;
};

TEST_F(RateOfChangeDialog, OpensWithTheStoredUnitAndNamesTheSource)
{
    auto& source = net.Add<CRateOfChangeIcon>(0, 0);
    source.SetName(LoggerText::FromLoggersOwnBytes("Pump"));
    const struct {
        std::uint16_t word;
        int radio;
    } rows[] = {{0x0000, CRateOfChangeIconDialog::IDC_PER_SECOND},
                {0x4001, CRateOfChangeIconDialog::IDC_PER_MINUTE},
                {0x8000, CRateOfChangeIconDialog::IDC_PER_HOUR},
                {0xC000, CRateOfChangeIconDialog::IDC_PER_DAY}};
    for (const auto& row : rows) {
        auto dialog = Open(Read(row.word));
        EXPECT_TRUE(Checked(*dialog, row.radio)) << row.word;
        EXPECT_EQ(Text(*dialog, CRateOfChangeIconDialog::IDC_INTERVALS), "4");
    }
    auto& rate = Read(0);
    Wire(source, 0, rate, 0);
    auto dialog = Open(rate);
    EXPECT_EQ(Control<QLabel>(*dialog, CRateOfChangeIconDialog::IDC_UNITS_TEXT)->text(), "[Pump] Rate is in units:");
    EXPECT_EQ(Control<QLabel>(*dialog, CRateOfChangeIconDialog::IDC_DERIVATIVE_TEXT)->text(),
              "Upon Trigger, output the derivative (rate of change) of [Pump] calculated over the specified number "
              "of Sample intervals.");
    EXPECT_FALSE(SaveScreenshot(*dialog, QStringLiteral("rate-of-change-dialog")).isEmpty());
}

TEST_F(RateOfChangeDialog, CountsOutsideOneToSixteenAreRefusedAndOkStores)
{
    auto& rate = Read(0x4001);
    auto dialog = Open(rate);
    for (const char* text : {"0", "17"}) {
        boxes.clear();
        Control<QLineEdit>(*dialog, CRateOfChangeIconDialog::IDC_INTERVALS)->setText(QString::fromLatin1(text));
        Click(*dialog, CIconDialog::IDC_OK);
        ASSERT_EQ(boxes.boxes().size(), 1u) << text;
        EXPECT_EQ(boxes.boxes()[0].text, "Number of Samples must be between 1 and 16");
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(rate.GetIntervals(), 4);
    }
    Control<QLineEdit>(*dialog, CRateOfChangeIconDialog::IDC_INTERVALS)->setText(QStringLiteral("16"));
    Click(*dialog, CIconDialog::IDC_OK);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(rate.GetIntervals(), 16);
    EXPECT_EQ(rate.GetUnitWord(), 0x4000) << "the stray bit goes";
}

}  // namespace
