// The Modbus slave register icon: a new icon's register and record, its
// connectors by direction and kind, the checks and net-check messages, the
// write mode a read-back record keeps, the step of a register read from a
// file; its dialog driven by control id: the enabling rules, the bitfield
// note, the register addresses stored and refused, the wires a change of
// direction or kind removes, the test button, help; the register files it
// saves; and a net of read and write registers saved, opened and saved
// again byte for byte and written into the net image.

#include "AllIconKinds.h"
#include "ModbusServerIcon.h"
#include "FileBytes.h"
#include "ModbusServerIconDialog.h"
#include "ModbusTestDialog.h"

#include "ConstIcon.h"
#include "DialogControls.h"
#include "DialogHelpers.h"
#include "FolderSettings.h"
#include "GlobalIcon.h"
#include "IconDialogParts.h"
#include "IconDialogTestSupport.h"
#include "IconNetTestSupport.h"
#include "IconNumberAllocator.h"
#include "LogicIcons.h"
#include "ModbusIconFile.h"
#include "NetFile.h"
#include "SampleRateClockIcon.h"
#include "ScopedUnprivileged.h"
#include "Screenshot.h"
#include "ShellTestFolders.h"
#include "ShellTestSupport.h"
#include "StoredRecordBuilder.h"

#include "plat/ui/ControlId.h"
#include "plat/ui/FileDialog.h"
#include "plat/ui/MessageBox.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <iterator>

#include <unistd.h>

using namespace dialogtest;
using namespace nettest;
using namespace recordtest;

namespace {

using ModbusServerDialog = CModbusServerIconDialog;
using plat::ui::Icon;

// The two signal types a register connector can carry. Coils and discrete inputs use the on/off
// one, input and holding registers the numeric one; in a stored connector entry they show as type
// byte 0 and 2.
constexpr std::uint32_t kModbusServerOnOff = CConnector::kTrigger;
constexpr std::uint32_t kModbusServerNumber = 1;

using testfiles::ReadFile;

// The icon put in write mode as OK would: holding register, trigger shown or not.
void MakeWrite(CModbusServerIcon& icon, bool triggerShown)
{
    // One data input and no output is what makes IsWrite true. Only numeric registers can go
    // through this helper, so the tests set up written coils step by step instead.
    icon.SetConnectorCounts(1, 0);
    icon.SetSignalType(kModbusServerNumber);
    // The trigger is independent of the direction: shown, the register is written on the trigger;
    // hidden, it is written whenever its input is updated.
    icon.ShowTriggerInput(triggerShown);
    icon.LayoutConnectors();
}

// Pins the defaults and the byte layout that the other record tests count on. A change to either
// shifts offsets used further down, such as 70 for the flags and 90 for the note.
TEST(ModbusServerIcon, ANewIconReadsHoldingRegister40001OfSlave1)
{
    IconNet net{AllIconKinds()};
    auto& icon = net.Add<CModbusServerIcon>(10, 20);
    EXPECT_EQ(icon.GetName().Bytes(), "Mdbus Slave Register");
    // Bits 4 and 5 of the flags hold the register kind, here 3 for a holding register. The low
    // three bits hold the format, 0 for a 16-bit integer, and bit 3 the sign.
    EXPECT_EQ(icon.GetFlags(), 0x0030);
    // The address is not a field of its own: kind 3 starts at 40001, and the stored offset 0 is
    // added to that.
    EXPECT_EQ(icon.GetRegisterAddress(), 40001u);
    EXPECT_EQ(icon.GetSlaveAddress(), 1);
    EXPECT_FALSE(icon.IsWrite());
    EXPECT_EQ(icon.GetDataInputCount(), 0);
    EXPECT_EQ(icon.GetOutputCount(), 1);
    EXPECT_EQ(icon.GetOutput(0).GetInputSignalType(), kModbusServerNumber);
    EXPECT_TRUE(icon.GetTriggerInput().IsVisible());
    EXPECT_TRUE(icon.GetEnableInput().IsVisible());
    EXPECT_EQ(icon.GetDisplayTypeId(), 10042);
    EXPECT_TRUE(icon.GetFileName().empty());

    // 78 header bytes, one output entry, the 64-byte note.
    for (const bool full : {true, false}) {
        // Both forms of the record must be identical in size and content here, so each check runs
        // on both.
        const Bytes stored = WriteRecord(icon, full);
        ASSERT_EQ(stored.size(), 154u);
        // The record starts with its own length as a big-endian word: 0x009A is 154, which is 78 +
        // 12 for the output entry + 64 for the note.
        EXPECT_EQ(Bytes(stored.begin(), stored.begin() + 2), (Bytes{0x00, 0x9A}));
        // Bytes 56 and 57 count the data inputs and the outputs. They decide how many entries lie
        // between the header and the note, so the note moves with the direction.
        EXPECT_EQ(stored[56], 0);
        EXPECT_EQ(stored[57], 1);
        // Four big-endian words: flags 0x0030, offset 0, slave address 1 and a zero word.
        EXPECT_EQ(Bytes(stored.begin() + 70, stored.begin() + 78), (Bytes{0x00, 0x30, 0, 0, 0, 1, 0, 0}));
        EXPECT_EQ(stored[89], 2) << "a numeric output";
        EXPECT_EQ(Bytes(stored.begin() + 90, stored.end()), Bytes(64, 0));
    }
}

// Kind and direction are set apart on the icon: the flags alone are followed by an explicit
// SetSignalType, and the direction by the connector counts.
TEST(ModbusServerIcon, ConnectorsFollowTheDirectionAndTheKind)
{
    IconNet net{AllIconKinds()};
    auto& icon = net.Add<CModbusServerIcon>(10, 20);
    icon.SetFlags(0x0000);  // a coil
    icon.SetSignalType(kModbusServerOnOff);
    EXPECT_EQ(icon.GetOutput(0).GetInputSignalType(), kModbusServerOnOff);
    EXPECT_EQ(WriteRecord(icon, true)[89], 0) << "an on/off output";

    // The helper also turns the signal type back to numeric, although the flags still say coil.
    // That is why the input below is expected to be numeric.
    MakeWrite(icon, false);
    EXPECT_TRUE(icon.IsWrite());
    EXPECT_EQ(icon.GetDataInputCount(), 1);
    EXPECT_EQ(icon.GetOutputCount(), 0);
    EXPECT_EQ(icon.GetDataInput(0).GetInputSignalType(), kModbusServerNumber);
    EXPECT_FALSE(icon.GetTriggerInput().IsVisible());
    const Bytes stored = WriteRecord(icon, false);
    // An input entry takes 8 bytes where an output entry takes 12, so a write register is 78 + 8 +
    // 64 = 150 bytes.
    ASSERT_EQ(stored.size(), 150u) << "one input entry in the image too";
    EXPECT_EQ(stored[56], 1);
    EXPECT_EQ(stored[57], 0);
    // The input entry starts at byte 78 and keeps its signal type in its fourth byte, 81. The
    // output entry keeps it in its last byte, 89.
    EXPECT_EQ(stored[81], 2) << "a numeric input";
}

// The checks run in steps, each wire removing one complaint and uncovering the next. Adding the
// wires in another order would give other results.
TEST(ModbusServerIcon, ChecksAskForWhatTheDirectionNeeds)
{
    IconNet net{AllIconKinds()};
    auto& reader = net.Add<CModbusServerIcon>(100, 20);
    bool isolated = false;
    // With no wire at all the icon is reported as isolated, ahead of the trigger it also lacks.
    EXPECT_EQ(reader.CheckConnections(isolated), CDravexIcon::kIsolated);
    EXPECT_EQ(icondialogtest::CheckMessage(net, reader), "Mdbus Slave Register  needs to be connected or deleted  ");
    auto& gate = net.Add<CAndIcon>(200, 20);
    // A wired output ends the isolation, so the same reader is now asked for its trigger.
    Wire(reader, 0, gate, 0);
    EXPECT_EQ(reader.CheckConnections(isolated), CDravexIcon::kMissingTrigger);
    EXPECT_EQ(icondialogtest::CheckMessage(net, reader),
              "'Mdbus Slave Register' Icon needs its Trigger Input, connected to something.");
    auto& clock = net.Add<CSampleRateClockIcon>(10, 20);
    Wire(clock, 0, reader, CDravexIcon::kTriggerIndex);
    EXPECT_EQ(reader.CheckConnections(isolated), 0);

    // Written whenever its input is updated: the input alone is asked for.
    auto& writer = net.Add<CModbusServerIcon>(100, 120);
    MakeWrite(writer, false);
    // The enable wire keeps the writer from counting as isolated, which would hide the complaint
    // about its input.
    Wire(clock, 0, writer, CDravexIcon::kEnableIndex);
    EXPECT_EQ(writer.CheckConnections(isolated), CDravexIcon::kMissingInputs);
    auto& level = net.Add<CConstIcon>(10, 120, 10007);
    Wire(level, 0, writer, 0);
    EXPECT_EQ(writer.CheckConnections(isolated), 0);
    // Showing the trigger is enough to make it required, although the data input is already wired
    // and the check passed a moment ago.
    writer.ShowTriggerInput(true);
    EXPECT_EQ(writer.CheckConnections(isolated), CDravexIcon::kMissingTrigger);
}

// The three icons cover a numeric register written on update, one written on a trigger, and a
// coil. Each has its data input wired, and the triggered one its trigger too, as in a net that
// passes its checks.
TEST(ModbusServerIcon, ARecordReadBackKeepsItsWriteMode)
{
    IconNet net{AllIconKinds()};
    auto& clock = net.Add<CSampleRateClockIcon>(10, 20);
    auto& level = net.Add<CConstIcon>(10, 120, 10007);
    auto& updated = net.Add<CModbusServerIcon>(100, 20);
    MakeWrite(updated, false);
    auto& triggered = net.Add<CModbusServerIcon>(100, 120);
    MakeWrite(triggered, true);
    auto& coil = net.Add<CModbusServerIcon>(100, 220);
    coil.SetFlags(0x0000);
    // The steps of MakeWrite are written out because that helper would give the coil a numeric
    // input.
    coil.SetConnectorCounts(1, 0);
    coil.SetSignalType(kModbusServerOnOff);
    coil.ShowTriggerInput(false);
    auto& remote = net.Add<CConstIcon>(10, 220, 10009);
    Wire(level, 0, updated, 0);
    Wire(level, 0, triggered, 0);
    Wire(remote, 0, coil, 0);
    Wire(clock, 0, triggered, CDravexIcon::kTriggerIndex);

    const std::pair<CModbusServerIcon*, bool> rows[] = {{&updated, false}, {&triggered, true}, {&coil, false}};
    for (const auto& [icon, triggerShown] : rows) {
        const std::unique_ptr<CModbusServerIcon> read = icondialogtest::ReadBack<CModbusServerIcon>(*icon);
        ASSERT_TRUE(read);
        EXPECT_TRUE(read->IsWrite());
        EXPECT_EQ(read->GetTriggerInput().IsVisible(), triggerShown) << icon->GetId();
        // Writing the copy again must give the same bytes, which covers the fields the checks
        // above do not name.
        EXPECT_EQ(WriteRecord(*read, true), WriteRecord(*icon, true));
    }
}

// A register loaded from a file brings its own settings, so wires made for the earlier one must go
// on both sides: those into the icon and those leaving it.
TEST(ModbusServerIcon, ARegisterTakenFromAFileLetsGoOfEveryWire)
{
    IconNet net{AllIconKinds()};
    auto& clock = net.Add<CSampleRateClockIcon>(10, 20);
    auto& icon = net.Add<CModbusServerIcon>(100, 20);
    auto& gate = net.Add<CAndIcon>(200, 20);
    Wire(clock, 0, icon, CDravexIcon::kTriggerIndex);
    Wire(clock, 0, icon, CDravexIcon::kEnableIndex);
    // A wire is kept by its receiving end as a source id, so letting go of this one has to change
    // the gate's record, not the icon's.
    Wire(icon, 0, gate, 0);

    // The path is split after its last slash: the folder keeps the slash and the name keeps its
    // space and its extension.
    icon.TakeFromSavedFile("/home/op/modbus/tank level.mbi");
    EXPECT_EQ(icon.GetRecord().trigger.sourceId, 0);
    EXPECT_EQ(icon.GetRecord().enable.sourceId, 0);
    EXPECT_EQ(gate.GetRecord().inputs[0].sourceId, 0);
    EXPECT_EQ(icon.GetFileName(), "tank level.mbi");
    EXPECT_EQ(icon.GetFileFolder(), "/home/op/modbus/");
    EXPECT_TRUE(icon.GetTriggerInput().IsVisible());
}

TEST(ModbusServerIcon, ANoteKeepsSixtyFourCharactersWithoutATerminator)
{
    IconNet net{AllIconKinds()};
    auto& icon = net.Add<CModbusServerIcon>(10, 20);
    // Six characters more than the note field holds, so the cut at 64 shows.
    const std::string note(70, 'n');
    icon.SetNote(LoggerText::FromLoggersOwnBytes(note));
    EXPECT_EQ(icon.GetNote().Bytes(), note.substr(0, 64));
    const Bytes stored = WriteRecord(icon, true);
    ASSERT_EQ(stored.size(), 154u);
    // The text fills the field from byte 90 to the end of the record with no zero after it.
    // Whoever reads it must stop at 64 bytes rather than look for a terminator.
    EXPECT_EQ(Bytes(stored.begin() + 90, stored.end()), Bytes(64, 'n'));
    const auto read = icondialogtest::ReadBack<CModbusServerIcon>(icon);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->GetNote().Bytes(), note.substr(0, 64));
}

// --- the dialog

class ModbusDialog : public icondialogtest::IconDialogTest {
protected:
    // The base is named because this Open hides the base's template of the same name.
    std::unique_ptr<ModbusServerDialog> Open(CModbusServerIcon& icon) { return IconDialogTest::Open<ModbusServerDialog>(icon); }
    // A control id that is not in the dialog reads as disabled, and so does a control inside a
    // disabled group, since Qt counts the parents in isEnabled.
    static bool Enabled(QWidget& dialog, int id)
    {
        QWidget* control = Control(dialog, id);
        return control && control->isEnabled();
    }
    static QString Note(QWidget& dialog) { return Control<QLabel>(dialog, ModbusServerDialog::IDC_BITFIELD_NOTE)->text(); }
    // The address typed and the field left, as the enabling rules follow it.
    static void LeaveAddress(QWidget& dialog, const char* address)
    {
        SetText(dialog, ModbusServerDialog::IDC_REGISTER_ADDRESS, QString::fromLatin1(address));
        // QLineEdit sends editingFinished when the user leaves the field or presses Enter, not on
        // setText, so it is sent by hand here.
        emit Control<QLineEdit>(dialog, ModbusServerDialog::IDC_REGISTER_ADDRESS)->editingFinished();
    }
};

// Only clicks on radio buttons drive the enabling here; the address stays at 40001, a register
// that can be read or written.
TEST_F(ModbusDialog, OpensOnTheIconsRegisterWithItsControlsEnabledByFormat)
{
    auto& icon = net.Add<CModbusServerIcon>(10, 20);
    auto dialog = Open(icon);
    EXPECT_EQ(dialog->windowTitle(), "Editing Untitled Modbus Slave Device Register Icon");
    EXPECT_EQ(Text(*dialog, ModbusServerDialog::IDC_SLAVE_ADDRESS), "1");
    EXPECT_EQ(Text(*dialog, ModbusServerDialog::IDC_REGISTER_ADDRESS), "40001");
    EXPECT_TRUE(Checked(*dialog, ModbusServerDialog::IDC_RTU));
    EXPECT_FALSE(Enabled(*dialog, ModbusServerDialog::IDC_TCP));
    EXPECT_TRUE(Checked(*dialog, ModbusServerDialog::IDC_READ));
    EXPECT_TRUE(Enabled(*dialog, ModbusServerDialog::IDC_WRITE));
    // The two write modes have no meaning while the register is read, so both stay disabled until
    // the direction changes.
    EXPECT_FALSE(Enabled(*dialog, ModbusServerDialog::IDC_UPON_TRIGGER));
    EXPECT_FALSE(Enabled(*dialog, ModbusServerDialog::IDC_WHENEVER_UPDATED));
    EXPECT_TRUE(Checked(*dialog, ModbusServerDialog::IDC_INTEGER16));
    EXPECT_TRUE(Checked(*dialog, ModbusServerDialog::IDC_UNSIGNED));
    EXPECT_TRUE(Enabled(*dialog, ModbusServerDialog::IDC_SIGNED));
    EXPECT_FALSE(Enabled(*dialog, ModbusServerDialog::IDC_LSB_FIRST));
    EXPECT_FALSE(Enabled(*dialog, ModbusServerDialog::IDC_FIRST_BIT));
    EXPECT_EQ(Note(*dialog), "");
    EXPECT_TRUE(Shown(*dialog, CIconDialog::IDC_UNITS));

    // Each format enables its own controls.
    struct Row {
        // The radio button to click, and whether the byte order, the sign and the bitfield
        // controls are enabled after it.
        int radio;
        bool order, sign, bitfield;
    };
    // INTEGER16 is checked when the dialog opens, so it comes last, where clicking it is a real
    // change back from the bitfield.
    const Row rows[] = {{ModbusServerDialog::IDC_INTEGER32, true, true, false},
                        {ModbusServerDialog::IDC_FLOAT, true, false, false},
                        {ModbusServerDialog::IDC_BITFIELD, false, false, true},
                        {ModbusServerDialog::IDC_INTEGER16, false, true, false}};
    for (const Row& row : rows) {
        Click(*dialog, row.radio);
        EXPECT_EQ(Enabled(*dialog, ModbusServerDialog::IDC_MSB_FIRST), row.order) << row.radio;
        EXPECT_EQ(Enabled(*dialog, ModbusServerDialog::IDC_SIGNED), row.sign) << row.radio;
        EXPECT_EQ(Enabled(*dialog, ModbusServerDialog::IDC_WIDTH), row.bitfield) << row.radio;
    }
    Click(*dialog, ModbusServerDialog::IDC_WRITE);
    EXPECT_TRUE(Checked(*dialog, ModbusServerDialog::IDC_UPON_TRIGGER)) << "a write mode is chosen with the direction";
    Click(*dialog, ModbusServerDialog::IDC_READ);
    EXPECT_FALSE(Enabled(*dialog, ModbusServerDialog::IDC_UPON_TRIGGER));
    EXPECT_TRUE(boxes.boxes().empty());
}

// An on/off register has no number format, so the format group is disabled whatever the low flag
// bits hold.
TEST_F(ModbusDialog, OnOffRegistersOpenWithTheNumericFormatDisabled)
{
    // 0x0000 is a coil. 0x0014 is kind 1, a discrete input, with format code 4 for a 32-bit
    // integer left in the low bits: that code must not bring the format controls to life.
    for (const std::uint16_t flags : {0x0000, 0x0014}) {
        auto& icon = net.Add<CModbusServerIcon>(10, 20);
        icon.SetFlags(flags);
        icon.SetFilePath("/data/valves.mbi");
        auto dialog = Open(icon);
        EXPECT_EQ(dialog->windowTitle(), "Editing valves.mbi Modbus Slave Device Register Icon");
        EXPECT_FALSE(Enabled(*dialog, ModbusServerDialog::IDC_FORMAT_GROUP));
        EXPECT_FALSE(Enabled(*dialog, ModbusServerDialog::IDC_INTEGER32));
        EXPECT_FALSE(Enabled(*dialog, ModbusServerDialog::IDC_SIGNED));
        EXPECT_FALSE(Enabled(*dialog, ModbusServerDialog::IDC_MSB_FIRST));
        // Coils are written, discrete inputs only read.
        EXPECT_EQ(Enabled(*dialog, ModbusServerDialog::IDC_WRITE), flags == 0x0000) << flags;
        EXPECT_EQ(Text(*dialog, ModbusServerDialog::IDC_REGISTER_ADDRESS), flags == 0 ? "1" : "10001");
    }
    EXPECT_TRUE(boxes.boxes().empty());
}

// The first digit of a five-digit address gives the kind, and the offset counts from the range's
// first address, which ends in 1.
TEST_F(ModbusDialog, EachAddressRangeStoresItsKindAndOffset)
{
    struct Row {
        const char* address;
        int kind;
        std::uint16_t offset;
        std::uint32_t signalType;
    };
    // For example 40120 - 40001 gives offset 119 of kind 3, and 9999 - 1 gives offset 9998 of kind
    // 0, the last coil. The row with spaces shows that they are trimmed before the number is read.
    const Row rows[] = {{"40001", 3, 0, kModbusServerNumber},   {"30001", 2, 0, kModbusServerNumber}, {"10001", 1, 0, kModbusServerOnOff},
                        {"1", 0, 0, kModbusServerOnOff},        {"9999", 0, 9998, kModbusServerOnOff}, {"49999", 3, 9998, kModbusServerNumber},
                        {" 40120 ", 3, 119, kModbusServerNumber}};
    for (const Row& row : rows) {
        // Each row gets a new icon, which starts as a numeric holding register, so the on/off rows
        // prove that OK changes the output's signal type as well.
        auto& icon = net.Add<CModbusServerIcon>(10, 20);
        auto dialog = Open(icon);
        SetText(*dialog, ModbusServerDialog::IDC_REGISTER_ADDRESS, QString::fromLatin1(row.address));
        SetText(*dialog, ModbusServerDialog::IDC_SLAVE_ADDRESS, QStringLiteral("17"));
        Click(*dialog, CIconDialog::IDC_OK);
        EXPECT_FALSE(dialog->isVisible()) << row.address;
        EXPECT_EQ(icon.GetKind(), row.kind) << row.address;
        EXPECT_EQ(icon.GetRegisterOffset(), row.offset) << row.address;
        EXPECT_EQ(icon.GetSlaveAddress(), 17) << row.address;
        EXPECT_EQ(icon.GetOutput(0).GetInputSignalType(), row.signalType) << row.address;
    }
    EXPECT_TRUE(boxes.boxes().empty());
}

// Format, width and name are changed before the address is refused. OK must therefore check the
// address before it stores anything, or a refused dialog would leave a half-changed icon.
TEST_F(ModbusDialog, AnAddressOutsideTheRangesIsRefusedAndChangesNothing)
{
    auto& icon = net.Add<CModbusServerIcon>(10, 20);
    const Bytes before = WriteRecord(icon, true);
    auto dialog = Open(icon);
    Click(*dialog, ModbusServerDialog::IDC_BITFIELD);
    SetText(*dialog, ModbusServerDialog::IDC_WIDTH, QStringLiteral("4"));
    SetText(*dialog, CIconDialog::IDC_ICON_NAME, QStringLiteral("Renamed"));
    // 20001 belongs to no kind, and 0, 10000, 40000 and 50000 lie just outside the ranges. 65537
    // would become the valid coil address 1 if it were cut to 16 bits.
    for (const char* address : {"20001", "10000", "0", "40000", "50000", "65537"}) {
        // The same dialog serves each address, since a refusal leaves it open with what was typed.
        SetText(*dialog, ModbusServerDialog::IDC_REGISTER_ADDRESS, QString::fromLatin1(address));
        Click(*dialog, CIconDialog::IDC_OK);
        const auto box = OneBox();
        EXPECT_EQ(box.text, "Incorrect Register Setting") << address;
        EXPECT_EQ(box.title, "Modbus Icon");
        EXPECT_EQ(box.icon, Icon::Error);
        EXPECT_TRUE(dialog->isVisible()) << address;
        EXPECT_EQ(WriteRecord(icon, true), before) << "not even the format and sign: " << address;
    }
    Click(*dialog, CIconDialog::IDC_CANCEL);
    EXPECT_EQ(WriteRecord(icon, true), before);
    EXPECT_EQ(icon.GetName().Bytes(), "Mdbus Slave Register");
}

// The name refers to the sign bit in the flags, not to the values: the note gives a range that
// starts at 0.
TEST_F(ModbusDialog, ABitfieldIsAlwaysSignedAndItsNoteGivesItsRange)
{
    auto& icon = net.Add<CModbusServerIcon>(10, 20);
    auto dialog = Open(icon);
    // Unsigned is chosen on purpose, so that the signed bit in the flags checked below can only
    // come from the bitfield rule.
    Click(*dialog, ModbusServerDialog::IDC_UNSIGNED);
    SetText(*dialog, ModbusServerDialog::IDC_FIRST_BIT, QStringLiteral("4"));
    SetText(*dialog, ModbusServerDialog::IDC_WIDTH, QStringLiteral("4"));
    Click(*dialog, ModbusServerDialog::IDC_BITFIELD);
    // Four bits give 0 to 2^4 - 1 = 15.
    EXPECT_EQ(Note(*dialog), "Modbus Icon output will be an integer between 0 and 15");
    // First bit 4 and width 12 end exactly at bit 16, the widest field that still fits from there.
    SetText(*dialog, ModbusServerDialog::IDC_WIDTH, QStringLiteral("12"));
    emit Control<QLineEdit>(*dialog, ModbusServerDialog::IDC_WIDTH)->editingFinished();
    EXPECT_EQ(Note(*dialog), "Modbus Icon output will be an integer between 0 and 4095");
    // The width is set without leaving the field. The later click on the bitfield format is what
    // makes the dialog take it up.
    SetText(*dialog, ModbusServerDialog::IDC_WIDTH, QStringLiteral("4"));
    Click(*dialog, ModbusServerDialog::IDC_INTEGER16);
    EXPECT_EQ(Note(*dialog), "");
    Click(*dialog, ModbusServerDialog::IDC_BITFIELD);
    Click(*dialog, CIconDialog::IDC_OK);
    // 4 << 12 for the width, 4 << 8 for the first bit, 3 << 4 for the kind, 8 for signed and 1 for
    // the bitfield format add up to 0x4439.
    EXPECT_EQ(icon.GetFlags(), 0x4439) << "width 4, first bit 4, holding register, signed, bitfield";

    auto again = Open(icon);
    EXPECT_TRUE(Checked(*again, ModbusServerDialog::IDC_BITFIELD));
    EXPECT_EQ(Text(*again, ModbusServerDialog::IDC_FIRST_BIT), "4");
    // No control was touched in this dialog, so the note has to be worked out from the stored
    // record when it opens.
    EXPECT_EQ(Note(*again), "Modbus Icon output will be an integer between 0 and 15");
}

// The record keeps 16 bits of the slave address and four of a bitfield's
// first bit and width: a typed number past them is refused in a box that
// names its field and the range, and the record keeps what it had, never
// the number's low bits; one at the edge is stored as typed.
TEST_F(ModbusDialog, ANumberPastWhatTheRecordKeepsIsRefusedNotCut)
{
    struct Row {
        int id;
        const char* text;
        const char* refusal;  // empty: taken
        std::uint32_t stored;  // taken: what the record keeps
    };
    // The refused numbers are picked for what cutting would make of them: 65536 and 4294967296
    // would become 0, a width of 20 would become 4 in four bits, and the twenty-digit number does
    // not fit 64 bits at all. The last three rows are the largest values taken.
    const Row rows[] = {
        {ModbusServerDialog::IDC_SLAVE_ADDRESS, "65536", "Slave Device Address must be between 0 and 65535", 0},
        {ModbusServerDialog::IDC_SLAVE_ADDRESS, "4294967296", "Slave Device Address must be between 0 and 65535", 0},
        {ModbusServerDialog::IDC_SLAVE_ADDRESS, "99999999999999999999",
         "Slave Device Address must be between 0 and 65535", 0},
        {ModbusServerDialog::IDC_SLAVE_ADDRESS, "-1", "Slave Device Address must be between 0 and 65535", 0},
        {ModbusServerDialog::IDC_FIRST_BIT, "16", "Starting Bit must be between 0 and 15", 0},
        {ModbusServerDialog::IDC_FIRST_BIT, "4294967296", "Starting Bit must be between 0 and 15", 0},
        {ModbusServerDialog::IDC_WIDTH, "16", "Bitfield Width must be between 1 and 15", 0},
        {ModbusServerDialog::IDC_WIDTH, "20", "Bitfield Width must be between 1 and 15", 0},
        {ModbusServerDialog::IDC_SLAVE_ADDRESS, "65535", "", 65535},
        {ModbusServerDialog::IDC_FIRST_BIT, "15", "", 15},
        {ModbusServerDialog::IDC_WIDTH, "15", "", 15},
    };
    for (const Row& row : rows) {
        // A box recorded by the row before would otherwise spoil the count of this one.
        boxes.clear();
        auto& icon = net.Add<CModbusServerIcon>(10, 20);
        const Bytes before = WriteRecord(icon, true);
        auto dialog = Open(icon);
        Click(*dialog, ModbusServerDialog::IDC_BITFIELD);
        // A new icon's flags hold width 0, which OK refuses. Width 1 also fits first bit 15, since
        // 15 + 1 = 16, so each row is judged by its own field alone.
        SetText(*dialog, ModbusServerDialog::IDC_WIDTH, QStringLiteral("1"));
        SetText(*dialog, row.id, QString::fromLatin1(row.text));
        Click(*dialog, CIconDialog::IDC_OK);
        if (*row.refusal) {
            ASSERT_EQ(boxes.boxes().size(), 1u) << row.text;
            EXPECT_EQ(boxes.boxes()[0].text, row.refusal) << row.text;
            EXPECT_EQ(boxes.boxes()[0].title, "Modbus Icon") << row.text;
            EXPECT_TRUE(dialog->isVisible()) << row.text;
            // The refused dialog is still open. Cancel closes it, and the comparison then covers
            // the refusal and the cancel together.
            Click(*dialog, CIconDialog::IDC_CANCEL);
            EXPECT_EQ(WriteRecord(icon, true), before) << row.text;
            continue;
        }
        EXPECT_TRUE(boxes.boxes().empty()) << row.text;
        EXPECT_FALSE(dialog->isVisible()) << row.text;
        // The slave address has its own word, while the first bit sits in bits 8 to 11 of the
        // flags and the width in bits 12 to 15.
        if (row.id == ModbusServerDialog::IDC_SLAVE_ADDRESS)
            EXPECT_EQ(icon.GetSlaveAddress(), row.stored);
        else if (row.id == ModbusServerDialog::IDC_FIRST_BIT)
            EXPECT_EQ((icon.GetFlags() >> 8) & 15, row.stored);
        else
            EXPECT_EQ((icon.GetFlags() >> 12) & 15, row.stored);
    }
}

// A bitfield of width w from bit f of the 16-bit register is the integers
// 0 to 2^w - 1 while f + w bits fit in it: the note says so for what OK
// takes, and for anything else says what OK will take, in the words of
// the box OK refuses it with. Nothing refused reaches the record.
TEST_F(ModbusDialog, TheBitfieldNoteSaysWhatOkTakes)
{
    struct Row {
        const char* firstBit;
        const char* width;
        const char* note;
        bool taken;  // else OK refuses it with the note's words
    };
    // The largest width is the smaller of 15, which four bits can hold, and 16 less the first bit:
    // 15 from bit 0 or 1, 14 from bit 2, 12 from bit 4 and 1 from bit 15. A bad first bit is named
    // before the width, and an empty field is refused like a number out of range.
    const Row rows[] = {
        {"0", "0", "Bitfield Width must be between 1 and 15", false},
        {"0", "1", "Modbus Icon output will be an integer between 0 and 1", true},
        {"0", "15", "Modbus Icon output will be an integer between 0 and 32767", true},
        {"0", "16", "Bitfield Width must be between 1 and 15", false},
        {"0", "17", "Bitfield Width must be between 1 and 15", false},
        {"1", "15", "Modbus Icon output will be an integer between 0 and 32767", true},
        {"2", "15", "Bitfield Width must be between 1 and 14", false},
        {"15", "1", "Modbus Icon output will be an integer between 0 and 1", true},
        {"15", "15", "Bitfield Width must be between 1 and 1", false},
        {"16", "1", "Starting Bit must be between 0 and 15", false},
        {"", "4", "Starting Bit must be between 0 and 15", false},
        {"4", "", "Bitfield Width must be between 1 and 12", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "first bit " << row.firstBit << ", width " << row.width);
        boxes.clear();
        auto& icon = net.Add<CModbusServerIcon>(10, 20);
        const Bytes before = WriteRecord(icon, true);
        auto dialog = Open(icon);
        Click(*dialog, ModbusServerDialog::IDC_BITFIELD);
        // The note follows each field as it is left, whichever comes last.
        SetText(*dialog, ModbusServerDialog::IDC_WIDTH, QString::fromLatin1(row.width));
        // At this point the note still goes by the new icon's first bit, 0. It must be worked out
        // again when the first bit is left, or the row with 2 and 15 would still show a range.
        emit Control<QLineEdit>(*dialog, ModbusServerDialog::IDC_WIDTH)->editingFinished();
        SetText(*dialog, ModbusServerDialog::IDC_FIRST_BIT, QString::fromLatin1(row.firstBit));
        emit Control<QLineEdit>(*dialog, ModbusServerDialog::IDC_FIRST_BIT)->editingFinished();
        EXPECT_EQ(Note(*dialog), row.note);
        Click(*dialog, CIconDialog::IDC_OK);
        if (row.taken) {
            EXPECT_TRUE(boxes.boxes().empty());
            EXPECT_FALSE(dialog->isVisible());
            // The fields are compared with the typed text itself, so the stored bits must be the
            // numbers as typed and not merely something that fits.
            EXPECT_EQ((icon.GetFlags() >> 8) & 15, QString::fromLatin1(row.firstBit).toUInt());
            EXPECT_EQ((icon.GetFlags() >> 12) & 15, QString::fromLatin1(row.width).toUInt());
            auto again = Open(icon);
            EXPECT_EQ(Note(*again), row.note);
            continue;
        }
        const auto box = OneBox();
        EXPECT_EQ(box.text, row.note);
        EXPECT_EQ(box.title, "Modbus Icon");
        // A number out of range gives a warning, while an address outside the ranges gives an
        // error box.
        EXPECT_EQ(box.icon, Icon::Warning);
        EXPECT_TRUE(dialog->isVisible());
        Click(*dialog, CIconDialog::IDC_CANCEL);
        EXPECT_EQ(WriteRecord(icon, true), before);
    }
}

TEST_F(ModbusDialog, FormatsOrdersAndSignsMakeTheirCodes)
{
    // The three radio buttons to set and the whole flags word OK should store for them.
    struct Row {
        int format, order, sign;
        std::uint16_t flags;
    };
    // The low three bits are 0 for a 16-bit integer, 4 or 5 for a 32-bit one and 6 or 7 for a
    // float, the odd code being most significant first; signed adds 8. So a signed 32-bit integer
    // in that order on a holding register is 0x30 + 8 + 5 = 0x003D.
    const Row rows[] = {{ModbusServerDialog::IDC_INTEGER16, ModbusServerDialog::IDC_MSB_FIRST, ModbusServerDialog::IDC_SIGNED, 0x0038},
                        {ModbusServerDialog::IDC_INTEGER32, ModbusServerDialog::IDC_LSB_FIRST, ModbusServerDialog::IDC_UNSIGNED, 0x0034},
                        {ModbusServerDialog::IDC_INTEGER32, ModbusServerDialog::IDC_MSB_FIRST, ModbusServerDialog::IDC_SIGNED, 0x003D},
                        {ModbusServerDialog::IDC_FLOAT, ModbusServerDialog::IDC_LSB_FIRST, ModbusServerDialog::IDC_UNSIGNED, 0x0036},
                        {ModbusServerDialog::IDC_FLOAT, ModbusServerDialog::IDC_MSB_FIRST, ModbusServerDialog::IDC_UNSIGNED, 0x0037}};
    for (const Row& row : rows) {
        auto& icon = net.Add<CModbusServerIcon>(10, 20);
        auto dialog = Open(icon);
        SetChecked(dialog.get(), row.format, true);
        // The order is set in the 16-bit row too, although that format has no use for it. The
        // expected 0x0038 shows that it leaves nothing in the code.
        SetChecked(dialog.get(), row.order, true);
        SetChecked(dialog.get(), row.sign, true);
        Click(*dialog, CIconDialog::IDC_OK);
        EXPECT_EQ(icon.GetFlags(), row.flags) << row.format << " " << row.order;
        auto again = Open(icon);
        EXPECT_TRUE(Checked(*again, row.format));
        // Codes below 4 hold no byte order, so a dialog opened again has nothing to show for it.
        if ((row.flags & 7) >= 4) {
            EXPECT_TRUE(Checked(*again, row.order));
        }
    }
}

// One icon goes through each change in turn, and each step starts from the wires and settings the
// step before left. Moving or removing a step changes what the later ones test.
TEST_F(ModbusDialog, AChangeOfDirectionOrOfSignalKindRemovesTheDataWires)
{
    auto& clock = net.Add<CSampleRateClockIcon>(10, 20);
    auto& gate = net.Add<CAndIcon>(300, 20);
    auto& level = net.Add<CConstIcon>(10, 120, 10007);
    auto& icon = net.Add<CModbusServerIcon>(100, 20);
    Wire(clock, 0, icon, CDravexIcon::kTriggerIndex);
    Wire(icon, 0, gate, 0);

    // The same direction and kind keep the wires.
    auto dialog = Open(icon);
    // 30005 is an input register: another kind in the flags, but still numeric and read, so the
    // output keeps its type and its wire.
    SetText(*dialog, ModbusServerDialog::IDC_REGISTER_ADDRESS, QStringLiteral("30005"));
    Click(*dialog, CIconDialog::IDC_OK);
    EXPECT_EQ(gate.GetRecord().inputs[0].sourceId, icon.GetId());

    // Read to write: the output's wire goes; the trigger stays for a holding register.
    dialog = Open(icon);
    // The dialog opens on an input register now. The address field has to be left, not just
    // filled, before Write is clicked, because the enabling rules take up the new address at that
    // moment.
    LeaveAddress(*dialog, "40005");
    Click(*dialog, ModbusServerDialog::IDC_WRITE);
    Click(*dialog, CIconDialog::IDC_OK);
    EXPECT_TRUE(icon.IsWrite());
    EXPECT_EQ(gate.GetRecord().inputs[0].sourceId, 0);
    EXPECT_TRUE(icon.GetTriggerInput().IsVisible());
    EXPECT_EQ(icon.GetRecord().trigger.sourceId, clock.GetId());

    // Holding register to coil: the input's wire goes, and a coil has no trigger.
    Wire(level, 0, icon, 0);
    dialog = Open(icon);
    EXPECT_TRUE(Checked(*dialog, ModbusServerDialog::IDC_WRITE));
    EXPECT_TRUE(Checked(*dialog, ModbusServerDialog::IDC_UPON_TRIGGER));
    // Address 12 is a coil, offset 11. The direction stays write, so it is the change from numeric
    // to on/off that costs the input its wire.
    SetText(*dialog, ModbusServerDialog::IDC_REGISTER_ADDRESS, QStringLiteral("12"));
    Click(*dialog, CIconDialog::IDC_OK);
    EXPECT_EQ(icon.GetRecord().inputs[0].sourceId, 0);
    EXPECT_EQ(icon.GetDataInput(0).GetInputSignalType(), kModbusServerOnOff);
    EXPECT_FALSE(icon.GetTriggerInput().IsVisible());
    // Hiding the trigger must also drop its source id, or the record would keep a wire to a
    // connector that is no longer shown.
    EXPECT_EQ(icon.GetRecord().trigger.sourceId, 0);

    // Back to a holding register written on the trigger, wired again; then
    // written whenever updated: the trigger goes, the input stays.
    dialog = Open(icon);
    EXPECT_TRUE(Checked(*dialog, ModbusServerDialog::IDC_WHENEVER_UPDATED));
    SetText(*dialog, ModbusServerDialog::IDC_REGISTER_ADDRESS, QStringLiteral("40012"));
    Click(*dialog, ModbusServerDialog::IDC_UPON_TRIGGER);
    Click(*dialog, CIconDialog::IDC_OK);
    // The wires below need the trigger, so the test stops here if it did not come back.
    ASSERT_TRUE(icon.GetTriggerInput().IsVisible());
    // The wire from before went when the register became a coil, and changing back does not
    // restore it.
    Wire(level, 0, icon, 0);
    Wire(clock, 0, icon, CDravexIcon::kTriggerIndex);
    dialog = Open(icon);
    Click(*dialog, ModbusServerDialog::IDC_WHENEVER_UPDATED);
    Click(*dialog, CIconDialog::IDC_OK);
    EXPECT_FALSE(icon.GetTriggerInput().IsVisible());
    EXPECT_EQ(icon.GetRecord().trigger.sourceId, 0);
    // Neither direction nor signal type changed this time, so only the trigger's wire is affected.
    EXPECT_EQ(icon.GetRecord().inputs[0].sourceId, level.GetId());
    EXPECT_TRUE(boxes.boxes().empty());
}

// Input registers cannot be written, so the address wins over the direction that is checked.
TEST_F(ModbusDialog, InputRegistersAreReadWhateverTheDirectionSays)
{
    auto& icon = net.Add<CModbusServerIcon>(10, 20);
    auto dialog = Open(icon);
    Click(*dialog, ModbusServerDialog::IDC_WRITE);
    // Write was clicked while the address was still 40001, and the new address is typed without
    // leaving the field. The dialog therefore reaches OK with Write checked, and OK itself has to
    // settle the conflict.
    SetText(*dialog, ModbusServerDialog::IDC_REGISTER_ADDRESS, QStringLiteral("30001"));
    Click(*dialog, CIconDialog::IDC_OK);
    EXPECT_FALSE(icon.IsWrite());
    EXPECT_EQ(icon.GetOutputCount(), 1);
    EXPECT_TRUE(icon.GetTriggerInput().IsVisible());
}

TEST_F(ModbusDialog, TheNoteIsKeptWithWindowsLineEnds)
{
    auto& icon = net.Add<CModbusServerIcon>(10, 20);
    auto dialog = Open(icon);
    auto* note = Control<QPlainTextEdit>(*dialog, ModbusServerDialog::IDC_NOTE);
    // 64 characters fill the note field of the record exactly, so this must be taken without a
    // box.
    note->insertPlainText(QString(64, QLatin1Char('x')));
    EXPECT_EQ(note->toPlainText().size(), 64) << "the edit takes 64 characters";
    note->insertPlainText(QStringLiteral("y"));
    EXPECT_EQ(note->toPlainText().size(), 64) << "and no more";
    // The box about the length is expected once posted events are delivered, so they are sent
    // before the count.
    QCoreApplication::sendPostedEvents();
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].title, "Text Too Long");
    boxes.clear();
    note->setPlainText(QStringLiteral("Pump 2\nouter wall"));
    Click(*dialog, CIconDialog::IDC_OK);
    // The edit gives plain \n line ends and the icon stores \r\n, so a line break takes two of the
    // note's 64 bytes. Opening the dialog again turns them back into \n.
    EXPECT_EQ(icon.GetNote().Bytes(), "Pump 2\r\nouter wall");
    auto again = Open(icon);
    EXPECT_EQ(Control<QPlainTextEdit>(*again, ModbusServerDialog::IDC_NOTE)->toPlainText(), "Pump 2\nouter wall");
}

// The test button uses what the dialog shows, not what the icon holds, and must leave the icon
// alone even when the test dialog is accepted.
TEST_F(ModbusDialog, TestRunsTheRegisterTestOnACopyAndARefusedAddressSendsNothing)
{
    auto& icon = net.Add<CModbusServerIcon>(10, 20);
    const Bytes before = WriteRecord(icon, true);
    auto dialog = Open(icon);
    SetText(*dialog, ModbusServerDialog::IDC_REGISTER_ADDRESS, QStringLiteral("20001"));
    Click(*dialog, ModbusServerDialog::IDC_TEST);
    EXPECT_EQ(OneBox().text, "Incorrect Register Setting");
    // The address is refused before the test dialog is opened, so no modal window may be left.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    SetText(*dialog, ModbusServerDialog::IDC_REGISTER_ADDRESS, QStringLiteral("40003"));
    Click(*dialog, ModbusServerDialog::IDC_WRITE);
    QString title;
    QString button;
    // The test dialog is modal, and the click on Test does not return until it closes. The timer
    // is set first so that this code runs inside the modal loop, reads the dialog and closes it.
    QTimer::singleShot(0, [&] {
        auto* test = dynamic_cast<CModbusTestDialog*>(QApplication::activeModalWidget());
        ASSERT_TRUE(test);
        title = test->windowTitle();
        button = Control<QAbstractButton>(*test, CModbusTestDialog::IDC_TEST)->text();
        test->accept();
    });
    Click(*dialog, ModbusServerDialog::IDC_TEST);
    EXPECT_EQ(title, "Modbus Register Access Test");
    // The icon still reads. The button's text comes from the direction just clicked, which shows
    // that the copy took the dialog's settings.
    EXPECT_EQ(button, "Write Register");
    EXPECT_EQ(WriteRecord(icon, true), before) << "the test changes nothing of the icon";
    Click(*dialog, CIconDialog::IDC_CANCEL);
    EXPECT_EQ(WriteRecord(icon, true), before);
}

TEST_F(ModbusDialog, HelpOpensItsTopicAndADoubleClickOpensTheDialog)
{
    auto& icon = net.Add<CModbusServerIcon>(10, 20);
    auto dialog = Open(icon);
    Click(*dialog, CIconDialog::IDC_HELP);
    EXPECT_EQ(help.Topics(), std::vector<int>{2211});
    // This dialog is gone before the double clicks below open their own on the same icon.
    dialog.reset();

    for (const icondialogtest::DialogAnswer& answer : icondialogtest::kDialogAnswers) {
        SCOPED_TRACE(answer.name);
        // Cleared in each round, so that an answer that changed the document cannot make the next
        // one look changed as well.
        net.Doc().setModified(false);
        const QString shown = icondialogtest::DoubleClickAnswering(icon, answer.button, answer.act);
        EXPECT_EQ(shown, "Editing Untitled Modbus Slave Device Register Icon");
        EXPECT_EQ(net.Doc().isModified(), answer.changed);
    }
}

TEST_F(ModbusDialog, Screenshot)
{
    auto& icon = net.Add<CModbusServerIcon>(10, 20);
    // A signed bitfield of width 4 from bit 4 of a holding register, so the picture has the
    // bitfield controls in use and their note filled in.
    icon.SetFlags(0x4439);
    icon.SetNote(LoggerText::FromLoggersOwnBytes("Boiler status word, burner bits"));
    icon.SetFilePath("/data/boiler.mbi");
    auto dialog = Open(icon);
    // An empty result means that no picture was saved.
    EXPECT_FALSE(SaveScreenshot(*dialog, QStringLiteral("modbus-slave-register-dialog")).isEmpty());
}

// --- register files

class ModbusFiles : public ShellTestFolders {
protected:
    void SetUp() override
    {
        // The base comes first because it provides the m_root used below.
        ShellTestFolders::SetUp();
        shellTestApp();
        std::filesystem::create_directories(m_root + "/start");
        std::filesystem::create_directories(m_root + "/modbus");
        // The settings are loaded from the start folder, which is where the first file dialog is
        // expected to open. The modbus folder is kept apart from it so that a remembered folder
        // can be told from the initial one.
        folders.Load(m_root + "/start");
        // The document is handed a pointer to the folder settings, so they must be set up first
        // and outlive it.
        net = std::make_unique<CNetDoc>(NetServices{.kinds = &AllIconKinds(), .folders = &folders});
    }
    void TearDown() override
    {
        // The document is let go before the base takes the test folders down.
        net.reset();
        ShellTestFolders::TearDown();
    }
    // The net takes ownership of the icon. The reference is taken before the move and stays valid
    // for as long as the net keeps the icon.
    CModbusServerIcon& AddIcon()
    {
        auto icon = std::make_unique<CModbusServerIcon>(40, 60);
        CModbusServerIcon& listed = *icon;
        net->AddObject(std::move(icon));
        return listed;
    }
    std::unique_ptr<ModbusServerDialog> Open(CModbusServerIcon& icon)
    {
        auto dialog = std::make_unique<ModbusServerDialog>(icon);
        // Shown without a modal loop, so the tests can click buttons and ask whether it is still
        // visible.
        dialog->show();
        return dialog;
    }
    std::string Path(const std::string& name) const { return m_root + "/modbus/" + name; }
    static void SetText(QWidget& dialog, int id, const char* text)
    {
        Control<QLineEdit>(dialog, id)->setText(QString::fromLatin1(text));
    }

    // Declared before the document, and so destroyed after it, since the document points to it.
    CFolderSettings folders;
    std::unique_ptr<CNetDoc> net;
    plat::ui::MessageBoxRecorder boxes;
    plat::ui::FileDialogRecorder files;
};

TEST_F(ModbusFiles, SaveAsWritesTheRecordAfterTheHeaderWordAndRemembersTheFile)
{
    CModbusServerIcon& icon = AddIcon();
    auto dialog = Open(icon);
    SetText(*dialog, ModbusServerDialog::IDC_SLAVE_ADDRESS, "3");
    // The answer has to be queued before the click, because the file dialog is asked for during
    // it.
    files.scriptAnswer({QString::fromStdString(Path("pump.mbi"))});
    Click(*dialog, ModbusServerDialog::IDC_SAVE_AS);
    EXPECT_EQ(dialog->result(), QDialog::Accepted) << "saving is an OK first";
    ASSERT_EQ(files.requests().size(), 1u);
    const plat::ui::FileDialogRequest request = files.requests()[0];
    EXPECT_EQ(request.mode, plat::ui::FileDialogRequest::Mode::Save);
    EXPECT_EQ(request.filter, "Modbus Icon Files (*.mbi)");
    EXPECT_EQ(request.defaultSuffix, "mbi");
    EXPECT_EQ(request.folder, QString::fromStdString(m_root + "/start"));

    const Bytes file = ReadFile(Path("pump.mbi"));
    // Two header bytes and the 154 bytes of a read register's record.
    ASSERT_EQ(file.size(), 156u);
    // The header is 01 01; 00 9A is already the record's own length word.
    EXPECT_EQ(Bytes(file.begin(), file.begin() + 4), (Bytes{0x01, 0x01, 0x00, 0x9A}));
    EXPECT_EQ(Bytes(file.begin() + 2, file.end()), WriteRecord(icon, false));
    // The slave address is the word at bytes 74 and 75 of the record, its low byte last, and the
    // file puts two header bytes before it. Finding 3 here proves that the dialog's values reached
    // the icon before the file was written.
    EXPECT_EQ(file[2 + 75], 3) << "the slave address stored first";
    EXPECT_EQ(icon.GetFileName(), "pump.mbi");
    EXPECT_EQ(icon.GetFileFolder(), m_root + "/modbus/");
    // The folder is remembered in the settings as well as in the icon, so the next file dialog can
    // start there.
    EXPECT_EQ(folders.GetModbusPath("*.mbi"), m_root + "/modbus/*.mbi");

    // A write register's file: one input entry, 152 bytes in all.
    auto again = Open(icon);
    EXPECT_EQ(again->windowTitle(), "Editing pump.mbi Modbus Slave Device Register Icon");
    Click(*again, ModbusServerDialog::IDC_WRITE);
    Click(*again, ModbusServerDialog::IDC_SAVE);
    EXPECT_EQ(files.requests().size(), 1u) << "Save goes to the icon's file";
    // The file shrinks from 156 to 152 bytes, so the earlier contents must be replaced as a whole
    // with no old bytes left at the end.
    EXPECT_EQ(ReadFile(Path("pump.mbi")).size(), 152u);
    EXPECT_TRUE(boxes.boxes().empty());

    // The file reads back into the same register.
    std::vector<std::uint8_t> record;
    std::string error;
    ASSERT_TRUE(ReadModbusIconFile(Path("pump.mbi"), record, error)) << error;
    // The record goes to the icon kinds as it was read, without its header, and they find the
    // right class from the record alone.
    const auto read = AllIconKinds().ReadIcon(record);
    auto* server = dynamic_cast<CModbusServerIcon*>(read.get());
    ASSERT_TRUE(server);
    EXPECT_TRUE(server->IsWrite());
    EXPECT_EQ(server->GetSlaveAddress(), 3);
}

// No answer is scripted, so the file dialog counts as cancelled. The settings were stored before
// it was asked for, which is why the dialog is accepted although nothing was saved.
TEST_F(ModbusFiles, SaveWithoutAFileAsksForOne)
{
    CModbusServerIcon& icon = AddIcon();
    auto dialog = Open(icon);
    Click(*dialog, ModbusServerDialog::IDC_SAVE);
    ASSERT_EQ(files.requests().size(), 1u) << "cancelled";
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_TRUE(icon.GetFileName().empty());
    EXPECT_TRUE(std::filesystem::is_empty(m_root + "/modbus"));
}

// Save As names the path it could not open, while Save has two messages of its own: one for a
// folder that is gone and one for a file it cannot write.
TEST_F(ModbusFiles, FilesThatCannotBeWrittenAreReportedAndTheOldOneStays)
{
    CModbusServerIcon& icon = AddIcon();
    auto dialog = Open(icon);
    const std::string missing = m_root + "/gone/pump.mbi";
    files.scriptAnswer({QString::fromStdString(missing)});
    Click(*dialog, ModbusServerDialog::IDC_SAVE_AS);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, QString::fromStdString("File could not be opened " + missing));
    // A file that was not written must not become the icon's file, or the next Save would go to
    // it.
    EXPECT_TRUE(icon.GetFileName().empty());

    // Save to a folder that has gone, and to a file that cannot be replaced.
    icon.SetFilePath(missing);
    // The dialog is a temporary that lives to the end of this statement, so it outlasts the click.
    Click(*Open(icon), ModbusServerDialog::IDC_SAVE);
    ASSERT_EQ(boxes.boxes().size(), 2u);
    EXPECT_EQ(boxes.boxes()[1].text, "ERROR: File not found\n");
    EXPECT_EQ(boxes.boxes()[1].title, "");

    std::filesystem::create_directories(Path("locked"));
    // The stream is a temporary too: it closes at the end of the statement, and the old text is on
    // disk before the folder is locked.
    std::ofstream(Path("locked/pump.mbi")) << "old";
    // The folder loses its write right, not the file. Its entries can still be found and read, but
    // no file in it can be made, renamed or removed.
    std::filesystem::permissions(Path("locked"), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    icon.SetFilePath(Path("locked/pump.mbi"));
    {
        // Root passes over permission bits, so the save has to run without those rights or it
        // would succeed. They are given up just for this block.
        ScopedUnprivileged unprivileged;
        ASSERT_TRUE(unprivileged.IsHeld()) << kRootsRightsKept;
        Click(*Open(icon), ModbusServerDialog::IDC_SAVE);
    }
    // The write right is given back so that the folder can be cleared away after the test.
    std::filesystem::permissions(Path("locked"), std::filesystem::perms::owner_all);
    ASSERT_EQ(boxes.boxes().size(), 3u);
    EXPECT_EQ(boxes.boxes()[2].text, "ERROR: Unable to open file\n");
    EXPECT_EQ(ReadFile(Path("locked/pump.mbi")), (Bytes{'o', 'l', 'd'}));
}

TEST_F(ModbusFiles, ARefusedRegisterSavesNothing)
{
    CModbusServerIcon& icon = AddIcon();
    // With a file already set, Save has somewhere to write, so it is the refusal that stops it and
    // not a lack of a name.
    icon.SetFilePath(Path("pump.mbi"));
    for (const int button : {ModbusServerDialog::IDC_SAVE_AS, ModbusServerDialog::IDC_SAVE}) {
        auto dialog = Open(icon);
        SetText(*dialog, ModbusServerDialog::IDC_REGISTER_ADDRESS, "40000");
        // An answer is ready although no question should come: if the dialog asked in spite of the
        // refusal, the file would appear and the checks would fail.
        files.scriptAnswer({QString::fromStdString(Path("pump.mbi"))});
        Click(*dialog, button);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_FALSE(std::filesystem::exists(Path("pump.mbi"))) << button;
    }
    EXPECT_TRUE(files.requests().empty());
    ASSERT_EQ(boxes.boxes().size(), 2u);
    EXPECT_EQ(boxes.boxes()[0].text, "Incorrect Register Setting");
}

// --- a net of the kind

class ModbusNet : public ShellTestFolders {
protected:
    void SetUp() override
    {
        ShellTestFolders::SetUp();
        shellTestApp();
    }
};

TEST_F(ModbusNet, SavesOpensAndSavesAgainByteForByteAndWritesItsImage)
{
    // Both outlive the block below, which ends with the first net destroyed, so the net opened
    // afterwards rests on the file alone.
    Bytes saved;
    Bytes image;
    const std::string path = m_root + "/modbus.nt2";
    {
        IconNet net{AllIconKinds()};
        CIconNumberAllocator::UpdateIconNumberMax({});
        net.Add<CGlobalIcon>(10, 10, 0);
        auto& clock = net.Add<CSampleRateClockIcon>(10, 10);
        auto& level = net.Add<CModbusServerIcon>(100, 10);
        // 0x30 for a holding register and 5 for a 32-bit integer, most significant word first and
        // unsigned.
        level.SetFlags(0x0035);
        level.SetRegisterOffset(10);
        level.SetSlaveAddress(4);
        level.SetNote(LoggerText::FromLoggersOwnBytes("Tank level, mm"));
        auto& setpoint = net.Add<CModbusServerIcon>(200, 10);
        setpoint.SetRegisterOffset(20);
        MakeWrite(setpoint, false);
        auto& valve = net.Add<CModbusServerIcon>(200, 100);
        valve.SetFlags(0x0000);
        // A written coil set up by hand, because MakeWrite would make its input numeric and the
        // on/off wire from the alarm would not match.
        valve.SetConnectorCounts(1, 0);
        valve.SetSignalType(kModbusServerOnOff);
        valve.ShowTriggerInput(false);
        auto& alarm = net.Add<CModbusServerIcon>(100, 100);
        // Kind 1, a discrete input. The output is still the numeric one of a new icon until the
        // next line changes it.
        alarm.SetFlags(0x0010);
        alarm.SetSignalType(kModbusServerOnOff);
        // Both readers run on the clock. The two writers have no trigger and follow their inputs,
        // so each wire below carries one register's value into another.
        Wire(clock, 0, level, CDravexIcon::kTriggerIndex);
        Wire(clock, 0, alarm, CDravexIcon::kTriggerIndex);
        Wire(level, 0, setpoint, 0);
        Wire(alarm, 0, valve, 0);
        // The net has to pass its checks before it is saved; a wire left out above would show here
        // with the icon's id.
        for (CModbusServerIcon* icon : {&level, &setpoint, &valve, &alarm}) {
            bool isolated = false;
            EXPECT_EQ(icon->CheckConnections(isolated), 0) << icon->GetId();
        }
        ASSERT_TRUE(net.Doc().SaveNet(true, path));
        saved = ReadFile(path);
        // The image is given its own order, readers first and then writers, which differs from the
        // order in which the icons were added.
        image = CNetDoc::WriteNetImage({&level, &alarm, &setpoint, &valve});
    }

    NetFileContents contents;
    std::string error;
    ASSERT_TRUE(ParseNetFile(image, contents, error)) << error;
    ASSERT_EQ(contents.records.size(), 4u);
    // The sizes follow the image's order: 154 bytes for each of the two readers and 150 for each
    // of the two writers.
    const std::size_t sizes[] = {154, 154, 150, 150};
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_EQ(contents.records[i].size(), sizes[i]) << i;
    // Flags 0x0035, offset 10 and slave address 4, each a big-endian word from byte 70 on.
    EXPECT_EQ(Bytes(contents.records[0].begin() + 70, contents.records[0].begin() + 76),
              (Bytes{0x00, 0x35, 0x00, 0x0A, 0x00, 0x04}));

    IconNet again{AllIconKinds()};
    // A copy of the path is handed to OpenNet, as the original is needed again for the second
    // save.
    std::string opened = path;
    ASSERT_TRUE(again.Doc().OpenNet(false, true, opened));
    // The global icon, the clock and the four registers.
    ASSERT_EQ(again.Doc().GetObjectCount(), 6);
    const auto& objects = again.Doc().GetObjects();
    // Objects keep the order in which they were added: 0 the global icon, 1 the clock, 2 the level
    // and 3 the setpoint. The cast throws if another kind turns up at that place.
    auto& setpoint = dynamic_cast<CModbusServerIcon&>(*objects[3]);
    EXPECT_TRUE(setpoint.IsWrite());
    EXPECT_FALSE(setpoint.GetTriggerInput().IsVisible());
    EXPECT_EQ(dynamic_cast<CModbusServerIcon&>(*objects[2]).GetNote().Bytes(), "Tank level, mm");
    // This overwrites the first file. The comparison still holds because its bytes were read into
    // saved before.
    ASSERT_TRUE(again.Doc().SaveNet(true, path));
    EXPECT_EQ(ReadFile(path), saved);
}

}  // namespace
