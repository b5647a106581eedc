// The time integral and duty cycle: one record kind for two palette
// entries, told apart by bit 0x0800; their connectors, the net check, and
// their dialogs' flags and units.

#include "AllIconKinds.h"
#include "DCintIcon.h"
#include "DutyCycleDialog.h"
#include "TimeIntegralDialog.h"

#include "IconDialogTestSupport.h"
#include "LogicIcons.h"
#include "SampleRateClockIcon.h"
#include "Screenshot.h"
#include "StoredRecordBuilder.h"

#include <QApplication>
#include <QLabel>
#include <QTimer>

using namespace dialogtest;
using namespace icondialogtest;
using namespace nettest;

namespace {

TEST(DCintIcon, EachPaletteEntryPlacesItsVariant)
{
    struct Row {
        int paletteTypeId;
        const char* name;
        std::uint16_t flags;
        std::uint32_t inputType;
    };
    const Row rows[] = {{10023, "Integ", 0x0800, 1u}, {10025, "Duty", 0, CConnector::kTrigger}};
    for (const Row& row : rows) {
        IconNet net{AllIconKinds()};
        auto* icon = Place<CDCintIcon>(net, row.paletteTypeId);
        ASSERT_TRUE(icon);
        EXPECT_EQ(icon->GetName().Bytes(), row.name);
        EXPECT_EQ(icon->GetFlags(), row.flags);
        EXPECT_EQ(icon->GetDataInput(0).GetInputSignalType(), row.inputType) << row.name;
        EXPECT_EQ(icon->GetOutput(0).GetInputSignalType(), 1u);
        EXPECT_TRUE(icon->GetTriggerInput().IsVisible());
        EXPECT_TRUE(icon->GetEnableInput().IsVisible());
        EXPECT_EQ(icon->GetTextFlags() & CDravexIcon::kKeepSetUnits, CDravexIcon::kKeepSetUnits);
        const auto record = WriteRecord(*icon, true);
        ASSERT_EQ(record.size(), 92u);
        EXPECT_EQ(record[70], row.flags >> 8);

        // Read back, the record's bit names the variant.
        std::unique_ptr<CDCintIcon> read = ReadBack<CDCintIcon>(*icon);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->GetPaletteTypeId(), row.paletteTypeId);
        EXPECT_EQ(read->GetDataInput(0).GetInputSignalType(), row.inputType);
        EXPECT_TRUE(read->GetTriggerInput().IsVisible());
    }
}

TEST(DCintIcon, TheNetCheckWantsTheTriggerInputAndOutput)
{
    IconNet net{AllIconKinds()};
    auto& integral = net.Add<CDCintIcon>(100, 0, CDCintIcon::kIntegralPaletteTypeId);
    EXPECT_EQ(CheckMessage(net, integral), "Integ  needs to be connected or deleted  ");
    auto& source = net.Add<CDCintIcon>(0, 0, CDCintIcon::kIntegralPaletteTypeId);
    Wire(source, 0, integral, 0);
    EXPECT_EQ(CheckMessage(net, integral), "'Integ' Icon needs its Trigger Input, Data Output, connected to something.");
    auto& clock = net.Add<CSampleRateClockIcon>(100, 100);
    Wire(clock, 0, integral, CDravexIcon::kTriggerIndex);
    EXPECT_EQ(CheckMessage(net, integral), "'Integ' Icon needs its Data Output, connected to something.");
}

class DCintDialog : public IconDialogTest {};

TEST_F(DCintDialog, TheIntegralStoresItsRateUnit)
{
    auto& integral = *Place<CDCintIcon>(net, CDCintIcon::kIntegralPaletteTypeId);
    auto& source = net.Add<CDCintIcon>(0, 0, CDCintIcon::kIntegralPaletteTypeId);
    source.SetName(LoggerText::FromLoggersOwnBytes("Flow"));
    Wire(source, 0, integral, 0);
    auto dialog = Open<CTimeIntegralDialog>(integral);
    EXPECT_EQ(dialog->windowTitle(), "Time Integral");
    EXPECT_TRUE(Checked(*dialog, CTimeIntegralDialog::IDC_PER_SECOND));
    EXPECT_EQ(Control<QLabel>(*dialog, CTimeIntegralDialog::IDC_RATE_LABEL)->text(), "[Flow] Rate is in units:");
    EXPECT_EQ(Control<QLabel>(*dialog, CTimeIntegralDialog::IDC_FUNCTION_LABEL)->text(),
              "Upon Trigger, Output the Time Integration of [Flow] since the last Trigger.");
    EXPECT_TRUE(Shown(*dialog, CIconDialog::IDC_UNITS));
    EXPECT_FALSE(SaveScreenshot(*dialog, QStringLiteral("time-integral-dialog")).isEmpty());

    const std::pair<int, std::uint16_t> rows[] = {{CTimeIntegralDialog::IDC_PER_DAY, 0xC800},
                                                  {CTimeIntegralDialog::IDC_PER_HOUR, 0x8800},
                                                  {CTimeIntegralDialog::IDC_PER_MINUTE, 0x4800},
                                                  {CTimeIntegralDialog::IDC_PER_SECOND, 0x0800}};
    for (const auto& [radio, flags] : rows) {
        auto again = Open<CTimeIntegralDialog>(integral);
        Click(*again, radio);
        SetText(*again, CIconDialog::IDC_UNITS, QStringLiteral("gal"));
        Click(*again, CIconDialog::IDC_OK);
        EXPECT_EQ(integral.GetFlags(), flags);
        EXPECT_EQ(integral.GetUnits(0).Bytes(), "gal");
        auto reopened = Open<CTimeIntegralDialog>(integral);
        EXPECT_TRUE(Checked(*reopened, radio));
    }
}

TEST_F(DCintDialog, TheDutyCycleStoresStateFormatAndUnits)
{
    auto& duty = *Place<CDCintIcon>(net, CDCintIcon::kDutyCyclePaletteTypeId);
    auto dialog = Open<CDutyCycleDialog>(duty);
    EXPECT_EQ(dialog->windowTitle(), "Duty Cycle");
    EXPECT_TRUE(Checked(*dialog, CDutyCycleDialog::IDC_HIGH));
    EXPECT_TRUE(Checked(*dialog, CDutyCycleDialog::IDC_DECIMAL));
    EXPECT_EQ(Control<QLabel>(*dialog, CDutyCycleDialog::IDC_STATE_LABEL)->text(), "HIGH");
    EXPECT_EQ(Control<QLabel>(*dialog, CDutyCycleDialog::IDC_MEASURE_LABEL)->text(),
              "Calculate Duty-Cycle (portion of Time) that [Unconnected] is:");
    Click(*dialog, CDutyCycleDialog::IDC_LOW);
    EXPECT_EQ(Control<QLabel>(*dialog, CDutyCycleDialog::IDC_STATE_LABEL)->text(), "LOW");
    Click(*dialog, CDutyCycleDialog::IDC_PERCENT);
    EXPECT_FALSE(SaveScreenshot(*dialog, QStringLiteral("duty-cycle-dialog")).isEmpty());
    Click(*dialog, CIconDialog::IDC_OK);
    EXPECT_EQ(duty.GetFlags(), 0x3000);
    EXPECT_EQ(duty.GetUnits(0).Bytes(), "%");

    auto again = Open<CDutyCycleDialog>(duty);
    EXPECT_TRUE(Checked(*again, CDutyCycleDialog::IDC_LOW));
    EXPECT_TRUE(Checked(*again, CDutyCycleDialog::IDC_PERCENT));
    Click(*again, CDutyCycleDialog::IDC_HIGH);
    Click(*again, CDutyCycleDialog::IDC_DECIMAL);
    Click(*again, CIconDialog::IDC_OK);
    EXPECT_EQ(duty.GetFlags(), 0);
    EXPECT_EQ(duty.GetUnits(0).Bytes(), "");
}

TEST_F(DCintDialog, ADoubleClickOpensTheDialogOfTheVariant)
{
    for (const auto& [id, title] : {std::pair{CDCintIcon::kIntegralPaletteTypeId, "Time Integral"},
                                    {CDCintIcon::kDutyCyclePaletteTypeId, "Duty Cycle"}}) {
        auto& icon = *Place<CDCintIcon>(net, id);
        QString seen;
        QTimer::singleShot(0, [&seen] {
            QWidget* dialog = QApplication::activeModalWidget();
            ASSERT_TRUE(dialog);
            seen = dialog->windowTitle();
            Click(*dialog, CIconDialog::IDC_CANCEL);
        });
        icon.OnOpen(nullptr);
        EXPECT_EQ(seen, title);
    }
}

}  // namespace
