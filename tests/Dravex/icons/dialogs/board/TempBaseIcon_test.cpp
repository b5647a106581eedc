// The board's cold-junction icon: placed in Celsius by the hardware query,
// a stored Fahrenheit record, and its dialog, whose units reach the icon
// only when OK stores them.

#include "AllIconKinds.h"
#include "TempBaseIcon.h"
#include "TempBaseIconDialog.h"

#include "HardwareKinds.h"
#include "IconDialogTestSupport.h"
#include "Screenshot.h"
#include "StoredRecordBuilder.h"

#include <QLineEdit>

using namespace dialogtest;
using namespace nettest;
using namespace recordtest;

namespace {

using TempBaseDlg = CTempBaseIconDialog;

CTempBaseIcon& TempBasePlaceIn(IconNet& net)
{
    const HardwareKind* kind = AllIconKinds().FindHardwareKind(hw::kColdJunction, hw::kBoardModule);
    EXPECT_TRUE(kind);
    return dynamic_cast<CTempBaseIcon&>(
        net.Adopt(kind->place(CRect{8, 8, 40, 40}, {hw::kBoardModule, 0, 0, nullptr})));
}

CTempBaseIcon& ReadInto(IconNet& net, std::uint16_t units, const std::string& unitsText)
{
    Bytes header;
    Put16(header, units);
    std::unique_ptr<CDravexIcon> read = AllIconKinds().ReadIcon(
        Build({.id = 7, .typeWord = 16, .name = "CJC", .kindHeader = header, .outputs = {{unitsText, 0, 2}}}));
    EXPECT_TRUE(dynamic_cast<CTempBaseIcon*>(read.get()));
    return dynamic_cast<CTempBaseIcon&>(net.Adopt(std::move(read)));
}

TEST(TempBaseIcon, ANewColdJunctionMeasuresInCelsius)
{
    IconNet net{AllIconKinds()};
    CTempBaseIcon& icon = TempBasePlaceIn(net);
    EXPECT_EQ(icon.GetName().Bytes(), "CPU CJC Temperature");
    EXPECT_EQ(icon.GetUnits(), CTempBaseIcon::kCelsius);
    EXPECT_EQ(icon.GetUnits(0).Bytes(), "'C");
    EXPECT_EQ(icon.GetDisplayTypeId(), 403);
    EXPECT_FALSE(icon.IsDeletable());
    EXPECT_EQ(icon.GetOutput(0).GetInputSignalType(), 1u);
    EXPECT_TRUE(icon.GetTriggerInput().IsVisible());
    EXPECT_FALSE(AllIconKinds().FindHardwareKind(hw::kColdJunction, hw::kBoardModule)->inTopRow);
    const Bytes stored = WriteRecord(icon, true);
    ASSERT_EQ(stored.size(), 84u);
    EXPECT_EQ(Bytes(stored.begin() + 70, stored.begin() + 75), (Bytes{0, 0, '\'', 'C', 0}));
}

class TempBaseDialog : public icondialogtest::IconDialogTest {};

TEST_F(TempBaseDialog, AStoredFahrenheitRecordOpensInFahrenheit)
{
    CTempBaseIcon& icon = ReadInto(net, 1, "'F");
    EXPECT_EQ(icon.GetUnits(0).Bytes(), "'F");
    auto dialog = Open<TempBaseDlg>(icon);
    EXPECT_EQ(dialog->windowTitle(), "Cold Junction Compensation         [ CPU ]");
    EXPECT_TRUE(Checked(*dialog, TempBaseDlg::IDC_FAHRENHEIT));
    EXPECT_FALSE(Checked(*dialog, TempBaseDlg::IDC_CELSIUS));
    Click(*dialog, CIconDialog::IDC_HELP);
    EXPECT_EQ(help.Topics(), std::vector<int>{0x20000 + 289});
    EXPECT_FALSE(SaveScreenshot(*dialog, QStringLiteral("cold-junction-dialog")).isEmpty());
}

TEST_F(TempBaseDialog, UnitsFollowTheChoiceOnlyOnOk)
{
    CTempBaseIcon& icon = TempBasePlaceIn(net);
    const Bytes before = WriteRecord(icon, true);
    {
        auto dialog = Open<TempBaseDlg>(icon);
        EXPECT_TRUE(Checked(*dialog, TempBaseDlg::IDC_CELSIUS));
        Click(*dialog, TempBaseDlg::IDC_FAHRENHEIT);
        EXPECT_EQ(icon.GetUnits(0).Bytes(), "'C") << "a click changes nothing";
        Click(*dialog, CIconDialog::IDC_CANCEL);
        EXPECT_EQ(WriteRecord(icon, true), before);
    }
    {
        auto dialog = Open<TempBaseDlg>(icon);
        Click(*dialog, TempBaseDlg::IDC_FAHRENHEIT);
        Control<QLineEdit>(*dialog, CIconDialog::IDC_ICON_NAME)->setText("Board \"CJC\"");
        Click(*dialog, CIconDialog::IDC_OK);
        EXPECT_EQ(OneBox().text, "Icon name and units can not contain the \" character ");
        EXPECT_EQ(WriteRecord(icon, true), before) << "a refused name stores nothing";
        Control<QLineEdit>(*dialog, CIconDialog::IDC_ICON_NAME)->setText("Board CJC");
        Click(*dialog, CIconDialog::IDC_OK);
    }
    EXPECT_EQ(icon.GetUnits(), CTempBaseIcon::kFahrenheit);
    EXPECT_EQ(icon.GetUnits(0).Bytes(), "'F");
    EXPECT_EQ(icon.GetName().Bytes(), "Board CJC");
    {
        auto dialog = Open<TempBaseDlg>(icon);
        Click(*dialog, TempBaseDlg::IDC_CELSIUS);
        Click(*dialog, CIconDialog::IDC_OK);
    }
    EXPECT_EQ(icon.GetUnits(0).Bytes(), "'C");
    EXPECT_EQ(WriteRecord(icon, true)[71], 0);
}

}  // namespace
