// The comparator and the window comparator: what each form stores when
// placed, which form a stored record makes, the named inputs a wire drag
// shows, the connection check, and both dialogs driven by control id (the
// swap, the flags OK stores, a hysteresis value that is no number).

#include "AllIconKinds.h"
#include "ComparatorIcon.h"
#include "ComparatorIconDialog.h"

#include "DialogControls.h"
#include "DialogHelpers.h"
#include "GpdiIcon.h"
#include "IconKindRegistry.h"
#include "IconNetTestSupport.h"
#include "LogicIcons.h"
#include "Screenshot.h"
#include "ShellTestSupport.h"
#include "StoredRecordBuilder.h"
#include "UserLocale.h"
#include "WireDragCursor.h"

#include "plat/ui/MessageBox.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>

#include <bit>

using namespace dialogtest;
using namespace nettest;
using namespace recordtest;

namespace {

CComparatorIcon& ComparatorPlace(IconNet& net, int typeId, int x = 200, int y = 0)
{
    const IconKind* kind = AllIconKinds().FindByPaletteType(typeId);
    EXPECT_TRUE(kind && kind->place);
    std::unique_ptr<CDravexIcon> icon = kind->place(x, y);
    return net.Adopt(std::unique_ptr<CComparatorIcon>(dynamic_cast<CComparatorIcon*>(icon.release())));
}

CGpdiIcon& NumberSource(IconNet& net, int y, const std::string& name)
{
    auto& source = net.Add<CGpdiIcon>(0, y, 0);
    source.SetFlags(CGpdiIcon::kFrequencyMode | CGpdiIcon::kAlwaysSet);
    source.SetOutputMode(CGpdiIcon::kFrequencyMode);
    source.SetName(LoggerText::FromLoggersOwnBytes(name));
    return source;
}

// The flags at 70 and the hysteresis value at 72 as stored.
std::pair<std::uint16_t, float> StoredFields(CDravexIcon& icon)
{
    const Bytes record = WriteRecord(icon, true);
    const auto word = static_cast<std::uint32_t>(record[72] << 24 | record[73] << 16 | record[74] << 8 | record[75]);
    return {static_cast<std::uint16_t>(record[70] << 8 | record[71]), std::bit_cast<float>(word)};
}

TEST(ComparatorIcon, EachFormStoresItsDefaults)
{
    IconNet net{AllIconKinds()};
    auto& comparator = ComparatorPlace(net, CComparatorIcon::kComparatorTypeId);
    EXPECT_EQ(StoredFields(comparator), (std::pair<std::uint16_t, float>{0x2000, 0.0f}));
    EXPECT_EQ(comparator.GetName().Bytes(), "Compare");
    EXPECT_EQ(comparator.GetDataInputCount(), 2);
    EXPECT_EQ(WriteRecord(comparator, true).size(), 76u + 2 * 8 + 12);
    EXPECT_EQ(comparator.GetDataInput(0).GetInputSignalType(), 1u) << "numeric";
    EXPECT_EQ(comparator.GetOutput(0).GetInputSignalType(), CConnector::kTrigger);
    EXPECT_TRUE(comparator.GetEnableInput().IsVisible());

    auto& window = ComparatorPlace(net, CComparatorIcon::kWindowTypeId, 200, 100);
    EXPECT_EQ(StoredFields(window), (std::pair<std::uint16_t, float>{0x8480, 0.0f}));
    EXPECT_EQ(window.GetDisplayTypeId(), 10006);
    EXPECT_EQ(window.GetDataInputCount(), 3);
    const int rows[] = {2, 12, 22};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(window.GetDataInput(i).GetPosition(), (CPoint{-9, rows[i]})) << i;
}

TEST(ComparatorIcon, AStoredRecordWithThreeInputsIsTheWindowForm)
{
    for (const int inputs : {1, 2, 3}) {
        StoredRecord r{.id = 9, .typeWord = 261, .name = "C", .kindHeader = {0x20, 0, 0, 0, 0, 0}};
        r.inputs.resize(static_cast<std::size_t>(inputs));
        r.outputs.resize(1);
        std::unique_ptr<CDravexIcon> icon = AllIconKinds().ReadIcon(Build(r));
        auto* comparator = dynamic_cast<CComparatorIcon*>(icon.get());
        ASSERT_TRUE(comparator) << inputs;
        EXPECT_EQ(comparator->IsWindow(), inputs == 3);
        EXPECT_EQ(comparator->GetDisplayTypeId(), inputs == 3 ? 10006 : 10005);
        EXPECT_EQ(comparator->GetPaletteTypeId(), comparator->GetDisplayTypeId()) << "its dialog follows";
        EXPECT_EQ(comparator->GetDataInputCount(), inputs);
    }
}

TEST(ComparatorIcon, AWireDraggedOverItsInputsShowsTheirNames)
{
    IconNet net{AllIconKinds()};
    auto& source = NumberSource(net, 0, "Level");
    auto& comparator = ComparatorPlace(net, CComparatorIcon::kComparatorTypeId);
    EXPECT_EQ(WireDragLabel(comparator, CentreOf(comparator.GetDataInput(0)), source), "-In");
    EXPECT_EQ(WireDragLabel(comparator, CentreOf(comparator.GetDataInput(1)), source), "+In");
    EXPECT_EQ(comparator.GetHitConnector(), &comparator.GetDataInput(1));

    auto& window = ComparatorPlace(net, CComparatorIcon::kWindowTypeId, 200, 100);
    EXPECT_EQ(WireDragLabel(window, CentreOf(window.GetDataInput(0)), source), "High");
    EXPECT_EQ(WireDragLabel(window, CentreOf(window.GetDataInput(1)), source), "In");
    EXPECT_EQ(WireDragLabel(window, CentreOf(window.GetDataInput(2)), source), "Low");
    EXPECT_EQ(window.GetHitConnector(), &window.GetDataInput(2));
}

TEST(ComparatorIcon, TheWindowPassesTheCheckWithItsLowThresholdUnwired)
{
    IconNet net{AllIconKinds()};
    auto& window = ComparatorPlace(net, CComparatorIcon::kWindowTypeId);
    window.SetName(LoggerText::FromLoggersOwnBytes("Band"));
    Wire(window, 0, net.Add<CNotIcon>(400, 0), 0);
    Wire(NumberSource(net, 0, "High"), 0, window, 0);
    bool isolated = false;
    EXPECT_EQ(window.CheckConnections(isolated), CDravexIcon::kMissingInputs);
    EXPECT_FALSE(net.Doc().CheckIconConnections(window));
    EXPECT_EQ(net.Doc().GetCheckErrors(),
              (std::vector<std::string>{"'Band' Icon needs its Data Input, connected to something.", ""}));
    Wire(NumberSource(net, 100, "Signal"), 0, window, 1);
    EXPECT_EQ(window.CheckConnections(isolated), 0);
}

// --- the dialogs

class ComparatorDialog : public testing::Test {
protected:
    ComparatorDialog() { shellTestApp(); }

    QString Label(QWidget& dialog, int id) { return Control<QLabel>(dialog, id)->text(); }

    IconNet net{AllIconKinds()};
    plat::ui::MessageBoxRecorder boxes;
    HelpRecorder help;
};

TEST_F(ComparatorDialog, SwapExchangesTheInputsAndTheirWiresOnOk)
{
    using Dialog = CComparatorIconDialog;
    auto& comparator = ComparatorPlace(net, CComparatorIcon::kComparatorTypeId);
    auto& w = NumberSource(net, 0, "W");
    auto& x = NumberSource(net, 100, "X");
    Wire(w, 0, comparator, 0);
    Wire(x, 0, comparator, 1);

    auto dialog = std::make_unique<Dialog>(comparator);
    dialog->show();
    EXPECT_EQ(dialog->windowTitle(), "Comparator");
    EXPECT_EQ(Text(*dialog, CIconDialog::IDC_SOURCE_1), "W");
    EXPECT_EQ(Text(*dialog, CIconDialog::IDC_SOURCE_2), "X");
    EXPECT_EQ(Label(*dialog, Dialog::IDC_HIGH_TEXT), "X > W");
    EXPECT_FALSE(Shown(*dialog, Dialog::IDC_VALUE));
    EXPECT_FALSE(Shown(*dialog, Dialog::IDC_LATCH));

    Click(*dialog, Dialog::IDC_SWAP);
    EXPECT_EQ(Text(*dialog, CIconDialog::IDC_SOURCE_1), "X");
    EXPECT_EQ(Label(*dialog, Dialog::IDC_HIGH_TEXT), "W > X");
    EXPECT_EQ(comparator.GetRecord().inputs[0].sourceId, w.GetId()) << "nothing swapped before OK";
    Click(*dialog, CIconDialog::IDC_OK);
    EXPECT_EQ(comparator.GetRecord().inputs[0].sourceId, x.GetId());
    EXPECT_EQ(comparator.GetRecord().inputs[1].sourceId, w.GetId());
    std::size_t position = 0;
    EXPECT_EQ(x.FindNextConsumer(&x.GetOutput(0), position), &comparator.GetDataInput(0)) << "the wire follows";
    EXPECT_EQ(x.GetName().Bytes(), "X") << "the sources keep their names";

    // A swap cancelled changes nothing.
    const Bytes before = WriteRecord(comparator, true);
    Dialog again(comparator);
    again.show();
    Click(again, Dialog::IDC_SWAP);
    Click(again, CIconDialog::IDC_CANCEL);
    EXPECT_EQ(WriteRecord(comparator, true), before);
}

TEST_F(ComparatorDialog, HysteresisIsStoredWithItsBitAndANonNumberRefused)
{
    using Dialog = CComparatorIconDialog;
    auto& comparator = ComparatorPlace(net, CComparatorIcon::kComparatorTypeId);
    comparator.SetFlags(0x8000 | 0x0040 | 0x0005);
    const Bytes before = WriteRecord(comparator, true);
    Dialog dialog(comparator);
    dialog.show();
    Click(dialog, Dialog::IDC_HYSTERESIS);
    for (const int id : {static_cast<int>(Dialog::IDC_LOW_LABEL), static_cast<int>(CIconDialog::IDC_INPUT_4_LABEL),
                         static_cast<int>(Dialog::IDC_VALUE), static_cast<int>(Dialog::IDC_CLOSE)})
        EXPECT_TRUE(Shown(dialog, id)) << id;
    EXPECT_EQ(Control<QLabel>(dialog, CIconDialog::IDC_INPUT_4_LABEL)->text(), "Unconnected <  ( Unconnected - ");
    Control<QLineEdit>(dialog, Dialog::IDC_VALUE)->setText("1.5.");
    Click(dialog, CIconDialog::IDC_OK);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "Please enter a number.");
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(WriteRecord(comparator, true), before);

    Control<QLineEdit>(dialog, Dialog::IDC_VALUE)->setText("1.5");
    Click(dialog, CIconDialog::IDC_OK);
    EXPECT_FALSE(dialog.isVisible());
    // Bit 15 cleared, 13 and 9 set, the latch bit and the others as they were.
    EXPECT_EQ(StoredFields(comparator), (std::pair<std::uint16_t, float>{0x2245, 1.5f}));
}

struct WindowRow {
    const char* label;
    std::uint16_t stored;
    std::vector<int> clicks;
    std::uint16_t expected;
};

class WindowChoices : public ComparatorDialog, public testing::WithParamInterface<WindowRow> {};

TEST_P(WindowChoices, OkStoresTheChosenState)
{
    const WindowRow& row = GetParam();
    auto& window = ComparatorPlace(net, CComparatorIcon::kWindowTypeId);
    window.SetFlags(row.stored);
    CWindowComparatorDialog dialog(window);
    dialog.show();
    for (const int id : row.clicks)
        Click(dialog, id);
    Click(dialog, CIconDialog::IDC_OK);
    EXPECT_EQ(StoredFields(window).first, row.expected);
}

using WD = CWindowComparatorDialog;
INSTANTIATE_TEST_SUITE_P(
    Rows, WindowChoices,
    testing::Values(WindowRow{"HighUnchanged", 0x8480, {}, 0x8480},
                    WindowRow{"Low", 0x8480, {WD::IDC_LOW}, 0x3000},
                    WindowRow{"LowWithHysteresis", 0x8480, {WD::IDC_LOW, WD::IDC_HYSTERESIS}, 0x3200},
                    WindowRow{"HighAgainFromLow", 0x3000, {WD::IDC_HIGH}, 0x8480},
                    WindowRow{"StrayStateBitsClearedOthersKept", 0x4803 | 0x0200, {WD::IDC_HIGH}, 0x8683},
                    WindowRow{"HysteresisCleared", 0x3200, {WD::IDC_HYSTERESIS}, 0x3000}),
    [](const testing::TestParamInfo<WindowRow>& info) { return std::string(info.param.label); });

TEST_F(ComparatorDialog, TheWindowShowsItsOperationAndReopensAsStored)
{
    // The numbers shown as a locale with a decimal point writes them.
    const ScopedUserLocale point("en_US");
    using Dialog = CWindowComparatorDialog;
    auto& window = ComparatorPlace(net, CComparatorIcon::kWindowTypeId);
    Wire(NumberSource(net, 0, "Upper"), 0, window, 0);
    Wire(NumberSource(net, 100, "Flow"), 0, window, 1);
    Wire(NumberSource(net, 200, "Lower"), 0, window, 2);
    {
        Dialog dialog(window);
        dialog.show();
        EXPECT_EQ(dialog.windowTitle(), "Window Comparator");
        EXPECT_EQ(Text(dialog, CIconDialog::IDC_SOURCE_1), "Upper");
        EXPECT_EQ(Text(dialog, CIconDialog::IDC_SOURCE_2), "Flow");
        EXPECT_EQ(Text(dialog, CIconDialog::IDC_SOURCE_3), "Lower");
        EXPECT_TRUE(Checked(dialog, Dialog::IDC_HIGH));
        EXPECT_EQ(Label(dialog, Dialog::IDC_OPERATION), "Output is HIGH when Lower");
        EXPECT_EQ(Label(dialog, Dialog::IDC_SIGNAL_TEXT), "Flow");
        EXPECT_EQ(Label(dialog, Dialog::IDC_HIGH_THRESHOLD_TEXT), "Upper");
        EXPECT_FALSE(Shown(dialog, Dialog::IDC_VALUE));
        Click(dialog, Dialog::IDC_LOW);
        EXPECT_EQ(Label(dialog, Dialog::IDC_OPERATION), "Output is LOW when Lower");
        Click(dialog, Dialog::IDC_HYSTERESIS);
        EXPECT_TRUE(Shown(dialog, Dialog::IDC_VALUE));
        Control<QLineEdit>(dialog, Dialog::IDC_VALUE)->setText("0.25");
        EXPECT_FALSE(SaveScreenshot(dialog, QStringLiteral("window-comparator-dialog")).isEmpty());
        Click(dialog, CIconDialog::IDC_OK);
    }
    EXPECT_EQ(StoredFields(window), (std::pair<std::uint16_t, float>{0x3200, 0.25f}));
    Dialog reopened(window);
    reopened.show();
    EXPECT_TRUE(Checked(reopened, Dialog::IDC_LOW));
    EXPECT_EQ(Label(reopened, Dialog::IDC_OPERATION), "Output is LOW when Lower");
    EXPECT_EQ(Text(reopened, Dialog::IDC_VALUE), "0.25");
}

TEST_F(ComparatorDialog, Screenshot)
{
    // The numbers shown as a locale with a decimal point writes them.
    const ScopedUserLocale point("en_US");
    auto& comparator = ComparatorPlace(net, CComparatorIcon::kComparatorTypeId);
    Wire(NumberSource(net, 0, "Set point"), 0, comparator, 0);
    Wire(NumberSource(net, 100, "Boiler temp"), 0, comparator, 1);
    comparator.SetFlags(0x2200);
    comparator.SetHysteresis(2.5f);
    CComparatorIconDialog dialog(comparator);
    dialog.show();
    EXPECT_EQ(Text(dialog, CComparatorIconDialog::IDC_VALUE), "2.5");
    EXPECT_FALSE(SaveScreenshot(dialog, QStringLiteral("comparator-dialog")).isEmpty());
}

}  // namespace
