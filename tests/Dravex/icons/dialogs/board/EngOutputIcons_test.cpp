// The logger board's outputs: each placed by the hardware query for its
// channel, each stored selector read back as its class, the terminal lines
// by channel and board, the net check of their input, and their dialogs
// driven by control id: the disabled-state radios with the LED's blink and
// the VU-Vaze digital output's red LED link, the analog output's choices,
// captions and help, a refused name that stores nothing, and pictures.

#include "AllIconKinds.h"
#include "EngOutputIconDialogs.h"
#include "EngOutputIcons.h"

#include "ConstIcon.h"
#include "HardwareKinds.h"
#include "IconDialogTestSupport.h"
#include "LogicIcons.h"
#include "LoggerSession.h"
#include "Screenshot.h"
#include "StoredRecordBuilder.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <QStyle>

#include <functional>
#include <iterator>
#include <tuple>

using namespace dialogtest;
using namespace nettest;
using namespace recordtest;
using icondialogtest::CheckMessage;

namespace {

constexpr std::uint8_t kEngOutputVe = 0;
constexpr std::uint8_t kEngOutputVu = 1;
constexpr std::uint32_t kOnOff = CConnector::kTrigger;
constexpr std::uint32_t kNumber = 1;

using EngOutputDlg = CEngOutputIconDialog;

std::unique_ptr<CDravexIcon> EngOutputPlace(int kind, int channel)
{
    const HardwareKind* hardware = AllIconKinds().FindHardwareKind(kind, hw::kBoardModule);
    EXPECT_TRUE(hardware) << kind;
    if (!hardware)
        return nullptr;
    return hardware->place(CRect{8, 8, 40, 40}, {hw::kBoardModule, channel, kEngOutputVe, nullptr});
}

// Byte 70 of a switched output, or the analog output's flags.
int SelectorOf(const CDravexIcon& icon)
{
    if (const auto* dac = dynamic_cast<const CEngDACIcon*>(&icon))
        return dac->GetFlags();
    if (const auto* led = dynamic_cast<const CEngLEDIcon*>(&icon))
        return led->GetSelector();
    const auto& other = dynamic_cast<const CEngSwitchedOutputIcon<CHardwareIcon>&>(icon);
    return other.GetSelector();
}

TEST(EngOutputIcons, TheHardwareQueryPlacesEachOutputForItsChannel)
{
    struct Row {
        int kind;
        int channel;
        std::string name;
        int selector;
        std::uint32_t inputType;
    };
    const Row rows[] = {
        {hw::kRelay, 0, "CPU Relay RO_A", 0, kOnOff},
        {hw::kRelay, 1, "CPU Relay RO_B", 1, kOnOff},
        {hw::kLed, 2, "CPU LED_A", 2, kOnOff},
        {hw::kLed, 3, "CPU LED_B", 3, kOnOff},
        // A channel of no LED still makes a record that reads back as one.
        {hw::kLed, 0, "CPU LED_A", 2, kOnOff},
        {hw::kDigitalOutput, 4, "CPU Digital Out DO_A", 4, kOnOff},
        {hw::kDigitalOutput, 5, "CPU Digital Out DO_B", 5, kOnOff},
        {hw::kFiveVolt, 6, "CPU +5V Reg. Out", 6, kOnOff},
        {hw::kDac, 0, "CPU Analog Out AO_A", 0, kNumber},
        {hw::kDac, 4, "CPU Analog Out AO_B", 4, kNumber},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name + " for channel " + std::to_string(row.channel));
        const HardwareKind* hardware = AllIconKinds().FindHardwareKind(row.kind, hw::kBoardModule);
        ASSERT_TRUE(hardware);
        EXPECT_TRUE(hardware->inTopRow);
        EXPECT_TRUE(AllIconKinds().FindHardwareKind(row.kind, hw::kVuBoardModule));
        EXPECT_FALSE(AllIconKinds().FindHardwareKind(row.kind, 2)) << "no module's channel";
        IconNet net{AllIconKinds()};
        CDravexIcon& icon = net.Adopt(EngOutputPlace(row.kind, row.channel));
        EXPECT_EQ(icon.GetName().Bytes(), row.name);
        EXPECT_EQ(SelectorOf(icon), row.selector);
        EXPECT_EQ(icon.GetPaletteTypeId(), row.kind);
        EXPECT_EQ(icon.GetDisplayTypeId(), row.kind);
        EXPECT_FALSE(icon.IsDeletable());
        EXPECT_EQ(icon.GetRecord().length, 72);
        EXPECT_EQ(icon.GetDataInputCount(), 1);
        EXPECT_EQ(icon.GetOutputCount(), 0);
        EXPECT_EQ(icon.GetDataInput(0).GetInputSignalType(), row.inputType);
        EXPECT_EQ(icon.GetRecord().inputs[0].linkKind, row.inputType == kOnOff ? kTriggerLink : kDataLink);
        EXPECT_TRUE(icon.GetEnableInput().IsVisible());
        EXPECT_FALSE(icon.GetTriggerInput().IsVisible());
        if (row.kind != hw::kDac) {
            EXPECT_EQ(WriteRecord(icon, true)[71], 4) << "a new output is forced off while disabled";
        }
        EXPECT_TRUE(hardware->standsFor(icon, {hw::kBoardModule, row.channel, kEngOutputVe, nullptr}));
    }
}

TEST(EngOutputIcons, AnOutputStandsForItsOwnChannelOnly)
{
    const auto standsFor = [](int kind, CDravexIcon& icon, int channel) {
        return AllIconKinds().FindHardwareKind(kind, hw::kBoardModule)->standsFor(
            icon, {hw::kBoardModule, channel, kEngOutputVe, nullptr});
    };
    IconNet net{AllIconKinds()};
    CDravexIcon& relayB = net.Adopt(EngOutputPlace(hw::kRelay, 1));
    EXPECT_FALSE(standsFor(hw::kRelay, relayB, 0));
    EXPECT_FALSE(standsFor(hw::kLed, relayB, 3)) << "another kind";
    CDravexIcon& ledB = net.Adopt(EngOutputPlace(hw::kLed, 3));
    EXPECT_FALSE(standsFor(hw::kLed, ledB, 2));
    // An analog output stands for its channel whatever it does while disabled.
    auto& aoB = dynamic_cast<CEngDACIcon&>(net.Adopt(EngOutputPlace(hw::kDac, 4)));
    aoB.SetFlags(CEngDACIcon::kChannelB | 2);
    EXPECT_TRUE(standsFor(hw::kDac, aoB, 4));
    EXPECT_FALSE(standsFor(hw::kDac, aoB, 0));
}

TEST(EngOutputIcons, EachStoredSelectorReadsItsClass)
{
    const std::function<bool(CDravexIcon*)> relay = [](CDravexIcon* i) { return dynamic_cast<CEngRelayIcon*>(i); };
    const std::function<bool(CDravexIcon*)> led = [](CDravexIcon* i) { return dynamic_cast<CEngLEDIcon*>(i); };
    const std::function<bool(CDravexIcon*)> digital = [](CDravexIcon* i) {
        return dynamic_cast<CEngDigitalIcon*>(i);
    };
    const std::function<bool(CDravexIcon*)> fiveVolt = [](CDravexIcon* i) { return dynamic_cast<CEng5VoltIcon*>(i); };
    const std::function<bool(CDravexIcon*)> none;
    const std::pair<std::uint8_t, std::function<bool(CDravexIcon*)>> rows[] = {
        {0, relay}, {1, relay}, {2, led}, {3, led}, {4, digital}, {5, digital}, {6, fiveVolt}, {7, none}, {255, none},
    };
    for (const auto& [selector, isItsClass] : rows) {
        const Bytes record = Build({.id = 5, .typeWord = 18, .name = "Out", .kindHeader = {selector, 4},
                                    .inputs = {{0, 0, 0}}});
        std::unique_ptr<CDravexIcon> icon = AllIconKinds().ReadIcon(record);
        if (!isItsClass) {
            EXPECT_FALSE(icon) << int{selector};
            continue;
        }
        ASSERT_TRUE(icon) << int{selector};
        EXPECT_TRUE(isItsClass(icon.get())) << int{selector};
        EXPECT_EQ(SelectorOf(*icon), selector);
        EXPECT_FALSE(icon->IsDeletable());
    }
}

// (position, terminal, function, polarity, blank line after, strip heading before)
using EngOutputLine = std::tuple<int, int, std::string, std::string, int, int>;

std::vector<EngOutputLine> TerminalLines(const CHardwareIcon& icon)
{
    std::vector<EngOutputLine> lines;
    for (int n = 0; n <= 4; ++n) {
        CTerminalEntry entry;
        if (icon.GetTerminalLine(entry, n) != 0)
            continue;
        EXPECT_EQ(entry.name, icon.GetName());
        lines.emplace_back(entry.position, entry.terminal, entry.function, entry.polarity, entry.blankLineAfter,
                           entry.stripHeadingBefore);
    }
    EXPECT_EQ(static_cast<int>(lines.size()), icon.GetTerminalCount()) << icon.GetName().Bytes();
    return lines;
}

TEST(EngOutputIcons, TerminalLinesFollowTheChannelAndTheBoard)
{
    struct Row {
        int kind;
        int channel;
        std::uint8_t loggerType;
        std::vector<EngOutputLine> lines;
    };
    const Row rows[] = {
        {hw::kRelay, 1, kEngOutputVe,
         {{36, 1, "RO-B;Relay B", "[NC]", 1, 0}, {35, 2, "RO-B;Relay B", "[COM]", 0, 0},
          {34, 3, "RO-B;Relay B", "[NO]", 0, 0}}},
        {hw::kRelay, 1, kEngOutputVu, {{12, 12, "RO-B;Relay B", "[NO]", 0, 0}, {13, 13, "RO-B;Relay B", "[COM]", 1, 0}}},
        {hw::kRelay, 0, kEngOutputVe,
         {{33, 4, "RO-A;Relay A", "[NC]", 1, 0}, {32, 5, "RO-A;Relay A", "[COM]", 0, 0},
          {31, 6, "RO-A;Relay A", "[NO]", 0, 0}}},
        {hw::kRelay, 0, kEngOutputVu,
         {{7, 7, "RO-A;Relay A", "[NC]", 0, 0}, {8, 8, "RO-A;Relay A", "[NO]", 0, 0},
          {9, 9, "RO-A;Relay A", "[COM]", 1, 0}}},
        {hw::kDac, 4, kEngOutputVe, {{22, 15, "AO-B;Analog Out B", "[-]", 1, 0}, {21, 16, "AO-B;Analog Out B", "[+]", 0, 0}}},
        {hw::kDac, 0, kEngOutputVe, {{20, 17, "AO-A;Analog Out A", "[-]", 1, 0}, {19, 18, "AO-A;Analog Out A", "[+]", 0, 1}}},
        {hw::kDigitalOutput, 4, kEngOutputVu, {{5, 14, "DO-A;Digital Out A", "[+]", 0, 0}}},
        {hw::kDigitalOutput, 5, kEngOutputVe, {{7, 12, "DO-B;Digital Out B", "[+]", 1, 0}}},
        {hw::kFiveVolt, 6, kEngOutputVe, {{9, 10, "5V Out", "[-]", 1, 0}, {8, 11, "5V Out", "[+]", 0, 0}}},
    };
    for (const Row& row : rows) {
        CLoggerSession session;
        session.SetLoggerType(row.loggerType);
        IconNet net{AllIconKinds()};
        net.Doc().SetLoggerSession(&session);
        auto& icon = dynamic_cast<CHardwareIcon&>(net.Adopt(EngOutputPlace(row.kind, row.channel)));
        EXPECT_EQ(icon.GetModuleType(), 0);
        EXPECT_EQ(icon.GetModuleAddress(), -17);
        EXPECT_EQ(TerminalLines(icon), row.lines) << icon.GetName().Bytes() << " on logger type " << int{row.loggerType};
        net.Doc().SetLoggerSession(nullptr);
    }
    // The LEDs take no terminal: no hardware channel of the wiring list.
    IconNet net{AllIconKinds()};
    EXPECT_FALSE(dynamic_cast<CHardwareIcon*>(&net.Adopt(EngOutputPlace(hw::kLed, 2))));
}

TEST(EngOutputIcons, TheNetCheckWantsTheInputWired)
{
    IconNet net{AllIconKinds()};
    CDravexIcon& relay = net.Adopt(EngOutputPlace(hw::kRelay, 0));
    CDravexIcon& dac = net.Adopt(EngOutputPlace(hw::kDac, 0));
    // Wired to nothing: left out of the image without a word.
    net.Doc().ClearCheckErrors();
    EXPECT_FALSE(net.Doc().CheckIconConnections(relay));
    EXPECT_TRUE(net.Doc().GetCheckErrors().empty());

    auto& gate = net.Add<CAndIcon>(100, 100);
    Wire(gate, 0, relay, CDravexIcon::kEnableIndex);
    EXPECT_EQ(CheckMessage(net, relay), "'CPU Relay RO_A' Icon needs its Data Input, connected to something.");
    Wire(gate, 0, relay, 0);
    EXPECT_EQ(CheckMessage(net, relay), "");
    EXPECT_TRUE(net.Doc().CheckIconConnections(relay));

    auto& constant = net.Add<CConstIcon>(100, 200, 10007);
    Wire(constant, 0, dac, 0);
    EXPECT_TRUE(net.Doc().CheckIconConnections(dac));
    EXPECT_EQ(dac.GetRecord().inputs[0].sourceId, constant.GetId());
}

// --- the dialogs

// Byte 71 of a switched output, whichever base its class has.
std::uint8_t BehaviourOf(CDravexIcon& icon)
{
    if (auto* led = dynamic_cast<CEngLEDIcon*>(&icon))
        return led->GetBehaviour();
    return dynamic_cast<CEngSwitchedOutputIcon<CHardwareIcon>&>(icon).GetBehaviour();
}

void SetBehaviourOf(CDravexIcon& icon, std::uint8_t behaviour)
{
    if (auto* led = dynamic_cast<CEngLEDIcon*>(&icon))
        led->SetBehaviour(behaviour);
    else
        dynamic_cast<CEngSwitchedOutputIcon<CHardwareIcon>&>(icon).SetBehaviour(behaviour);
}

// The dialog a double click on icon opens, shown.
std::unique_ptr<CIconDialog> OpenDialog(CDravexIcon& icon)
{
    std::unique_ptr<CIconDialog> dialog;
    if (auto* relay = dynamic_cast<CEngRelayIcon*>(&icon))
        dialog = std::make_unique<CEngRelayIconDialog>(*relay);
    else if (auto* led = dynamic_cast<CEngLEDIcon*>(&icon))
        dialog = std::make_unique<CEngLEDIconDialog>(*led);
    else if (auto* digital = dynamic_cast<CEngDigitalIcon*>(&icon))
        dialog = std::make_unique<CEngDigitalIconDialog>(*digital);
    else if (auto* fiveVolt = dynamic_cast<CEng5VoltIcon*>(&icon))
        dialog = std::make_unique<CEng5VoltIconDialog>(*fiveVolt);
    else
        dialog = std::make_unique<CEngDACIconDialog>(dynamic_cast<CEngDACIcon&>(icon));
    dialog->show();
    return dialog;
}

class EngOutputDialog : public icondialogtest::IconDialogTest {
protected:
    ~EngOutputDialog() override { net.Doc().SetLoggerSession(nullptr); }

    CDravexIcon& Output(int kind, int channel) { return net.Adopt(EngOutputPlace(kind, channel)); }
    void ConnectLogger(std::uint8_t type)
    {
        session.SetLoggerType(type);
        net.Doc().SetLoggerSession(&session);
    }

    CLoggerSession session;
};

struct BehaviourRow {
    const char* label;
    int kind;
    int channel;
    std::uint8_t loggerType;
    std::uint8_t stored;
    int shownState;  // the radio checked at start
    bool blinkShown;
    bool blinkChecked;
    bool linkShown;
    bool linkChecked;
    std::vector<int> clicks;  // then OK
    std::uint8_t afterOk;
};

TEST_F(EngOutputDialog, Byte71OpensAsItsControlsAndOkStoresThem)
{
    const BehaviourRow rows[] = {
        {"relay with a stored 0", hw::kRelay, 0, kEngOutputVe, 0, EngOutputDlg::IDC_RETAIN, false, false, false, false, {}, 2},
        {"new relay", hw::kRelay, 1, kEngOutputVe, 4, EngOutputDlg::IDC_FORCE_OFF, false, false, false, false, {}, 4},
        {"+5 V forced on", hw::kFiveVolt, 6, kEngOutputVe, 6, EngOutputDlg::IDC_FORCE_ON, false, false, false, false, {}, 6},
        {"LED forced off, blinking", hw::kLed, 2, kEngOutputVe, 5, EngOutputDlg::IDC_FORCE_OFF, true, true, false, false, {}, 5},
        {"LED made to blink and forced on", hw::kLed, 3, kEngOutputVe, 4, EngOutputDlg::IDC_FORCE_OFF, true, false, false, false,
         {EngOutputDlg::IDC_FORCE_ON, EngOutputDlg::IDC_BLINK}, 7},
        {"LED of another state, blinking", hw::kLed, 2, kEngOutputVe, 0x13, EngOutputDlg::IDC_RETAIN, true, true, false, false, {},
         3},
        {"VU-Vaze digital output linked", hw::kDigitalOutput, 4, kEngOutputVu, 12, EngOutputDlg::IDC_FORCE_OFF, false, false, true,
         true, {}, 12},
        {"VU-Vaze digital output unlinked", hw::kDigitalOutput, 5, kEngOutputVu, 12, EngOutputDlg::IDC_FORCE_OFF, false, false, true,
         true, {EngOutputDlg::IDC_LINK_TO_LED, EngOutputDlg::IDC_RETAIN}, 2},
        {"linked digital output confirmed on a VE", hw::kDigitalOutput, 4, kEngOutputVe, 12, EngOutputDlg::IDC_FORCE_OFF, false,
         false, false, false, {}, 4},
        {"relay's stray bits cleared", hw::kRelay, 0, kEngOutputVe, 0x0F, EngOutputDlg::IDC_FORCE_ON, false, false, false, false, {},
         6},
    };
    for (const BehaviourRow& row : rows) {
        SCOPED_TRACE(row.label);
        ConnectLogger(row.loggerType);
        CDravexIcon& icon = Output(row.kind, row.channel);
        SetBehaviourOf(icon, row.stored);
        auto dialog = OpenDialog(icon);
        EXPECT_TRUE(Checked(*dialog, row.shownState));
        EXPECT_EQ(Shown(*dialog, EngOutputDlg::IDC_BLINK_GROUP), row.blinkShown);
        if (row.blinkShown) {
            EXPECT_EQ(Checked(*dialog, EngOutputDlg::IDC_BLINK), row.blinkChecked);
            EXPECT_EQ(Checked(*dialog, EngOutputDlg::IDC_CONTINUOUS), !row.blinkChecked);
        }
        EXPECT_EQ(Shown(*dialog, EngOutputDlg::IDC_LINK_TO_LED), row.linkShown);
        if (row.linkShown) {
            EXPECT_EQ(Checked(*dialog, EngOutputDlg::IDC_LINK_TO_LED), row.linkChecked);
        }
        for (const int id : row.clicks)
            Click(*dialog, id);
        EXPECT_EQ(BehaviourOf(icon), row.stored) << "a click stores nothing";
        Click(*dialog, CIconDialog::IDC_OK);
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(BehaviourOf(icon), row.afterOk);
        EXPECT_TRUE(boxes.boxes().empty());
    }
}

// Each output's caption fits its title bar: the dialog is at least as wide
// as the caption in a bold face and the bar's three buttons (a title bar's
// height each).
TEST_F(EngOutputDialog, EachDialogIsWideEnoughForItsTitle)
{
    ConnectLogger(kEngOutputVe);
    const std::pair<int, int> outputs[] = {
        {hw::kRelay, 0}, {hw::kLed, 2}, {hw::kDigitalOutput, 4}, {hw::kFiveVolt, 6}, {hw::kDac, 0},
    };
    for (const auto& [kind, channel] : outputs) {
        auto dialog = OpenDialog(Output(kind, channel));
        SCOPED_TRACE(dialog->windowTitle().toStdString());
        QFont bold = dialog->font();
        bold.setBold(true);
        const int bar = dialog->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, dialog.get());
        const int needed = QFontMetrics(bold).horizontalAdvance(dialog->windowTitle()) + 3 * bar;
        EXPECT_GE(dialog->width(), needed);
    }
}

TEST_F(EngOutputDialog, CancelAndARefusedNameStoreNothing)
{
    ConnectLogger(kEngOutputVu);
    CDravexIcon& digital = Output(hw::kDigitalOutput, 4);
    SetBehaviourOf(digital, 12);
    {
        auto dialog = OpenDialog(digital);
        Click(*dialog, EngOutputDlg::IDC_FORCE_ON);
        Click(*dialog, EngOutputDlg::IDC_LINK_TO_LED);
        Click(*dialog, CIconDialog::IDC_CANCEL);
        EXPECT_EQ(BehaviourOf(digital), 12);
    }
    CDravexIcon& led = Output(hw::kLed, 2);
    auto& dac = dynamic_cast<CEngDACIcon&>(Output(hw::kDac, 4));
    for (CDravexIcon* icon : {&digital, &led, static_cast<CDravexIcon*>(&dac)}) {
        const Bytes before = WriteRecord(*icon, true);
        auto dialog = OpenDialog(*icon);
        const int change = icon == &dac ? static_cast<int>(CEngDACIconDialog::IDC_ZERO_VOLTS) : EngOutputDlg::IDC_FORCE_ON;
        Click(*dialog, change);
        Control<QLineEdit>(*dialog, CIconDialog::IDC_ICON_NAME)->setText("Pump, left");
        Click(*dialog, CIconDialog::IDC_OK);
        EXPECT_EQ(OneBox().text, "Icon name and units can not contain the , character ");
        EXPECT_TRUE(dialog->isVisible()) << icon->GetName().Bytes();
        EXPECT_EQ(WriteRecord(*icon, true), before) << icon->GetName().Bytes();
    }
}

TEST_F(EngOutputDialog, CaptionsHelpAndTheSourceOfTheInput)
{
    struct Row {
        int kind;
        int channel;
        QString caption;
        int help;
    };
    const Row rows[] = {
        {hw::kRelay, 0, "Relay Output [CPU] Chan: RO_A", 1631},
        {hw::kRelay, 1, "Relay Output [CPU] Chan: RO_B", 1631},
        {hw::kLed, 3, "LED Output                       [CPU]               Chan: LED_B", 1611},
        {hw::kDigitalOutput, 4, "Digital Output                   [CPU]              Chan: DO_A", 131407},
        {hw::kFiveVolt, 6, "+5 Vdc Output                        [CPU]", 1531},
        {hw::kDac, 0, "Vdc Analog Output [CPU] Chan: AO_A", 0x20000 + 354},
        {hw::kDac, 4, "Vdc Analog Output [CPU] Chan: AO_B", 0x20000 + 354},
    };
    auto& gate = net.Add<CAndIcon>(200, 200);
    gate.SetName(LoggerText::FromLoggersOwnBytes("Alarm"));
    for (const Row& row : rows) {
        CDravexIcon& icon = Output(row.kind, row.channel);
        auto dialog = OpenDialog(icon);
        EXPECT_EQ(dialog->windowTitle(), row.caption);
        EXPECT_EQ(Text(*dialog, CIconDialog::IDC_SOURCE_1), "Unconnected");
        Click(*dialog, CIconDialog::IDC_HELP);
        EXPECT_EQ(help.Topics(), std::vector<int>{row.help}) << row.caption.toStdString();
        help.Clear();
        Click(*dialog, CIconDialog::IDC_CANCEL);
        if (row.kind != hw::kDac) {
            Wire(gate, 0, icon, 0);
            EXPECT_EQ(Text(*OpenDialog(icon), CIconDialog::IDC_SOURCE_1), "Alarm");
        }
    }
}

TEST_F(EngOutputDialog, TheAnalogOutputChoosesWhatItDoesWhileDisabled)
{
    struct Row {
        std::uint16_t stored;
        int shown;  // 0: no radio
        int click;  // 0: none
        std::uint16_t afterOk;
    };
    const Row rows[] = {
        {4, CEngDACIconDialog::IDC_FLOAT, CEngDACIconDialog::IDC_ZERO_VOLTS, 6},
        {1, CEngDACIconDialog::IDC_RETAIN_VOLTAGE, 0, 1},
        {6, CEngDACIconDialog::IDC_ZERO_VOLTS, CEngDACIconDialog::IDC_FLOAT, 4},
        // Bits 0-1 of 3 name no choice: kept unless one is made.
        {7, 0, 0, 7},
        {3, 0, CEngDACIconDialog::IDC_RETAIN_VOLTAGE, 1},
    };
    for (const Row& row : rows) {
        auto& dac = dynamic_cast<CEngDACIcon&>(Output(hw::kDac, row.stored & CEngDACIcon::kChannelB));
        dac.SetFlags(row.stored);
        auto dialog = OpenDialog(dac);
        for (const int id : {CEngDACIconDialog::IDC_FLOAT, CEngDACIconDialog::IDC_RETAIN_VOLTAGE,
                             CEngDACIconDialog::IDC_ZERO_VOLTS})
            EXPECT_EQ(Checked(*dialog, id), id == row.shown) << row.stored << " radio " << id;
        if (row.click)
            Click(*dialog, row.click);
        EXPECT_EQ(dac.GetFlags(), row.stored);
        Click(*dialog, CIconDialog::IDC_OK);
        EXPECT_EQ(dac.GetFlags(), row.afterOk) << row.stored;
    }
}

TEST_F(EngOutputDialog, Screenshots)
{
    ConnectLogger(kEngOutputVu);
    const std::pair<int, int> outputs[] = {{hw::kRelay, 0}, {hw::kLed, 2}, {hw::kDigitalOutput, 4}, {hw::kDac, 4}};
    const char* names[] = {"relay-output-dialog", "led-output-dialog", "digital-output-dialog-vu-vaze",
                           "analog-output-dialog"};
    for (std::size_t i = 0; i < std::size(outputs); ++i) {
        auto dialog = OpenDialog(Output(outputs[i].first, outputs[i].second));
        EXPECT_FALSE(SaveScreenshot(*dialog, QString::fromLatin1(names[i])).isEmpty());
    }
}

}  // namespace
