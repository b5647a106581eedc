// The property editor of a hosted instrument, opened by the switch LED's
// "Extended Control Properties >>": one editor per property of its set, OK
// puts what was changed, Cancel nothing.

#include "ColorButton.h"
#include "ControlProperties.h"
#include "HostedControlsTest.h"
#include "InstrumentControl.h"
#include "InstrumentPropertyEditor.h"
#include "InstrumentWidget.h"
#include "LoggerString.h"
#include "PropertyDialogRunners.h"
#include "Screenshot.h"
#include "UserLocale.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <memory>

namespace {

using namespace tsc;
using dialogtest::Find;
using dialogtest::WhenShown;

constexpr int kColour = 31;   // a colour of the switch LED instrument
constexpr int kNumber = 40;   // a double
constexpr int kInteger = 7;
constexpr int kFlag = 3;
constexpr int kCaption = -518;

class InstrumentPropertyEditorTest : public dialogtest::HostedControlsTest {
protected:
    void SetUp() override
    {
        HostedControlsTest::SetUp();
        if (HasFatalFailure())
            return;
        m_switch = &Add(17);
        PutStartValues();
    }
    void PutStartValues()
    {
        CInstrument& in = *m_switch->Instrument();
        in.PutProperty(kColour, 0x009B9B9B);
        in.PutProperty(kCaption, std::string("On"));
        in.PutProperty(kInteger, 4);
        in.PutProperty(kFlag, true);
        in.PutProperty(kNumber, 0.1);
    }
    // Opens Control Properties, presses "Extended Control Properties >>",
    // lets edit act on the editor, and closes Control Properties with Cancel.
    bool OpenEditor(std::function<void(CInstrumentPropertyEditor&)> edit)
    {
        bool shown = false;
        WhenShown<CControlProperties>([&](CControlProperties& d) {
            WhenShown<CInstrumentPropertyEditor>([&](CInstrumentPropertyEditor& e) {
                shown = true;
                edit(e);
            });
            Find<QPushButton>(&d, CControlProperties::IDC_EXTENDED)->click();
            Find<QPushButton>(&d, IDCANCEL)->click();
        });
        EXPECT_EQ(m_switch->DisplayProperties(Key()), 0);
        return shown;
    }
    // Changes every property in its editor.
    static void EditAll(CInstrumentPropertyEditor& e)
    {
        auto* colour = dynamic_cast<CColorButton*>(e.EditorOf(kColour));
        ASSERT_NE(colour, nullptr);
        colour->SetColor(0x000000FF);
        auto* caption = dynamic_cast<QLineEdit*>(e.EditorOf(kCaption));
        ASSERT_NE(caption, nullptr);
        EXPECT_EQ(caption->text(), "On");
        caption->setText(QStringLiteral("Pump on"));
        auto* integer = dynamic_cast<QLineEdit*>(e.EditorOf(kInteger));
        ASSERT_NE(integer, nullptr);
        EXPECT_EQ(integer->text(), "4");
        integer->setText(QStringLiteral("-12"));
        auto* flag = dynamic_cast<QCheckBox*>(e.EditorOf(kFlag));
        ASSERT_NE(flag, nullptr);
        flag->setChecked(false);
        auto* number = dynamic_cast<QLineEdit*>(e.EditorOf(kNumber));
        ASSERT_NE(number, nullptr);
        EXPECT_EQ(number->text(), "0.1");
        number->setText(QStringLiteral("2.5e3"));
    }

    CInstrumentControl* m_switch = nullptr;
};

TEST_F(InstrumentPropertyEditorTest, OkPutsTheChangedPropertiesInEditModeAndLive)
{
    // The numbers shown as a locale with a decimal point writes them.
    const ScopedUserLocale point("en_US");
    for (const bool edit : {true, false}) {
        EditMode(edit);
        CInstrument& in = *m_switch->Instrument();
        PutStartValues();
        EXPECT_TRUE(OpenEditor([](CInstrumentPropertyEditor& e) {
            EXPECT_EQ(e.windowTitle(), "CiSwitchLedX Properties");
            EditAll(e);
            e.OnOK();
            EXPECT_EQ(e.result(), QDialog::Accepted);
        })) << edit;
        EXPECT_EQ(in.GetProperty(kColour), InstrumentValue(0x000000FF)) << edit;
        EXPECT_EQ(in.GetProperty(kCaption), InstrumentValue(std::string("Pump on")));
        EXPECT_EQ(in.GetProperty(kInteger), InstrumentValue(-12));
        EXPECT_EQ(in.GetProperty(kFlag), InstrumentValue(false));
        EXPECT_EQ(in.GetProperty(kNumber), InstrumentValue(2500.0));
    }
}

TEST_F(InstrumentPropertyEditorTest, CancelLeavesThePropertySetUnchanged)
{
    // The numbers shown as a locale with a decimal point writes them.
    const ScopedUserLocale point("en_US");
    const auto before = m_switch->Instrument()->Properties();
    EXPECT_TRUE(OpenEditor([](CInstrumentPropertyEditor& e) {
        EditAll(e);
        e.reject();
    }));
    EXPECT_EQ(m_switch->Instrument()->Properties(), before);
}

TEST_F(InstrumentPropertyEditorTest, OkWithoutChangesKeepsEveryValueExactly)
{
    CInstrument& in = *m_switch->Instrument();
    in.PutProperty(kNumber, 0.1 + 0.2);  // no short decimal form
    in.PutProperty(kCaption, std::string("\xff\xfe raw", 6));
    const auto before = in.Properties();
    EXPECT_TRUE(OpenEditor([](CInstrumentPropertyEditor& e) { e.OnOK(); }));
    EXPECT_EQ(in.Properties(), before);
}

TEST_F(InstrumentPropertyEditorTest, ANumberThatCannotBeReadKeepsTheEditorOpen)
{
    const auto before = m_switch->Instrument()->Properties();
    EXPECT_TRUE(OpenEditor([this](CInstrumentPropertyEditor& e) {
        dynamic_cast<QLineEdit*>(e.EditorOf(kNumber))->setText(QStringLiteral("1.2.3"));
        dynamic_cast<QLineEdit*>(e.EditorOf(kCaption))->setText(QStringLiteral("changed"));
        e.OnOK();
        EXPECT_TRUE(e.isVisible());
        ASSERT_EQ(m_boxes.boxes().size(), 1u);
        EXPECT_EQ(m_boxes.boxes()[0].text, "Property 40 (40): Please enter a number.");
        e.reject();
    }));
    EXPECT_EQ(m_switch->Instrument()->Properties(), before);
}

// A whole number typed key by key, or pasted over the field, under a user's
// locale with a decimal comma and one without: stored as written, or its
// character refused at the field by name; never dropped, never read as a
// grouping separator (as a spin box of the locale reads "1.000").
TEST_F(InstrumentPropertyEditorTest, AWholeNumberIsStoredAsWrittenOrItsCharacterRefusedByName)
{
    struct Row {
        const char* locale;
        bool paste;
        const char* utf8;
        int stored;         // when taken
        char32_t refused;   // else the character named
        const char* left;   // and what the field then holds
    } const rows[] = {
        {"de_DE", false, "-12", -12, 0, nullptr},
        {"de_DE", true, "+7", 7, 0, nullptr},
        {"de_DE", true, "1.000", 0, U'.', "4"},
        {"de_DE", false, "1,5", 0, U',', "1"},
        {"de_DE", true, "2147483647", 2147483647, 0, nullptr},
        {"en_US", true, "1,000", 0, U',', "4"},
        {"en_US", false, "2 5", 0, U' ', "2"},
        {"en_US", false, "1e3", 0, U'e', "1"},
        {"en_US", false, "5-", 0, U'-', "5"},
        {"en_US", true, "\xD9\xA3", 0, U'\u0663', "4"},  // an Arabic-Indic three
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.locale << (row.paste ? " pasted " : " typed ") << row.utf8);
        const ScopedUserLocale locale(row.locale);
        PutStartValues();
        m_boxes.clear();
        EXPECT_TRUE(OpenEditor([&](CInstrumentPropertyEditor& e) {
            auto* field = dynamic_cast<QLineEdit*>(e.EditorOf(kInteger));
            ASSERT_NE(field, nullptr);
            dialogtest::PutText(field, QString::fromUtf8(row.utf8), row.paste);
            dialogtest::Told(m_boxes);
            if (row.refused) {
                EXPECT_EQ(field->text(), QString::fromUtf8(row.left));
                ASSERT_EQ(m_boxes.boxes().size(), 1u);
                EXPECT_EQ(m_boxes.boxes()[0].title, "Unacceptable Character");
                EXPECT_TRUE(m_boxes.boxes()[0].text.contains(NameCharacter(row.refused)))
                    << m_boxes.boxes()[0].text.toStdString();
                e.reject();
                return;
            }
            EXPECT_TRUE(m_boxes.boxes().empty());
            e.OnOK();
            EXPECT_EQ(e.result(), QDialog::Accepted);
        }));
        EXPECT_EQ(m_switch->Instrument()->GetProperty(kInteger), InstrumentValue(row.refused ? 4 : row.stored));
    }
}

// A whole-number field left holding no number, or one past an int, is told
// at OK and the editor stays open, the property as it was; never its last
// value put back without a word.
TEST_F(InstrumentPropertyEditorTest, AWholeNumberFieldWithoutANumberKeepsTheEditorOpen)
{
    for (const char* left : {"", "-", "2147483648", "-2147483649"}) {
        SCOPED_TRACE(left);
        PutStartValues();
        m_boxes.clear();
        EXPECT_TRUE(OpenEditor([&](CInstrumentPropertyEditor& e) {
            auto* field = dynamic_cast<QLineEdit*>(e.EditorOf(kInteger));
            ASSERT_NE(field, nullptr);
            field->setFocus();
            field->selectAll();
            field->insert(QString::fromLatin1(left));
            // Leaving the field for OK changes nothing in it.
            dynamic_cast<QLineEdit*>(e.EditorOf(kCaption))->setFocus();
            EXPECT_EQ(field->text(), QString::fromLatin1(left));
            e.OnOK();
            EXPECT_TRUE(e.isVisible());
            EXPECT_NE(e.result(), QDialog::Accepted);
            ASSERT_EQ(m_boxes.boxes().size(), 1u);
            EXPECT_EQ(m_boxes.boxes()[0].text, QStringLiteral("Property 7 (7) is not a whole number from -2147483648 "
                                                              "to 2147483647: %1")
                                                   .arg(QString::fromLatin1(left)));
            EXPECT_EQ(e.focusWidget(), field);
            e.reject();
        }));
        EXPECT_EQ(m_switch->Instrument()->GetProperty(kInteger), InstrumentValue(4));
    }
}

// A number property shows as the user's locale writes a decimal and is
// taken back as the same double, OK'd untouched or with its last digit
// typed again: 2,125 where the point groups thousands, never the "2.125"
// that the number fields' rule refuses there. A typed "1.500" there stays
// refused naming both readings.
TEST_F(InstrumentPropertyEditorTest, ANumberIsTakenBackAsItShowsUnderEveryLocale)
{
    struct Row {
        const char* locale;
        double value;
        const char* shown;
    };
    const Row rows[] = {
        {"de_DE", 2.125, "2,125"},     {"tr_TR", 2.125, "2,125"},         {"de_DE", 0.1 + 0.2, "0,30000000000000004"},
        {"tr_TR", -101.325, "-101,325"}, {"de_DE", 1234567.5, "1234567,5"}, {"tr_TR", 1.5e-05, "1,5e-05"},
        {"C", 2.125, "2.125"},         {"en_US", 9.807, "9.807"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.locale << " " << row.shown);
        const ScopedUserLocale locale(row.locale);
        CInstrument& in = *m_switch->Instrument();
        in.PutProperty(kNumber, row.value);
        m_boxes.clear();
        EXPECT_TRUE(OpenEditor([&row](CInstrumentPropertyEditor& e) {
            auto* number = dynamic_cast<QLineEdit*>(e.EditorOf(kNumber));
            ASSERT_NE(number, nullptr);
            EXPECT_EQ(number->text(), row.shown);
            dialogtest::RetypeLastCharacter(number);
            EXPECT_EQ(number->text(), row.shown);
            e.OnOK();
            EXPECT_EQ(e.result(), QDialog::Accepted);
        }));
        EXPECT_TRUE(m_boxes.boxes().empty()) << m_boxes.boxes()[0].text.toStdString();
        EXPECT_EQ(in.GetProperty(kNumber), InstrumentValue(row.value));
    }
    for (const char* name : {"de_DE", "tr_TR"}) {
        const ScopedUserLocale locale(name);
        m_boxes.clear();
        EXPECT_TRUE(OpenEditor([this](CInstrumentPropertyEditor& e) {
            auto* number = dynamic_cast<QLineEdit*>(e.EditorOf(kNumber));
            dialogtest::PutText(number, QStringLiteral("1.500"), false);
            e.OnOK();
            EXPECT_TRUE(e.isVisible());
            ASSERT_EQ(m_boxes.boxes().size(), 1u);
            EXPECT_EQ(m_boxes.boxes()[0].text,
                      QString::fromUtf8("Property 40 (40): \u201C1.500\u201D can be read as 1.5 or as 1500. Please "
                                        "write it without the thousands separator, as 1500 or 1,5."));
            e.reject();
        })) << name;
    }
}

TEST_F(InstrumentPropertyEditorTest, Screenshot)
{
    CInstrument& in = *m_switch->Instrument();
    in.PutProperty(-512, std::string("DejaVu Sans\t80000\t0\t0\t0\t0\t0"));
    in.PutProperty(4206, true);
    CInstrumentPropertyEditor editor(m_host.get(), in, m_lib);
    editor.show();
    EXPECT_FALSE(SaveScreenshot(editor, QStringLiteral("instrument_property_editor")).isEmpty());

    // A long set scrolls, and each of its properties keeps its editor.
    CInstrument many(*FindInstrumentKind("CiAngularGaugeX"));
    for (int id = 1; id <= 30; ++id)
        many.PutProperty(id, id * 1.5);
    CInstrumentPropertyEditor scrolled(m_host.get(), many, m_lib);
    scrolled.show();
    EXPECT_NE(scrolled.EditorOf(30), nullptr);
    EXPECT_LE(scrolled.height(), 600);
    EXPECT_FALSE(SaveScreenshot(scrolled, QStringLiteral("instrument_property_editor_long")).isEmpty());
}

}  // namespace
