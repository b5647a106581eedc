// The digital I/O module's channels: each class as the hardware query
// makes it, the class, picture and connectors of every stored mode, the
// terminal lines, the net check, and the four dialogs driven by control
// id: modes and their options, the type test against what the channel is
// wired to (nothing changed when it fails), the wires a mode change takes
// away, captions and help.

#include "AllIconKinds.h"
#include "Tsim2IconDialogs.h"
#include "Tsim2Icons.h"
#include "Tsim7InputsIcon.h"

#include "HardwareKinds.h"
#include "IconDialogTestSupport.h"
#include "LogicIcons.h"
#include "Screenshot.h"
#include "StoredRecordBuilder.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTimer>

using namespace dialogtest;
using namespace nettest;
using namespace recordtest;

namespace {

using Tsim2Icon = CTSIM_2Icon;
using icondialogtest::CheckMessage;

// The entries' kinds as the mode's connectors give them: a number for a
// counter or frequency input's output and a frequency output's input.
Bytes Tsim2Record(std::uint8_t channel, std::uint16_t word, int inputs, int outputs)
{
    StoredRecord r{.id = 30, .typeWord = Tsim2Icon::kRecordType, .name = "Pump"};
    r.kindHeader = {7, channel};
    Put16(r.kindHeader, word);
    const std::uint16_t mode = word & Tsim2Icon::kModeMask;
    for (int i = 0; i < inputs; ++i)
        r.inputs.push_back({0, 0, static_cast<std::uint8_t>(mode == Tsim2Icon::kFrequencyOut ? 2 : 0)});
    for (int i = 0; i < outputs; ++i)
        r.outputs.push_back({"Hi/Low", 0, static_cast<std::uint8_t>(mode == Tsim2Icon::kEventIn ? 0 : 2)});
    return Build(r);
}

std::unique_ptr<Tsim2Icon> ReadTsim2(std::uint8_t channel, std::uint16_t word, int inputs, int outputs)
{
    std::unique_ptr<CDravexIcon> read = AllIconKinds().ReadIcon(Tsim2Record(channel, word, inputs, outputs));
    auto* icon = dynamic_cast<Tsim2Icon*>(read.get());
    if (!icon)
        return nullptr;
    read.release();
    return std::unique_ptr<Tsim2Icon>(icon);
}

// A consumer whose one data input takes whatever it is wired to.
class Tsim2AdaptiveIcon final : public CDravexIcon {
public:
    Tsim2AdaptiveIcon(int x, int y)
    {
        SetupIcon(x, y, 1, 0, m_InputEntries.data(), m_OutputEntries.data(), 0x321, false, false, false, "Adapt");
    }
    InputEntry* GetInputEntries() override { return m_InputEntries.data(); }
    OutputEntry* GetOutputEntries() override { return m_OutputEntries.data(); }
    void CreateConnectors() override
    {
        m_Inputs[0] = CInput(CConnector::kRoleInput, true, false, GetConnectorAnchor(1, 1, CConnector::kRoleInput),
                             CConnector::kAdaptive, this);
    }
    void InitRecord() override { CreateConnectors(); }
    int ConvertRecordHeader(RecordIo&) override { return 70; }

private:
    std::array<InputEntry, IconRecord::kMaxInputs> m_InputEntries{};
    std::array<OutputEntry, IconRecord::kMaxOutputs> m_OutputEntries{};
};

TEST(Tsim2Icons, TheHardwareQueryMakesEachChannelInItsFirstMode)
{
    struct Row {
        int kind;
        int channel;
        std::string name;
        std::uint16_t word;
        int picture;
        int inputs;
        int outputs;
        bool trigger;
        bool topRow;
    };
    const Row rows[] = {
        {hw::kTsim2EventCount, 3, "TSIM-2_5D Digital In", 0x0000, 12014, 0, 1, true, false},
        {hw::kTsim2EventCount, 18, "TSIM-2_5K Dig. I/O", 0x0000, 12014, 0, 1, true, false},
        {hw::kTsim2FrequencyIn, 24, "TSIM2_5Q Freq In", 0x6000, 12015, 0, 1, true, false},
        {hw::kTsim2FrequencyOut, 27, "TSIM2_5T Freq/DO", 0xA000, 12016, 1, 0, false, true},
        {hw::kTsim2FiveVolt, 29, "TSIM2_5 5V Out", 0xC000, 12017, 1, 0, false, true},
    };
    for (const Row& row : rows) {
        const HardwareKind* kind = AllIconKinds().FindHardwareKind(row.kind, 5);
        ASSERT_TRUE(kind) << row.kind;
        EXPECT_EQ(kind->inTopRow, row.topRow) << row.name;
        IconNet net{AllIconKinds()};
        const HardwarePlacement where{5, row.channel, 0, nullptr};
        auto& icon = dynamic_cast<Tsim2Icon&>(net.Adopt(kind->place(CRect{8, 8, 40, 40}, where)));
        EXPECT_EQ(icon.GetName().Bytes(), row.name);
        EXPECT_EQ(icon.GetConfigWord(), row.word) << row.name;
        EXPECT_EQ(icon.GetDisplayTypeId(), row.picture) << row.name;
        EXPECT_EQ(icon.GetDataInputCount(), row.inputs) << row.name;
        EXPECT_EQ(icon.GetOutputCount(), row.outputs) << row.name;
        EXPECT_EQ(icon.GetTriggerInput().IsVisible(), row.trigger) << row.name;
        EXPECT_TRUE(icon.GetEnableInput().IsVisible());
        EXPECT_EQ(icon.GetModuleType(), 2);
        EXPECT_EQ(icon.GetModuleAddress(), 5);
        EXPECT_FALSE(icon.IsDeletable());
        EXPECT_NE(icon.GetTextFlags() & CDravexIcon::kNeverInheritUnits, 0) << row.name;
        EXPECT_TRUE(kind->standsFor(icon, where));
        EXPECT_FALSE(kind->standsFor(icon, {5, row.channel + 1, 0, nullptr}));
        const Bytes stored = WriteRecord(icon, true);
        EXPECT_EQ(stored[56], row.inputs) << row.name;
        EXPECT_EQ(stored[57], row.outputs) << row.name;
    }
    IconNet net{AllIconKinds()};
    EXPECT_EQ(net.Add<CTSIM2EventCountTTLIcon>(8, 8, 1, 0).GetOutputUnits().Bytes(), "Hi/Low");
    EXPECT_EQ(net.Add<CTSIM2FreqInIcon>(8, 8, 1, 25).GetOutputUnits().Bytes(), "Hz");
    auto& output = net.Add<CTSIM2FreqOutIcon>(8, 8, 1, 26);
    EXPECT_EQ(output.GetDataInput(0).GetInputSignalType(), CConnector::kTrigger);
    EXPECT_EQ(output.GetInputEntries()[0].linkKind, kTriggerLink);
}

TEST(Tsim2Icons, EachStoredModeMakesItsClassPictureAndConnectors)
{
    struct Row {
        std::uint16_t word;
        int inputs;
        int outputs;
        const char* kind;
        int picture;
        bool trigger;
        std::uint32_t signal;  // of the one connector
    };
    const Row rows[] = {
        {0x0040, 0, 1, "event", 12014, true, CConnector::kTrigger},
        {0x4E00, 0, 1, "event", 12020, true, 1},
        {0x2000, 1, 0, "event", 12016, false, CConnector::kTrigger},
        {0x6140, 0, 1, "frequency in", 12015, true, 1},
        {0x8000, 1, 0, "frequency out", 12019, false, 1},
        {0xA020, 1, 0, "frequency out", 12016, false, CConnector::kTrigger},
        {0xC010, 1, 0, "5 V", 12017, false, CConnector::kTrigger},
    };
    for (const Row& row : rows) {
        std::unique_ptr<Tsim2Icon> icon = ReadTsim2(26, row.word, row.inputs, row.outputs);
        ASSERT_TRUE(icon) << std::hex << row.word;
        const std::string kind = dynamic_cast<CTSIM2EventCountTTLIcon*>(icon.get())  ? "event"
                                 : dynamic_cast<CTSIM2FreqInIcon*>(icon.get())       ? "frequency in"
                                 : dynamic_cast<CTSIM2FreqOutIcon*>(icon.get())      ? "frequency out"
                                 : dynamic_cast<CTSIM25VoltIcon*>(icon.get())        ? "5 V"
                                                                                     : "";
        EXPECT_EQ(kind, row.kind) << std::hex << row.word;
        EXPECT_EQ(icon->GetDisplayTypeId(), row.picture) << std::hex << row.word;
        EXPECT_EQ(icon->GetTriggerInput().IsVisible(), row.trigger) << std::hex << row.word;
        const CConnector& connector = row.outputs ? static_cast<CConnector&>(icon->GetOutput(0)) : icon->GetDataInput(0);
        EXPECT_EQ(connector.GetInputSignalType(), row.signal) << std::hex << row.word;
        EXPECT_EQ(WriteRecord(*icon, true), Tsim2Record(26, row.word, row.inputs, row.outputs));
    }
    EXPECT_FALSE(ReadTsim2(3, 0xE000, 0, 1)) << "mode 0xE000 names no kind";
}

TEST(Tsim2Icons, TerminalLinesFollowTheChannel)
{
    using Line = std::tuple<int, int, std::string, std::string, int, int, int>;
    struct Row {
        int channel;
        std::uint16_t word;
        int inputs;
        int outputs;
        std::vector<Line> lines;
    };
    const Row rows[] = {
        {0, 0x0000, 0, 1, {{1, 1, "DI-A; Event In", "[+]", 0, 1, 1}, {2, 2, "GND; Event In", "[-]", 1, 0, 0}}},
        {1, 0x4000, 0, 1, {{3, 3, "DI-B; Counter In", "[+]", 0, 0, 0}, {4, 4, "GND;  Counter In", "[-]", 1, 0, 0}}},
        {18, 0x2000, 1, 0, {{21, 5, "DI-K; Event Out", "[+]", 0, 0, 0}, {22, 6, "GND; Event Out", "[-]", 1, 0, 0}}},
        {16, 0x0000, 0, 1, {{17, 1, "DI-I; Event In", "[+]", 0, 0, 1}, {18, 2, "GND; Event In", "[-]", 1, 0, 0}}},
        {24, 0x6000, 0, 1,
         {{33, 1, "FI-Q; Frequency In", "[+]", 0, 0, 1}, {34, 2, "FI-Q; Frequency In", "[-]", 1, 0, 0}}},
        {28, 0x8000, 1, 0,
         {{41, 1, "DO-U; Frequency Out", "[+]", 0, 0, 0}, {42, 2, "DO-U; Frequency Out", "[-]", 1, 0, 0}}},
        {27, 0xA000, 1, 0,
         {{39, 7, "DO-T; Open Collector Output", "[+]", 0, 0, 0},
          {40, 8, "DO-T; Open Collector Output", "[-]", 1, 0, 0}}},
        {29, 0xC000, 1, 0,
         {{43, 3, "+5VDC; Excitation Out", "[+]", 0, 0, 0},
          {44, 4, "GND;   Excitation Out", "[-]", 0, 0, 0},
          {45, 5, "+5VDC; Excitation Out", "[+]", 1, 0, 0}}},
        // A channel of another kind's has no lines.
        {26, 0x0000, 0, 1, {}},
    };
    for (const Row& row : rows) {
        std::unique_ptr<Tsim2Icon> icon = ReadTsim2(static_cast<std::uint8_t>(row.channel), row.word, row.inputs, row.outputs);
        ASSERT_TRUE(icon);
        std::vector<Line> lines;
        for (int n = 0; n <= 4; ++n) {
            CTerminalEntry entry;
            if (icon->GetTerminalLine(entry, n) == 0) {
                EXPECT_EQ(entry.name.Bytes(), "Pump");
                lines.emplace_back(entry.position, entry.terminal, entry.function, entry.polarity,
                                   entry.blankLineAfter, entry.moduleHeadingBefore, entry.stripHeadingBefore);
            }
        }
        EXPECT_EQ(lines, row.lines) << row.channel;
    }
}

TEST(Tsim2Icons, TheNetCheckAsksWhatTheModeNeeds)
{
    IconNet net{AllIconKinds()};
    auto& event = net.Add<CTSIM2EventCountTTLIcon>(8, 8, 1, 2);
    auto& output = net.Add<CTSIM2FreqOutIcon>(8, 60, 1, 26);
    auto& gate = net.Add<CNotIcon>(100, 8);
    // Wired to nothing: no message (and out of the image, as permanent icons).
    for (CDravexIcon* icon : {static_cast<CDravexIcon*>(&event), static_cast<CDravexIcon*>(&output)}) {
        EXPECT_FALSE(net.Doc().CheckIconConnections(*icon));
        EXPECT_TRUE(net.Doc().GetCheckErrors().empty());
    }
    Wire(event, 0, gate, 0);
    EXPECT_EQ(CheckMessage(net, event), "'TSIM-2_1C Digital In' Icon needs its Trigger Input, connected to something.");
    Wire(gate, 0, output, CDravexIcon::kEnableIndex);
    EXPECT_EQ(CheckMessage(net, output), "'TSIM2_1S Freq/DO' Icon needs its Data Input, connected to something.");
}

// --- the dialogs

class Tsim2Dialog : public icondialogtest::IconDialogTest {};

TEST_F(Tsim2Dialog, ACounterIsRefusedWhereAnOnOffInputTakesTheOutput)
{
    auto& icon = net.Add<CTSIM2EventCountTTLIcon>(8, 8, 3, 2);
    auto& gate = net.Add<CAndIcon>(100, 8);
    Wire(icon, 0, gate, 0);
    const Bytes before = WriteRecord(icon, true);
    auto dialog = Open<CTSIM2EventCountTTLIconDialog>(icon);
    EXPECT_EQ(dialog->windowTitle(), "TSIM-2; Event Input   [Address 3]  Chan: DI_C");
    EXPECT_FALSE(Shown(*dialog, CTSIM2EventCountTTLIconDialog::IDC_DISCRETE_OUT)) << "A to H are inputs only";
    EXPECT_FALSE(Shown(*dialog, CTSIM2EventCountTTLIconDialog::IDC_OUTPUT_PICTURE));
    Click(*dialog, CTSIM2EventCountTTLIconDialog::IDC_COUNTER);
    EXPECT_EQ(dialog->windowTitle(), "TSIM-2; Counter Input   [Address 3]  Chan: DI_C");
    EXPECT_EQ(Text(*dialog, CIconDialog::IDC_UNITS), "Counts");
    Click(*dialog, CIconDialog::IDC_OK);
    const auto box = OneBox();
    EXPECT_EQ(box.text, "This output type does not match what you are connected to.");
    EXPECT_EQ(box.title, "Warning");
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(WriteRecord(icon, true), before);
}

TEST_F(Tsim2Dialog, ACounterFeedingAnAdaptiveInputMakesItANumberInput)
{
    auto& icon = net.Add<CTSIM2EventCountTTLIcon>(8, 8, 3, 18);
    auto& consumer = net.Add<Tsim2AdaptiveIcon>(100, 8);
    Wire(icon, 0, consumer, 0);
    auto dialog = Open<CTSIM2EventCountTTLIconDialog>(icon);
    EXPECT_EQ(dialog->windowTitle(), "TSIM-2; Event Input   [Address 3]  Chan: DI_K");
    Click(*dialog, CTSIM2EventCountTTLIconDialog::IDC_COUNTER_PICTURE);
    EXPECT_TRUE(Checked(*dialog, CTSIM2EventCountTTLIconDialog::IDC_COUNTER));
    for (int id : {CTSIM2EventCountTTLIconDialog::IDC_OUTPUT_ON_DISABLE, CTSIM2EventCountTTLIconDialog::IDC_CLEAR_ON_ENABLE,
                   CTSIM2EventCountTTLIconDialog::IDC_CLEAR_AFTER_OUTPUT, CTSIM2EventCountTTLIconDialog::IDC_DEBOUNCE})
        Click(*dialog, id);
    Click(*dialog, CIconDialog::IDC_OK);
    EXPECT_TRUE(boxes.boxes().empty());
    EXPECT_EQ(icon.GetConfigWord(), 0x4000 | 0x0800 | 0x0400 | 0x0200 | 0x0040);
    EXPECT_EQ(icon.GetDisplayTypeId(), 12020);
    EXPECT_EQ(icon.GetOutput(0).GetInputSignalType(), 1u);
    EXPECT_EQ(icon.GetOutputEntries()[0].kind, kDataLink);
    EXPECT_EQ(icon.GetOutputUnits().Bytes(), "Counts");
    EXPECT_EQ(consumer.GetDataInput(0).GetInputSignalType(), 1u | CConnector::kAdaptive);
}

TEST_F(Tsim2Dialog, ADiscreteOutputTakesAwayTheOutputAndTriggerWires)
{
    auto& icon = net.Add<CTSIM2EventCountTTLIcon>(8, 8, 3, 18);
    auto& gate = net.Add<CNotIcon>(100, 8);
    auto& clock = net.Add<CNotIcon>(100, 80);
    Wire(icon, 0, gate, 0);
    Wire(clock, 0, icon, CDravexIcon::kTriggerIndex);
    auto dialog = Open<CTSIM2EventCountTTLIconDialog>(icon);
    EXPECT_TRUE(Shown(*dialog, CTSIM2EventCountTTLIconDialog::IDC_DISCRETE_OUT));
    Click(*dialog, CTSIM2EventCountTTLIconDialog::IDC_DISCRETE_OUT);
    EXPECT_FALSE(Shown(*dialog, CTSIM2EventCountTTLIconDialog::IDC_DEBOUNCE));
    EXPECT_FALSE(Shown(*dialog, CTSIM2EventCountTTLIconDialog::IDC_LOGIC_GROUP));
    Click(*dialog, CIconDialog::IDC_OK);
    EXPECT_TRUE(boxes.boxes().empty());
    EXPECT_EQ(icon.GetMode(), Tsim2Icon::kDiscreteOut);
    EXPECT_EQ(icon.GetDataInputCount(), 1);
    EXPECT_EQ(icon.GetOutputCount(), 0);
    EXPECT_FALSE(icon.GetTriggerInput().IsVisible());
    EXPECT_EQ(icon.GetDataInput(0).GetInputSignalType(), CConnector::kTrigger);
    EXPECT_EQ(icon.GetRecord().trigger.sourceId, 0);
    EXPECT_EQ(gate.GetRecord().inputs[0].sourceId, 0);
    EXPECT_EQ(icon.GetDisplayTypeId(), 12016);
    const Bytes stored = WriteRecord(icon, true);
    EXPECT_EQ(stored[72], 0x20);
    EXPECT_EQ(stored[56], 1);
    EXPECT_EQ(stored[57], 0);
}

TEST_F(Tsim2Dialog, HelpFollowsTheChannelAndMode)
{
    auto& low = net.Add<CTSIM2EventCountTTLIcon>(8, 8, 3, 2);
    auto& high = net.Add<CTSIM2EventCountTTLIcon>(8, 60, 3, 20);
    auto lowDialog = Open<CTSIM2EventCountTTLIconDialog>(low);
    Click(*lowDialog, CIconDialog::IDC_HELP);
    Click(*lowDialog, CTSIM2EventCountTTLIconDialog::IDC_COUNTER);
    Click(*lowDialog, CIconDialog::IDC_HELP);
    auto highDialog = Open<CTSIM2EventCountTTLIconDialog>(high);
    for (int id : {CTSIM2EventCountTTLIconDialog::IDC_EVENT, CTSIM2EventCountTTLIconDialog::IDC_COUNTER,
                   CTSIM2EventCountTTLIconDialog::IDC_DISCRETE_OUT}) {
        Click(*highDialog, id);
        Click(*highDialog, CIconDialog::IDC_HELP);
    }
    EXPECT_EQ(help.Topics(), (std::vector<int>{12315, 12325, 12375, 12385, 12395}));
}

TEST_F(Tsim2Dialog, AFrequencyInputAlwaysStoresBitEight)
{
    auto& icon = net.Add<CTSIM2FreqInIcon>(8, 8, 4, 25);
    auto dialog = Open<CTSIM2FreqInIconDialog>(icon);
    EXPECT_EQ(dialog->windowTitle(), "TSIM-2;  Frequency Input  [Address 4]  Chan: DI_R");
    EXPECT_TRUE(Control<QLineEdit>(*dialog, CIconDialog::IDC_UNITS)->isReadOnly());
    Click(*dialog, CTSIM2FreqInIconDialog::IDC_DEBOUNCE);
    Click(*dialog, CIconDialog::IDC_HELP);
    Click(*dialog, CIconDialog::IDC_OK);
    EXPECT_EQ(icon.GetConfigWord(), 0x6000 | 0x0100 | 0x0040);
    EXPECT_EQ(help.Topics(), std::vector<int>{12335});
}

TEST_F(Tsim2Dialog, AnOutputModeTheSourceCannotFeedIsRefusedBeforeAnythingChanges)
{
    auto& icon = net.Add<CTSIM2FreqOutIcon>(8, 8, 4, 26);
    icon.SetConfigWord(0x8000 | 0x10);
    icon.ApplyMode(Tsim2Icon::kFrequencyOut);
    icon.SetVariantFlags(Tsim2Icon::kFrequencyOut);
    auto& source = net.Add<CModuleVdcLowIcon>(100, 8, 1, 0);
    Wire(source, 0, icon, 0);
    const Bytes before = WriteRecord(icon, true);

    auto dialog = Open<CTSIM2FreqOutIconDialog>(icon);
    EXPECT_EQ(dialog->windowTitle(), "TSIM-2; Frequency Output [Address 4]  Chan: DO_S");
    EXPECT_TRUE(Checked(*dialog, CTSIM2FreqOutIconDialog::IDC_FREQUENCY));
    EXPECT_TRUE(Shown(*dialog, CTSIM2FreqOutIconDialog::IDC_NOTE));
    Click(*dialog, CTSIM2FreqOutIconDialog::IDC_DISCRETE_PICTURE);
    EXPECT_EQ(dialog->windowTitle(), "TSIM-2; Discrete Output [Address 4]  Chan: DO_S");
    EXPECT_FALSE(Shown(*dialog, CTSIM2FreqOutIconDialog::IDC_NOTE));
    Click(*dialog, CIconDialog::IDC_OK);
    EXPECT_EQ(OneBox().text, "This output type does not match what you are connected to.");
    EXPECT_EQ(WriteRecord(icon, true), before) << "the icon keeps its mode";
    EXPECT_EQ(icon.GetDisplayTypeId(), 12019);

    Click(*dialog, CTSIM2FreqOutIconDialog::IDC_FREQUENCY);
    Click(*dialog, CIconDialog::IDC_HELP);
    Click(*dialog, CIconDialog::IDC_OK);
    EXPECT_TRUE(boxes.boxes().empty());
    EXPECT_EQ(icon.GetConfigWord(), 0x8010) << "bit 4 carried unchanged";
    EXPECT_EQ(icon.GetDataInput(0).GetInputSignalType(), 1u);
    EXPECT_EQ(icon.GetRecord().inputs[0].sourceId, source.GetId()) << "the wire stays";
    EXPECT_EQ(help.Topics(), std::vector<int>{12355});
}

TEST_F(Tsim2Dialog, TheExcitationOutputStoresItsLogic)
{
    auto& icon = net.Add<CTSIM25VoltIcon>(8, 8, 6, 29);
    auto dialog = Open<CTSIM25VoltIconDialog>(icon);
    EXPECT_EQ(dialog->windowTitle(), "TSIM-2;  [Address 6] 5 VDC Excitation Output");
    EXPECT_TRUE(Checked(*dialog, CTSIM25VoltIconDialog::IDC_OUTPUT_HIGH));
    Click(*dialog, CTSIM25VoltIconDialog::IDC_OUTPUT_LOW);
    Click(*dialog, CIconDialog::IDC_HELP);
    Click(*dialog, CIconDialog::IDC_OK);
    EXPECT_EQ(icon.GetConfigWord(), 0xC010);
    EXPECT_EQ(help.Topics(), std::vector<int>{12365});
}

TEST_F(Tsim2Dialog, ADoubleClickRunsTheDialogOfTheClass)
{
    auto& icon = net.Add<CTSIM25VoltIcon>(8, 8, 6, 29);
    icondialogtest::ExpectAnswersMarkTheNet(net, icon, [](QWidget& dialog) {
        EXPECT_TRUE(dynamic_cast<CTSIM25VoltIconDialog*>(&dialog)) << dialog.metaObject()->className();
    });
}

TEST_F(Tsim2Dialog, Screenshots)
{
    auto& event = net.Add<CTSIM2EventCountTTLIcon>(8, 8, 3, 18);
    auto eventDialog = Open<CTSIM2EventCountTTLIconDialog>(event);
    EXPECT_FALSE(SaveScreenshot(*eventDialog, "tsim2-event-dialog").isEmpty());
    Click(*eventDialog, CTSIM2EventCountTTLIconDialog::IDC_COUNTER);
    EXPECT_FALSE(SaveScreenshot(*eventDialog, "tsim2-counter-dialog").isEmpty());
    auto& frequencyIn = net.Add<CTSIM2FreqInIcon>(8, 60, 3, 24);
    EXPECT_FALSE(SaveScreenshot(*Open<CTSIM2FreqInIconDialog>(frequencyIn), "tsim2-frequency-in-dialog").isEmpty());
    auto& output = net.Add<CTSIM2FreqOutIcon>(8, 120, 3, 27);
    auto outputDialog = Open<CTSIM2FreqOutIconDialog>(output);
    Click(*outputDialog, CTSIM2FreqOutIconDialog::IDC_FREQUENCY);
    EXPECT_FALSE(SaveScreenshot(*outputDialog, "tsim2-frequency-out-dialog").isEmpty());
    auto& fiveVolt = net.Add<CTSIM25VoltIcon>(8, 180, 3, 29);
    EXPECT_FALSE(SaveScreenshot(*Open<CTSIM25VoltIconDialog>(fiveVolt), "tsim2-5v-dialog").isEmpty());
}

}  // namespace
