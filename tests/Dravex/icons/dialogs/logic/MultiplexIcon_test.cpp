// The multiplexer: its stored inputs (select first), the units its output
// keeps, what the connection check reports, and its dialog driven by
// control id.

#include "AllIconKinds.h"
#include "MultiplexIcon.h"
#include "MultiplexIconDialog.h"
#include "StopIcon.h"

#include "DialogControls.h"
#include "DialogHelpers.h"
#include "GpdiIcon.h"
#include "IconKindRegistry.h"
#include "IconNetTestSupport.h"
#include "LogicIcons.h"
#include "Screenshot.h"
#include "ShellTestSupport.h"
#include "StoredRecordBuilder.h"

#include "plat/ui/MessageBox.h"

#include <gtest/gtest.h>

#include <QLineEdit>

using namespace dialogtest;
using namespace nettest;
using namespace recordtest;

namespace {

// An icon with one numeric output of the given units.
CGpdiIcon& MultiplexNumberSource(IconNet& net, int y, const std::string& name, const std::string& units)
{
    auto& source = net.Add<CGpdiIcon>(0, y, 0);
    source.SetFlags(CGpdiIcon::kFrequencyMode | CGpdiIcon::kAlwaysSet);
    source.SetOutputMode(CGpdiIcon::kFrequencyMode);
    source.SetOutputUnits(LoggerText::FromLoggersOwnBytes(units));
    source.SetName(LoggerText::FromLoggersOwnBytes(name));
    return source;
}

TEST(MultiplexIcon, StoresTheSelectInputFirstThenAAndB)
{
    IconNet net{AllIconKinds()};
    auto& mux = net.Add<CMultiplexIcon>(200, 0);
    EXPECT_EQ(mux.GetName().Bytes(), "Mux");
    EXPECT_EQ(mux.GetSelectInputCount(), 1);
    EXPECT_TRUE(mux.GetDataInput(0).IsVisible()) << "the select input on the top edge";
    EXPECT_EQ(mux.GetDataInput(0).GetRole(), CConnector::kRoleSelect);
    EXPECT_EQ(mux.GetDataInput(1).GetPosition(), (CPoint{-9, 2}));
    EXPECT_EQ(mux.GetDataInput(2).GetPosition(), (CPoint{-9, 18}));
    EXPECT_TRUE(mux.GetEnableInput().IsVisible());
    EXPECT_FALSE(mux.GetTriggerInput().IsVisible());

    auto& select = net.Add<CNotIcon>(0, 0);
    auto& a = MultiplexNumberSource(net, 100, "Tank A", "");
    auto& b = MultiplexNumberSource(net, 200, "Tank B", "");
    Wire(select, 0, mux, 0);
    Wire(a, 0, mux, 1);
    Wire(b, 0, mux, 2);
    for (const bool full : {true, false}) {
        const Bytes record = WriteRecord(mux, full);
        EXPECT_EQ(record.size(), 70u + 3 * 8 + 12) << full;
        EXPECT_EQ(StoredSources(record, 70), (std::vector<std::uint16_t>{select.GetId(), a.GetId(), b.GetId()}));
        EXPECT_EQ(record[70 + 3], kTriggerLink) << "the select input is on/off";
        EXPECT_EQ(record[70 + 8 + 3], kDataLink);
    }
}

TEST(MultiplexIcon, ItsOutputKeepsTheFirstUnitsItIsGiven)
{
    IconNet net{AllIconKinds()};
    auto& mux = net.Add<CMultiplexIcon>(200, 0);
    auto& select = net.Add<CNotIcon>(0, 0);
    select.SetName(LoggerText::FromLoggersOwnBytes("Night"));
    Wire(select, 0, mux, 0);
    EXPECT_EQ(mux.GetName().Bytes(), "Mux") << "a wire into the select input passes no name";
    EXPECT_EQ(mux.GetUnits(0).Bytes(), "");

    Wire(MultiplexNumberSource(net, 100, "Tank A", "litres"), 0, mux, 1);
    EXPECT_EQ(mux.GetUnits(0).Bytes(), "litres");
    Wire(MultiplexNumberSource(net, 200, "Tank B", "gallons"), 0, mux, 2);
    EXPECT_EQ(mux.GetUnits(0).Bytes(), "litres");

    // Read back from its record, it keeps them as well.
    std::unique_ptr<CDravexIcon> read = AllIconKinds().ReadIcon(WriteRecord(mux, true));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->GetTextFlags() & CDravexIcon::kKeepSetUnits, CDravexIcon::kKeepSetUnits);
}

TEST(MultiplexIcon, TheCheckReportsTheSelectInput)
{
    IconNet net{AllIconKinds()};
    auto& mux = net.Add<CMultiplexIcon>(200, 0);
    mux.SetName(LoggerText::FromLoggersOwnBytes("Mux"));
    auto& consumer = net.Add<CStopIcon>(400, 0);
    Wire(MultiplexNumberSource(net, 100, "Tank A", ""), 0, mux, 1);
    Wire(MultiplexNumberSource(net, 200, "Tank B", ""), 0, mux, 2);
    Wire(mux, 0, consumer, 0);
    bool isolated = false;
    EXPECT_EQ(mux.CheckConnections(isolated), CDravexIcon::kMissingSelect);
    EXPECT_FALSE(net.Doc().CheckIconConnections(mux));
    EXPECT_EQ(net.Doc().GetCheckErrors(),
              (std::vector<std::string>{"'Mux' Icon needs its Select Input, connected to something.", ""}));
    Wire(net.Add<CNotIcon>(0, 300), 0, mux, 0);
    EXPECT_EQ(mux.CheckConnections(isolated), 0);
}

// --- the dialogs

class MultiplexDialog : public testing::Test {
protected:
    MultiplexDialog() { shellTestApp(); }

    IconNet net{AllIconKinds()};
    plat::ui::MessageBoxRecorder boxes;
    HelpRecorder help;
};

TEST_F(MultiplexDialog, ShowsEachSourceAndDisablesTheUnwired)
{
    using Dialog = CMultiplexIconDialog;
    auto& mux = net.Add<CMultiplexIcon>(200, 0);
    auto& select = net.Add<CNotIcon>(0, 0);
    select.SetName(LoggerText::FromLoggersOwnBytes("Night"));
    Wire(select, 0, mux, 0);
    Wire(MultiplexNumberSource(net, 200, "Tank B", ""), 0, mux, 2);
    Dialog dialog(mux);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Multiplexer");
    const std::tuple<int, const char*, bool> fields[] = {{Dialog::IDC_INPUT_A, "Unconnected", false},
                                                         {Dialog::IDC_SELECT_LOW, "Night", true},
                                                         {Dialog::IDC_INPUT_B, "Tank B", true},
                                                         {Dialog::IDC_SELECT_HIGH, "Night", true}};
    for (const auto& [id, text, enabled] : fields) {
        EXPECT_EQ(Text(dialog, id), text) << id;
        EXPECT_EQ(Control(dialog, id)->isEnabled(), enabled) << id;
        EXPECT_TRUE(Control<QLineEdit>(dialog, id)->isReadOnly()) << id;
        EXPECT_TRUE(Shown(dialog, id)) << id;
    }
    EXPECT_FALSE(Shown(dialog, CIconDialog::IDC_SOURCE_1));
    EXPECT_FALSE(Shown(dialog, CIconDialog::IDC_UNITS));
    EXPECT_FALSE(SaveScreenshot(dialog, QStringLiteral("multiplexer-dialog")).isEmpty());

    Control<QLineEdit>(dialog, CIconDialog::IDC_ICON_NAME)->setText("Level");
    Click(dialog, CIconDialog::IDC_OK);
    EXPECT_EQ(mux.GetName().Bytes(), "Level");
}

}  // namespace
