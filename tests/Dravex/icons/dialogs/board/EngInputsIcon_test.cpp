// The logger board's analog inputs: the class and picture a stored record
// names, the channel and the fixed-range channel C, the terminal lines of
// both boards, the checks before an upload, and the property dialog's
// start-up, switching, OK and help driven by control id.

#include "AllIconKinds.h"
#include "EngInputsIcon.h"
#include "EngInputsIconDialog.h"
#include "HardwareKinds.h"

#include "DialogControls.h"
#include "DialogHelpers.h"
#include "IconKindRegistry.h"
#include "IconNetTestSupport.h"
#include "LoggerSession.h"
#include "Screenshot.h"
#include "ScopedLocale.h"
#include "ShellTestSupport.h"
#include "StoredRecordBuilder.h"

#include "plat/ui/MessageBox.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

#include <bit>
#include <functional>

using namespace dialogtest;
using namespace nettest;
using namespace recordtest;

namespace {

using Icon = CEngInputsIcon;
using EngInputsDlg = CEngInputsIconDialog;

constexpr std::uint8_t kVe = 0;
constexpr std::uint8_t kVu = 1;

Bytes EngHeader(std::uint16_t flags, float gain = 1.0f, float offset = 0.0f)
{
    Bytes b;
    Put16(b, flags);
    Put32(b, std::bit_cast<std::uint32_t>(gain));
    Put32(b, std::bit_cast<std::uint32_t>(offset));
    return b;
}

Bytes EngRecord(std::uint16_t flags, const std::string& units = "Vdc")
{
    return Build({.id = 5, .typeWord = Icon::kRecordType, .x = 40, .y = 60, .name = "In",
                  .kindHeader = EngHeader(flags), .outputs = {{units, 0, 2}}});
}

std::unique_ptr<Icon> ReadEng(std::uint16_t flags)
{
    std::unique_ptr<CDravexIcon> read = AllIconKinds().ReadIcon(EngRecord(flags));
    auto* icon = dynamic_cast<Icon*>(read.get());
    if (!icon)
        return nullptr;
    read.release();
    return std::unique_ptr<Icon>(icon);
}

struct EngInputsVariantRow {
    std::uint16_t flags;
    int displayTypeId;
    std::function<bool(const Icon*)> isItsClass;
};

TEST(EngInputsIcon, AStoredRecordIsReadAsTheKindItsFlagsName)
{
    const EngInputsVariantRow rows[] = {
        {0x0000, 405, [](const Icon* i) { return dynamic_cast<const CEngVdcLowIcon*>(i) != nullptr; }},
        {0x0008, 406, [](const Icon* i) { return dynamic_cast<const CEngMaInputIcon*>(i) != nullptr; }},
        {0x0010, 407, [](const Icon* i) { return dynamic_cast<const CTCEngIcon*>(i) != nullptr; }},
        {0x0018, 407, [](const Icon* i) { return dynamic_cast<const CTCEngIcon*>(i) != nullptr; }},
        // The high-level bit wins over whatever bits 3-4 hold.
        {0x2000, 404, [](const Icon* i) { return dynamic_cast<const CEngVdcHighIcon*>(i) != nullptr; }},
        {0x2008, 404, [](const Icon* i) { return dynamic_cast<const CEngVdcHighIcon*>(i) != nullptr; }},
        {0x2018, 404, [](const Icon* i) { return dynamic_cast<const CEngVdcHighIcon*>(i) != nullptr; }},
    };
    for (const EngInputsVariantRow& row : rows) {
        std::unique_ptr<Icon> icon = ReadEng(row.flags);
        ASSERT_TRUE(icon) << std::hex << row.flags;
        EXPECT_EQ(icon->GetDisplayTypeId(), row.displayTypeId) << std::hex << row.flags;
        EXPECT_TRUE(row.isItsClass(icon.get())) << std::hex << row.flags;
        EXPECT_EQ(icon->GetFlags(), row.flags) << "everything else follows the stored flags";
        EXPECT_FALSE(icon->IsDeletable());
        EXPECT_TRUE(icon->GetTriggerInput().IsVisible());
        EXPECT_TRUE(icon->GetEnableInput().IsVisible());
    }
}

TEST(EngInputsIcon, TheChannelComesFromBitsFourteenAndFifteen)
{
    for (const auto& [flags, channel] : {std::pair{0xC000, 3}, {0x8000, 2}, {0x4000, 1}, {0x0000, 0}, {0x7FFF, 1}}) {
        std::unique_ptr<Icon> icon = ReadEng(static_cast<std::uint16_t>(flags));
        ASSERT_TRUE(icon);
        EXPECT_EQ(icon->GetChannel(), channel) << std::hex << flags;
    }
}

struct PlacedRow {
    int hardwareKind;
    int position;  // the view's channel position, 6 to 9
    std::uint8_t loggerType;
    std::uint16_t flags;
    const char* name;
    const char* units;
    bool fixedRange;
};

TEST(EngInputsIcon, TheHardwareQueryMakesEachKindForItsChannel)
{
    const PlacedRow rows[] = {
        {404, 6, kVu, 0x2000, "CPU Analog In AI_A", "Vdc", false},
        {405, 8, kVe, 0x8000, "CPU Analog In AI_C", "Vdc", true},
        {405, 8, kVu, 0x8000, "CPU Analog In AI_C", "Vdc", false},
        {406, 7, kVe, 0x4008, "CPU Analog In AI_B", "mA", false},
        {407, 9, kVu, 0xC010, "CPU Analog In AI_D", "'C", false},
    };
    for (const PlacedRow& row : rows) {
        const HardwareKind* kind = AllIconKinds().FindHardwareKind(row.hardwareKind, hw::kBoardModule);
        ASSERT_TRUE(kind) << row.hardwareKind;
        const HardwarePlacement where{hw::kBoardModule, row.position, row.loggerType, nullptr};
        IconNet net{AllIconKinds()};
        auto& icon = dynamic_cast<Icon&>(net.Adopt(kind->place(CRect{8, 40, 40, 72}, where)));
        EXPECT_EQ(icon.GetName().Bytes(), row.name);
        EXPECT_EQ(icon.GetFlags(), row.flags);
        EXPECT_EQ(icon.GetDisplayTypeId(), row.hardwareKind);
        EXPECT_EQ(icon.GetOutputUnits().Bytes(), row.units);
        EXPECT_EQ(icon.IsFixedRange(), row.fixedRange) << row.name;
        EXPECT_EQ(icon.GetGain(), 1.0f);
        EXPECT_EQ(icon.GetOffset(), 0.0f);
        EXPECT_EQ(icon.GetRecord().length, Icon::kHeaderLength);
        EXPECT_EQ(icon.GetTextFlags() & CDravexIcon::kNeverInheritUnits, CDravexIcon::kNeverInheritUnits);
        EXPECT_FALSE(icon.IsDeletable());
        ASSERT_EQ(icon.GetOutputCount(), 1);
        EXPECT_EQ(icon.GetOutput(0).GetInputSignalType(), 1u);
        EXPECT_EQ(icon.GetOutput(0).GetPosition(), (CPoint{33, 2}));
        EXPECT_EQ(icon.GetDataInputCount(), 0);
        EXPECT_TRUE(kind->standsFor(icon, where));
        EXPECT_FALSE(kind->standsFor(icon, {hw::kBoardModule, row.position == 9 ? 6 : row.position + 1,
                                            row.loggerType, nullptr}));
        EXPECT_FALSE(AllIconKinds().FindHardwareKind(row.hardwareKind, 3)) << "no module's channel";
    }
}

TEST(EngInputsIcon, ChannelCReadBackStartsWithoutItsFixedRange)
{
    IconNet net{AllIconKinds()};
    auto& placed = net.Add<CEngVdcLowIcon>(8, 8, 2, kVe);
    EXPECT_TRUE(placed.IsFixedRange());
    std::unique_ptr<CDravexIcon> read = AllIconKinds().ReadIcon(WriteRecord(placed, true));
    auto* icon = dynamic_cast<Icon*>(read.get());
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->GetChannel(), 2);
    EXPECT_FALSE(icon->IsFixedRange()) << "not stored";
}

struct LineRow {
    std::uint8_t loggerType;
    std::uint16_t flags;
    std::vector<CTerminalEntry> lines;
};

CTerminalEntry Line(int position, int terminal, const char* function, const char* polarity, bool blank)
{
    CTerminalEntry entry;
    entry.position = position;
    entry.terminal = terminal;
    entry.name = LoggerText::FromLoggersOwnBytes("In");
    entry.function = function;
    entry.polarity = polarity;
    entry.blankLineAfter = blank ? 1 : 0;
    return entry;
}

TEST(EngInputsIcon, TerminalLinesFollowTheBoard)
{
    const LineRow rows[] = {
        {kVu, 0x0000,
         {Line(20, 20, "AI-A; Voltage Input A Pos", "[+]", false),
          Line(21, 21, "AI-A; Voltage Input A Neg", "[-]", true)}},
        {kVu, 0xC008,
         {Line(14, 14, "AI-D; Current Input D Pos.", "[+]", false),
          Line(15, 15, "AI-D; Current Input D Neg.", "[-]", true)}},
        {kVe, 0x0010,
         {Line(12, 7, "AI-A; Shield/Chassis Gnd", "[SH]", true),
          Line(11, 8, "AI-A; Thermocouple Input A", "[-]", false),
          Line(10, 9, "AI-A; Thermocouple Input A", "[+]", false)}},
        {kVe, 0x8008,
         {Line(18, 1, "AI-C; Shield/Chassis Gnd", "[SH]", true), Line(17, 2, "AI-C; Current Input C", "[-]", false),
          Line(16, 3, "AI-C; Current Input C", "[+]", false)}},
        {kVe, 0xC000, {}},
    };
    for (const LineRow& row : rows) {
        CLoggerSession session;
        session.SetLoggerType(row.loggerType);
        IconNet net{AllIconKinds()};
        net.Doc().SetLoggerSession(&session);
        std::unique_ptr<Icon> icon = ReadEng(row.flags);
        ASSERT_TRUE(icon);
        Icon& input = net.Adopt(std::move(icon));
        EXPECT_EQ(input.GetTerminalCount(), 3);
        EXPECT_EQ(input.GetModuleType(), 0);
        EXPECT_EQ(input.GetModuleAddress(), -17);
        std::vector<CTerminalEntry> lines;
        for (int n = 0; n <= 4; ++n) {
            CTerminalEntry entry;
            if (input.GetTerminalLine(entry, n) == 0)
                lines.push_back(entry);
        }
        ASSERT_EQ(lines.size(), row.lines.size()) << std::hex << row.flags;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            EXPECT_EQ(lines[i].position, row.lines[i].position);
            EXPECT_EQ(lines[i].terminal, row.lines[i].terminal);
            EXPECT_EQ(lines[i].name, row.lines[i].name);
            EXPECT_EQ(lines[i].function, row.lines[i].function);
            EXPECT_EQ(lines[i].polarity, row.lines[i].polarity);
            EXPECT_EQ(lines[i].blankLineAfter, row.lines[i].blankLineAfter);
            EXPECT_EQ(lines[i].stripHeadingBefore, 0);
        }
        net.Doc().SetLoggerSession(nullptr);
    }
}

TEST(EngInputsIcon, DialogTitlesNameTheInputKindAndChannel)
{
    const std::string channelB = "                    [ CPU ]  CHAN: AI_B";
    CEngVdcLowIcon loose(8, 8, 1, kVe);
    const std::pair<int, std::string> rows[] = {{406, "mA Input           "},
                                                {405, "VDC Input - Low Level"},
                                                {407, "Thermocouple Input   "},
                                                {404, "VDC Input - High Level"},
                                                {12005, ""}};
    for (const auto& [id, kind] : rows)
        EXPECT_EQ(loose.BuildDialogTitle(id), kind + channelB) << id;
    CEngVdcLowIcon fixed(8, 8, 2, kVe);
    EXPECT_EQ(fixed.BuildDialogTitle(407), "                    [ CPU ]  CHAN: AI_C");
}

TEST(EngInputsIcon, NeedsItsTriggerOnceWiredAndPassesUnwiredInSilence)
{
    IconNet net{AllIconKinds()};
    auto& input = net.Add<CEngMaInputIcon>(8, 8, 0, kVe);
    bool isolated = false;
    EXPECT_EQ(input.CheckConnections(isolated), 0);
    EXPECT_TRUE(isolated);
    EXPECT_FALSE(net.Doc().CheckIconConnections(input)) << "permanent and wired to nothing: left out";
    EXPECT_TRUE(net.Doc().GetCheckErrors().empty());

    // Its output used (here by another input's enable), its trigger is missed.
    auto& user = net.Add<CEngVdcLowIcon>(8, 80, 1, kVe);
    Wire(input, 0, user, CDravexIcon::kEnableIndex);
    EXPECT_EQ(input.CheckConnections(isolated), CDravexIcon::kMissingTrigger);
    EXPECT_FALSE(isolated);
}

TEST(EngInputsIcon, AFixedGainChannelCannotGoToAVuVaze)
{
    IconNet net{AllIconKinds()};
    auto& fixed = net.Add<CEngVdcLowIcon>(8, 8, 2, kVe);
    fixed.SetName(LoggerText::FromLoggersOwnBytes("Gain"));
    EXPECT_TRUE(fixed.CheckForUpload(net.Doc(), kVe));
    EXPECT_TRUE(net.Doc().GetCheckErrors().empty());
    EXPECT_FALSE(fixed.CheckForUpload(net.Doc(), kVu));
    EXPECT_EQ(net.Doc().GetCheckErrors(),
              (std::vector<std::string>{"Fixed Gain Icon Gain not allowed on VU-Vaze", ""}));

    auto& loose = net.Add<CEngVdcLowIcon>(8, 80, 2, kVu);
    EXPECT_TRUE(loose.CheckForUpload(net.Doc(), kVu));
}

// --- the dialog

class EngInputsDialog : public testing::Test {
protected:
    EngInputsDialog() { shellTestApp(); }
    ~EngInputsDialog() override { net.Doc().SetLoggerSession(nullptr); }

    // An icon read from a record with these flags, on a board.
    Icon& Input(std::uint16_t flags, std::uint8_t loggerType = kVe, float gain = 1.0f, float offset = 0.0f)
    {
        session.SetLoggerType(loggerType);
        net.Doc().SetLoggerSession(&session);
        std::unique_ptr<CDravexIcon> read = AllIconKinds().ReadIcon(
            Build({.id = 5, .typeWord = Icon::kRecordType, .name = "In", .kindHeader = EngHeader(flags, gain, offset),
                   .outputs = {{"Vdc", 0, 2}}}));
        auto* icon = dynamic_cast<Icon*>(read.get());
        EXPECT_TRUE(icon);
        read.release();
        return net.Adopt(std::unique_ptr<Icon>(icon));
    }
    std::unique_ptr<EngInputsDlg> Open(Icon& icon)
    {
        auto dialog = std::make_unique<EngInputsDlg>(icon);
        dialog->show();
        return dialog;
    }
    static QString Name(EngInputsDlg& dialog) { return Text(dialog, CIconDialog::IDC_ICON_NAME); }
    static QString Units(EngInputsDlg& dialog) { return Text(dialog, CIconDialog::IDC_UNITS); }
    static int CheckedRange(EngInputsDlg& dialog)
    {
        for (int i = 0; i < 8; ++i)
            if (dialog.RangeRadio(i)->isChecked())
                return i;
        return -1;
    }

    CLoggerSession session;
    IconNet net{AllIconKinds()};
    plat::ui::MessageBoxRecorder boxes;
    HelpRecorder help;
};

TEST_F(EngInputsDialog, OpensWithTheStoredChoices)
{
    struct Row {
        const char* label;
        std::uint16_t flags;
        int workingId;
        int range;
        bool fahrenheit;
        bool scalingShown;
        bool scalingTicked;
        QString units;
    };
    const Row rows[] = {
        {"Fahrenheit", 0x0018 | 0x0800, 407, 0, true, false, false, "'F"},
        {"Celsius type K", 0x0011, 407, 1, false, false, false, "'C"},
        {"CurrentRangeSevenOpensAsZero", 0x000F, 406, 0, false, true, false, "mA"},
        {"VoltsRangeSevenStays", 0x0007, 405, 7, false, true, false, "VDC"},
        {"HighLevelScaled", 0x2802, 404, 2, false, true, true, "Vdc"},
    };
    for (const Row& row : rows) {
        Icon& icon = Input(row.flags);
        auto dialog = Open(icon);
        EXPECT_EQ(dialog->GetWorkingTypeId(), row.workingId) << row.label;
        EXPECT_EQ(CheckedRange(*dialog), row.range) << row.label;
        if (row.workingId == 407) {
            EXPECT_EQ(Checked(*dialog, EngInputsDlg::IDC_FAHRENHEIT), row.fahrenheit) << row.label;
            EXPECT_EQ(Checked(*dialog, EngInputsDlg::IDC_CELSIUS), !row.fahrenheit) << row.label;
            EXPECT_TRUE(Shown(*dialog, EngInputsDlg::IDC_TC_RANGE_GROUP)) << row.label;
            EXPECT_FALSE(dialog->RangeRadio(7)->isVisible()) << row.label;
        }
        EXPECT_EQ(Shown(*dialog, EngInputsDlg::IDC_SCALING), row.scalingShown) << row.label;
        EXPECT_EQ(Checked(*dialog, EngInputsDlg::IDC_SCALING), row.scalingTicked) << row.label;
        EXPECT_EQ(Units(*dialog), row.units) << row.label;
        EXPECT_EQ(dialog->windowTitle().toStdString(), icon.BuildDialogTitle(row.workingId)) << row.label;
        dialog.reset();
        net.Delete(icon);
    }
}

TEST_F(EngInputsDialog, ChannelCOfTheVeBoardShowsItsFixedRangeAndNoChoice)
{
    for (const auto& [flags, fixedText] : {std::pair{0x8000, "Fixed at 0.0 to +3.2 Vdc"},
                                           {0x8008, "Fixed at 0 to +32 mAdc"}}) {
        Icon& icon = Input(static_cast<std::uint16_t>(flags));
        EXPECT_FALSE(icon.IsFixedRange()) << "read from a record";
        auto dialog = Open(icon);
        EXPECT_TRUE(icon.IsFixedRange());
        EXPECT_EQ(Control<QGroupBox>(*dialog, EngInputsDlg::IDC_INPUT_TYPE_GROUP)->title(), "Input Range");
        EXPECT_TRUE(Shown(*dialog, EngInputsDlg::IDC_FIXED_TEXT));
        EXPECT_EQ(Control<QLabel>(*dialog, EngInputsDlg::IDC_FIXED_TEXT)->text(), fixedText);
        EXPECT_FALSE(Shown(*dialog, EngInputsDlg::IDC_TYPE_GROUP));
        for (int id : {EngInputsDlg::IDC_THERMOCOUPLE, EngInputsDlg::IDC_VDC_LOW, EngInputsDlg::IDC_TC_PICTURE, EngInputsDlg::IDC_VDC_PICTURE})
            EXPECT_FALSE(Shown(*dialog, id)) << id;
        dialog.reset();
        net.Delete(icon);
    }
    // The same channel on a VU-Vaze has its ranges.
    Icon& vu = Input(0x8000, kVu);
    auto dialog = Open(vu);
    EXPECT_FALSE(vu.IsFixedRange());
    EXPECT_EQ(Control<QGroupBox>(*dialog, EngInputsDlg::IDC_INPUT_TYPE_GROUP)->title(), "Input Type");
    EXPECT_TRUE(Shown(*dialog, EngInputsDlg::IDC_TYPE_GROUP));
    EXPECT_FALSE(Shown(*dialog, EngInputsDlg::IDC_FIXED_TEXT));
}

TEST_F(EngInputsDialog, SwitchingToThermocoupleRenamesAndHidesScaling)
{
    Icon& icon = Input(0x0003, kVe, 2.0f, 1.0f);
    icon.SetName(LoggerText::FromLoggersOwnBytes("VDC low"));
    auto dialog = Open(icon);
    EXPECT_EQ(CheckedRange(*dialog), 3);
    EXPECT_TRUE(Shown(*dialog, EngInputsDlg::IDC_SCALING));

    Click(*dialog, EngInputsDlg::IDC_TC_PICTURE);
    EXPECT_EQ(dialog->GetWorkingTypeId(), 407);
    EXPECT_EQ(Name(*dialog), "TC");
    EXPECT_EQ(CheckedRange(*dialog), 0) << "type J";
    EXPECT_FALSE(Shown(*dialog, EngInputsDlg::IDC_SCALING));
    EXPECT_FALSE(Shown(*dialog, EngInputsDlg::IDC_EDIT_SCALING));
    EXPECT_TRUE(Shown(*dialog, EngInputsDlg::IDC_TC_RANGE_GROUP));
    EXPECT_EQ(dialog->RangeRadio(0)->text(), "J -200 to +1000 C");
    EXPECT_EQ(Units(*dialog), "'C");

    Click(*dialog, EngInputsDlg::IDC_VDC_LOW);
    EXPECT_EQ(dialog->GetWorkingTypeId(), 405);
    EXPECT_EQ(Name(*dialog), "TC") << "only an empty name or \"Thrmocpl\" becomes \"VDC low\"";
    EXPECT_TRUE(Checked(*dialog, EngInputsDlg::IDC_SCALING)) << "the gain is not 1.0";
    EXPECT_FALSE(Shown(*dialog, EngInputsDlg::IDC_TC_RANGE_GROUP));
    EXPECT_EQ(dialog->RangeRadio(7)->text(), "-10  to +20 mV");
    EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(EngInputsDialog, FahrenheitAndLimitedRangeRelabelTheTypes)
{
    Icon& icon = Input(0x0010);
    auto dialog = Open(icon);
    Click(*dialog, EngInputsDlg::IDC_FAHRENHEIT);
    EXPECT_TRUE(Checked(*dialog, EngInputsDlg::IDC_CELSIUS) == false);
    EXPECT_TRUE(Checked(*dialog, EngInputsDlg::IDC_THERMOCOUPLE)) << "the other radios keep their choice";
    EXPECT_EQ(dialog->RangeRadio(1)->text(), "K -454 to +2498 F");
    EXPECT_EQ(Units(*dialog), "'F");
    Click(*dialog, EngInputsDlg::IDC_LIMITED_RANGE);
    EXPECT_EQ(dialog->RangeRadio(1)->text(), "K -454 to 1027 F");
    for (int i = 3; i <= 5; ++i)
        EXPECT_FALSE(dialog->RangeRadio(i)->isEnabled()) << i;
    Click(*dialog, EngInputsDlg::IDC_FULL_RANGE);
    EXPECT_TRUE(dialog->RangeRadio(4)->isEnabled());
    // Type T has no limited range: its choice locks the range group.
    dialog->RangeRadio(3)->click();
    EXPECT_FALSE(Control(*dialog, EngInputsDlg::IDC_TC_RANGE_GROUP)->isEnabled());
    dialog->RangeRadio(6)->click();
    EXPECT_TRUE(Control(*dialog, EngInputsDlg::IDC_TC_RANGE_GROUP)->isEnabled());
    EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(EngInputsDialog, LimitedRangeForTypeTIsRefusedAndNothingChanges)
{
    Icon& icon = Input(0x0013);  // type T, full range
    auto dialog = Open(icon);
    const QString before = dialog->RangeRadio(0)->text();
    Click(*dialog, EngInputsDlg::IDC_LIMITED_RANGE);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "Limited Range not supported for this TC type");
    EXPECT_EQ(boxes.boxes()[0].title, "");
    EXPECT_TRUE(Checked(*dialog, EngInputsDlg::IDC_FULL_RANGE)) << "the choice goes back";
    EXPECT_EQ(dialog->RangeRadio(0)->text(), before);
    Click(*dialog, CIconDialog::IDC_OK);
    EXPECT_EQ(icon.GetFlags() & Icon::kLimitedRange, 0);
}

TEST_F(EngInputsDialog, OkStoresEveryChoice)
{
    struct Row {
        const char* label;
        std::uint16_t flags;
        float gain;
        std::function<void(EngInputsDlg&)> act;
        std::uint16_t stored;
        int displayTypeId;
        std::string units;
    };
    const Row rows[] = {
        {"ScaledByAnOffsetKeepsItsUnits", 0x0800, 1.0f, [](EngInputsDlg&) {}, 0x0800, 405, "Vdc"},
        {"ScaledUnitsStay", 0x4800, 2.0f,
         [](EngInputsDlg& d) { Control<QLineEdit>(d, CIconDialog::IDC_UNITS)->setText("psi"); }, 0x4800, 405, "psi"},
        {"ScalingUntickedGivesMilliamps", 0x0008, 2.0f,
         [](EngInputsDlg& d) { Control<QLineEdit>(d, CIconDialog::IDC_UNITS)->setText("psi"); }, 0x0008, 406, "mA"},
        {"NoiseSettlingAndRange", 0x0000, 1.0f,
         [](EngInputsDlg& d) {
             Click(d, EngInputsDlg::IDC_NOISE_60);
             Control<QComboBox>(d, EngInputsDlg::IDC_SETTLING)->setCurrentIndex(15);
             d.RangeRadio(5)->click();
         },
         0x0785 | 0x0040, 405, "VDC"},
        {"ThermocoupleFahrenheitLimited", 0x0001, 1.0f,
         [](EngInputsDlg& d) {
             Click(d, EngInputsDlg::IDC_THERMOCOUPLE);
             Click(d, EngInputsDlg::IDC_FAHRENHEIT);
             Click(d, EngInputsDlg::IDC_LIMITED_RANGE);
             d.RangeRadio(6)->click();
         },
         0x1000 | 0x0018 | 0x0006, 407, "'F"},
    };
    for (const Row& row : rows) {
        Icon& icon = Input(row.flags, kVu, row.gain, 0.5f);
        auto dialog = Open(icon);
        row.act(*dialog);
        Click(*dialog, CIconDialog::IDC_OK);
        EXPECT_EQ(dialog->result(), QDialog::Accepted) << row.label;
        EXPECT_EQ(icon.GetFlags(), row.stored) << row.label << std::hex << " " << icon.GetFlags();
        EXPECT_EQ(icon.GetDisplayTypeId(), row.displayTypeId) << row.label;
        EXPECT_EQ(icon.GetOutputUnits().Bytes(), row.units) << row.label;
        EXPECT_EQ(icon.GetGain(), row.gain) << row.label << ": stored whether scaling is ticked or not";
        EXPECT_EQ(icon.GetOffset(), 0.5f) << row.label;
        dialog.reset();
        net.Delete(icon);
    }
}

TEST_F(EngInputsDialog, TheScalingLineShowsGainAndOffsetWithAPoint)
{
    const ScopedLocale comma;
    ASSERT_TRUE(comma.IsSet()) << kMissingLocale;
    Icon& icon = Input(0x2802, kVe, 31.25f, -1.5f);
    auto dialog = Open(icon);
    EXPECT_EQ(Control<QAbstractButton>(*dialog, EngInputsDlg::IDC_SCALING)->text(),
              "Enable scaling:\nOutput = (31.25 * input) + -1.5");
}

TEST_F(EngInputsDialog, ScalingWithoutGainOrOffsetIsClearedOnOk)
{
    Icon& icon = Input(0x0800, kVe, 1.0f, 0.0f);
    auto dialog = Open(icon);
    EXPECT_TRUE(Checked(*dialog, EngInputsDlg::IDC_SCALING));
    Click(*dialog, CIconDialog::IDC_OK);
    EXPECT_EQ(icon.GetFlags() & Icon::kScaling, 0);
    EXPECT_EQ(icon.GetOutputUnits().Bytes(), "VDC");
}

TEST_F(EngInputsDialog, ARefusedNameOrCancelChangesNothing)
{
    Icon& icon = Input(0x0001, kVe, 2.0f, 0.0f);
    const Bytes before = WriteRecord(icon, true);
    {
        auto dialog = Open(icon);
        Click(*dialog, EngInputsDlg::IDC_THERMOCOUPLE);
        Control<QLineEdit>(*dialog, CIconDialog::IDC_ICON_NAME)->setText("A,B");
        Click(*dialog, CIconDialog::IDC_OK);
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_TRUE(dialog->isVisible()) << "the dialog stays open";
        EXPECT_EQ(WriteRecord(icon, true), before) << "neither flags nor picture stored before the checks";
        EXPECT_EQ(icon.GetDisplayTypeId(), 405);
        Click(*dialog, CIconDialog::IDC_CANCEL);
    }
    EXPECT_EQ(WriteRecord(icon, true), before);
}

TEST_F(EngInputsDialog, HelpNamesTheTopicOfTheKindAndBoard)
{
    struct Row {
        std::uint8_t loggerType;
        std::uint16_t flags;
        int topic;  // 0: none
    };
    const Row rows[] = {{kVu, 0x2000, 12507}, {kVu, 0x0000, 12506}, {kVu, 0x0008, 12508}, {kVu, 0x0010, 12505},
                        {kVe, 0x2000, 0},     {kVe, 0x0000, 1661},  {kVe, 0x0008, 1621},  {kVe, 0x0010, 1651}};
    for (const Row& row : rows) {
        help.Clear();
        Icon& icon = Input(row.flags, row.loggerType);
        auto dialog = Open(icon);
        Click(*dialog, CIconDialog::IDC_HELP);
        EXPECT_EQ(help.Topics(), row.topic ? std::vector<int>{row.topic} : std::vector<int>{})
            << int(row.loggerType) << std::hex << " " << row.flags;
        dialog.reset();
        net.Delete(icon);
    }
}

TEST_F(EngInputsDialog, Screenshots)
{
    Icon& volts = Input(0x4802, kVu, 2.5f, -1.0f);
    auto dialog = Open(volts);
    EXPECT_FALSE(SaveScreenshot(*dialog, QStringLiteral("eng-inputs-dialog-volts")).isEmpty());
    Icon& tc = Input(0x0011, kVe);
    auto tcDialog = Open(tc);
    EXPECT_FALSE(SaveScreenshot(*tcDialog, QStringLiteral("eng-inputs-dialog-thermocouple")).isEmpty());
    Icon& fixed = Input(0x8000, kVe);
    auto fixedDialog = Open(fixed);
    EXPECT_FALSE(SaveScreenshot(*fixedDialog, QStringLiteral("eng-inputs-dialog-fixed")).isEmpty());
}

}  // namespace
