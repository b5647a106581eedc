// The isolated analog module's channels: each kind as the hardware query
// makes it, the picture of every stored kind, the terminal lines, the net
// check, the module and switches a record read into a net marks, and the
// four dialogs driven by control id: ranges, the sampling model, noise
// rejection, scaling, the diagnostic high-voltage ranges, the switch
// between low-level voltage and thermocouple, the cold junction's units.

#include "AllIconKinds.h"
#include "Tsim7InputDialogs.h"
#include "Tsim7InputsIcon.h"

#include "HardwareKinds.h"
#include "IconDialogTestSupport.h"
#include "LogicIcons.h"
#include "LoggerSession.h"
#include "ModulePoll.h"
#include "NetClipboard.h"
#include "Screenshot.h"
#include "ScopedLocale.h"
#include "ShellTestFolders.h"
#include "StoredRecordBuilder.h"
#include "TbusEnumerator.h"
#include "TempBaseIcon.h"

#include "plat/PrivateProfile.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QSlider>
#include <QTimer>

#include <bit>
#include <filesystem>
#include <fstream>

using namespace dialogtest;
using namespace nettest;
using namespace recordtest;

namespace {

using Tsim7InputsIcon = CTSM_7inputsIcon;

Bytes Tsim7Header(std::uint8_t address, std::uint8_t channel, std::uint16_t word, float gain = 1.0f,
                  float offset = 0.0f, std::uint16_t reserved = 0)
{
    Bytes b{address, channel};
    Put16(b, word);
    Put32(b, std::bit_cast<std::uint32_t>(gain));
    Put32(b, std::bit_cast<std::uint32_t>(offset));
    Put16(b, reserved);
    return b;
}

Bytes Tsim7Record(std::uint8_t address, std::uint8_t channel, std::uint16_t word, std::uint16_t id = 40)
{
    return Build({.id = id, .typeWord = Tsim7InputsIcon::kRecordType, .name = "Ch", .kindHeader = Tsim7Header(address, channel, word),
                  .outputs = {{"Vdc", 0, 2}}});
}

std::unique_ptr<Tsim7InputsIcon> ReadTsim7(std::uint8_t address, std::uint8_t channel, std::uint16_t word)
{
    std::unique_ptr<CDravexIcon> read = AllIconKinds().ReadIcon(Tsim7Record(address, channel, word));
    auto* icon = dynamic_cast<Tsim7InputsIcon*>(read.get());
    if (!icon)
        return nullptr;
    read.release();
    return std::unique_ptr<Tsim7InputsIcon>(icon);
}

TEST(Tsim7InputsIcon, TheHardwareQueryMakesEachKindWithItsDefaults)
{
    struct Row {
        int kind;
        int channel;
        std::string name;
        std::uint16_t word;
        std::string units;
        int picture;
        std::uint8_t storedChannel;
    };
    const Row rows[] = {
        {hw::kModuleVdcLow, 2, "TSIM-7_3C_VLo", 0x0307, "Vdc", 409, 2},
        {hw::kModuleMilliamp, 0, "TSIM-7_3A_mA", 0x030F, "mAdc", 408, 0},
        {hw::kModuleThermocouple, 7, "TSIM-7_3H_TC", 0x0310, "'C", 411, 7},
        {hw::kModuleVdcHigh, 4, "TSIM-7_3E_VHi", 0x0322, "Vdc", 410, 4},
        {hw::kColdJunction, 9, "TSIM-7_3_CJC", 0x0029, "'C", 403, 255},
    };
    for (const Row& row : rows) {
        const HardwareKind* kind = AllIconKinds().FindHardwareKind(row.kind, 3);
        ASSERT_TRUE(kind) << row.kind;
        IconNet net{AllIconKinds()};
        const HardwarePlacement where{3, row.channel, 0, nullptr};
        auto& icon = dynamic_cast<Tsim7InputsIcon&>(net.Adopt(kind->place(CRect{8, 8, 40, 40}, where)));
        EXPECT_EQ(icon.GetName().Bytes(), row.name);
        EXPECT_EQ(icon.GetConfigWord(), row.word) << row.name;
        EXPECT_EQ(icon.GetOutputUnits().Bytes(), row.units) << row.name;
        EXPECT_EQ(icon.GetDisplayTypeId(), row.picture) << row.name;
        EXPECT_EQ(icon.GetModuleAddress(), 3);
        EXPECT_EQ(icon.GetChannel(), row.storedChannel);
        EXPECT_EQ(icon.GetModuleType(), 1);
        EXPECT_EQ(icon.GetGain(), 1.0f);
        EXPECT_EQ(icon.GetOffset(), 0.0f);
        EXPECT_EQ(icon.GetRecord().length, Tsim7InputsIcon::kHeaderLength);
        EXPECT_EQ(icon.GetOutput(0).GetInputSignalType(), 1u) << "a number";
        EXPECT_TRUE(icon.GetTriggerInput().IsVisible());
        EXPECT_TRUE(icon.GetEnableInput().IsVisible());
        EXPECT_FALSE(icon.IsDeletable());
        EXPECT_NE(icon.GetTextFlags() & CDravexIcon::kNeverInheritUnits, 0);
        EXPECT_TRUE(kind->standsFor(icon, where));
        EXPECT_FALSE(kind->standsFor(icon, {4, row.channel, 0, nullptr})) << "another module";
    }
    // An icon of another kind on the channel stands for it too.
    IconNet net{AllIconKinds()};
    auto& current = net.Add<CModuleMaInputIcon>(8, 8, 5, 1);
    const HardwareKind* low = AllIconKinds().FindHardwareKind(hw::kModuleVdcLow, 5);
    ASSERT_TRUE(low);
    EXPECT_TRUE(low->standsFor(current, {5, 1, 0, nullptr}));
    EXPECT_FALSE(low->standsFor(current, {5, 2, 0, nullptr}));
}

TEST(Tsim7InputsIcon, EveryStoredKindHasItsPictureAndTheReservedWordStays)
{
    const std::pair<std::uint16_t, int> rows[] = {{0x0307, 409}, {0x030F, 408}, {0x0322, 410}, {0x0029, 403},
                                                  {0x0310, 411}, {0x0318, 411}, {0x0330, 411}, {0x0338, 411}};
    for (const auto& [word, picture] : rows) {
        std::unique_ptr<Tsim7InputsIcon> icon = ReadTsim7(1, 2, word);
        ASSERT_TRUE(icon) << std::hex << word;
        EXPECT_EQ(icon->GetDisplayTypeId(), picture) << std::hex << word;
        EXPECT_EQ(icon->GetPaletteTypeId(), picture) << "the dialog follows the picture";
        EXPECT_EQ(icon->GetOutputUnits().Bytes(), "Vdc") << "the stored units, whatever the kind";
    }
    const Bytes stored = Build({.id = 41, .typeWord = Tsim7InputsIcon::kRecordType, .name = "Kept",
                                .kindHeader = Tsim7Header(1, 2, 0x0307, 2.5f, -1.0f, 0xBEEF),
                                .outputs = {{"Vdc", 0, 2}}});
    std::unique_ptr<CDravexIcon> read = AllIconKinds().ReadIcon(stored);
    ASSERT_TRUE(read);
    EXPECT_EQ(dynamic_cast<Tsim7InputsIcon&>(*read).GetReserved(), 0xBEEF);
    EXPECT_EQ(WriteRecord(*read, true), stored);
}

TEST(Tsim7InputsIcon, TerminalLinesFollowTheChannel)
{
    using Line = std::tuple<int, int, std::string, std::string, int, int, int>;
    struct Row {
        std::uint16_t word;
        std::uint8_t channel;
        std::vector<Line> lines;
    };
    const Row rows[] = {
        {0x0322,
         0,
         {{1, 1, "CH A; VDC Hi In Input A", "[+]", 0, 1, 1},
          {2, 2, "CH A; VDC Hi In Input A", "[-]", 0, 0, 0},
          {3, 3, "CH A; Shield/Chassis Gnd", "[SH]", 1, 0, 0}}},
        {0x030F,
         3,
         {{10, 4, "CH D; Current  In Input D", "[+]", 0, 0, 0},
          {11, 5, "CH D; Current  In Input D", "[-]", 0, 0, 0},
          {12, 6, "CH D; Shield/Chassis Gnd", "[SH]", 1, 0, 0}}},
        {0x0339,
         4,
         {{13, 1, "CH E; Thermocouple In Input E", "[+]", 0, 0, 1},
          {14, 2, "CH E; Thermocouple In Input E", "[-]", 0, 0, 0},
          {15, 3, "CH E; Shield/Chassis Gnd", "[SH]", 1, 0, 0}}},
        {0x0307, 7, {{22, 4, "CH H; VDC Low In Input H", "[+]", 0, 0, 0},
                     {23, 5, "CH H; VDC Low In Input H", "[-]", 0, 0, 0},
                     {24, 6, "CH H; Shield/Chassis Gnd", "[SH]", 1, 0, 0}}},
        // The cold junction counts three lines and has none.
        {0x0029, 255, {}},
    };
    for (const Row& row : rows) {
        std::unique_ptr<Tsim7InputsIcon> icon = ReadTsim7(2, row.channel, row.word);
        ASSERT_TRUE(icon);
        EXPECT_EQ(icon->GetTerminalCount(), 3);
        std::vector<Line> lines;
        for (int n = 0; n <= 4; ++n) {
            CTerminalEntry entry;
            if (icon->GetTerminalLine(entry, n) == 0) {
                EXPECT_EQ(entry.name.Bytes(), "Ch");
                lines.emplace_back(entry.position, entry.terminal, entry.function, entry.polarity,
                                   entry.blankLineAfter, entry.moduleHeadingBefore, entry.stripHeadingBefore);
            }
        }
        EXPECT_EQ(lines, row.lines) << int(row.channel);
    }
}

TEST(Tsim7InputsIcon, AnUnwiredChannelPassesTheCheckAndAWiredOneNeedsItsTrigger)
{
    IconNet net{AllIconKinds()};
    auto& channel = net.Add<CModuleVdcHighIcon>(8, 8, 1, 2);
    // A permanent icon wired to nothing says nothing and stays out of the image.
    EXPECT_FALSE(net.Doc().CheckIconConnections(channel));
    EXPECT_TRUE(net.Doc().GetCheckErrors().empty());
    auto& gate = net.Add<CNotIcon>(100, 8);
    Wire(channel, 0, gate, 0);
    EXPECT_EQ(icondialogtest::CheckMessage(net, channel),
              "'TSIM-7_1C_VHi' Icon needs its Trigger Input, connected to something.");
    Wire(gate, 0, channel, CDravexIcon::kTriggerIndex);
    EXPECT_EQ(icondialogtest::CheckMessage(net, channel), "");
}

TEST(Tsim7InputsIcon, SwitchesWrittenAreTheSwitchesThePollReads)
{
    // Every kind on every channel: a Vdc low, mA or Vdc high input, as the
    // query would make it again; a thermocouple counts as Vdc low, which
    // its channel's switches select.
    for (int channel = 0; channel < 8; ++channel) {
        for (const auto& [bits, kind] : {std::pair{0x08, hw::kModuleMilliamp}, {0x20, hw::kModuleVdcHigh},
                                         {0x00, hw::kModuleVdcLow}, {0x18, hw::kModuleVdcLow}}) {
            std::uint16_t status = 0xFFFF;
            hw::SetTsim7ChannelSwitches(status, channel, bits);
            const int expected = channel >= 4 && kind == hw::kModuleVdcHigh ? hw::kModuleVdcLow : kind;
            EXPECT_EQ(hw::Tsim7ChannelKind(status, channel), expected) << channel << " " << bits;
            // The other inputs keep their switches (code 7 is no valid one).
            for (int other = 0; other < 4; ++other) {
                if (other != channel) {
                    EXPECT_EQ(hw::Tsim7ChannelKind(status, other), hw::kNone) << channel << " " << other;
                }
            }
        }
    }
}

class Tsim7Net : public ShellTestFolders {
protected:
    void SetUp() override
    {
        ShellTestFolders::SetUp();
        net.Doc().SetLoggerSession(&session);
        net.Doc().SetModulePollMaker(MakeTbusEnumerator);
    }
    void TearDown() override
    {
        net.Doc().SetLoggerSession(nullptr);
        ShellTestFolders::TearDown();
    }

    CLoggerSession session;
    IconNet net{AllIconKinds()};
};

TEST_F(Tsim7Net, RecordsReadIntoTheNetMarkTheirModulesAndSwitches)
{
    // A file of four channels on modules 2 and 6: the cold junction of 2,
    // its channel A measuring mA and channel B Vdc high, and channel F of 6.
    const std::string path = m_root + "/modules.nt2";
    {
        std::ofstream file(path, std::ios::binary);
        for (const Bytes& record : {Tsim7Record(2, 255, 0x0029, 50), Tsim7Record(2, 0, 0x030F, 51),
                                    Tsim7Record(2, 1, 0x0322, 52), Tsim7Record(6, 5, 0x030F, 53)})
            file.write(reinterpret_cast<const char*>(record.data()), static_cast<std::streamsize>(record.size()));
    }
    std::string opened = path;
    ASSERT_TRUE(net.Doc().OpenNet(false, true, opened));
    ASSERT_EQ(net.Doc().GetObjectCount(), 4);
    const ModulePollResult* bus = net.Doc().GetModulePollResult();
    ASSERT_TRUE(bus);
    EXPECT_EQ(bus->presentMask, 1u << 2 | 1u << 6);
    EXPECT_EQ(bus->GetSlotStatus(2) >> 13, 5) << "channel A: current";
    EXPECT_EQ(hw::Tsim7ChannelKind(bus->GetSlotStatus(2), 0), hw::kModuleMilliamp);
    EXPECT_EQ(hw::Tsim7ChannelKind(bus->GetSlotStatus(2), 1), hw::kModuleVdcHigh);
    EXPECT_EQ(hw::Tsim7ChannelKind(bus->GetSlotStatus(6), 5), hw::kModuleMilliamp);
    EXPECT_EQ(bus->GetSlotStatus(6), 0x0004);

    // A paste marks the same way.
    CNetClipboard clipboard;
    IconNet target{AllIconKinds()};
    target.Doc().SetLoggerSession(&session);
    target.Doc().SetModulePollMaker(MakeTbusEnumerator);
    ASSERT_TRUE(clipboard.AddIcon(dynamic_cast<CDravexIcon&>(*net.Doc().GetObjects()[3])));
    ASSERT_EQ(clipboard.Paste(target.Doc()).size(), 1u);
    ASSERT_TRUE(target.Doc().GetModulePollResult());
    EXPECT_EQ(target.Doc().GetModulePollResult()->presentMask, 1u << 6);
    target.Doc().SetLoggerSession(nullptr);
}

// --- the dialogs

class Tsim7Dialog : public ShellTestFolders {
protected:
    Tsim7Dialog() { shellTestApp(); }

    template <typename Dialog>
    std::unique_ptr<Dialog> Open(Tsim7InputsIcon& icon)
    {
        auto dialog = std::make_unique<Dialog>(icon);
        dialog->show();
        return dialog;
    }
    static QString Label(QWidget& dialog, int id) { return Control<QLabel>(dialog, id)->text(); }
    static void Slide(QWidget& dialog, int position) { Control<QSlider>(dialog, Dialog::IDC_SLIDER)->setValue(position); }
    void SetOver40V(const char* value)
    {
        std::filesystem::create_directories(m_root + "/config");
        plat::WritePrivateProfileString("Hidden", "Over40V", value, "BKW.ini");
    }

    using Dialog = CTsim7ChannelDialog;
    IconNet net{AllIconKinds(), AllIconDialogs()};
    plat::ui::MessageBoxRecorder boxes;
    HelpRecorder help;
};

TEST_F(Tsim7Dialog, TheCurrentDialogShowsTheSamplingModelAndStoresItsWord)
{
    auto& icon = net.Add<CModuleMaInputIcon>(8, 8, 2, 3);
    auto dialog = Open<CModuleMaInputDialog>(icon);
    EXPECT_EQ(dialog->windowTitle(),
              "mAdc Input, Isolated                     [TSIM-7]                   Chan: 2_D");
    EXPECT_TRUE(dialog->RangeButton(0)->isChecked()) << "range code 7";
    EXPECT_EQ(dialog->RangeButton(0)->text(), "+/- 22 mAdc");
    EXPECT_EQ(dialog->RangeButton(7)->text(), "+/- 190 uAdc");
    EXPECT_EQ(Control<QSlider>(*dialog, Dialog::IDC_SLIDER)->value(), 3);
    EXPECT_EQ(Label(*dialog, Dialog::IDC_RESOLUTION), "18");
    EXPECT_EQ(Label(*dialog, Dialog::IDC_SPEED), "8");
    EXPECT_EQ(Text(*dialog, CIconDialog::IDC_UNITS), "mAdc");

    dialog->RangeButton(5)->click();
    Slide(*dialog, 4);
    EXPECT_EQ(Label(*dialog, Dialog::IDC_RESOLUTION), "16");
    EXPECT_EQ(Label(*dialog, Dialog::IDC_SPEED), "4");
    Click(*dialog, Dialog::IDC_EXCITATION);
    Click(*dialog, CIconDialog::IDC_OK);
    EXPECT_EQ(icon.GetConfigWord(), 0x0400 | 0x80 | 0x08 | 2);
    EXPECT_EQ(icon.GetGain(), 1.0f);
}

TEST_F(Tsim7Dialog, NoiseRejectionEmptiesTheResultsAndLeavesToSpeedThree)
{
    auto& icon = net.Add<CModuleVdcLowIcon>(8, 8, 1, 0);
    auto dialog = Open<CModuleVdcLowDialog>(icon);
    Slide(*dialog, 1);
    EXPECT_EQ(Label(*dialog, Dialog::IDC_SPEED), "25");
    Click(*dialog, Dialog::IDC_NOISE_REJECT);
    EXPECT_EQ(Label(*dialog, Dialog::IDC_SPEED), "");
    EXPECT_EQ(Label(*dialog, Dialog::IDC_RESOLUTION), "");
    EXPECT_FALSE(Control(*dialog, Dialog::IDC_SLIDER)->isEnabled());
    Click(*dialog, CIconDialog::IDC_OK);
    EXPECT_EQ(icon.GetConfigWord() >> 8 & 0x0F, 6);

    auto again = Open<CModuleVdcLowDialog>(icon);
    EXPECT_TRUE(Checked(*again, Dialog::IDC_NOISE_REJECT));
    Click(*again, Dialog::IDC_NOISE_REJECT);
    EXPECT_EQ(again->GetSpeed(), 3) << "the disabled group showed no rate";
    EXPECT_EQ(Label(*again, Dialog::IDC_SPEED), "8");
}

TEST_F(Tsim7Dialog, EachSamplingUpdateMovesTheFocusToExcitationAndAFocusedSliderKeepsItsState)
{
    auto& icon = net.Add<CModuleVdcLowIcon>(8, 8, 1, 0);
    auto dialog = Open<CModuleVdcLowDialog>(icon);
    QWidget* slider = Control(*dialog, Dialog::IDC_SLIDER);
    QWidget* excitation = Control(*dialog, Dialog::IDC_EXCITATION);
    EXPECT_EQ(dialog->focusWidget(), excitation) << "after the dialog opens";

    Slide(*dialog, 2);
    EXPECT_EQ(dialog->focusWidget(), excitation) << "after the slider";

    // The slider holds the focus when noise rejection turns the group off:
    // the slider stays on, the rest goes off.
    slider->setFocus();
    ASSERT_EQ(dialog->focusWidget(), slider);
    Click(*dialog, Dialog::IDC_NOISE_REJECT);
    EXPECT_TRUE(slider->isEnabled());
    EXPECT_FALSE(Control(*dialog, Dialog::IDC_SPEED)->isEnabled());
    EXPECT_EQ(Label(*dialog, Dialog::IDC_SPEED), "");
    EXPECT_EQ(dialog->focusWidget(), excitation);

    // Without the focus it follows the group: on with the rest, off with it.
    Click(*dialog, Dialog::IDC_NOISE_REJECT);
    EXPECT_TRUE(slider->isEnabled());
    EXPECT_TRUE(Control(*dialog, Dialog::IDC_SPEED)->isEnabled());
    Click(*dialog, Dialog::IDC_NOISE_REJECT);
    EXPECT_FALSE(slider->isEnabled());
    EXPECT_EQ(dialog->focusWidget(), excitation);
}

TEST_F(Tsim7Dialog, ScalingShowsItsEquationAndStoresGainAndOffset)
{
    // With a point under a decimal-comma locale too.
    const ScopedLocale comma;
    ASSERT_TRUE(comma.IsSet()) << kMissingLocale;
    auto& icon = net.Add<CModuleVdcHighIcon>(8, 8, 1, 0);
    icon.SetGain(3.0f);
    icon.SetOffset(1.0f);
    auto dialog = Open<CModuleVdcHighDialog>(icon);
    EXPECT_EQ(Control<QCheckBox>(*dialog, Dialog::IDC_SCALING)->text(),
              "Enable scaling:\nOutput = (1.0 * input) + 0.0")
        << "without the scaling bit the record's gain is not shown";
    EXPECT_FALSE(Control(*dialog, Dialog::IDC_EDIT_SCALING)->isEnabled());
    Click(*dialog, Dialog::IDC_SCALING);
    EXPECT_TRUE(Control(*dialog, Dialog::IDC_EDIT_SCALING)->isEnabled());
    QTimer::singleShot(0, [] {
        auto* generator = dynamic_cast<CScalingEquationDialog*>(QApplication::activeModalWidget());
        ASSERT_TRUE(generator);
        for (int id : {CScalingEquationDialog::IDC_CALCULATE, CScalingEquationDialog::IDC_OK})
            qobject_cast<QAbstractButton*>(plat::ui::findControl(generator, id))->click();
    });
    Click(*dialog, Dialog::IDC_EDIT_SCALING);
    // 4-20 to 0-500: gain 31.25, offset -125.
    EXPECT_EQ(Control<QCheckBox>(*dialog, Dialog::IDC_SCALING)->text(),
              "Enable scaling:\nOutput = (31.25 * input) + -125");
    Click(*dialog, CIconDialog::IDC_OK);
    EXPECT_EQ(icon.GetGain(), 31.25f);
    EXPECT_EQ(icon.GetOffset(), -125.0f);
    EXPECT_EQ(icon.GetConfigWord() & 0x40, 0x40);
}

TEST_F(Tsim7Dialog, TheHighVoltageRangesNeedTheDiagnosticKeyAndTheWarning)
{
    // Range code 7 is +/-225 Vdc: without the key it opens at +/-30 Vdc.
    auto& icon = net.Add<CModuleVdcHighIcon>(8, 8, 4, 1);
    icon.SetConfigWord(0x0327);
    {
        auto dialog = Open<CModuleVdcHighDialog>(icon);
        EXPECT_EQ(dialog->windowTitle(),
                  "Vdc Input - High Level Isolated          [TSIM-7]                   Chan: 4_B");
        EXPECT_FALSE(dialog->IsDiagnosticMode());
        EXPECT_TRUE(dialog->RangeButton(3)->isChecked());
        for (int i : {0, 1, 2, 6, 7})
            EXPECT_FALSE(dialog->RangeButton(i)->isVisible()) << i;
        Click(*dialog, CIconDialog::IDC_OK);
        EXPECT_EQ(icon.GetConfigWord() & 7, 4);
    }

    SetOver40V("T");
    auto dialog = Open<CModuleVdcHighDialog>(icon);
    EXPECT_TRUE(dialog->IsDiagnosticMode());
    EXPECT_TRUE(dialog->RangeButton(0)->isVisible());
    EXPECT_EQ(dialog->RangeButton(0)->text(), "+/-225 Vdc");
    boxes.scriptAnswer(plat::ui::Answer::Cancel);
    dialog->RangeButton(0)->click();
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].title, "Warning");
    EXPECT_EQ(boxes.boxes()[0].text.toStdString(),
              "Special Diagnostic High Voltage Input Mode Enabled for Test Use ONLY.\n"
              "\n****  Note that voltages greater than Class II ( 32Vdc) can be lethal.\n"
              "User must understand high voltage safety considerations and/or\n"
              "contact factory for special considerations in use of this TEST mode **** ");
    EXPECT_TRUE(dialog->RangeButton(3)->isChecked()) << "Cancel goes back to +/-30 Vdc";
    EXPECT_EQ(dialog->GetRange(), 3);
    dialog->RangeButton(1)->click();
    EXPECT_EQ(dialog->GetRange(), 1) << "OK keeps the range";
    Click(*dialog, CIconDialog::IDC_OK);
    EXPECT_EQ(icon.GetConfigWord() & 7, 6);
}

TEST_F(Tsim7Dialog, AThermocoupleStoresItsTypeUnitsAndRange)
{
    auto& icon = net.Add<CModuleVdcLowIcon>(8, 8, 2, 2);
    auto dialog = Open<CModuleVdcLowDialog>(icon);
    EXPECT_EQ(dialog->windowTitle(),
              "Vdc Input - Low Level Isolated          [TSIM-7]                    Chan: 2_C");
    Click(*dialog, CModuleVdcLowDialog::IDC_TC_PICTURE);
    EXPECT_EQ(dialog->windowTitle(),
              "Thermocouple Input, Isolated            [TSIM-7]                    Chan: 2_C");
    EXPECT_EQ(Text(*dialog, CIconDialog::IDC_ICON_NAME), "TSIM-7_2C_TC") << "the default name follows the kind";
    EXPECT_EQ(icon.GetDisplayTypeId(), 409) << "the icon changes only on OK";
    EXPECT_TRUE(dialog->RangeButton(0)->isChecked());
    EXPECT_EQ(dialog->RangeButton(0)->text(), "J -210 to 1034 C");
    EXPECT_FALSE(dialog->RangeButton(7)->isVisible());
    EXPECT_FALSE(Shown(*dialog, Dialog::IDC_SCALING));

    Click(*dialog, CModuleVdcLowDialog::IDC_FAHRENHEIT);
    Click(*dialog, CModuleVdcLowDialog::IDC_LIMITED_RANGE);
    EXPECT_EQ(dialog->RangeButton(1)->text(), "K -454 to 1742 F");
    EXPECT_EQ(dialog->RangeButton(5)->text(), "S     N/A");
    EXPECT_FALSE(dialog->RangeButton(5)->isEnabled());
    dialog->RangeButton(1)->click();
    Slide(*dialog, 4);
    Click(*dialog, CIconDialog::IDC_OK);
    EXPECT_EQ(icon.GetConfigWord(), 0x0439);
    EXPECT_EQ(icon.GetOutputUnits().Bytes(), "'F");
    EXPECT_EQ(icon.GetDisplayTypeId(), 411);
    EXPECT_EQ(icon.GetName().Bytes(), "TSIM-7_2C_TC");
    EXPECT_EQ(help.Topics(), std::vector<int>{});

    // Back to Vdc low: the default name follows, the range starts at 2.2 Vdc.
    auto again = Open<CModuleVdcLowDialog>(icon);
    EXPECT_EQ(again->GetInputType(), CModuleVdcLowDialog::kThermocouple);
    EXPECT_TRUE(again->RangeButton(1)->isChecked());
    Click(*again, CIconDialog::IDC_HELP);
    Click(*again, CModuleVdcLowDialog::IDC_VDC_LOW);
    Click(*again, CIconDialog::IDC_HELP);
    EXPECT_EQ(help.Topics(), (std::vector<int>{1521, 1501}));
    EXPECT_EQ(Text(*again, CIconDialog::IDC_ICON_NAME), "TSIM-7_2C_VLo");
    EXPECT_TRUE(again->RangeButton(0)->isChecked());
    EXPECT_EQ(again->RangeButton(0)->text(), "+/- 2.2 Vdc");
    EXPECT_EQ(Text(*again, CIconDialog::IDC_UNITS), "Vdc");
    Click(*again, CIconDialog::IDC_CANCEL);
    EXPECT_EQ(icon.GetDisplayTypeId(), 411) << "Cancel changes nothing";
    EXPECT_EQ(icon.GetConfigWord(), 0x0439);
}

TEST_F(Tsim7Dialog, ANameTheUserGaveStaysAndTheSameTypeKeepsItsRange)
{
    auto& icon = net.Add<CModuleTcInputIcon>(8, 8, 2, 2);
    icon.SetName(LoggerText::FromLoggersOwnBytes("Flue gas"));
    auto dialog = Open<CModuleVdcLowDialog>(icon);
    dialog->RangeButton(6)->click();
    Click(*dialog, CModuleVdcLowDialog::IDC_THERMOCOUPLE);
    EXPECT_EQ(dialog->GetRange(), 6) << "N stays N";
    Click(*dialog, CModuleVdcLowDialog::IDC_VDC_PICTURE);
    EXPECT_EQ(Text(*dialog, CIconDialog::IDC_ICON_NAME), "Flue gas");
}

TEST_F(Tsim7Dialog, TheColdJunctionStoresItsUnits)
{
    auto& icon = net.Add<CModuleCjcIcon>(8, 8, 5);
    auto dialog = Open<CModuleCjcDialog>(icon);
    EXPECT_EQ(dialog->windowTitle(), "CJC for TSM-7 ");
    EXPECT_EQ(Label(*dialog, CModuleCjcDialog::IDC_ADDRESS), "TSIM-7 Address: 5");
    EXPECT_TRUE(Checked(*dialog, CModuleCjcDialog::IDC_CELSIUS));
    Click(*dialog, CModuleCjcDialog::IDC_FAHRENHEIT);
    Click(*dialog, CIconDialog::IDC_OK);
    EXPECT_EQ(icon.GetConfigWord(), 0x002A);
    EXPECT_EQ(icon.GetOutputUnits().Bytes(), "'F");
}

TEST_F(Tsim7Dialog, ADoubleClickOpensTheDialogOfThePicture)
{
    std::unique_ptr<Tsim7InputsIcon> thermocouple = ReadTsim7(1, 1, 0x0338);
    ASSERT_TRUE(thermocouple);
    auto& icon = net.Adopt(std::move(thermocouple));
    net.Doc().setModified(false);
    QTimer::singleShot(0, [] {
        auto* dialog = dynamic_cast<CModuleVdcLowDialog*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->GetInputType(), CModuleVdcLowDialog::kThermocouple);
        qobject_cast<QAbstractButton*>(plat::ui::findControl(dialog, CIconDialog::IDC_OK))->click();
    });
    icon.OnOpen(nullptr);
    EXPECT_TRUE(net.Doc().isModified());
}

TEST_F(Tsim7Dialog, TheModulesColdJunctionAndTheBoardsOpenTheirOwnDialogs)
{
    // Both are hardware kind 403; each double click must reach its own dialog.
    auto& module = net.Add<CModuleCjcIcon>(8, 8, 2);
    auto& board = net.Add<CTempBaseIcon>(8, 60);
    for (CDravexIcon* icon : {static_cast<CDravexIcon*>(&module), static_cast<CDravexIcon*>(&board)}) {
        const QString seen = icondialogtest::DoubleClickAnswering(*icon, CIconDialog::IDC_CANCEL);
        EXPECT_EQ(seen, icon == &board ? "Cold Junction Compensation         [ CPU ]" : "CJC for TSM-7 ");
    }
}

TEST_F(Tsim7Dialog, Screenshots)
{
    auto& current = net.Add<CModuleMaInputIcon>(8, 8, 2, 0);
    auto& high = net.Add<CModuleVdcHighIcon>(8, 60, 2, 1);
    auto& low = net.Add<CModuleVdcLowIcon>(8, 120, 2, 2);
    auto& cjc = net.Add<CModuleCjcIcon>(8, 180, 2);
    EXPECT_FALSE(SaveScreenshot(*Open<CModuleMaInputDialog>(current), "tsim7-current-dialog").isEmpty());
    EXPECT_FALSE(SaveScreenshot(*Open<CModuleVdcHighDialog>(high), "tsim7-vdc-high-dialog").isEmpty());
    auto lowDialog = Open<CModuleVdcLowDialog>(low);
    EXPECT_FALSE(SaveScreenshot(*lowDialog, "tsim7-vdc-low-dialog").isEmpty());
    Click(*lowDialog, CModuleVdcLowDialog::IDC_THERMOCOUPLE);
    EXPECT_FALSE(SaveScreenshot(*lowDialog, "tsim7-thermocouple-dialog").isEmpty());
    EXPECT_FALSE(SaveScreenshot(*Open<CModuleCjcDialog>(cjc), "tsim7-cjc-dialog").isEmpty());
}

}  // namespace
