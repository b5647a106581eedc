// The icon dialog base: OK checks everything before it stores anything (a
// refused entry leaves the icon and its net as they were), Cancel never
// stores, the name and units rules with their messages, the source fields
// and connector switches, and the numeric edits' keystroke rules.

#include "AllIconKinds.h"
#include "IconDialog.h"

#include "DravexIcon.h"
#include "IconNetTestSupport.h"
#include "LoggerString.h"
#include "LoggerTextCases.h"
#include "Screenshot.h"
#include "ShellTestSupport.h"
#include "UserLocale.h"

#include "plat/ui/ControlId.h"
#include "plat/ui/MessageBox.h"

#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <array>
#include <bit>
#include <cstring>

using namespace nettest;

namespace {

// A kind with data inputs and data outputs and one setting of its own.
class DialogTestIcon : public CDravexIcon {
public:
    // The connector counts go into m_Wanted before SetupIcon is called, because CreateConnectors
    // reads them from there. The entry arrays are members, so they are already constructed when
    // this body runs and their addresses can be handed over.
    DialogTestIcon(int x, int y, int inputs, int outputs, const std::string& name)
    {
        m_MaxDataInputs = inputs;
        m_Wanted = {inputs, outputs};
        SetupIcon(x, y, inputs, outputs, m_InputEntries.data(), m_OutputEntries.data(), 0x321, false, false, false,
                  name);
    }
    // Connectors are built after the base class has set up the record, so a fresh record comes
    // with the inputs and outputs this icon was made for.
    void InitRecord() override
    {
        CDravexIcon::InitRecord();
        CreateConnectors();
    }
    InputEntry* GetInputEntries() override { return m_InputEntries.data(); }
    OutputEntry* GetOutputEntries() override { return m_OutputEntries.data(); }
    // The arrays count from 0 but the anchors from 1: with two inputs, i = 0 asks for anchor 1 of
    // 2 and i = 1 for anchor 2 of 2. Slots past the wanted counts are not assigned here.
    void CreateConnectors() override
    {
        for (int i = 0; i < m_Wanted[0]; ++i)
            m_Inputs[static_cast<std::size_t>(i)] = CInput(
                CConnector::kRoleInput, true, false, GetConnectorAnchor(i + 1, m_Wanted[0], CConnector::kRoleInput),
                0, this);
        for (int i = 0; i < m_Wanted[1]; ++i)
            m_Outputs[static_cast<std::size_t>(i)] =
                COutput(CConnector::kRoleOutput, true, false,
                        GetConnectorAnchor(i + 1, m_Wanted[1], CConnector::kRoleOutput), 0, this);
    }
    int ConvertRecordHeader(RecordIo&) override { return 70; }
    // Writes straight into the first output's entry. Clearing the field first keeps the tail of a
    // longer earlier text from showing behind a shorter one; a text over 8 bytes is cut at 8.
    void SetUnits(const std::string& units)
    {
        m_OutputEntries[0].units.fill(0);
        std::memcpy(m_OutputEntries[0].units.data(), units.data(), std::min<std::size_t>(units.size(), 8));
    }

    // Starts inside the 1 to 10 that TestIconDialog accepts, so a test that leaves the setting
    // alone passes that check on OK.
    int setting = 5;

private:
    // Wanted counts: inputs at index 0, outputs at index 1.
    std::array<int, 2> m_Wanted{};
    std::array<InputEntry, IconRecord::kMaxInputs> m_InputEntries{};
    std::array<OutputEntry, IconRecord::kMaxOutputs> m_OutputEntries{};
};

// An icon dialog with the first input's source, the units and one setting
// of its own (1 to 10).
class TestIconDialog : public CIconDialog {
public:
    enum { IDC_SETTING = 1100 };

    // The controls get ids because the tests reach them by id, as the helpers Edit and Click do.
    // OK and Cancel are wired here to accept and reject, so a click on either runs the base
    // dialog's own path.
    explicit TestIconDialog(DialogTestIcon& icon) : CIconDialog(&icon.GetRecord(), 999, &icon), m_Icon(icon)
    {
        SetOptionalFields(true, false, true);
        m_Setting = plat::ui::withControlId(new CSignedNumberEdit(this), IDC_SETTING);
        m_Setting->setText(QString::number(icon.setting));
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(NameEdit());
        layout->addWidget(SourceEdit(1));
        layout->addWidget(UnitsEdit());
        // The second input's label and source edit get their place in the layout from the start,
        // though the source edit stays hidden until EnableSecondConnector turns it on.
        layout->addWidget(InputLabel(2));
        layout->addWidget(SourceEdit(2));
        layout->addWidget(m_Setting);
        auto* ok = plat::ui::withControlId(new QPushButton(QStringLiteral("OK"), this), IDC_OK);
        connect(ok, &QPushButton::clicked, this, &TestIconDialog::accept);
        auto* cancel = plat::ui::withControlId(new QPushButton(QStringLiteral("Cancel"), this), IDC_CANCEL);
        connect(cancel, &QPushButton::clicked, this, &TestIconDialog::reject);
        layout->addWidget(ok);
        layout->addWidget(cancel);
    }

    using CIconDialog::EnableFourOutputs;
    using CIconDialog::EnableSecondConnector;
    // Counts the calls of StoreEntries, so a test can tell "nothing was stored" from "the same
    // values were stored again".
    int stores = 0;

protected:
    // Reads the setting into m_Value and leaves the icon alone. toInt gives 0 for an empty text or
    // one that is no whole number, so the lower bound refuses those as well; 11 fails the upper
    // bound.
    bool ValidateEntries() override
    {
        m_Value = m_Setting->text().toInt();
        if (m_Value >= 1 && m_Value <= 10)
            return true;
        plat::ui::messageBox(QStringLiteral("Setting must be between 1 and 10"), QStringLiteral("Test"));
        return false;
    }
    // Uses the m_Value that ValidateEntries parsed, not the edit, so it relies on that check
    // having run and passed first.
    void StoreEntries() override
    {
        ++stores;
        m_Icon.setting = m_Value;
    }

private:
    DialogTestIcon& m_Icon;
    QLineEdit* m_Setting;
    int m_Value = 0;
};

// What the dialog may change: every icon's name, record name, units and setting.
struct IconState {
    std::string name;
    std::string recordName;
    std::string units;
    int setting;
    friend bool operator==(const IconState&, const IconState&) = default;
};

// Takes the name twice, from the icon and from its record, so a change that reaches just one of
// them shows up in a comparison. The record's name is a fixed array that may be filled to its last
// byte without a closing zero, hence strnlen with the array's size as the limit.
IconState StateOf(DialogTestIcon& icon)
{
    const auto& name = icon.GetRecord().name;
    return {icon.GetName().Bytes(), std::string(name.data(), strnlen(name.data(), name.size())), icon.GetUnits(0).Bytes(),
            icon.setting};
}

// Gives null when the id is not found or belongs to a control that is no line edit.
QLineEdit* Edit(QWidget& dialog, int id)
{
    return qobject_cast<QLineEdit*>(plat::ui::findControl(&dialog, id));
}

// QPushButton::click runs the connected slots before it returns, so the dialog's result can be
// checked on the next line. The ASSERT leaves this helper alone, not the test that called it.
void Click(QWidget& dialog, int id)
{
    auto* button = qobject_cast<QPushButton*>(plat::ui::findControl(&dialog, id));
    ASSERT_NE(button, nullptr) << id;
    button->click();
}

// Source -> Gain -> Display, the display named after the gain and showing its units.
class IconDialogNet : public testing::Test {
protected:
    // The gain gets its units before the wires are drawn, and the display has "degC" once it is
    // wired, which the first test asserts. The application object is made here because a QWidget
    // can't be built without one.
    IconDialogNet()
        : source(net.Add<DialogTestIcon>(10, 10, 0, 1, "Source")),
          gain(net.Add<DialogTestIcon>(100, 10, 1, 1, "Gain")),
          display(net.Add<DialogTestIcon>(200, 10, 1, 1, "Gain"))
    {
        shellTestApp();
        gain.SetUnits("degC");
        Wire(source, 0, gain, 0);
        Wire(gain, 0, display, 0);
    }

    // A snapshot of all three icons, so that a change which leaked along a wire is noticed as well
    // as one in the gain itself.
    std::array<IconState, 3> States() { return {StateOf(source), StateOf(gain), StateOf(display)}; }

    // Declared before the three references: members are initialised in this order, and the
    // references are bound to icons that are added to this net.
    IconNet net{AllIconKinds()};
    DialogTestIcon& source;
    DialogTestIcon& gain;
    DialogTestIcon& display;
    plat::ui::MessageBoxRecorder boxes;
};

TEST_F(IconDialogNet, ShowsTheNameUnitsAndTheSourceOfTheFirstInput)
{
    // The tests that follow the units along the wire depend on this, so it is settled before a
    // dialog is opened.
    ASSERT_EQ(display.GetUnits(0).Bytes(), "degC");
    TestIconDialog dialog(gain);
    dialog.show();
    EXPECT_EQ(Edit(dialog, CIconDialog::IDC_ICON_NAME)->text(), "Gain");
    EXPECT_EQ(Edit(dialog, CIconDialog::IDC_UNITS)->text(), "degC");
    QLineEdit* first = Edit(dialog, CIconDialog::IDC_SOURCE_1);
    EXPECT_EQ(first->text(), "Source");
    EXPECT_TRUE(first->isReadOnly());
    EXPECT_TRUE(first->isVisible());
    EXPECT_FALSE(Edit(dialog, CIconDialog::IDC_SOURCE_2)->isVisible());

    // An unwired first input.
    TestIconDialog sourceless(source);
    sourceless.show();
    // The source icon was built with no data inputs at all, and the field still has a text to
    // show.
    EXPECT_EQ(Edit(sourceless, CIconDialog::IDC_SOURCE_1)->text(), "Unconnected");
}

// What is entered in the three fields, and the one message that OK must answer with.
struct RefusalRow {
    const char* name;
    const char* units;
    const char* setting;
    const char* message;
};

class IconDialogRefusal : public IconDialogNet, public testing::WithParamInterface<RefusalRow> {};

TEST_P(IconDialogRefusal, ShowsOneMessageKeepsTheDialogOpenAndChangesNothing)
{
    const RefusalRow& row = GetParam();
    // Taken before the dialog is built, so that building and showing it may not change an icon
    // either.
    const auto before = States();
    TestIconDialog dialog(gain);
    dialog.show();
    Edit(dialog, CIconDialog::IDC_ICON_NAME)->setText(QString::fromLatin1(row.name));
    Edit(dialog, CIconDialog::IDC_UNITS)->setText(QString::fromLatin1(row.units));
    Edit(dialog, TestIconDialog::IDC_SETTING)->setText(QString::fromLatin1(row.setting));
    Click(dialog, CIconDialog::IDC_OK);

    const auto shown = boxes.boxes();
    // One box exactly: when two entries are wrong, the first refusal ends the checking and the
    // second is not reported.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, QString::fromLatin1(row.message));
    EXPECT_TRUE(dialog.isVisible());
    // A new dialog's result is 0, and so is QDialog::Rejected; it is the visibility checked above
    // that shows the dialog is still open.
    EXPECT_EQ(dialog.result(), 0);
    EXPECT_EQ(dialog.stores, 0);
    EXPECT_EQ(States(), before);
}

// A setting of 7 passes the subclass's check, so the first five rows get as far as the name and
// units rules. The 11 of the last row does not, which is why its bad name goes unmentioned.
INSTANTIATE_TEST_SUITE_P(
    Entries, IconDialogRefusal,
    testing::Values(RefusalRow{"Gain,2", "degF", "7", "Icon name and units can not contain the , character "},
                    RefusalRow{"Gain\"2", "degF", "7", "Icon name and units can not contain the \" character "},
                    RefusalRow{"Flow", "de\"g", "7", "Icon name and units can not contain the \" character "},
                    RefusalRow{"Flow", "de,g", "7", "Icon name and units can not contain the , character "},
                    // The name's message comes first; the units are not checked.
                    RefusalRow{"Gain,2", "de\"g", "7", "Icon name and units can not contain the , character "},
                    // The subclass's own check runs first, and stops before the name's.
                    RefusalRow{"Gain,2", "degF", "11", "Setting must be between 1 and 10"}));

TEST_F(IconDialogNet, OkStoresTheEntriesAndPassesNameAndUnitsAlongTheWires)
{
    TestIconDialog dialog(gain);
    dialog.show();
    Edit(dialog, CIconDialog::IDC_ICON_NAME)->setText(QStringLiteral("Flow"));
    Edit(dialog, CIconDialog::IDC_UNITS)->setText(QStringLiteral("l/s"));
    Edit(dialog, TestIconDialog::IDC_SETTING)->setText(QStringLiteral("7"));
    Click(dialog, CIconDialog::IDC_OK);

    EXPECT_TRUE(boxes.boxes().empty());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(dialog.isVisible());
    // Name, record name and units were stored by the base dialog, the 7 by the subclass's
    // StoreEntries.
    EXPECT_EQ(StateOf(gain), (IconState{"Flow", "Flow", "l/s", 7}));
    // The display was named after the gain and showed its units.
    EXPECT_EQ(StateOf(display), (IconState{"Flow", "Flow", "l/s", 5}));
    // The source lies upstream of the gain and has a name of its own, so neither the new name nor
    // the units may reach it.
    EXPECT_EQ(StateOf(source), (IconState{"Source", "Source", "", 5}));
}

TEST_F(IconDialogNet, CancelStoresNothing)
{
    const auto before = States();
    TestIconDialog dialog(gain);
    dialog.show();
    Edit(dialog, CIconDialog::IDC_ICON_NAME)->setText(QStringLiteral("Flow"));
    Edit(dialog, CIconDialog::IDC_UNITS)->setText(QStringLiteral("l/s"));
    Edit(dialog, TestIconDialog::IDC_SETTING)->setText(QStringLiteral("7"));
    Click(dialog, CIconDialog::IDC_CANCEL);

    // Rejected is also the value a dialog starts with, so the proof that Cancel stored nothing
    // lies in the store count and the snapshot below.
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(dialog.stores, 0);
    EXPECT_EQ(States(), before);
    EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(IconDialogNet, ANameOfTwentyCharactersIsTakenAndNoTwentyFirst)
{
    TestIconDialog dialog(gain);
    dialog.show();
    QLineEdit* name = Edit(dialog, CIconDialog::IDC_ICON_NAME);
    // Emptied first, or the four letters of "Gain" would take up part of the twenty places.
    name->clear();
    // A to U are 21 letters, so U is the one that must not get in. Real key events are sent
    // because they pass through the edit's own typing rules.
    for (char c : std::string("ABCDEFGHIJKLMNOPQRSTU")) {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_A + (c - 'A'), Qt::ShiftModifier, QString(QChar::fromLatin1(c)));
        QCoreApplication::sendEvent(name, &key);
    }
    EXPECT_EQ(name->text(), "ABCDEFGHIJKLMNOPQRST");
    Click(dialog, CIconDialog::IDC_OK);
    EXPECT_EQ(gain.GetName().Bytes(), "ABCDEFGHIJKLMNOPQRST");
}

// Typed as keys, one character each (a pair of surrogates is one key).
void TypeText(QWidget* edit, const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A high surrogate with a character behind it goes out as one key of two units; one at the
        // very end of the text goes out alone.
        const qsizetype length = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text.mid(i, length));
        QCoreApplication::sendEvent(edit, &key);
        // Skips the second half of a pair. For a pair at i = 3 this makes i 4, and the loop's own
        // step moves on to 5.
        i += length - 1;
    }
}

// A string_view need not end in a zero, so its length is passed along.
QString Utf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

TEST_F(IconDialogNet, WhatIsTypedIsWhatTheRecordKeepsInTheLoggersCodePage)
{
    for (const loggertext::TextCase& c : loggertext::kKeptTexts) {
        SCOPED_TRACE(c.name);
        // The units field takes 8 bytes, counted in the logger's code page and not in UTF-8.
        // Longer cases are tried on the name alone, and the units then keep what an earlier case
        // left in them.
        const bool unitsFit = c.bytes.size() <= 8;
        {
            // This dialog lives in a block of its own, so it is gone before the ones below are
            // opened on the same net.
            TestIconDialog dialog(gain);
            dialog.show();
            Edit(dialog, CIconDialog::IDC_ICON_NAME)->clear();
            TypeText(Edit(dialog, CIconDialog::IDC_ICON_NAME), Utf8(c.utf8));
            if (unitsFit) {
                Edit(dialog, CIconDialog::IDC_UNITS)->clear();
                TypeText(Edit(dialog, CIconDialog::IDC_UNITS), Utf8(c.utf8));
            }
            Click(dialog, CIconDialog::IDC_OK);
            EXPECT_EQ(dialog.result(), QDialog::Accepted);
        }
        EXPECT_TRUE(boxes.boxes().empty());
        // The cases share one gain icon, so each starts from the name the case before it stored.
        // The comparison is with the code page bytes, in the icon and in its record.
        EXPECT_EQ(StateOf(gain).name, c.bytes);
        EXPECT_EQ(StateOf(gain).recordName, c.bytes);
        if (unitsFit) {
            EXPECT_EQ(gain.GetUnits(0).Bytes(), c.bytes);
            EXPECT_EQ(display.GetUnits(0).Bytes(), c.bytes) << "passed along the wire";
        }
        // Opened again, the dialog shows what was typed.
        TestIconDialog again(gain);
        again.show();
        EXPECT_EQ(Edit(again, CIconDialog::IDC_ICON_NAME)->text(), Utf8(c.utf8));
        if (std::string_view(c.name) == "DruckNord") {
            EXPECT_FALSE(SaveScreenshot(again, QStringLiteral("icon-dialog-logger-text")).isEmpty());
        }
        Click(again, CIconDialog::IDC_CANCEL);
        // The dialog of the icon it feeds names it so.
        TestIconDialog fed(display);
        fed.show();
        EXPECT_EQ(Edit(fed, CIconDialog::IDC_SOURCE_1)->text(), Utf8(c.utf8));
        Click(fed, CIconDialog::IDC_CANCEL);
    }
}

TEST_F(IconDialogNet, ACharacterTheLoggerCannotKeepIsRefusedAtTheEditAndNothingChanges)
{
    // One snapshot serves all the cases, since none of them may change anything, not even by
    // pressing OK afterwards.
    const auto before = States();
    for (const loggertext::TextCase& c : loggertext::kRefusedTexts) {
        for (int id : {int{CIconDialog::IDC_ICON_NAME}, int{CIconDialog::IDC_UNITS}}) {
            SCOPED_TRACE(std::string(c.name) + (id == CIconDialog::IDC_UNITS ? " units" : " name"));
            // The recorder belongs to the fixture and outlives each dialog, so it is emptied to
            // make the count below apply to this case alone.
            boxes.clear();
            TestIconDialog dialog(gain);
            dialog.show();
            QLineEdit* edit = Edit(dialog, id);
            const QString shown = edit->text();
            // Moves the caret to the end without selecting, so the insert adds to the text and
            // does not replace it.
            edit->end(false);
            edit->insert(Utf8(c.utf8));  // a paste
            EXPECT_EQ(edit->text(), shown) << "refused whole";
            // Posted events are delivered before the boxes are counted, so a message that was put
            // off until after the edit's change is included.
            QCoreApplication::sendPostedEvents();
            ASSERT_EQ(boxes.boxes().size(), 1u);
            EXPECT_TRUE(boxes.boxes()[0].text.contains(NameCharacter(c.refused)));
            // After the refusal the edit holds its old text again, so OK goes through with the
            // values the icons already had.
            Click(dialog, CIconDialog::IDC_OK);
            EXPECT_EQ(States(), before);
        }
    }
}

TEST_F(IconDialogNet, ANameReadFromARecordGoesBackWithItsOwnBytes)
{
    // Every byte the logger's code page has, the five it leaves undefined
    // among them, twenty at a time.
    const std::string high = loggertext::HighBytes();
    // Twenty bytes is the longest name the dialog takes. At the end substr gives what is left, so
    // the last name may be shorter.
    for (std::size_t at = 0; at < high.size(); at += 20) {
        const LoggerText name = LoggerText::FromLoggersOwnBytes(high.substr(at, 20));
        gain.SetName(name);
        TestIconDialog dialog(gain);
        dialog.show();
        EXPECT_EQ(Edit(dialog, CIconDialog::IDC_ICON_NAME)->text(), FromLoggerText(name));
        // The name is not touched in the dialog, so it goes from bytes to text and back to bytes.
        // A byte whose text did not lead back to it would show in the comparisons below.
        Click(dialog, CIconDialog::IDC_OK);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(gain.GetName(), name);
        EXPECT_EQ(StateOf(gain).recordName, name.Bytes());
    }
    EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(IconDialogNet, TheSecondInputSwitchShowsItsSourceAndRebuildsTheInputs)
{
    TestIconDialog dialog(gain);
    dialog.show();
    // The switch works on the icon at once: the second input is checked below without OK having
    // been pressed.
    dialog.EnableSecondConnector(true, true, 0);
    QLineEdit* second = Edit(dialog, CIconDialog::IDC_SOURCE_2);
    EXPECT_TRUE(second->isVisible());
    EXPECT_TRUE(second->isReadOnly());
    EXPECT_EQ(second->text(), "Unconnected");
    EXPECT_TRUE(plat::ui::findControl(&dialog, CIconDialog::IDC_INPUT_2_LABEL)->isVisible());
    // Data inputs count from 0, so input 1 here is the one whose edit and label are numbered 2.
    EXPECT_TRUE(gain.GetDataInput(1).IsVisible());

    dialog.EnableSecondConnector(true, false, 0);
    EXPECT_FALSE(second->isVisible());
    EXPECT_FALSE(gain.GetDataInput(1).IsVisible());
    // The first input kept its wire.
    EXPECT_EQ(Edit(dialog, CIconDialog::IDC_SOURCE_1)->text(), "Source");
}

// Each keystroke typed into an edit that held text, caret at caret.
struct KeyRow {
    bool isSigned;
    const char* text;
    // The caret counts the characters to its left: 1 in "12" stands between the 1 and the 2.
    int caret;
    char typed;
    // The same text as before the key means the character is to be refused; the test picks its
    // message check by that.
    const char* after;
};

class NumberEditKeys : public testing::TestWithParam<KeyRow> {};

// The key code is Key_unknown, so the edit has to judge by the character the event carries. The
// locale is fixed before the edit is made, because it decides which character is the decimal
// point.
TEST_P(NumberEditKeys, TakeOnlyTheCharactersOfANumber)
{
    shellTestApp();
    const ScopedUserLocale point("en_US");
    plat::ui::MessageBoxRecorder boxes;
    const KeyRow& row = GetParam();
    std::unique_ptr<QLineEdit> edit;
    if (row.isSigned)
        edit = std::make_unique<CSignedNumberEdit>();
    else
        edit = std::make_unique<CUnsignedNumberEdit>();
    edit->setText(QString::fromLatin1(row.text));
    edit->setCursorPosition(row.caret);
    QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(QChar::fromLatin1(row.typed)));
    QCoreApplication::sendEvent(edit.get(), &key);
    EXPECT_EQ(edit->text(), QString::fromLatin1(row.after));
    // A character refused is told by name, never dropped without a word.
    QCoreApplication::sendPostedEvents();
    // An accepted character makes the text longer, so an unchanged text can only mean a refusal:
    // one message that names the character. After an accepted one there must be no message.
    if (std::strcmp(row.after, row.text) == 0) {
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_TRUE(boxes.boxes()[0].text.contains(NameCharacter(static_cast<unsigned char>(row.typed))));
    } else {
        EXPECT_TRUE(boxes.boxes().empty());
    }
}

// The rule looks at the text the key would produce. A minus at caret 1 of "12" would give "1-2"
// and is refused, at caret 0 it gives "-12". An e at caret 1 of "1.5" would give "1e.5" and is
// refused. Text on its way to a number, such as "-", "15e" or "1e-", is let through.
INSTANTIATE_TEST_SUITE_P(
    Keystrokes, NumberEditKeys,
    testing::Values(KeyRow{true, "", 0, '-', "-"}, KeyRow{true, "12", 0, '-', "-12"},
                    KeyRow{true, "12", 1, '-', "12"}, KeyRow{true, "-12", 0, '-', "-12"},
                    // Nothing can be typed in front of a leading minus.
                    KeyRow{true, "-12", 0, '5', "-12"}, KeyRow{true, "-12", 3, '5', "-125"},
                    KeyRow{true, "1.5", 3, '.', "1.5"}, KeyRow{true, "15", 1, '.', "1.5"},
                    KeyRow{true, "15", 2, 'x', "15"}, KeyRow{false, "15", 0, '-', "15"},
                    KeyRow{false, "15", 2, '7', "157"}, KeyRow{false, "1.5", 3, '.', "1.5"},
                    // An exponent is a number's too, and a sign right after its letter.
                    KeyRow{false, "15", 2, 'e', "15e"}, KeyRow{true, "1e", 2, '-', "1e-"},
                    KeyRow{true, "e", 0, '1', "1e"}, KeyRow{true, "1.5", 1, 'e', "1.5"}));

TEST(NumberEdit, ControlCharactersAlwaysPass)
{
    shellTestApp();
    CUnsignedNumberEdit edit;
    edit.setText(QStringLiteral("15"));
    edit.setCursorPosition(2);
    // The event carries the text "\b", which is no character of a number. It has to get past the
    // filter for the edit to delete the 5 before the caret.
    QKeyEvent backspace(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier, QStringLiteral("\b"));
    QCoreApplication::sendEvent(&edit, &backspace);
    EXPECT_EQ(edit.text(), "1");
}

// Gives a marker text for a missing field, so the comparison fails with something readable and the
// test goes on.
QString FieldText(QWidget& dialog, int id)
{
    auto* edit = qobject_cast<QLineEdit*>(plat::ui::findControl(&dialog, id));
    return edit ? edit->text() : QStringLiteral("<missing>");
}

TEST(ScalingEquationDialog, CalculatesTheLineThroughTheTwoPoints)
{
    // The numbers shown as a locale with a decimal point writes them.
    const ScopedUserLocale point("en_US");
    shellTestApp();
    CScalingEquationDialog dialog(1.5f, 2.0f);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Output Scaling Equation Generator");
    EXPECT_EQ(FieldText(dialog, CScalingEquationDialog::IDC_SIGNAL_HIGH), "20");
    EXPECT_EQ(FieldText(dialog, CScalingEquationDialog::IDC_SIGNAL_LOW), "4");
    EXPECT_EQ(FieldText(dialog, CScalingEquationDialog::IDC_REAL_HIGH), "500");
    EXPECT_EQ(FieldText(dialog, CScalingEquationDialog::IDC_REAL_LOW), "0");
    EXPECT_EQ(FieldText(dialog, CScalingEquationDialog::IDC_GAIN), "1.5");
    EXPECT_EQ(FieldText(dialog, CScalingEquationDialog::IDC_OFFSET), "2");
    EXPECT_FALSE(SaveScreenshot(dialog, QStringLiteral("ScalingEquationDialog")).isEmpty());

    // Gain is the real span over the signal span: (500 - 0) / (20 - 4) = 31.25. Offset brings the
    // low signal to the low real value: 0 - 31.25 * 4 = -125.
    Click(dialog, CScalingEquationDialog::IDC_CALCULATE);
    EXPECT_EQ(FieldText(dialog, CScalingEquationDialog::IDC_GAIN), "31.25");
    EXPECT_EQ(FieldText(dialog, CScalingEquationDialog::IDC_OFFSET), "-125");
    Click(dialog, CScalingEquationDialog::IDC_OK);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FLOAT_EQ(dialog.GetGain(), 31.25f);
    EXPECT_FLOAT_EQ(dialog.GetOffset(), -125.0f);
}

// A point typed on a German keyboard's keypad is a comma: it is the decimal
// point of the equation's numbers under a decimal-comma locale, and refused
// by name under any other, never dropped to make 31,5 into 315.
TEST(ScalingEquationDialog, ADecimalCommaIsTheDecimalPointOrRefusedByName)
{
    shellTestApp();
    // Each row types the same four keys. With 31,5 taken whole the gain is 500 / (31.5 - 4) =
    // 18.1818, with 31 it is 500 / (31 - 4) = 18.5185. The exact offsets would be -72.7272... and
    // -74.0740..., so the last digits expected here are those of float rounding.
    struct Row {
        const char* locale;
        const char* shown;  // the high signal level after typing "31,5"
        const char* gain;   // after Calculate
        const char* offset;
        bool told;
    };
    for (const Row& row : {Row{"de_DE", "31,5", "18,181818", "-72,727295", false},
                           Row{"en_US", "31", "18.518518", "-74.0741", true}}) {
        SCOPED_TRACE(row.locale);
        const ScopedUserLocale locale(row.locale);
        plat::ui::MessageBoxRecorder boxes;
        CScalingEquationDialog dialog(1.0f, 0.0f);
        dialog.show();
        QLineEdit* high = Edit(dialog, CScalingEquationDialog::IDC_SIGNAL_HIGH);
        // Clears the 20 the dialog starts with, so the typed characters stand alone.
        high->setText(QString());
        for (const QChar c : QStringLiteral("31,5")) {
            QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(high, &key);
        }
        QCoreApplication::sendPostedEvents();
        // Under en_US the 5 behind the refused comma doesn't land either: the field stays at 31,
        // and one message is counted for the whole entry.
        EXPECT_EQ(high->text(), QString::fromLatin1(row.shown));
        ASSERT_EQ(boxes.boxes().size(), row.told ? 1u : 0u);
        if (row.told) {
            EXPECT_TRUE(boxes.boxes()[0].text.contains(NameCharacter(U',')));
        }
        // Drops the message about the comma, so the last check of the loop speaks for Calculate
        // alone.
        boxes.clear();
        Click(dialog, CScalingEquationDialog::IDC_CALCULATE);
        EXPECT_EQ(FieldText(dialog, CScalingEquationDialog::IDC_GAIN), QString::fromLatin1(row.gain));
        EXPECT_EQ(FieldText(dialog, CScalingEquationDialog::IDC_OFFSET), QString::fromLatin1(row.offset));
        EXPECT_TRUE(boxes.boxes().empty());
    }
}

// The gain and offset an input or a Math icon keeps, shown with every digit
// a float needs: OK'd untouched they come back bit for bit, a field edited
// is read as typed, under a decimal comma and under C.
TEST(ScalingEquationDialog, AnUntouchedOkKeepsTheGainAndOffsetBitForBit)
{
    shellTestApp();
    struct Row {
        float gain;
        float offset;
        const char* gainShown;  // as the C locale writes them
        const char* offsetShown;
    };
    // The texts are the shorter ones that still read back as the same float. 123456789 is not a
    // float itself; the nearest one is 123456792, written as 1.2345679e+08.
    const Row rows[] = {
        {0.0030518509f, -12.3456789f, "0.003051851", "-12.345679"},
        {123456789.0f, 1e-7f, "1.2345679e+08", "1e-07"},
        {101325.5f, 2.345678f, "101325.5", "2.345678"},
    };
    for (const char* name : {"de_DE", "C"}) {
        const ScopedUserLocale locale(name);
        // Turns a text in C form into the one the locale shows, so "7.25" becomes "7,25" under
        // de_DE and stays as it is under C.
        const auto written = [comma = std::strcmp(name, "C") != 0](const char* text) {
            QString shown = QString::fromLatin1(text);
            if (comma)
                shown.replace(QLatin1Char('.'), QLatin1Char(','));
            return shown;
        };
        for (const Row& row : rows) {
            SCOPED_TRACE(testing::Message() << name << " " << row.gainShown);
            plat::ui::MessageBoxRecorder boxes;
            CScalingEquationDialog untouched(row.gain, row.offset);
            untouched.show();
            EXPECT_EQ(FieldText(untouched, CScalingEquationDialog::IDC_GAIN), written(row.gainShown));
            EXPECT_EQ(FieldText(untouched, CScalingEquationDialog::IDC_OFFSET), written(row.offsetShown));
            Click(untouched, CScalingEquationDialog::IDC_OK);
            EXPECT_EQ(untouched.result(), QDialog::Accepted);
            // The bits are compared, which is stricter than ==: that would take 0 and -0 for
            // equal.
            EXPECT_EQ(std::bit_cast<std::uint32_t>(untouched.GetGain()), std::bit_cast<std::uint32_t>(row.gain));
            EXPECT_EQ(std::bit_cast<std::uint32_t>(untouched.GetOffset()), std::bit_cast<std::uint32_t>(row.offset));

            CScalingEquationDialog edited(row.gain, row.offset);
            edited.show();
            QLineEdit* gain = Edit(edited, CScalingEquationDialog::IDC_GAIN);
            // Selecting everything and inserting replaces the text as a user's edit does, which
            // setText would not.
            gain->selectAll();
            gain->insert(written("7.25"));
            Click(edited, CScalingEquationDialog::IDC_OK);
            EXPECT_EQ(edited.result(), QDialog::Accepted);
            EXPECT_EQ(edited.GetGain(), 7.25f);
            // Just the gain was edited; the offset beside it must still come back with the bits it
            // had.
            EXPECT_EQ(std::bit_cast<std::uint32_t>(edited.GetOffset()), std::bit_cast<std::uint32_t>(row.offset));
            EXPECT_TRUE(boxes.boxes().empty());
        }
    }
}

TEST(ScalingEquationDialog, RefusesAFieldThatIsNoNumberAndShowsEqualLevelsAsTheyCome)
{
    shellTestApp();
    plat::ui::MessageBoxRecorder boxes;
    CScalingEquationDialog dialog(1.0f, 0.0f);
    dialog.show();
    // A lone minus may stand in the edit as the start of a number, so it is left to OK to refuse
    // it.
    Edit(dialog, CScalingEquationDialog::IDC_REAL_LOW)->setText(QStringLiteral("-"));
    Click(dialog, CScalingEquationDialog::IDC_OK);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "Please enter a number.");
    EXPECT_TRUE(dialog.isVisible());
    // The refusal concerned another field, and the gain is still the one given to the constructor.
    EXPECT_FLOAT_EQ(dialog.GetGain(), 1.0f);

    Edit(dialog, CScalingEquationDialog::IDC_REAL_LOW)->setText(QStringLiteral("0"));
    // Both signal levels are now 20, so the gain is 500 / 0. In float arithmetic that is infinity,
    // which is shown as it comes and without a further message: the count below still holds just
    // the box from before.
    Edit(dialog, CScalingEquationDialog::IDC_SIGNAL_LOW)->setText(QStringLiteral("20"));
    Click(dialog, CScalingEquationDialog::IDC_CALCULATE);
    EXPECT_EQ(FieldText(dialog, CScalingEquationDialog::IDC_GAIN), "inf");
    EXPECT_EQ(boxes.boxes().size(), 1u);
}

TEST_F(IconDialogNet, TheTestDialogIsDrawn)
{
    TestIconDialog dialog(gain);
    dialog.show();
    // Turned on so that the second input's fields are in the picture too.
    dialog.EnableSecondConnector(true, true, 0);
    EXPECT_FALSE(SaveScreenshot(dialog, QStringLiteral("IconDialogBase")).isEmpty());
}

}  // namespace
