// The logger board's digital inputs: a new input's defaults, the picture,
// units and output type of each stored mode, the terminal lines of both
// boards, the frequency slider's scale, and the property dialog driven by
// control id: modes, the slider, the check against what the output is
// wired to, OK's flags, help by mode, and the double click that opens it.

#include "AllIconDialogs.h"
#include "AllIconKinds.h"
#include "GpdiIcon.h"
#include "GpdiIconDialog.h"

#include "DialogControls.h"
#include "DialogHelpers.h"
#include "HardwareKinds.h"
#include "IconDialogTestSupport.h"
#include "IconKindRegistry.h"
#include "IconNetTestSupport.h"
#include "LogicIcons.h"
#include "LoggerSession.h"
#include "Screenshot.h"
#include "ShellTestSupport.h"
#include "TbusEnumerator.h"
#include "StoredRecordBuilder.h"

#include "plat/ui/ControlId.h"
#include "plat/ui/MessageBox.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QSlider>
#include <QTimer>

#include <bit>

using namespace dialogtest;
using namespace nettest;
using namespace recordtest;

namespace {

using GpdiDlg = CGpdiIconDialog;

// Builds digital input icons through the hardware query, from hand-made records and straight into
// a net, then checks the flags, units and output type that result. The flags word ties the tests
// together: its low two bits hold the channel and the bits under 0x6000 the mode, which is 0 for
// event, 0x2000 for counter, 0x4000 for quadrature and 0x6000 for frequency. The dialog tests
// share a fixture whose net owns the icons; they open a dialog on one, click controls by id and
// compare the icon after OK.
constexpr std::uint8_t kGpdiVe = 0;
constexpr std::uint8_t kGpdiVu = 1;

// Makes the six header bytes in stored order, the 16-bit flags first and then the frequency.
Bytes GpdiHeader(std::uint16_t flags, float hz = 10.0f)
{
    Bytes b;
    Put16(b, flags);
    // The float goes in as its bit pattern, so 10.0f is put as 0x41200000; a plain conversion to
    // an integer would put 10 and read back as a tiny fraction.
    Put32(b, std::bit_cast<std::uint32_t>(hz));
    return b;
}

// Sends a built record through the same registry reader as a stored net, so the loader sets up the
// connectors. The result is null when the record does not read as this icon type. The name "Door"
// is fixed here, and the terminal test relies on it.
std::unique_ptr<CGpdiIcon> ReadGpdi(std::uint16_t flags, const std::string& units, std::uint8_t kind)
{
    std::unique_ptr<CDravexIcon> read = AllIconKinds().ReadIcon(
        Build({.id = 9, .typeWord = CGpdiIcon::kRecordType, .name = "Door", .kindHeader = GpdiHeader(flags),
               .outputs = {{units, 0, kind}}}));
    auto* icon = dynamic_cast<CGpdiIcon*>(read.get());
    if (!icon)
        return nullptr;
    // Ownership moves only once the cast has succeeded. On the early return above, the first
    // pointer still owns the icon and destroys it.
    read.release();
    return std::unique_ptr<CGpdiIcon>(icon);
}

// A consumer whose one data input takes whatever it is wired to.
class AdaptiveIcon final : public CDravexIcon {
public:
    // The entry arrays are members, so they are already zeroed when the constructor body passes
    // their addresses to SetupIcon; from a base initializer they would not be.
    AdaptiveIcon(int x, int y)
    {
        m_MinDataInputs = 1;
        SetupIcon(x, y, 1, 0, m_InputEntries.data(), m_OutputEntries.data(), 0x321, false, false, false, "Adapt");
    }
    InputEntry* GetInputEntries() override { return m_InputEntries.data(); }
    OutputEntry* GetOutputEntries() override { return m_OutputEntries.data(); }
    void CreateConnectors() override
    {
        // The type is kAdaptive with no signal bit, so the input starts without a type of its own.
        // Wiring adds the source's bit: an event mode output turns it into kTrigger | kAdaptive.
        m_Inputs[0] = CInput(CConnector::kRoleInput, true, false, GetConnectorAnchor(1, 1, CConnector::kRoleInput),
                             CConnector::kAdaptive, this);
    }
    void InitRecord() override { CreateConnectors(); }
    // This icon has no header fields of its own, so the RecordIo is left untouched.
    int ConvertRecordHeader(RecordIo&) override { return 70; }

private:
    std::array<InputEntry, IconRecord::kMaxInputs> m_InputEntries{};
    std::array<OutputEntry, IconRecord::kMaxOutputs> m_OutputEntries{};
};

TEST(GpdiIcon, TheHardwareQueryMakesEachChannelInEventMode)
{
    const HardwareKind* kind = AllIconKinds().FindHardwareKind(hw::kDigitalInput, hw::kBoardModule);
    ASSERT_TRUE(kind);
    for (int channel = 0; channel < 4; ++channel) {
        // A fresh net for each channel keeps the icon of one pass from affecting the next.
        IconNet net{AllIconKinds()};
        const HardwarePlacement where{hw::kBoardModule, channel, kGpdiVe, nullptr};
        // The cast is to a reference, so an icon of another type throws and fails the test instead
        // of leaving a null to be used below.
        auto& icon = dynamic_cast<CGpdiIcon&>(net.Adopt(kind->place(CRect{8, 8, 40, 40}, where)));
        EXPECT_EQ(icon.GetName().Bytes(), std::string("CPU Digital In DI_") + static_cast<char>('A' + channel));
        // 0x1920 has its low two bits clear, so adding the channel changes nothing else: channel 3
        // gives 0x1923, still event mode as the 0x6000 bits are 0.
        EXPECT_EQ(icon.GetFlags(), 0x1920 + channel);
        EXPECT_EQ(icon.GetChannel(), channel);
        EXPECT_EQ(icon.GetFrequency(), 10.0f);
        EXPECT_EQ(icon.GetDisplayTypeId(), 12005);
        EXPECT_EQ(icon.GetOutputUnits().Bytes(), "Hi/Low");
        EXPECT_EQ(icon.GetOutput(0).GetInputSignalType(), CConnector::kTrigger) << "on/off in event mode";
        EXPECT_EQ(icon.GetOutputEntries()[0].kind, 0);
        EXPECT_EQ(icon.GetRecord().length, CGpdiIcon::kHeaderLength);
        // Masking and comparing with the whole constant requires each of its bits, where a plain
        // truth test would pass on a single one.
        EXPECT_EQ(icon.GetTextFlags() & CDravexIcon::kNeverInheritUnits, CDravexIcon::kNeverInheritUnits);
        EXPECT_TRUE(icon.GetTriggerInput().IsVisible());
        EXPECT_TRUE(icon.GetEnableInput().IsVisible());
        EXPECT_FALSE(icon.IsDeletable());
        EXPECT_TRUE(kind->standsFor(icon, where));
        // The channel is part of the match, so an icon on DI_A must not hide a missing one on
        // DI_B. The modulo wraps channel 3 round to 0, which keeps the wrong channel within the
        // valid range.
        EXPECT_FALSE(kind->standsFor(icon, {hw::kBoardModule, (channel + 1) % 4, kGpdiVe, nullptr}));
    }
}

TEST(GpdiIcon, EachStoredModeHasItsPictureUnitsAndOutput)
{
    struct Row {
        std::uint16_t flags;
        std::string storedUnits;
        std::uint8_t storedKind;
        int picture;
        std::string units;
        std::uint32_t outputType;
    };
    // The flags choose the row's mode: 0x6122 has both 0x6000 bits set, so it is frequency on
    // channel 2, while 0x4123 is quadrature on channel 3. Stored output kind 0 goes with the
    // trigger type and kind 2 with signal type 1.
    const Row rows[] = {
        {0x0120, "Hi/Low", 0, 12005, "Hi/Low", CConnector::kTrigger},
        {0x2121, "Pulses", 2, 12004, "Pulses", 1},
        {0x6122, "Hz", 2, 12006, "Hz", 1},
        // Quadrature: the event picture, a numeric output.
        {0x4123, "Hi/Low", 2, 12005, "Hi/Low", 1},
    };
    for (const Row& row : rows) {
        std::unique_ptr<CGpdiIcon> icon = ReadGpdi(row.flags, row.storedUnits, row.storedKind);
        ASSERT_TRUE(icon) << std::hex << row.flags;
        EXPECT_EQ(icon->GetDisplayTypeId(), row.picture) << std::hex << row.flags;
        EXPECT_EQ(icon->GetOutputUnits().Bytes(), row.units) << std::hex << row.flags;
        EXPECT_EQ(icon->GetOutput(0).GetInputSignalType(), row.outputType) << std::hex << row.flags;
        EXPECT_EQ(icon->GetOutputEntries()[0].kind, row.storedKind);
        EXPECT_EQ(icon->GetTextFlags() & CDravexIcon::kNeverInheritUnits, CDravexIcon::kNeverInheritUnits)
            << "the loader's connectors keep their own units";
    }
}

TEST(GpdiIcon, TerminalLinesFollowTheBoard)
{
    struct Row {
        std::uint8_t loggerType;
        std::uint16_t flags;
        std::vector<std::tuple<int, int, std::string, std::string, int>> lines;
    };
    // On the first board, going from channel 1 to channel 3 moves the positions up by four and the
    // terminals down by four. On the second, channel 0 has lines but the rows for channels 1 and 3
    // have none. The last number puts a blank line after the second terminal, which closes the
    // pair.
    const Row rows[] = {
        {kGpdiVe, 0x2121, {{25, 12, "DI-B; Counter In", "[+]", 0}, {26, 11, "DI-B; Counter In", "[-]", 1}}},
        {kGpdiVe, 0x0123, {{29, 8, "DI-D; Event In", "[+]", 0}, {30, 7, "DI-D; Event In", "[-]", 1}}},
        {kGpdiVu, 0x4120, {{5, 5, "DI-A; Quadrature In", "[+]", 0}, {6, 6, "DI-A; Quadrature In", "[-]", 1}}},
        {kGpdiVu, 0x6121, {}},
        {kGpdiVu, 0x0123, {}},
    };
    for (const Row& row : rows) {
        // Declared before the net, so it is destroyed after it and outlives the document that is
        // given its address.
        CLoggerSession session;
        session.SetLoggerType(row.loggerType);
        IconNet net{AllIconKinds()};
        net.Doc().SetLoggerSession(&session);
        net.Doc().SetModulePollMaker(MakeTbusEnumerator);
        CGpdiIcon& icon = net.Adopt(ReadGpdi(row.flags, "", 0));
        // The count is 2 even in the rows without lines, so it cannot be used to tell whether an
        // input has terminals on the board; GetTerminalLine answers that.
        EXPECT_EQ(icon.GetTerminalCount(), 2);
        EXPECT_EQ(icon.GetModuleType(), 0);
        EXPECT_EQ(icon.GetModuleAddress(), -17);
        std::vector<std::tuple<int, int, std::string, std::string, int>> lines;
        // The loop asks for more indexes than there are lines. GetTerminalLine returns 0 when it
        // filled the entry, so an index outside the range that wrongly returned 0 would show up as
        // an extra tuple.
        for (int n = 0; n <= 3; ++n) {
            CTerminalEntry entry;
            if (icon.GetTerminalLine(entry, n) == 0) {
                lines.emplace_back(entry.position, entry.terminal, entry.function, entry.polarity,
                                   entry.blankLineAfter);
                EXPECT_EQ(entry.name.Bytes(), "Door");
            }
        }
        EXPECT_EQ(lines, row.lines) << int(row.loggerType) << std::hex << " " << row.flags;
        // The document lets go of the session before either of them is destroyed.
        net.Doc().SetLoggerSession(nullptr);
    }
}

TEST(GpdiIcon, TheSliderRunsFromAHundredthOfAHertzToAHundred)
{
    // The values fit a logarithmic scale. From 0.01 to 100 Hz is four decades over 10000
    // positions, or 2500 a decade; 10 Hz lies three decades up, at about 7500, and comes out as
    // 7499. A linear scale would put it near 1000.
    EXPECT_EQ(FrequencyToSliderPosition(10.0), 7499);
    EXPECT_NEAR(SliderPositionToFrequency(10000), 100.0, 0.01);
    EXPECT_NEAR(SliderPositionToFrequency(0), 0.01, 1e-9);
    // The factor 1.0001 moves the frequency up by about a tenth of a position, so the way back
    // must land within one step of where it began.
    for (int position : {1, 2500, 5000, 7499, 9999})
        EXPECT_NEAR(FrequencyToSliderPosition(SliderPositionToFrequency(position) * 1.0001), position, 1)
            << position;
}

// --- the dialog

class GpdiDialog : public testing::Test {
protected:
    // Qt needs its application object before a widget is created, so it is set up before a test
    // body can open a dialog.
    GpdiDialog() { shellTestApp(); }

    // The default units and kind are those of event mode. For a mode with a numeric output the
    // caller passes kind 2 as well, since the flags alone do not set the stored output entry.
    CGpdiIcon& Input(std::uint16_t flags, const std::string& units = "Hi/Low", std::uint8_t kind = 0)
    {
        return net.Adopt(ReadGpdi(flags, units, kind));
    }
    // Makes the dialog directly, without the double click. It is shown with show(), which returns
    // at once, so the test can go on to click its controls.
    std::unique_ptr<GpdiDlg> Open(CGpdiIcon& icon)
    {
        auto dialog = std::make_unique<GpdiDlg>(icon);
        dialog->show();
        return dialog;
    }

    // The dialog registry is passed in as well, because the double click test needs the net to
    // find the dialog for an icon.
    IconNet net{AllIconKinds(), AllIconDialogs()};
    plat::ui::MessageBoxRecorder boxes;
    HelpRecorder help;
};

TEST_F(GpdiDialog, ANewInputOpensInEventModeAtTenHertz)
{
    auto& icon = net.Add<CGpdiIcon>(8, 8, 2);
    auto dialog = Open(icon);
    EXPECT_EQ(dialog->windowTitle(), "GPDI; Event Mode        [CPU]         Chan: DI_C");
    EXPECT_TRUE(Checked(*dialog, GpdiDlg::IDC_EVENT));
    EXPECT_TRUE(Checked(*dialog, GpdiDlg::IDC_OUTPUT_HIGH));
    EXPECT_TRUE(Checked(*dialog, GpdiDlg::IDC_FALLING));
    EXPECT_TRUE(Checked(*dialog, GpdiDlg::IDC_PULL_UP));
    EXPECT_FALSE(Checked(*dialog, GpdiDlg::IDC_DEBOUNCE));
    // Checked although it is hidden in event mode: the dialog loads the flags into controls of
    // other modes too, so they are ready when the mode changes.
    EXPECT_TRUE(Checked(*dialog, GpdiDlg::IDC_OUTPUT_ON_DISABLE));
    EXPECT_TRUE(Shown(*dialog, GpdiDlg::IDC_EVENT_GROUP));
    EXPECT_FALSE(Shown(*dialog, GpdiDlg::IDC_COUNTER_GROUP));
    for (int id : {GpdiDlg::IDC_OUTPUT_ON_DISABLE, GpdiDlg::IDC_CLEAR_ON_ENABLE, GpdiDlg::IDC_CLEAR_AFTER_OUTPUT,
                   GpdiDlg::IDC_SLIDER, GpdiDlg::IDC_MIN_FREQUENCY, GpdiDlg::IDC_DELAY})
        EXPECT_FALSE(Shown(*dialog, id)) << id;
    EXPECT_EQ(Text(*dialog, CIconDialog::IDC_UNITS), "Hi/Low");
    EXPECT_FALSE(Control(*dialog, CIconDialog::IDC_UNITS)->isEnabled());
    EXPECT_EQ(Control<QSlider>(*dialog, GpdiDlg::IDC_SLIDER)->value(), 7499);
    // The text comes from the stored frequency and not from the slider, whose position 7499 stands
    // for about 9.99 Hz. The delay is the reciprocal, 1 / 10 = 0.1.
    EXPECT_EQ(Text(*dialog, GpdiDlg::IDC_MIN_FREQUENCY), "10.000000");
    EXPECT_EQ(Text(*dialog, GpdiDlg::IDC_DELAY), "0.100000");
}

TEST_F(GpdiDialog, ModesSwitchTheirControlsAndUnits)
{
    auto& icon = net.Add<CGpdiIcon>(8, 8, 0);
    auto dialog = Open(icon);
    Click(*dialog, GpdiDlg::IDC_COUNTER);
    EXPECT_EQ(dialog->windowTitle(), "GPDI; Counter Mode        [CPU]         Chan: DI_A");
    EXPECT_EQ(Text(*dialog, CIconDialog::IDC_UNITS), "Counts");
    EXPECT_TRUE(Control(*dialog, CIconDialog::IDC_UNITS)->isEnabled());
    EXPECT_TRUE(Shown(*dialog, GpdiDlg::IDC_COUNTER_GROUP));
    EXPECT_FALSE(Shown(*dialog, GpdiDlg::IDC_EVENT_GROUP));
    EXPECT_TRUE(Shown(*dialog, GpdiDlg::IDC_CLEAR_AFTER_OUTPUT));

    // The user's units stay while the mode stays counter.
    Control<QLineEdit>(*dialog, CIconDialog::IDC_UNITS)->setText("Pulses");
    // A click on a picture selects its mode like the radio button. Here the mode is already
    // counter, so the default "Counts" must not overwrite the text.
    Click(*dialog, GpdiDlg::IDC_COUNTER_PICTURE);
    EXPECT_EQ(Text(*dialog, CIconDialog::IDC_UNITS), "Pulses");

    Click(*dialog, GpdiDlg::IDC_FREQUENCY_PICTURE);
    EXPECT_TRUE(Checked(*dialog, GpdiDlg::IDC_FREQUENCY));
    EXPECT_EQ(dialog->windowTitle(), "GPDI; Frequency Mode        [CPU]         Chan: DI_A");
    EXPECT_EQ(Text(*dialog, CIconDialog::IDC_UNITS), "Hz");
    EXPECT_TRUE(Shown(*dialog, GpdiDlg::IDC_SLIDER));
    EXPECT_TRUE(Shown(*dialog, GpdiDlg::IDC_DELAY));
    // Moving the slider rewrites both texts, now with four decimals: 100 Hz gives a delay of 1 /
    // 100 = 0.01.
    Control<QSlider>(*dialog, GpdiDlg::IDC_SLIDER)->setValue(10000);
    EXPECT_EQ(Text(*dialog, GpdiDlg::IDC_MIN_FREQUENCY), "100.0000");
    EXPECT_EQ(Text(*dialog, GpdiDlg::IDC_DELAY), "0.0100");

    Click(*dialog, CIconDialog::IDC_OK);
    EXPECT_EQ(icon.GetMode(), CGpdiIcon::kFrequencyMode);
    // The frequency now comes from the slider position through the logarithmic scale and a float,
    // so it is compared with a tolerance.
    EXPECT_NEAR(icon.GetFrequency(), 100.0f, 0.01f);
    EXPECT_EQ(icon.GetDisplayTypeId(), 12006);
    EXPECT_EQ(icon.GetOutputUnits().Bytes(), "Hz");
    EXPECT_EQ(icon.GetOutput(0).GetInputSignalType(), 1u);
    EXPECT_EQ(icon.GetOutputEntries()[0].kind, 2);
}

TEST_F(GpdiDialog, OkStoresTheCounterSettings)
{
    auto& icon = net.Add<CGpdiIcon>(8, 8, 3);
    auto dialog = Open(icon);
    Click(*dialog, GpdiDlg::IDC_COUNTER);
    Click(*dialog, GpdiDlg::IDC_RISING);
    // Pull-up and output on disable start checked in a new input, so these clicks clear them,
    // while the click on debounce sets it.
    Click(*dialog, GpdiDlg::IDC_PULL_UP);
    Click(*dialog, GpdiDlg::IDC_DEBOUNCE);
    Click(*dialog, GpdiDlg::IDC_OUTPUT_ON_DISABLE);
    Click(*dialog, GpdiDlg::IDC_CLEAR_ON_ENABLE);
    Click(*dialog, GpdiDlg::IDC_CLEAR_AFTER_OUTPUT);
    Control<QLineEdit>(*dialog, CIconDialog::IDC_UNITS)->setText("Pulses");
    Click(*dialog, CIconDialog::IDC_OK);
    // The sum is 0x2743. Against the 0x1923 of a new input on channel 3, the bits 0x1000, 0x0800
    // and 0x0020 are gone and 0x2000, 0x0400, 0x0200 and 0x0040 are new; 0x0100 and the channel
    // stay.
    EXPECT_EQ(icon.GetFlags(), 0x3 | 0x2000 | 0x0100 | 0x0040 | 0x0400 | 0x0200);
    EXPECT_EQ(icon.GetFrequency(), 10.0f) << "the slider never moved";
    EXPECT_EQ(icon.GetDisplayTypeId(), 12004);
    EXPECT_EQ(icon.GetOutputUnits().Bytes(), "Pulses");

    // Read again, a counter keeps the user's units, and so does its dialog.
    std::unique_ptr<CDravexIcon> read = AllIconKinds().ReadIcon(WriteRecord(icon, true));
    auto* again = dynamic_cast<CGpdiIcon*>(read.get());
    ASSERT_TRUE(again);
    EXPECT_EQ(again->GetOutputUnits().Bytes(), "Pulses");
    // The static cast is sound because the dynamic cast above proved the type. The net takes over
    // the icon, which must outlive the reopened dialog.
    CGpdiIcon& listed = net.Adopt(std::unique_ptr<CGpdiIcon>(static_cast<CGpdiIcon*>(read.release())));
    auto reopened = Open(listed);
    EXPECT_TRUE(Checked(*reopened, GpdiDlg::IDC_COUNTER));
    EXPECT_EQ(Text(*reopened, CIconDialog::IDC_UNITS), "Pulses");
}

TEST_F(GpdiDialog, QuadratureOpensInEventModeAndOkStoresEvent)
{
    // The flags are 0x4121, quadrature on channel 1, with the numeric output kind that goes with
    // it.
    CGpdiIcon& icon = Input(0x4120 | 0x0001, "Hi/Low", 2);
    auto dialog = Open(icon);
    EXPECT_TRUE(Checked(*dialog, GpdiDlg::IDC_EVENT));
    // OK alone changes the icon here: the dialog has no quadrature choice selected to store, so
    // the mode becomes event and the output turns from numeric to trigger.
    Click(*dialog, CIconDialog::IDC_OK);
    EXPECT_EQ(icon.GetMode(), CGpdiIcon::kEventMode);
    EXPECT_EQ(icon.GetFlags() & 0x0103, 0x0101) << "channel kept, bit 8 set";
    EXPECT_EQ(icon.GetOutput(0).GetInputSignalType(), CConnector::kTrigger);
}

TEST_F(GpdiDialog, AModeTheWiredInputCannotTakeIsRefused)
{
    CGpdiIcon& icon = Input(0x2120, "Counts", 2);
    auto& gate = net.Add<CAndIcon>(100, 8);
    Wire(icon, 0, gate, 0);
    // Taken after the wiring, so the later comparison covers the whole record and shows only what
    // OK did to it.
    const Bytes before = WriteRecord(icon, true);

    auto dialog = Open(icon);
    EXPECT_TRUE(Checked(*dialog, GpdiDlg::IDC_EVENT)) << "a counter into an on/off input is undetermined";
    Click(*dialog, GpdiDlg::IDC_COUNTER);
    Click(*dialog, CIconDialog::IDC_OK);
    // An ASSERT, because the next lines index the first box and must not run when there is none.
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "This output type does not match what you are connected to.");
    EXPECT_EQ(boxes.boxes()[0].title, "Warning");
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(WriteRecord(icon, true), before);

    Click(*dialog, GpdiDlg::IDC_EVENT);
    Click(*dialog, CIconDialog::IDC_OK);
    // Still the one box from before: event mode gives a trigger output, which the gate's input
    // accepts, so OK raises no second warning.
    EXPECT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(icon.GetMode(), CGpdiIcon::kEventMode);
}

TEST_F(GpdiDialog, AnAdaptiveInputIsRetypedOnlyWhenOkStores)
{
    auto& icon = net.Add<CGpdiIcon>(8, 8, 0);
    auto& consumer = net.Add<AdaptiveIcon>(100, 8);
    Wire(icon, 0, consumer, 0);
    const std::uint32_t wiredType = consumer.GetDataInput(0).GetInputSignalType();
    EXPECT_EQ(wiredType, CConnector::kTrigger | CConnector::kAdaptive);

    auto dialog = Open(icon);
    Click(*dialog, GpdiDlg::IDC_FREQUENCY);
    // The quotes make the name invalid while the frequency mode itself is acceptable, so the
    // refusal comes from the name check and shows whether the consumer was touched before it.
    Control<QLineEdit>(*dialog, CIconDialog::IDC_ICON_NAME)->setText("Door \"A\"");
    Click(*dialog, CIconDialog::IDC_OK);
    ASSERT_EQ(boxes.boxes().size(), 1u) << "the name is refused";
    EXPECT_EQ(consumer.GetDataInput(0).GetInputSignalType(), wiredType) << "nothing retyped before the checks";
    EXPECT_EQ(icon.GetMode(), CGpdiIcon::kEventMode);

    Control<QLineEdit>(*dialog, CIconDialog::IDC_ICON_NAME)->setText("Door");
    // Only the name was corrected. The frequency choice survived the refused OK in the dialog and
    // is stored now.
    Click(*dialog, CIconDialog::IDC_OK);
    // The trigger bit is replaced by the numeric one, but kAdaptive stays, so the input can follow
    // a later change of type too. The link itself is kept.
    EXPECT_EQ(consumer.GetDataInput(0).GetInputSignalType(), 1u | CConnector::kAdaptive);
    EXPECT_EQ(consumer.GetRecord().inputs[0].linkKind, kDataLink);
    EXPECT_EQ(icon.GetMode(), CGpdiIcon::kFrequencyMode);
    EXPECT_EQ(icon.GetName().Bytes(), "Door");
}

TEST_F(GpdiDialog, HelpFollowsTheMode)
{
    auto& icon = net.Add<CGpdiIcon>(8, 8, 0);
    auto dialog = Open(icon);
    Click(*dialog, CIconDialog::IDC_HELP);
    Click(*dialog, GpdiDlg::IDC_COUNTER);
    Click(*dialog, CIconDialog::IDC_HELP);
    Click(*dialog, GpdiDlg::IDC_FREQUENCY);
    Click(*dialog, CIconDialog::IDC_HELP);
    // OK is never clicked, so the topic follows the selected radio button and not the mode stored
    // in the icon, which is still event.
    EXPECT_EQ(help.Topics(), (std::vector<int>{1581, 1591, 1601}));
}

TEST_F(GpdiDialog, ADoubleClickRunsTheDialogAndAChangeOkdMarksTheNetChanged)
{
    auto& icon = net.Add<CGpdiIcon>(8, 8, 1);
    icondialogtest::ExpectAnswersMarkTheNet(net, icon, [](QWidget& dialog) {
        // The cast is to a pointer, so a dialog of another class gives null and the failure
        // message can name the class that did open.
        EXPECT_TRUE(dynamic_cast<GpdiDlg*>(&dialog)) << dialog.metaObject()->className();
    });
}

TEST_F(GpdiDialog, Screenshots)
{
    const std::pair<int, const char*> modes[] = {{GpdiDlg::IDC_EVENT, "gpdi-dialog-event"},
                                                 {GpdiDlg::IDC_COUNTER, "gpdi-dialog-counter"},
                                                 {GpdiDlg::IDC_FREQUENCY, "gpdi-dialog-frequency"}};
    auto& icon = net.Add<CGpdiIcon>(8, 8, 1);
    auto dialog = Open(icon);
    // One dialog goes through the three modes, so a control left over from the previous mode would
    // show in the next picture. An empty path from SaveScreenshot counts as a failure.
    for (const auto& [radio, name] : modes) {
        Click(*dialog, radio);
        EXPECT_FALSE(SaveScreenshot(*dialog, QString::fromLatin1(name)).isEmpty());
    }
}

}  // namespace
