// The global settings dialog and its sheet: the pages in their order, every
// field loaded from the icon and stored back, the range checks with their
// messages (a refused entry stores nothing at all), the module pages, the
// markers coming back sorted, the low-power mode and the power management
// icon, Cancel, and a picture of every page.

#include "AllIconKinds.h"
#include "GlobalSettingsDialog.h"

#include "GlobalIcon.h"
#include "IconNetTestSupport.h"
#include "LoggerString.h"
#include "LoggerTextCases.h"
#include "NetViewTestSupport.h"
#include "PowerManagementIcon.h"
#include "LoggerSession.h"
#include "Screenshot.h"
#include "ShellTestSupport.h"

#include "plat/ui/ControlId.h"
#include "plat/ui/MessageBox.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <functional>

using namespace nettest;

namespace {

// Lays the record out byte by byte: address at 1, kind at 2, the three firmware bytes at 3 to 5,
// the serial number at 6 to 9 and the name from 10 on. Byte 0 is left as the record starts out. No
// length or end mark is written for the name, so the caller passes one that fits in the bytes
// left.
TbusModuleRecord ModuleRecord(int address, int kind, std::array<std::uint8_t, 3> firmware, std::uint32_t serial,
                              const std::string& name)
{
    TbusModuleRecord r;
    r.bytes[1] = static_cast<std::uint8_t>(address);
    r.bytes[2] = static_cast<std::uint8_t>(kind);
    std::copy(firmware.begin(), firmware.end(), r.bytes.begin() + 3);
    // The serial number goes in high byte first, the shifts being 24, 16, 8 and 0: 123456 is
    // 0x0001E240 and is stored as 00 01 E2 40.
    for (int i = 0; i < 4; ++i)
        r.bytes[static_cast<std::size_t>(6 + i)] = static_cast<std::uint8_t>(serial >> (24 - 8 * i));
    std::copy(name.begin(), name.end(), r.bytes.begin() + 10);
    return r;
}

// A module at address as a poll leaves it in the icon.
void AddModule(CGlobalIcon& icon, int address, int kind, std::array<std::uint8_t, 3> firmware, std::uint32_t serial,
               const std::string& name, ModuleSettingsEntry entry)
{
    // The shift binds tighter than the OR, so this adds one bit and keeps the modules added
    // earlier. Addresses 2, 5, 7 and 9 together give 0x02A4.
    icon.SetPresentModuleMask(static_cast<std::uint16_t>(icon.GetPresentModuleMask() | 1 << address));
    icon.SetModuleRecord(address, ModuleRecord(address, kind, firmware, serial, name));
    // The entry is kept apart from the polled record. Its third number is the CJC period that a
    // module page shows and edits; the record supplies the type, serial number, version and name.
    icon.SetModuleSettings(address, entry);
}

// Finds a line edit by its control id on a page or on the dialog itself. The check is an EXPECT
// because an ASSERT cannot be used in a function that returns a value; a wrong id or a control of
// another class is reported with its number.
QLineEdit* Edit(QWidget& page, int id)
{
    auto* edit = qobject_cast<QLineEdit*>(plat::ui::findControl(&page, id));
    EXPECT_NE(edit, nullptr) << id;
    return edit;
}

// Asks for the common base class of push buttons, radio buttons and check boxes, so one helper
// serves OK and Cancel as well as the choices on the pages.
QAbstractButton* Button(QWidget& page, int id)
{
    auto* button = qobject_cast<QAbstractButton*>(plat::ui::findControl(&page, id));
    EXPECT_NE(button, nullptr) << id;
    return button;
}

// Holds one net with one global settings icon, plus two recorders: the low-power modes handed to
// the dialog's handler, and the message boxes put up. A test changes the icon, calls Open, drives
// the controls by id and presses OK or Cancel, then compares the icon and both recorders with what
// it expects.
class GlobalSettings : public testing::Test {
protected:
    // The net is declared before the reference and so is built first; the icon belongs to the net
    // and lives as long as it does. The application call comes in the body, ahead of the first
    // widget made in Open.
    GlobalSettings() : global(net.Add<CGlobalIcon>(16, 16)) { shellTestApp(); }

    // The dialog opened on the icon, as a double click opens it.
    std::unique_ptr<CGlobalIconDialog> Open()
    {
        auto dialog = std::make_unique<CGlobalIconDialog>(global);
        // The handler only notes the mode, so these tests can check when and with what value it is
        // called without a net view. The tests at the end of the file follow the effect on a real
        // net.
        dialog->SetPowerManagementHandler([this](int mode) { powerModes.push_back(mode); });
        // Shown without running an event loop, so the call returns and the test can go on to the
        // controls. Without it the visibility checks on fields and pages would all be false.
        dialog->show();
        return dialog;
    }
    static void Ok(CGlobalIconDialog& dialog) { Button(dialog, CIconDialog::IDC_OK)->click(); }
    // The whole icon as record bytes. Taken before and after, it proves that nothing was stored,
    // whichever field might have leaked.
    std::vector<std::uint8_t> Stored() { return WriteRecord(global, true); }

    IconNet net{AllIconKinds(), AllIconDialogs()};
    CGlobalIcon& global;
    std::vector<int> powerModes;
    // Collects the title and text of each box, so a refusal can be read after the click on OK that
    // caused it. Tests with several rounds clear it at the start of each.
    plat::ui::MessageBoxRecorder boxes;
};

TEST_F(GlobalSettings, ShowsTheFixedPagesThenOnePagePerModuleInAddressOrder)
{
    // Added as 3 and then 0, so the order of the tabs cannot come from the order in which the
    // modules were added.
    AddModule(global, 3, kTbusDigitalIo, {1, 0, 0}, 1, "B", {6, kTbusDigitalIo, 0, 0});
    AddModule(global, 0, kTbusIsolatedInput, {1, 0, 0}, 2, "A", {6, kTbusIsolatedInput, 0, 0});
    auto dialog = Open();
    CGlobalSheet& sheet = dialog->GetSheet();
    QStringList captions;
    for (int i = 0; i < sheet.count(); ++i)
        captions << sheet.tabText(i);
    EXPECT_EQ(captions, (QStringList{"System", "Front Panel / LCD", "Low-Power Mode", "Module 00", "Module 03"}));
    EXPECT_EQ(sheet.currentIndex(), 0);
    EXPECT_EQ(dialog->windowTitle(), "Global System Settings");
    // The sheet lies over its placeholder.
    QWidget* placeholder = plat::ui::findControl(dialog.get(), CGlobalIconDialog::IDC_SHEET_PLACEHOLDER);
    ASSERT_NE(placeholder, nullptr);
    EXPECT_FALSE(placeholder->isVisible());
    EXPECT_EQ(sheet.geometry(), placeholder->geometry());
    // A widget's geometry is given in its parent's coordinates, so the equal rectangles above mean
    // the same place only while the sheet is a child of the dialog itself.
    EXPECT_EQ(sheet.parentWidget(), dialog.get());

    // Closing takes the module pages out again.
    Button(*dialog, CIconDialog::IDC_CANCEL)->click();
    // Five pages less the two module pages leaves the fixed three. The sheet may still be asked
    // because closing does not destroy the dialog; the test's pointer owns it.
    EXPECT_EQ(sheet.count(), 3);
}

// One field: how the icon holds it, what its control shows, an edit, and
// what the icon holds after OK.
struct FieldRow {
    const char* what;
    std::function<void(CGlobalIcon&)> prepare;
    std::function<void(CGlobalSheet&)> expectShown;
    std::function<void(CGlobalSheet&)> edit;
    std::function<void(const CGlobalIcon&)> expectStored;
};

// Lets the test framework print a row by its description when a case fails, where it would
// otherwise dump the object's bytes.
std::ostream& operator<<(std::ostream& os, const FieldRow& row) { return os << row.what; }

// A check box of the Front Panel / LCD page and its flag.
FieldRow CheckRow(const char* what, int id, std::uint16_t flag)
{
    // Starts from the opposite of the default, so that loading a flag cannot be mistaken for a
    // box's initial state. With a default of set, the XOR clears it, the box must show unchecked,
    // one click checks it, and OK must store it set again. The same steps work the other way round
    // for a flag that is clear by default. The captures are by value because the row outlives this
    // call.
    return {what,
            [flag](CGlobalIcon& icon) { icon.SetFlags(static_cast<std::uint16_t>(icon.GetFlags() ^ flag)); },
            [id, flag](CGlobalSheet& sheet) {
                const bool byDefault = (CGlobalIcon::kDefaultFlags & flag) != 0;
                EXPECT_EQ(Button(sheet.GetFrontPanelPage(), id)->isChecked(), !byDefault);
            },
            [id](CGlobalSheet& sheet) { Button(sheet.GetFrontPanelPage(), id)->click(); },
            [flag](const CGlobalIcon& icon) {
                EXPECT_EQ(icon.GetFlags() & flag, CGlobalIcon::kDefaultFlags & flag);
            }};
}

// The flags and shownId have to describe the same mode, and clickId and storedFlags another one.
// Across the rows 0 is always on, 0x0040 is low power and 0x0050 is low power with the LCD on.
FieldRow LowPowerRow(const char* what, std::uint16_t flags, int shownId, int clickId, std::uint16_t storedFlags)
{
    return {what,
            [flags](CGlobalIcon& icon) {
                icon.SetHardwareFlags(flags & CGlobalIcon::kLowPower, flags & CGlobalIcon::kLcdOnInLowPower);
            },
            [shownId](CGlobalSheet& sheet) { EXPECT_TRUE(Button(sheet.GetLowPowerPage(), shownId)->isChecked()); },
            [clickId](CGlobalSheet& sheet) { Button(sheet.GetLowPowerPage(), clickId)->click(); },
            [storedFlags](const CGlobalIcon& icon) {
                // Only the two low-power bits are compared, so the icon's other default flags do
                // not matter here.
                EXPECT_EQ(icon.GetFlags() & (CGlobalIcon::kLowPower | CGlobalIcon::kLcdOnInLowPower), storedFlags);
            }};
}

// Each row runs on a freshly built fixture, so a row starts from the icon's defaults and sees no
// edit of the row before it.
class GlobalSettingsField : public GlobalSettings, public testing::WithParamInterface<FieldRow> {};

TEST_P(GlobalSettingsField, IsLoadedFromTheIconAndStoredBackOnOk)
{
    const FieldRow& row = GetParam();
    // Has to come before Open, since the fields are loaded from the icon on opening and a later
    // change would not be shown.
    row.prepare(global);
    auto dialog = Open();
    row.expectShown(dialog->GetSheet());
    row.edit(dialog->GetSheet());
    Ok(*dialog);
    // Checked ahead of the stored value: a field that was refused then shows up as an unexpected
    // box and not just as a wrong number.
    EXPECT_TRUE(boxes.boxes().empty());
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    row.expectStored(global);
}

// The top two flag bits hold the logging mode: 0x4000 is log to full and stop, both clear is
// rotary, and the default is log to full and continue. The rows clear the pair with 0x3FFF before
// choosing a mode and read it back with 0xC000.
INSTANTIATE_TEST_SUITE_P(
    Fields, GlobalSettingsField,
    testing::Values(
        FieldRow{"description", [](CGlobalIcon& icon) { icon.SetDescription(LoggerText::FromLoggersOwnBytes("Boiler room")); },
                 [](CGlobalSheet& s) { EXPECT_EQ(Edit(s.GetSystemPage(), CSystemPage::IDC_DESCRIPTION)->text(), "Boiler room"); },
                 [](CGlobalSheet& s) { Edit(s.GetSystemPage(), CSystemPage::IDC_DESCRIPTION)->setText("Pump house 2"); },
                 [](const CGlobalIcon& icon) { EXPECT_EQ(icon.GetDescription().Bytes(), "Pump house 2"); }},
        FieldRow{"log to full and stop",
                 [](CGlobalIcon& icon) { icon.SetFlags((icon.GetFlags() & 0x3FFF) | 0x4000); },
                 [](CGlobalSheet& s) {
                     EXPECT_TRUE(Button(s.GetSystemPage(), CSystemPage::IDC_LOG_TO_FULL_AND_STOP)->isChecked());
                     // The percentage means something in rotary mode only, so its field follows
                     // the radio buttons: disabled here, and enabled as soon as rotary is clicked,
                     // before any OK.
                     EXPECT_FALSE(Edit(s.GetSystemPage(), CSystemPage::IDC_ROTARY_PERCENT)->isEnabled());
                 },
                 [](CGlobalSheet& s) {
                     Button(s.GetSystemPage(), CSystemPage::IDC_ROTARY)->click();
                     EXPECT_TRUE(Edit(s.GetSystemPage(), CSystemPage::IDC_ROTARY_PERCENT)->isEnabled());
                 },
                 [](const CGlobalIcon& icon) { EXPECT_EQ(icon.GetFlags() & 0xC000, 0); }},
        FieldRow{"log to full and continue", [](CGlobalIcon&) {},
                 [](CGlobalSheet& s) {
                     EXPECT_TRUE(Button(s.GetSystemPage(), CSystemPage::IDC_LOG_TO_FULL_AND_CONTINUE)->isChecked());
                 },
                 [](CGlobalSheet& s) { Button(s.GetSystemPage(), CSystemPage::IDC_LOG_TO_FULL_AND_STOP)->click(); },
                 [](const CGlobalIcon& icon) { EXPECT_EQ(icon.GetFlags() & 0xC000, 0x4000); }},
        // Both mode bits set is shown as rotary, and stored back with both clear.
        FieldRow{"mode bits 0xC000", [](CGlobalIcon& icon) { icon.SetFlags(icon.GetFlags() | 0xC000); },
                 [](CGlobalSheet& s) { EXPECT_TRUE(Button(s.GetSystemPage(), CSystemPage::IDC_ROTARY)->isChecked()); },
                 [](CGlobalSheet&) {}, [](const CGlobalIcon& icon) { EXPECT_EQ(icon.GetFlags() & 0xC000, 0); }},
        FieldRow{"rotary percentage",
                 [](CGlobalIcon& icon) {
                     // Rotary mode is set first because the field is enabled, and its range
                     // checked, only in that mode. The 100 typed afterwards is the highest value
                     // allowed.
                     icon.SetFlags(icon.GetFlags() & 0x3FFF);
                     icon.SetRotaryPercent(55);
                 },
                 [](CGlobalSheet& s) {
                     QLineEdit* percent = Edit(s.GetSystemPage(), CSystemPage::IDC_ROTARY_PERCENT);
                     EXPECT_EQ(percent->text(), "55");
                     EXPECT_TRUE(percent->isEnabled());
                 },
                 [](CGlobalSheet& s) { Edit(s.GetSystemPage(), CSystemPage::IDC_ROTARY_PERCENT)->setText("100"); },
                 [](const CGlobalIcon& icon) { EXPECT_EQ(icon.GetRotaryPercent(), 100); }},
        // Not checked outside rotary mode: 0 is stored as 0.
        FieldRow{"percentage outside rotary mode", [](CGlobalIcon&) {}, [](CGlobalSheet&) {},
                 [](CGlobalSheet& s) {
                     // The mode is switched away from rotary before OK is pressed. In rotary mode
                     // the same 0 would be refused with the range message. The text can be set
                     // although the field is by then disabled.
                     Button(s.GetSystemPage(), CSystemPage::IDC_LOG_TO_FULL_AND_STOP)->click();
                     Edit(s.GetSystemPage(), CSystemPage::IDC_ROTARY_PERCENT)->setText("0");
                 },
                 [](const CGlobalIcon& icon) { EXPECT_EQ(icon.GetRotaryPercent(), 0); }},
        FieldRow{"dwell times", [](CGlobalIcon& icon) { icon.SetDisplayDwells({3, 5, 7, 9}); },
                 [](CGlobalSheet& s) {
                     // The ids are written as plain numbers, which ties the four controls, in this
                     // order, to the dwell times 3, 5, 7 and 9. Two fields swapped on the page
                     // would show up here.
                     const int ids[] = {1002, 1003, 1004, 1005};
                     const char* shown[] = {"3", "5", "7", "9"};
                     for (int i = 0; i < 4; ++i)
                         EXPECT_EQ(Edit(s.GetFrontPanelPage(), ids[i])->text(), shown[i]);
                 },
                 [](CGlobalSheet& s) {
                     // Only the second and fourth are edited, so the expected 3, 12, 7, 99 also
                     // shows that the first and third go through the page unchanged.
                     Edit(s.GetFrontPanelPage(), CFrontPanelPage::IDC_DWELL_2)->setText("12");
                     Edit(s.GetFrontPanelPage(), CFrontPanelPage::IDC_DWELL_4)->setText("99");
                 },
                 [](const CGlobalIcon& icon) {
                     EXPECT_EQ(icon.GetDisplayDwells(), (std::array<std::uint8_t, 4>{3, 12, 7, 99}));
                 }},
        FieldRow{"message interruption dwell time", [](CGlobalIcon& icon) { icon.SetMessageDwell(6); },
                 [](CGlobalSheet& s) {
                     QLineEdit* edit = Edit(s.GetFrontPanelPage(), CFrontPanelPage::IDC_MESSAGE_DWELL);
                     EXPECT_EQ(edit->text(), "6");
                     // The field is hidden, yet it is loaded and stored like the others, so a
                     // value put into it by code still reaches the icon.
                     EXPECT_TRUE(edit->isHidden());
                 },
                 [](CGlobalSheet& s) { Edit(s.GetFrontPanelPage(), CFrontPanelPage::IDC_MESSAGE_DWELL)->setText("9"); },
                 [](const CGlobalIcon& icon) { EXPECT_EQ(icon.GetMessageDwell(), 9); }},
        CheckRow("probe points", CFrontPanelPage::IDC_PROBE_POINTS, CGlobalIcon::kSequenceProbePoints),
        CheckRow("active messages", CFrontPanelPage::IDC_ACTIVE_MESSAGES, CGlobalIcon::kSequenceMessages),
        CheckRow("logged data erasure", CFrontPanelPage::IDC_ALLOW_DATA_ERASURE, CGlobalIcon::kAllowDataErasure),
        CheckRow("alarm output changes", CFrontPanelPage::IDC_ALLOW_ALARM_CHANGES, CGlobalIcon::kAllowAlarmChanges),
        CheckRow("card formatting", CFrontPanelPage::IDC_ENABLE_CARD_FORMATTING, CGlobalIcon::kAllowCardFormatting),
        FieldRow{"include system messages",
                 [](CGlobalIcon& icon) {
                     // Both flags are set because the system messages box depends on the active
                     // messages box: with kSequenceMessages clear it could not be shown enabled.
                     icon.SetFlags(icon.GetFlags() | CGlobalIcon::kSequenceMessages | CGlobalIcon::kSystemMessages);
                 },
                 [](CGlobalSheet& s) {
                     QAbstractButton* system = Button(s.GetFrontPanelPage(), CFrontPanelPage::IDC_SYSTEM_MESSAGES);
                     EXPECT_TRUE(system->isChecked());
                     EXPECT_TRUE(system->isEnabled());
                 },
                 [](CGlobalSheet& s) {
                     // Clearing "Active Messages" clears and disables it.
                     Button(s.GetFrontPanelPage(), CFrontPanelPage::IDC_ACTIVE_MESSAGES)->click();
                     // OK is pressed with the box disabled, and its flag must still be stored as
                     // clear, not left as the icon had it.
                     QAbstractButton* system = Button(s.GetFrontPanelPage(), CFrontPanelPage::IDC_SYSTEM_MESSAGES);
                     EXPECT_FALSE(system->isChecked());
                     EXPECT_FALSE(system->isEnabled());
                 },
                 [](const CGlobalIcon& icon) {
                     EXPECT_EQ(icon.GetFlags() & (CGlobalIcon::kSequenceMessages | CGlobalIcon::kSystemMessages), 0);
                 }},
        LowPowerRow("always on to low power with the LCD on", 0, CLowPowerPage::IDC_ALWAYS_ON,
                    CLowPowerPage::IDC_LOW_POWER_LCD_ON, 0x0050),
        LowPowerRow("low power with the LCD on to low power", 0x0050, CLowPowerPage::IDC_LOW_POWER_LCD_ON,
                    CLowPowerPage::IDC_LOW_POWER, 0x0040),
        LowPowerRow("low power to always on", 0x0040, CLowPowerPage::IDC_LOW_POWER, CLowPowerPage::IDC_ALWAYS_ON,
                    0)));

TEST_F(GlobalSettings, TheNameEditRenamesTheNetAndTheSystemPageFollowsIt)
{
    auto dialog = Open();
    // The net's name is a label on the page, not a line edit, so the Edit helper would not find
    // it.
    auto* name = qobject_cast<QLabel*>(
        plat::ui::findControl(&dialog->GetSheet().GetSystemPage(), CSystemPage::IDC_NET_NAME));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(), "Global Settings");
    // An edit of the description not yet read survives the name's change.
    Edit(dialog->GetSheet().GetSystemPage(), CSystemPage::IDC_DESCRIPTION)->setText("Cellar");
    // The new name reaches the system page while it is being typed, but the icon itself is renamed
    // only by OK; the refusal and Cancel tests rely on that.
    Edit(*dialog, CIconDialog::IDC_ICON_NAME)->setText("Plant 4");
    EXPECT_EQ(name->text(), "Plant 4");
    EXPECT_EQ(Edit(dialog->GetSheet().GetSystemPage(), CSystemPage::IDC_DESCRIPTION)->text(), "Cellar");
    Ok(*dialog);
    EXPECT_EQ(global.GetName().Bytes(), "Plant 4");
    EXPECT_EQ(global.GetDescription().Bytes(), "Cellar");
}

TEST_F(GlobalSettings, TheDescriptionKeepsTwentyCharacters)
{
    auto dialog = Open();
    QLineEdit* description = Edit(dialog->GetSheet().GetSystemPage(), CSystemPage::IDC_DESCRIPTION);
    description->clear();
    // Text is put in with insert, which goes through the field's checks as typing and pasting do.
    // The twenty letters A to T fill the field exactly.
    description->insert(QStringLiteral("ABCDEFGHIJKLMNOPQRST"));
    // A twenty-first character is refused, told, not cut silently.
    description->insert(QStringLiteral("U"));
    EXPECT_EQ(description->text(), "ABCDEFGHIJKLMNOPQRST");
    // Delivers the events still queued, so that a box put up from one of them is counted below.
    QCoreApplication::sendPostedEvents();
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].title, "Text Too Long");
    Ok(*dialog);
    EXPECT_EQ(global.GetDescription().Bytes(), "ABCDEFGHIJKLMNOPQRST");
}

TEST_F(GlobalSettings, TheDescriptionAndMarkersAreTheLoggersText)
{
    // Each case gives a text twice, as the user types it in UTF-8 and as the bytes the logger
    // keeps. The first goes in through the page, the second is expected in the icon, and the page
    // opened again must turn the bytes back into the typed text.
    for (const loggertext::TextCase& c : loggertext::kKeptTexts) {
        SCOPED_TRACE(c.name);
        // A marker holds 19 characters.
        global.SetMarker(0, LoggerText::FromLoggersOwnBytes(c.bytes.substr(0, 19)));
        {
            // The inner block destroys this dialog before the second one is opened on the same
            // icon.
            auto dialog = Open();
            QLineEdit* description = Edit(dialog->GetSheet().GetSystemPage(), CSystemPage::IDC_DESCRIPTION);
            description->clear();
            // The length is passed explicitly, so the conversion does not depend on an end mark
            // after the text.
            description->insert(QString::fromUtf8(c.utf8.data(), static_cast<qsizetype>(c.utf8.size())));
            Ok(*dialog);
        }
        EXPECT_EQ(global.GetDescription().Bytes(), c.bytes);
        // Nothing here touches the marker, but OK writes the markers back from the page, so its
        // bytes make the same trip out and in as the description's.
        EXPECT_EQ(global.GetMarker(0).Bytes(), c.bytes.substr(0, 19)) << "a marker goes back as it came";
        // Opened again, the page shows what was typed.
        auto again = Open();
        EXPECT_EQ(Edit(again->GetSheet().GetSystemPage(), CSystemPage::IDC_DESCRIPTION)->text(),
                  QString::fromUtf8(c.utf8.data(), static_cast<qsizetype>(c.utf8.size())));
    }
    EXPECT_TRUE(boxes.boxes().empty());

    for (const loggertext::TextCase& c : loggertext::kRefusedTexts) {
        SCOPED_TRACE(c.name);
        // Cleared for each case, so the single box expected below belongs to this text and not to
        // an earlier one.
        boxes.clear();
        auto dialog = Open();
        QLineEdit* description = Edit(dialog->GetSheet().GetSystemPage(), CSystemPage::IDC_DESCRIPTION);
        const QString before = description->text();
        description->insert(QString::fromUtf8(c.utf8.data(), static_cast<qsizetype>(c.utf8.size())));
        // The insertion is refused as a whole: the characters before and after the refused one do
        // not get in either.
        EXPECT_EQ(description->text(), before);
        QCoreApplication::sendPostedEvents();
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_TRUE(boxes.boxes()[0].text.contains(NameCharacter(c.refused)));
    }
}

TEST_F(GlobalSettings, OpeningTheIconRunsTheDialogAndOkStores)
{
    // The dialog runs modally: it is answered from the event loop it runs.
    bool seen = false;
    // The timer has to be set before OnOpen, which does not return until the dialog is closed. The
    // callback then fires inside the dialog's own event loop and presses OK, which lets OnOpen
    // return. Capturing by reference works because the test's locals are still alive then.
    QTimer::singleShot(0, [&] {
        auto* dialog = dynamic_cast<CGlobalIconDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        seen = true;
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Global System Settings"));
        Edit(dialog->GetSheet().GetSystemPage(), CSystemPage::IDC_DESCRIPTION)->setText("Pump house");
        Ok(*dialog);
    });
    global.OnOpen(nullptr);
    // A failed ASSERT in the callback leaves the callback only, not the test, so this flag is how
    // the test knows that the dialog was found.
    EXPECT_TRUE(seen);
    EXPECT_EQ(global.GetDescription().Bytes(), "Pump house");
}

// An entry that is refused: its message, the dialog stays open, and
// nothing at all is stored (neither the other pages nor the module entries).
struct RefusalRow {
    const char* what;
    std::function<void(CGlobalSheet&, QWidget& dialog)> edit;
    const char* title;
    const char* message;
};

std::ostream& operator<<(std::ostream& os, const RefusalRow& row) { return os << row.what; }

class GlobalSettingsRefusal : public GlobalSettings, public testing::WithParamInterface<RefusalRow> {};

TEST_P(GlobalSettingsRefusal, ShowsItsMessageAndStoresNothing)
{
    const RefusalRow& row = GetParam();
    // The percentage is checked only in rotary mode, so without this the three percentage rows
    // would be accepted.
    global.SetFlags(global.GetFlags() & 0x3FFF);  // rotary
    AddModule(global, 2, kTbusIsolatedInput, {1, 2, 10}, 7, "Furnace", {6, kTbusIsolatedInput, 60, 0x0102});
    global.SetMarker(0, LoggerText::FromLoggersOwnBytes("Start"));
    // Taken after the setup above and before the dialog opens, so a difference later can only come
    // from the dialog.
    const auto before = Stored();
    const std::string name = global.GetName().Bytes();

    auto dialog = Open();
    CGlobalSheet& sheet = dialog->GetSheet();
    // Edits that are fine in themselves, on every page.
    Edit(sheet.GetSystemPage(), CSystemPage::IDC_DESCRIPTION)->setText("Changed");
    Edit(sheet.GetFrontPanelPage(), CFrontPanelPage::IDC_DWELL_1)->setText("50");
    Button(sheet.GetLowPowerPage(), CLowPowerPage::IDC_LOW_POWER)->click();
    Edit(sheet.GetModulePage(2), CModulePage::IDC_CJC_PERIOD)->setText("120");
    Edit(*dialog, CIconDialog::IDC_ICON_NAME)->setText("Plant");
    // The row's bad entry comes last, so it replaces a valid edit of the same field, such as the
    // period 120 or the name Plant. All the other edits stay pending and would be seen in the
    // record if OK stored some pages before it checked the rest.
    row.edit(sheet, *dialog);
    Ok(*dialog);

    const auto shown = boxes.boxes();
    ASSERT_EQ(shown.size(), 1u);
    // The name's box carries the program's name as its title.
    EXPECT_EQ(shown[0].title, row.title ? QString::fromLatin1(row.title) : QGuiApplication::applicationDisplayName());
    EXPECT_EQ(shown[0].text, row.message);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(Stored(), before);
    EXPECT_EQ(global.GetName().Bytes(), name);
    // The low-power mode was clicked as well, so an empty list shows that the handler, too, waits
    // until every check has passed.
    EXPECT_TRUE(powerModes.empty());
}

// The numbers lie just outside the ranges: 0 and 101 around 1 to 100, and 65536 above 65535. An
// empty field counts as out of range, not as 0 or as unchanged.
INSTANTIATE_TEST_SUITE_P(
    Entries, GlobalSettingsRefusal,
    testing::Values(
        RefusalRow{"rotary percentage 0",
                   [](CGlobalSheet& s, QWidget&) { Edit(s.GetSystemPage(), CSystemPage::IDC_ROTARY_PERCENT)->setText("0"); },
                   "Icon Configuration Error", "Rotary Memory Percentage must be between 1 and 100"},
        RefusalRow{"rotary percentage 101",
                   [](CGlobalSheet& s, QWidget&) { Edit(s.GetSystemPage(), CSystemPage::IDC_ROTARY_PERCENT)->setText("101"); },
                   "Icon Configuration Error", "Rotary Memory Percentage must be between 1 and 100"},
        RefusalRow{"empty rotary percentage",
                   [](CGlobalSheet& s, QWidget&) { Edit(s.GetSystemPage(), CSystemPage::IDC_ROTARY_PERCENT)->clear(); },
                   "Icon Configuration Error", "Rotary Memory Percentage must be between 1 and 100"},
        RefusalRow{"CJC period above 65535",
                   [](CGlobalSheet& s, QWidget&) { Edit(s.GetModulePage(2), CModulePage::IDC_CJC_PERIOD)->setText("65536"); },
                   "Configuration Error", "CJC Recalibration on Module 2 must be between 0 and 65535"},
        RefusalRow{"CJC period beyond 32 bits",
                   [](CGlobalSheet& s, QWidget&) {
                       // Too large for 32 bits, and its low 16 bits are 59391, which is in range.
                       // A conversion that cut the number down to the stored width would accept it
                       // silently.
                       Edit(s.GetModulePage(2), CModulePage::IDC_CJC_PERIOD)->setText("99999999999");
                   },
                   "Configuration Error", "CJC Recalibration on Module 2 must be between 0 and 65535"},
        RefusalRow{"dwell time 0 on the page the user is on",
                   [](CGlobalSheet& s, QWidget&) {
                       // The front panel page is made current first, so the check is made by OK on
                       // the page in view and not by a change of page.
                       s.setCurrentWidget(&s.GetFrontPanelPage());
                       Edit(s.GetFrontPanelPage(), CFrontPanelPage::IDC_DWELL_3)->setText("0");
                   },
                   "Configuration Error", "Dwell Time Selection 3 must be between 1 and 255"},
        RefusalRow{"name with a comma",
                   [](CGlobalSheet&, QWidget& d) { Edit(d, CIconDialog::IDC_ICON_NAME)->setText("Plant,4"); }, nullptr,
                   "Icon name and units can not contain the , character "}));

// A page may be left whatever its fields hold. A number past the range, or
// none, stays in its field as typed when the page is shown again, and OK
// refuses it with the field's range box, storing nothing; the page never
// shows again the number it held before, which OK would then take unsaid.
TEST_F(GlobalSettings, ATextLeftOnAPageIsShownAgainAsTypedAndRefusedAtOk)
{
    global.SetFlags(global.GetFlags() & 0x3FFF);  // rotary
    AddModule(global, 2, kTbusIsolatedInput, {1, 2, 10}, 7, "Furnace", {6, kTbusIsolatedInput, 60, 0x0102});
    const auto before = Stored();
    const struct {
        // A function, because each row opens a dialog of its own and the page does not exist until
        // then. The lambdas spell out their QWidget& return type; without it they would return by
        // value, and a widget cannot be copied.
        std::function<QWidget&(CGlobalSheet&)> page;
        int id;
        const char* text;
        const char* title;
        const char* refusal;
    } rows[] = {
        {[](CGlobalSheet& s) -> QWidget& { return s.GetSystemPage(); }, CSystemPage::IDC_ROTARY_PERCENT, "500",
         "Icon Configuration Error", "Rotary Memory Percentage must be between 1 and 100"},
        {[](CGlobalSheet& s) -> QWidget& { return s.GetSystemPage(); }, CSystemPage::IDC_ROTARY_PERCENT, "",
         "Icon Configuration Error", "Rotary Memory Percentage must be between 1 and 100"},
        {[](CGlobalSheet& s) -> QWidget& { return s.GetModulePage(2); }, CModulePage::IDC_CJC_PERIOD, "70000",
         "Configuration Error", "CJC Recalibration on Module 2 must be between 0 and 65535"},
        {[](CGlobalSheet& s) -> QWidget& { return s.GetModulePage(2); }, CModulePage::IDC_CJC_PERIOD, "",
         "Configuration Error", "CJC Recalibration on Module 2 must be between 0 and 65535"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.refusal << ": \"" << row.text << '"');
        boxes.clear();
        auto dialog = Open();
        CGlobalSheet& sheet = dialog->GetSheet();
        QWidget& page = row.page(sheet);
        // The page is shown, edited, left and shown again, in that order, to pass through both the
        // leaving and the showing of a page. The low-power page serves as the place to go.
        sheet.setCurrentWidget(&page);
        Edit(page, row.id)->setText(QString::fromLatin1(row.text));
        sheet.setCurrentWidget(&sheet.GetLowPowerPage());
        sheet.setCurrentWidget(&page);
        // Both changes of page go through: unlike the front panel page, these pages do not hold
        // the user back over a bad number.
        EXPECT_EQ(sheet.currentWidget(), &page);
        EXPECT_EQ(Edit(page, row.id)->text(), QString::fromLatin1(row.text));
        Ok(*dialog);
        const auto shown = boxes.boxes();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].text, QString::fromLatin1(row.refusal));
        EXPECT_EQ(shown[0].title, QString::fromLatin1(row.title));
        EXPECT_TRUE(dialog->isVisible());
        // One snapshot serves all four rows, since a refused OK leaves the icon as it was.
        EXPECT_EQ(Stored(), before);
    }
}

// The rotary percentage holds three digits and a dwell time two: a paste
// past them is refused whole with its box, never cut to its first digits
// ("1000" taken as 100, "100" as 10); one of as many digits is taken.
TEST_F(GlobalSettings, APastePastTheDigitsIsRefusedNotCut)
{
    auto dialog = Open();
    CGlobalSheet& sheet = dialog->GetSheet();
    sheet.setCurrentWidget(&sheet.GetFrontPanelPage());
    // The rows hold pointers to the fields, so the one dialog opened above has to stay alive for
    // the whole loop.
    const struct {
        QLineEdit* field;
        const char* pasted;
        const char* fits;
    } rows[] = {
        {Edit(sheet.GetSystemPage(), CSystemPage::IDC_ROTARY_PERCENT), "1000", "100"},
        {Edit(sheet.GetFrontPanelPage(), CFrontPanelPage::IDC_DWELL_1), "100", "10"},
        {Edit(sheet.GetFrontPanelPage(), CFrontPanelPage::IDC_DWELL_4), "256", "99"},
    };
    for (const auto& row : rows) {
        boxes.clear();
        const QString before = row.field->text();
        // The icon's default mode is not rotary, which leaves the percentage field disabled; it is
        // enabled here so that the paste is tried on a field a user could edit.
        row.field->setEnabled(true);
        // The insertion replaces the selection. Without this the pasted digits would be added to
        // those already there, and even the text that fits could be too long.
        row.field->selectAll();
        row.field->insert(QString::fromLatin1(row.pasted));
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(row.field->text(), before) << row.pasted;
        ASSERT_EQ(boxes.boxes().size(), 1u) << row.pasted;
        EXPECT_EQ(boxes.boxes()[0].title, "Number Too Long");
        row.field->selectAll();
        row.field->insert(QString::fromLatin1(row.fits));
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(row.field->text(), row.fits);
        // Still the one box of the refused paste: the text that fits has added none.
        EXPECT_EQ(boxes.boxes().size(), 1u) << row.fits;
    }
}

TEST_F(GlobalSettings, LeavingTheFrontPanelPageChecksTheDwellTimes)
{
    auto dialog = Open();
    CGlobalSheet& sheet = dialog->GetSheet();
    sheet.setCurrentWidget(&sheet.GetFrontPanelPage());
    // An empty dwell time fails the same check as 0. The page is already current, so the change of
    // page on the next line is what sets the check off.
    Edit(sheet.GetFrontPanelPage(), CFrontPanelPage::IDC_DWELL_2)->clear();
    sheet.setCurrentWidget(&sheet.GetLowPowerPage());

    const auto shown = boxes.boxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, "Configuration Error");
    EXPECT_EQ(shown[0].text, "Dwell Time Selection 2 must be between 1 and 255");
    // The change of page has been undone by the time the call returns, so the user is back at the
    // field to be put right.
    EXPECT_EQ(sheet.currentWidget(), &sheet.GetFrontPanelPage());

    // Put right, the user may leave, and the page keeps the edit when shown again.
    Edit(sheet.GetFrontPanelPage(), CFrontPanelPage::IDC_DWELL_2)->setText("8");
    sheet.setCurrentWidget(&sheet.GetLowPowerPage());
    EXPECT_EQ(sheet.currentWidget(), &sheet.GetLowPowerPage());
    sheet.setCurrentWidget(&sheet.GetFrontPanelPage());
    EXPECT_EQ(Edit(sheet.GetFrontPanelPage(), CFrontPanelPage::IDC_DWELL_2)->text(), "8");
    // Leaving with 8 in the field adds no box, and neither does coming back.
    EXPECT_EQ(boxes.boxes().size(), 1u);
}

// A field the user cannot see, or did not change, keeps what the icon
// holds, however far outside the field's range, and never keeps the dialog
// from opening quietly or OK from closing; a field shown and typed past its
// range is refused at OK, storing nothing.
TEST_F(GlobalSettings, AFieldHiddenOrUntouchedKeepsItsStoredValueAndOnlyATypedOneIsRefused)
{
    // Shows the page before typing, so the edited field is one the user can see. That matters here
    // because hidden and shown fields are treated differently.
    const auto frontPanel = [](CGlobalSheet& s, int id, const char* text) {
        s.setCurrentWidget(&s.GetFrontPanelPage());
        Edit(s.GetFrontPanelPage(), id)->setText(QString::fromLatin1(text));
    };
    // Builds a reader for one of the four dwell times. The index is captured by value because the
    // inner function is called long after this one has returned.
    const auto dwell = [](std::size_t i) { return [i](const CGlobalIcon& icon) { return icon.GetDisplayDwells()[i]; }; };
    const auto messageDwell = [](const CGlobalIcon& icon) { return icon.GetMessageDwell(); };
    const auto percent = [](const CGlobalIcon& icon) { return icon.GetRotaryPercent(); };
    const char* const kDwell1 = "Dwell Time Selection 1 must be between 1 and 255";
    const struct {
        const char* what;
        std::function<void(CGlobalIcon&)> prepare;
        std::function<void(CGlobalSheet&)> edit;  // null: nothing touched
        const char* refusal;                       // null: OK closes
        // Reads back the field the row is about. It is called after a refusal too, where it must
        // give the prepared value: 5 after 0 was typed, for instance.
        std::function<std::uint8_t(const CGlobalIcon&)> stored;
        std::uint8_t expected;
    } rows[] = {
        {"hidden interruption dwell time 0", [](CGlobalIcon& i) { i.SetMessageDwell(0); }, nullptr, nullptr,
         messageDwell, 0},
        {"hidden interruption dwell time 0, a shown dwell time typed",
         [](CGlobalIcon& i) { i.SetMessageDwell(0); },
         [&](CGlobalSheet& s) { frontPanel(s, CFrontPanelPage::IDC_DWELL_2, "12"); }, nullptr, messageDwell, 0},
        {"shown dwell time 0 untouched", [](CGlobalIcon& i) { i.SetDisplayDwells({0, 4, 6, 10}); }, nullptr, nullptr,
         dwell(0), 0},
        {"shown dwell time 200 untouched", [](CGlobalIcon& i) { i.SetDisplayDwells({200, 4, 6, 10}); }, nullptr,
         nullptr, dwell(0), 200},
        {"rotary percentage 0 untouched", [](CGlobalIcon& i) { i.SetRotaryPercent(0); }, nullptr, nullptr, percent, 0},
        {"rotary percentage 200 untouched", [](CGlobalIcon& i) { i.SetRotaryPercent(200); }, nullptr, nullptr,
         percent, 200},
        {"shown dwell time typed 0", [](CGlobalIcon& i) { i.SetDisplayDwells({5, 4, 6, 10}); },
         [&](CGlobalSheet& s) { frontPanel(s, CFrontPanelPage::IDC_DWELL_1, "0"); }, kDwell1, dwell(0), 5},
        {"shown dwell time typed 256", [](CGlobalIcon& i) { i.SetDisplayDwells({5, 4, 6, 10}); },
         [&](CGlobalSheet& s) { frontPanel(s, CFrontPanelPage::IDC_DWELL_1, "256"); }, kDwell1, dwell(0), 5},
        {"shown dwell time typed 0 beside a hidden 0", [](CGlobalIcon& i) {
             // The hidden field holds 0 as well, but the only box must name the field that was
             // typed into; the hidden one must neither add a box nor take its place.
             i.SetMessageDwell(0);
             i.SetDisplayDwells({5, 4, 6, 10});
         },
         [&](CGlobalSheet& s) { frontPanel(s, CFrontPanelPage::IDC_DWELL_1, "0"); }, kDwell1, dwell(0), 5},
        {"rotary percentage typed 101 over 0", [](CGlobalIcon& i) { i.SetRotaryPercent(0); },
         [](CGlobalSheet& s) { Edit(s.GetSystemPage(), CSystemPage::IDC_ROTARY_PERCENT)->setText("101"); },
         "Rotary Memory Percentage must be between 1 and 100", percent, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        boxes.clear();
        // All rows share one icon, and those that OK accepts store into it, so each round first
        // puts back rotary mode and values within range. The row's own preparation comes after
        // that, or it would be overwritten.
        global.SetFlags(global.GetFlags() & 0x3FFF);  // rotary
        global.SetMessageDwell(4);
        global.SetDisplayDwells({2, 4, 6, 10});
        global.SetRotaryPercent(100);
        row.prepare(global);
        const auto before = Stored();
        auto dialog = Open();
        // The text after the check is evaluated only when the check fails, so front() is not
        // called on an empty list. The same goes for the check after OK.
        EXPECT_TRUE(boxes.boxes().empty()) << "on opening: " << boxes.boxes().front().text.toStdString();
        // An empty function tests as false, which leaves the dialog as it was opened.
        if (row.edit)
            row.edit(dialog->GetSheet());
        Ok(*dialog);
        const auto shown = boxes.boxes();
        if (!row.refusal) {
            EXPECT_TRUE(shown.empty()) << shown.front().text.toStdString();
            EXPECT_EQ(dialog->result(), QDialog::Accepted);
            EXPECT_FALSE(dialog->isVisible());
        } else {
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown[0].text.toStdString(), row.refusal);
            EXPECT_TRUE(dialog->isVisible());
            EXPECT_EQ(Stored(), before);
        }
        EXPECT_EQ(row.stored(global), row.expected);
    }
}

TEST_F(GlobalSettings, ModulePagesShowTheModulesAndStoreTheirEntries)
{
    // Four modules for four cases: one with a CJC period, one without but with a value stored in
    // its place, one wireless, and one of a kind that has no name.
    AddModule(global, 2, kTbusIsolatedInput, {1, 2, 10}, 123456, "Furnace", {6, kTbusIsolatedInput, 60, 0x0102});
    AddModule(global, 5, kTbusDigitalIo, {0xFF, 0xFF, 0xFF}, 0xFFFFFFFE, "Valves", {6, kTbusDigitalIo, 33, 0x0007});
    AddModule(global, 7, kTbusWireless, {2, 0, 1}, 9, "Radio", {6, kTbusWireless, 0, 0});
    AddModule(global, 9, 9, {2, 0, 1}, 9, "", {0, 9, 0, 0});
    auto dialog = Open();
    CGlobalSheet& sheet = dialog->GetSheet();
    // Three fixed pages and four module pages. The test stops here if one is missing, before it
    // asks for pages by address.
    ASSERT_EQ(sheet.count(), 7);

    struct Shown {
        int address;
        const char* type;
        const char* serial;
        const char* version;
        const char* name;
        bool cjc;
        const char* period;
    };
    // The serial number is padded with blanks to ten characters and shown as a signed number, so
    // 0xFFFFFFFE appears as -2. The version is three two-digit decimals, 1, 2, 10 giving 01.02.10,
    // except that firmware bytes of 0xFF give a text instead.
    const Shown rows[] = {
        {2, "TSIM-7 Isolated Input Module", "    123456", "01.02.10", "Furnace", true, "60"},
        {5, "TSIM-2 Digital Input/Output Module", "        -2", "Reflash Needed", "Valves", false, ""},
        {7, "TSIM-3 Wireless Module", "         9", "02.00.01", "Radio", false, ""},
        {9, "Unknown Module Type", "         9", "02.00.01", "", false, ""},
    };
    for (const Shown& row : rows) {
        SCOPED_TRACE(row.address);
        CModulePage& page = sheet.GetModulePage(row.address);
        // A widget counts as visible only if all its parents are, so the page must be the current
        // one before the CJC controls are looked at.
        sheet.setCurrentWidget(&page);
        // The address is padded to two digits with zeros, so 2 gives Module 02.
        EXPECT_EQ(sheet.tabText(sheet.currentIndex()), QStringLiteral("Module %1").arg(row.address, 2, 10, QChar('0')));
        EXPECT_EQ(Edit(page, CModulePage::IDC_MODULE_TYPE)->text(), row.type);
        EXPECT_EQ(Edit(page, CModulePage::IDC_MODULE_ADDRESS)->text(), QString::number(row.address));
        EXPECT_EQ(Edit(page, CModulePage::IDC_SERIAL_NUMBER)->text(), row.serial);
        EXPECT_EQ(Edit(page, CModulePage::IDC_VERSION)->text(), row.version);
        EXPECT_EQ(Edit(page, CModulePage::IDC_MODULE_NAME)->text(), row.name);
        EXPECT_TRUE(Edit(page, CModulePage::IDC_MODULE_NAME)->isReadOnly());
        EXPECT_EQ(Edit(page, CModulePage::IDC_CJC_PERIOD)->isVisible(), row.cjc);
        EXPECT_EQ(plat::ui::findControl(&page, CModulePage::IDC_CJC_LABEL)->isVisible(), row.cjc);
        EXPECT_EQ(plat::ui::findControl(&page, CModulePage::IDC_CJC_SECONDS)->isVisible(), row.cjc);
        // The text is compared only where the field is shown; the digital module's stored 33 is
        // thus not expected in its hidden field.
        if (row.cjc) {
            EXPECT_EQ(Edit(page, CModulePage::IDC_CJC_PERIOD)->text(), row.period);
        }
    }
    // The highest period allowed. Only this one field is changed, so a difference in the other
    // three entries comes from the way OK stores them.
    Edit(sheet.GetModulePage(2), CModulePage::IDC_CJC_PERIOD)->setText("65535");
    Ok(*dialog);
    EXPECT_TRUE(boxes.boxes().empty());

    EXPECT_EQ(global.GetModuleSettings(2), (ModuleSettingsEntry{6, kTbusIsolatedInput, 65535, 0x0102}));
    // A TSIM-2 entry keeps its period and status.
    EXPECT_EQ(global.GetModuleSettings(5), (ModuleSettingsEntry{6, kTbusDigitalIo, 33, 0x0007}));
    // This entry went in with a length of 6 and comes out with 0: OK does not keep a settings
    // entry for the wireless module. The unknown module's entry had 0 from the start.
    EXPECT_EQ(global.GetModuleSettings(7).length, 0);
    EXPECT_EQ(global.GetModuleSettings(9).length, 0);
    // Bits 2, 5, 7 and 9, as set up: 4 + 32 + 128 + 512 is 676, or 0x02A4. Storing the entries
    // does not change which modules are present, not even for those left without one.
    EXPECT_EQ(global.GetPresentModuleMask(), 0x02A4);
    EXPECT_EQ(sheet.count(), 3);
}

TEST_F(GlobalSettings, MarkersComeBackInTheListsOrder)
{
    // Set in the order b, A, c, so that the sorted A, b, c below cannot be the slots simply
    // written back.
    global.SetMarker(0, LoggerText::FromLoggersOwnBytes("b"));
    global.SetMarker(1, LoggerText::FromLoggersOwnBytes("A"));
    global.SetMarker(2, LoggerText::FromLoggersOwnBytes("c"));
    auto dialog = Open();
    auto* list = qobject_cast<QComboBox*>(
        plat::ui::findControl(&dialog->GetSheet().GetFrontPanelPage(), CFrontPanelPage::IDC_MARKERS));
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->isHidden());
    // The blank entry sorts first and is never stored.
    ASSERT_EQ(list->count(), 4);
    // A marker's full 19 characters, all blanks. With the three markers set above it makes up the
    // four entries counted.
    EXPECT_EQ(list->itemText(0), QString(19, QChar(' ')));
    Ok(*dialog);
    EXPECT_EQ(global.GetMarker(0).Bytes(), "A");
    EXPECT_EQ(global.GetMarker(1).Bytes(), "b");
    EXPECT_EQ(global.GetMarker(2).Bytes(), "c");
    // Four list entries give three stored markers, so the next slot is empty and does not hold the
    // blanks.
    EXPECT_EQ(global.GetMarker(3).Bytes(), "");
    EXPECT_TRUE(global.GetFlags() & CGlobalIcon::kMarkersStored);
}

TEST_F(GlobalSettings, OkAppliesTheLowPowerModeToThePowerManagementIcon)
{
    {
        // Each block opens a dialog of its own and destroys it, so the next one starts from what
        // the icon then holds.
        auto dialog = Open();
        Button(dialog->GetSheet().GetLowPowerPage(), CLowPowerPage::IDC_LOW_POWER)->click();
        Ok(*dialog);
    }
    {
        // OK with nothing changed: the mode is still low power from the block before and is handed
        // on again, which accounts for the second 2 below.
        auto dialog = Open();
        Ok(*dialog);
    }
    {
        auto dialog = Open();
        Button(dialog->GetSheet().GetLowPowerPage(), CLowPowerPage::IDC_ALWAYS_ON)->click();
        Ok(*dialog);
    }
    {
        auto dialog = Open();
        Button(dialog->GetSheet().GetLowPowerPage(), CLowPowerPage::IDC_LOW_POWER_LCD_ON)->click();
        Button(*dialog, CIconDialog::IDC_CANCEL)->click();
    }
    // One value for each OK: 2 for low power, 2 again for the unchanged dialog and 0 for always
    // on. The fourth dialog was cancelled and adds nothing.
    EXPECT_EQ(powerModes, (std::vector<int>{2, 2, 0}));
}

TEST_F(GlobalSettings, AVuVazeIsNotOfferedTheThirdLowPowerMode)
{
    // Declared before the dialog so that it outlives it. The net keeps only a pointer and lives
    // longer than this local, which is why the pointer is taken back at the end of the test.
    CLoggerSession session;
    session.SetLoggerType(2);
    // Set before Open, so that the dialog finds the logger type when it sets up its pages.
    net.Doc().SetLoggerSession(&session);
    auto dialog = Open();
    CLowPowerPage& page = dialog->GetSheet().GetLowPowerPage();
    // Without this both buttons would count as invisible, being on a page that is not shown, and
    // the first check would pass for the wrong reason.
    dialog->GetSheet().setCurrentWidget(&page);
    EXPECT_FALSE(Button(page, CLowPowerPage::IDC_LOW_POWER)->isVisible());
    EXPECT_TRUE(Button(page, CLowPowerPage::IDC_LOW_POWER_LCD_ON)->isVisible());
    Button(*dialog, CIconDialog::IDC_CANCEL)->click();
    net.Doc().SetLoggerSession(nullptr);
}

TEST_F(GlobalSettings, CancelStoresNothing)
{
    AddModule(global, 2, kTbusIsolatedInput, {1, 2, 10}, 7, "Furnace", {6, kTbusIsolatedInput, 60, 0x0102});
    // Taken with the module already in place, so the pending change of its period from 60 to 5 is
    // covered along with the edits on the other pages.
    const auto before = Stored();
    auto dialog = Open();
    CGlobalSheet& sheet = dialog->GetSheet();
    Edit(sheet.GetSystemPage(), CSystemPage::IDC_DESCRIPTION)->setText("Changed");
    Button(sheet.GetSystemPage(), CSystemPage::IDC_LOG_TO_FULL_AND_STOP)->click();
    Button(sheet.GetFrontPanelPage(), CFrontPanelPage::IDC_PROBE_POINTS)->click();
    Button(sheet.GetLowPowerPage(), CLowPowerPage::IDC_LOW_POWER)->click();
    Edit(sheet.GetModulePage(2), CModulePage::IDC_CJC_PERIOD)->setText("5");
    Edit(*dialog, CIconDialog::IDC_ICON_NAME)->setText("Plant");
    Button(*dialog, CIconDialog::IDC_CANCEL)->click();
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_EQ(Stored(), before);
    EXPECT_EQ(global.GetName().Bytes(), "Global Settings");
    // The low-power button was clicked, but the mode is handed on by OK alone.
    EXPECT_TRUE(powerModes.empty());
    EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(GlobalSettings, EveryPageIsDrawn)
{
    global.SetDescription(LoggerText::FromLoggersOwnBytes("Boiler room"));
    AddModule(global, 2, kTbusIsolatedInput, {1, 2, 10}, 123456, "Furnace", {6, kTbusIsolatedInput, 60, 0x0102});
    auto dialog = Open();
    CGlobalSheet& sheet = dialog->GetSheet();
    const char* names[] = {"GlobalSettingsSystem", "GlobalSettingsFrontPanel", "GlobalSettingsLowPower",
                           "GlobalSettingsModule02"};
    // Guards the loop as well: there are four names, and a fifth page would read past them.
    ASSERT_EQ(sheet.count(), 4);
    for (int i = 0; i < sheet.count(); ++i) {
        sheet.setCurrentIndex(i);
        EXPECT_FALSE(SaveScreenshot(*dialog, QString::fromLatin1(names[i])).isEmpty());
        // Every control of the page lies inside the dialog.
        for (QWidget* child : sheet.widget(i)->findChildren<QWidget*>()) {
            // The search goes down through all levels and also finds widgets that have no control
            // id of their own; those, and hidden controls, are passed over.
            if (child->isVisible() && plat::ui::controlId(child) != 0) {
                // A child's position is relative to its parent, so its corner is first mapped to
                // the dialog's coordinates. A control even partly outside the dialog fails, and
                // its id is printed.
                EXPECT_TRUE(dialog->rect().contains(QRect(child->mapTo(dialog.get(), QPoint()), child->size())))
                    << plat::ui::controlId(child);
            }
        }
    }
    EXPECT_TRUE(boxes.boxes().empty());
}

// --- over a net view

class GlobalSettingsOverNetView : public viewtest::NetViewTest {
protected:
    // Opens the icon by a double click in the view, chooses the low-power
    // mode and presses OK.
    void ChooseLowPowerMode(CGlobalIcon& global, int radio)
    {
        // Queued first, because OnOpen blocks until the dialog closes. The radio button's id is
        // captured by value and handled inside the dialog's event loop.
        QTimer::singleShot(0, [radio] {
            auto* dialog = dynamic_cast<CGlobalIconDialog*>(QApplication::activeModalWidget());
            ASSERT_TRUE(dialog);
            Button(dialog->GetSheet().GetLowPowerPage(), radio)->click();
            Button(*dialog, CIconDialog::IDC_OK)->click();
        });
        global.OnOpen(m_View);
    }
    std::vector<CPowerManagementIcon*> PowerIcons() const
    {
        // Searches the document afresh at each call. The pointers do not own the icons, and a
        // later change of mode may remove one, so a result must not be kept across
        // ChooseLowPowerMode.
        std::vector<CPowerManagementIcon*> found;
        for (const auto& object : m_Doc->GetObjects())
            if (auto* icon = dynamic_cast<CPowerManagementIcon*>(object.get()))
                found.push_back(icon);
        return found;
    }
};

TEST_F(GlobalSettingsOverNetView, TheLowPowerModesAddThePowerManagementIconAndFullPowerRemovesIt)
{
    plat::ui::MessageBoxRecorder boxes;
    auto& global = Add<CGlobalIcon>(20, 10);
    // Clears whatever adding the icon may have marked, so that the modified state checked below
    // comes from the dialog. The same is done again before the icon is removed.
    m_Doc->setModified(false);

    ChooseLowPowerMode(global, CLowPowerPage::IDC_LOW_POWER);
    ASSERT_EQ(PowerIcons().size(), 1u);
    EXPECT_EQ(PowerIcons()[0]->GetOutputCount(), 1) << "the output of a VE net";
    EXPECT_TRUE(m_Doc->isModified());
    // Going from one low-power mode to the other must find the icon already there and not add a
    // second.
    ChooseLowPowerMode(global, CLowPowerPage::IDC_LOW_POWER_LCD_ON);
    EXPECT_EQ(PowerIcons().size(), 1u) << "one to a net";

    m_Doc->setModified(false);
    ChooseLowPowerMode(global, CLowPowerPage::IDC_ALWAYS_ON);
    EXPECT_TRUE(PowerIcons().empty());
    EXPECT_TRUE(m_Doc->isModified());
    // Only the global settings icon is left, so nothing else was added along with the power
    // management icon and left behind.
    EXPECT_EQ(m_Doc->GetObjectCount(), 1);
    EXPECT_TRUE(boxes.boxes().empty());
}

}  // namespace
