// "Toggling Text Properties": the probe point by edit mode, messages of at
// most 80 characters on one line, each message's font through the font
// chooser with its colour, the background buttons, the border put at once
// on OK in edit mode, and nothing typed taken outside it.

#include "DialogTestSupport.h"
#include "RecordingInstrument.h"
#include "Screenshot.h"
#include "TogglingTextProperties.h"
#include "UserLocale.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <string_view>

namespace {

using namespace tsc;
using dialogtest::Find;
using tsctest::CRecordingInstrument;
using T = CTogglingTextProperties;

// The styles are filled by position: message, background colour, font colour, face name, pitch and
// family, style bits, height in points, character set. Colours hold red in the lowest byte, so
// 0x000000FF is red. The threshold is not set here, and the tests find its default of 0.5.
TogglingTextSettings NewSettings()
{
    TogglingTextSettings s;
    s.below = {"Below threshold", 0x00FFFFFF, 0, "Ariel", 0, 0, 10, 0};
    s.above = {"Above Threshold", 0x0000FFFF, 0x000000FF, "Ariel", 0, 1, 10, 0};
    s.probe = 9;
    return s;
}

// The dialog edits a settings record that the tests read back from m_settings, while the label
// instrument is watched for the border alone.
class TogglingTextPropertiesTest : public dialogtest::DialogTest {
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        RegisterProbes();
        m_label = std::make_unique<CRecordingInstrument>(*FindInstrumentKind("CiLabelX"));
        // Property 3 is the label's border. It starts at 0, so the check box opens unticked and a
        // ticked one shows up later as a put of 3.
        m_label->PutProperty(3, 0);
    }
    // The settings have to be in place before show, which fills the fields from them. The caller
    // owns the dialog, while the label stays with the fixture and outlives it.
    std::unique_ptr<T> Open(bool edit)
    {
        EditMode(edit);
        auto d = std::make_unique<T>(nullptr, m_label.get(), m_lib);
        d->m_settings = NewSettings();
        d->show();
        return d;
    }
    static QLineEdit* Edit(T& d, int id) { return Find<QLineEdit>(&d, id); }

    std::unique_ptr<CRecordingInstrument> m_label;
};

TEST(TogglingTextFonts, MulDivRoundsHalvesAwayFromZero)
{
    struct Row {
        int a, b, c, result;
    };
    // 10 * 96 / 72 is 13.33 and gives 13; -13 * 72 / 96 is -9.75 and gives -10. The exact halves
    // 1.5 and -1.5 go to 2 and -2. A division by zero gives -1, and so does a result too large for
    // an int, as 2147483647 * 2.
    for (const Row& r : {Row{10, 96, 72, 13}, Row{-13, 72, 96, -10}, Row{11, 96, 72, 15}, Row{-15, 72, 96, -11},
                         Row{3, 1, 2, 2}, Row{-3, 1, 2, -2}, Row{3, -1, 2, -2}, Row{7, 5, 0, -1},
                         Row{2147483647, 2, 1, -1}, Row{-8, 120, 72, -13}})
        EXPECT_EQ(MulDiv(r.a, r.b, r.c), r.result) << r.a << " " << r.b << " " << r.c;
}

TEST(TogglingTextFonts, AStyleGoesToTheChooserAndBackAtEachResolution)
{
    // Points become pixels and then points again, rounded both ways, and must come out unchanged.
    // At 96 dpi 11 points are 14.67, so 15 pixels, and these are 11.25 points, so 11 again.
    for (const int dpi : {72, 96, 120, 144}) {
        for (const int points : {6, 8, 10, 11, 14, 72}) {
            // Style 1 | 4 is bold and underlined. The 49 and the 238 are only carried along, to
            // show that pitch and character set survive the trip.
            TogglingTextStyle style{"x", 0, 0, "Courier New", 49, 1 | 4, points, 238};
            const FontDescription d = DescribeFont(style, dpi);
            // The height is negative, which in a font description stands for the character height
            // and not the cell height.
            EXPECT_EQ(d.height, -MulDiv(points, dpi, 72));
            EXPECT_EQ(d.weight, 700);
            EXPECT_TRUE(d.underline);
            TogglingTextStyle back;
            TakeFontDescription(d, dpi, back);
            EXPECT_EQ(back.height, points) << dpi;
            EXPECT_EQ(back.style, 5);
            EXPECT_EQ(back.faceName, "Courier New");
            EXPECT_EQ(back.charSet, 238);
            EXPECT_EQ(back.pitchAndFamily, 49);
        }
    }
    // Bold only at weight 700; the face at most 31 characters.
    FontDescription heavy;
    heavy.weight = 800;
    // Italic adds 2 and strikeout adds 8. The weight of 800 adds no 1, although it is heavier than
    // bold.
    heavy.italic = heavy.strikeOut = true;
    TogglingTextStyle out;
    TakeFontDescription(heavy, 96, out);
    EXPECT_EQ(out.style, 2 | 8);
    TogglingTextStyle longFace;
    longFace.faceName = std::string(40, 'f');
    EXPECT_EQ(DescribeFont(longFace, 96).faceName.size(), 31u);
    // A face name in UTF-8 keeps whole characters.
    longFace.faceName = std::string(30, 'f') + "\xE6\x96\x87";
    // The text is 30 bytes and a character of three, 33 in all. A cut at 31 would keep the first
    // byte of that character alone, so the whole character goes and 30 bytes remain.
    EXPECT_EQ(DescribeFont(longFace, 96).faceName, std::string(30, 'f'));
}

TEST_F(TogglingTextPropertiesTest, TheProbePointIsAListInEditModeAndANumberOutside)
{
    // The numbers shown as a locale with a decimal point writes them.
    const ScopedUserLocale point("en_US");
    // The first dialog stays open while the second one is made below. Edit mode is read per
    // dialog, so each keeps the probe field it was opened with.
    auto live = Open(false);
    EXPECT_EQ(live->windowTitle(), "Toggling Text Properties");
    EXPECT_EQ(live->HelpContext(), 133085);
    EXPECT_TRUE(Find<QLineEdit>(live.get(), IDC_PROBE_TEXT)->isVisible());
    EXPECT_FALSE(Find<QComboBox>(live.get(), IDC_PROBE_LIST)->isVisible());
    EXPECT_EQ(Find<QLineEdit>(live.get(), IDC_PROBE_TEXT)->text(), "9");
    EXPECT_FALSE(SaveScreenshot(*live, QStringLiteral("toggling_text_properties_live")).isEmpty());

    auto edit = Open(true);
    auto* list = Find<QComboBox>(edit.get(), IDC_PROBE_LIST);
    EXPECT_TRUE(list->isVisible());
    EXPECT_FALSE(Find<QLineEdit>(edit.get(), IDC_PROBE_TEXT)->isVisible());
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->currentText(), " 9  Level  m");
    EXPECT_EQ(Edit(*edit, T::IDC_BELOW_TEXT)->text(), "Below threshold");
    EXPECT_EQ(Edit(*edit, T::IDC_ABOVE_TEXT)->text(), "Above Threshold");
    // NewSettings leaves the threshold alone, so this is the record's own default.
    EXPECT_EQ(Edit(*edit, T::IDC_THRESHOLD)->text(), "0.5");
    EXPECT_EQ(Find<CColorButton>(edit.get(), T::IDC_ABOVE_COLOR)->GetColor(), 0x0000FFFFu);
    EXPECT_FALSE(Find<QCheckBox>(edit.get(), T::IDC_BORDER)->isChecked());
    EXPECT_FALSE(SaveScreenshot(*edit, QStringLiteral("toggling_text_properties_edit")).isEmpty());
}

TEST_F(TogglingTextPropertiesTest, OkInEditModeTakesEverythingAndPutsTheBorderAtOnce)
{
    auto d = Open(true);
    Find<QComboBox>(d.get(), IDC_PROBE_LIST)->setCurrentIndex(0);
    // A message is kept on one line: the line break has to reach the settings as a space.
    Edit(*d, T::IDC_BELOW_TEXT)->setText(QStringLiteral("Tank\nlow"));
    Edit(*d, T::IDC_ABOVE_TEXT)->setText(QStringLiteral("Tank full"));
    // Blanks around the number are ignored and an exponent is taken, so this is 2.75 * 10 = 27.5.
    Edit(*d, T::IDC_THRESHOLD)->setText(QStringLiteral(" 2.75e1 "));
    Find<CColorButton>(d.get(), T::IDC_BELOW_COLOR)->SetColor(0x00112233);
    Find<CColorButton>(d.get(), T::IDC_ABOVE_COLOR)->SetColor(CLR_DEFAULT);
    Find<QCheckBox>(d.get(), T::IDC_BORDER)->setChecked(true);
    // Forgets the calls made on opening, so that the ids compared below are those of OK alone.
    m_label->Clear();
    Find<QPushButton>(d.get(), IDOK)->click();
    EXPECT_EQ(d->result(), QDialog::Accepted);
    const TogglingTextSettings& s = d->m_settings;
    EXPECT_EQ(s.probe, 3);
    EXPECT_EQ(s.below.message, "Tank low");
    EXPECT_EQ(s.above.message, "Tank full");
    EXPECT_EQ(s.threshold, 27.5);
    EXPECT_EQ(s.below.backgroundColor, 0x00112233);
    // "Automatic" gives the colour the button shows.
    EXPECT_EQ(s.above.backgroundColor,
              static_cast<int>(Find<CColorButton>(d.get(), T::IDC_ABOVE_COLOR)->ShownColor()));
    EXPECT_TRUE(s.border);
    // The fonts were not touched, so OK has to leave the height and the style bits as they were
    // opened.
    EXPECT_EQ(s.below.height, 10);
    EXPECT_EQ(s.above.style, 1);
    // The border is the only property put. The messages, colours and threshold go into m_settings
    // and are not written to the label here.
    EXPECT_EQ(m_label->PutIds(), std::vector<int>{3});
    EXPECT_EQ(m_label->GetInt(3), 3);
}

TEST_F(TogglingTextPropertiesTest, MessagesTakeEightyCharactersAndTheThresholdANumber)
{
    auto d = Open(true);
    m_label->Clear();
    // A key past the eighty is refused and told.
    for (const int id : {T::IDC_BELOW_TEXT, T::IDC_ABOVE_TEXT}) {
        m_boxes.clear();
        Edit(*d, id)->setText(QString(80, QLatin1Char('m')));
        // Moves the cursor behind the last character without selecting anything. With a selection
        // the key would replace text and the limit would not be reached.
        Edit(*d, id)->end(false);
        dialogtest::SendKey(Edit(*d, id), Qt::Key_M, QStringLiteral("m"));
        EXPECT_EQ(Edit(*d, id)->text().size(), 80);
        // Posted events are delivered before the boxes are counted, so that a notice still waiting
        // in the queue is not missed.
        QCoreApplication::sendPostedEvents();
        ASSERT_EQ(m_boxes.boxes().size(), 1u);
        EXPECT_EQ(m_boxes.boxes()[0].text, "Enter no more than 80 characters.");
    }
    // A longer text the program put there stays, and is refused at OK.
    m_boxes.clear();
    Edit(*d, T::IDC_BELOW_TEXT)->setText(QString(100, QLatin1Char('m')));
    EXPECT_EQ(Edit(*d, T::IDC_BELOW_TEXT)->text().size(), 100);
    Find<QPushButton>(d.get(), IDOK)->click();
    ASSERT_EQ(m_boxes.boxes().size(), 1u);
    EXPECT_EQ(m_boxes.boxes()[0].text, "Enter no more than 80 characters.");
    EXPECT_TRUE(d->isVisible());
    // Back to a length OK accepts. Otherwise the message would be refused again and the
    // threshold's own refusal could not be told apart.
    Edit(*d, T::IDC_BELOW_TEXT)->setText(QString(80, QLatin1Char('m')));
    const ScopedUserLocale point("en_US");
    // These cover an empty text, a word, a comma that is no decimal sign in this locale, a second
    // point, a text that is not a finite number, and a value too large for a double. In each case
    // the dialog stays open and the settings keep 0.5.
    for (const char* bad : {"", "abc", "1,5", "1.2.3", "nan", "1e999"}) {
        m_boxes.clear();
        Edit(*d, T::IDC_THRESHOLD)->setText(QString::fromLatin1(bad));
        Find<QPushButton>(d.get(), IDOK)->click();
        ASSERT_EQ(m_boxes.boxes().size(), 1u) << bad;
        EXPECT_EQ(m_boxes.boxes()[0].text, "Please enter a number.");
        EXPECT_TRUE(d->isVisible()) << bad;
        EXPECT_EQ(d->m_settings.threshold, 0.5);
    }
    // None of the refused attempts has put the border, so the checks come before it is written.
    EXPECT_TRUE(m_label->PutIds().empty());
}

// The threshold pasted as a German user writes it: the comma is the
// decimal point under a locale that writes one, and refused by name under
// any other; never a grouping separator that makes 1,250 into 1250.
TEST_F(TogglingTextPropertiesTest, TheThresholdTakesADecimalCommaOnlyWhereTheLocaleWritesOne)
{
    // Zero can mark a refusal because none of the accepted rows has a threshold of 0.
    struct Row {
        const char* locale;
        const char* pasted;
        double threshold;  // 0: refused
    };
    // A German user may write 1,250 or 1.25, both read as 1.25, but not a text with both signs.
    // Under en_US the comma is refused, and so is the blank between digits.
    for (const Row& row : {Row{"de_DE", "1,250", 1.25}, Row{"de_DE", "1.25", 1.25}, Row{"de_DE", "1.250,5", 0},
                           Row{"en_US", "1,250", 0}, Row{"en_US", "1.250", 1.25}, Row{"en_US", "1 250", 0}}) {
        SCOPED_TRACE(testing::Message() << row.locale << " " << row.pasted);
        // Set before the dialog opens, because the threshold is shown in the user's locale. It is
        // declared before the dialog and so is restored only after the dialog is gone.
        const ScopedUserLocale locale(row.locale);
        m_boxes.clear();
        auto d = Open(true);
        QLineEdit* threshold = Edit(*d, T::IDC_THRESHOLD);
        // With everything selected, insert replaces the old text in one step, as a paste does.
        threshold->selectAll();
        threshold->insert(QString::fromLatin1(row.pasted));
        QCoreApplication::sendPostedEvents();
        if (row.threshold == 0) {
            // A refused paste leaves the selected text in place, so the field still shows the
            // default of 0.5 in the locale's own writing.
            EXPECT_EQ(threshold->text(), std::string_view(row.locale) == "de_DE" ? "0,5" : "0.5");
            ASSERT_EQ(m_boxes.boxes().size(), 1u);
            EXPECT_EQ(m_boxes.boxes()[0].title, "Unacceptable Character");
            continue;
        }
        EXPECT_TRUE(m_boxes.boxes().empty());
        Find<QPushButton>(d.get(), IDOK)->click();
        EXPECT_EQ(d->result(), QDialog::Accepted);
        EXPECT_EQ(d->m_settings.threshold, row.threshold);
    }
}

// What the threshold shows it takes back as the same number, OK'd
// untouched or with its last digit typed again, under every locale: where
// the point groups thousands it shows 2,125, never the "2.125" it refuses.
TEST_F(TogglingTextPropertiesTest, TheThresholdTakesBackTheNumberItShows)
{
    // The number to show and the exact text expected for it. Large numbers appear without
    // grouping, as 1234567,5, and very small ones with an exponent.
    struct Row {
        const char* locale;
        double threshold;
        const char* shown;
    };
    const Row rows[] = {
        {"de_DE", 2.125, "2,125"},         {"tr_TR", 2.125, "2,125"},       {"de_DE", 101.325, "101,325"},
        {"tr_TR", -9.807, "-9,807"},       {"de_DE", 1234567.5, "1234567,5"}, {"de_DE", 1e-05, "1e-05"},
        {"tr_TR", -1.5e-05, "-1,5e-05"},   {"C", 2.125, "2.125"},           {"en_US", 12.345, "12.345"},
    };
    for (const Row& row : rows) {
        for (const bool retyped : {false, true}) {
            SCOPED_TRACE(testing::Message() << row.locale << " " << row.shown << (retyped ? " retyped" : ""));
            const ScopedUserLocale locale(row.locale);
            m_boxes.clear();
            EditMode(true);
            // Built here and not through Open, because the threshold has to be in the settings
            // before the dialog is shown.
            T d(nullptr, m_label.get(), m_lib);
            d.m_settings = NewSettings();
            d.m_settings.threshold = row.threshold;
            d.show();
            QLineEdit* threshold = Edit(d, T::IDC_THRESHOLD);
            EXPECT_EQ(threshold->text(), row.shown);
            if (!retyped && row.threshold == 2.125 && std::string_view(row.locale) == "de_DE") {
                EXPECT_FALSE(SaveScreenshot(d, QStringLiteral("toggling_text_properties_de_DE")).isEmpty());
            }
            if (retyped)
                dialogtest::RetypeLastCharacter(threshold);
            // Typing the last character again must neither be refused nor change the text.
            EXPECT_EQ(threshold->text(), row.shown);
            Find<QPushButton>(&d, IDOK)->click();
            // The text after the check is evaluated only when the check fails, so the first box is
            // not touched while the list is empty.
            EXPECT_TRUE(m_boxes.boxes().empty()) << m_boxes.boxes()[0].text.toStdString();
            EXPECT_EQ(d.result(), QDialog::Accepted);
            // Compared exactly: the text shown has to carry enough digits to give back the same
            // double, as 101,325 does for 101.325.
            EXPECT_EQ(d.m_settings.threshold, row.threshold);
        }
    }
}

// Eighty characters, an emoji one of them: typed at the edge it is taken
// whole or not at all, and a message goes to the settings in UTF-8 without
// a "?" for a half of one.
TEST_F(TogglingTextPropertiesTest, AnEmojiAtTheEdgeOfAMessageIsKeptWholeOrLeftOut)
{
    // One character that takes four bytes in UTF-8 and two units in a QString, so counting by
    // bytes or by units would give a different limit than counting by characters.
    const QString fire = QString::fromUtf8("\xF0\x9F\x94\xA5");
    auto d = Open(true);
    QLineEdit* below = Edit(*d, T::IDC_BELOW_TEXT);
    QLineEdit* above = Edit(*d, T::IDC_ABOVE_TEXT);
    // 79 letters leave room for one more character, and the emoji has to fit there although it
    // brings the QString to 81 units. The other field is already full with 80 letters, so there
    // the emoji must leave no half behind.
    below->setText(QString(79, QLatin1Char('m')));
    below->end(false);
    dialogtest::SendKey(below, 0, fire);
    above->setText(QString(80, QLatin1Char('m')));
    above->end(false);
    dialogtest::SendKey(above, 0, fire);
    EXPECT_EQ(below->text(), QString(79, QLatin1Char('m')) + fire);
    EXPECT_EQ(above->text(), QString(80, QLatin1Char('m')));
    Find<QPushButton>(d.get(), IDOK)->click();
    EXPECT_TRUE(m_boxes.boxes().empty());
    EXPECT_EQ(d->result(), QDialog::Accepted);
    // 79 + 4 = 83 bytes: the limit of eighty counts characters, not the bytes stored.
    EXPECT_EQ(d->m_settings.below.message, std::string(79, 'm') + "\xF0\x9F\x94\xA5");
    EXPECT_EQ(d->m_settings.above.message, std::string(80, 'm'));
}

// A face name is held to 31 bytes of its UTF-8, whether it comes from the
// settings or from the chooser: both cut it in whole characters.
TEST_F(TogglingTextPropertiesTest, AFaceNameIsCutInWholeCharactersFromTheChooserAsFromTheSettings)
{
    // 29 + 4 = 33 bytes. A cut at 31 would fall in the middle of the last character, so it is
    // dropped and 29 bytes remain.
    const std::string face = std::string(29, 'f') + "\xF0\x9F\x94\xA5";
    TogglingTextStyle style = NewSettings().below;
    style.faceName = face;
    EXPECT_EQ(DescribeFont(style, 96).faceName, std::string(29, 'f'));
    auto d = Open(true);
    // The answer has to be scripted before the click, since the chooser is asked during it.
    m_choosers.ScriptFont(FontChoice{QFont(QString::fromStdString(face)), QColor()});
    Find<QPushButton>(d.get(), T::IDC_BELOW_FONT)->click();
    // OK has not been pressed: the chosen font goes into the settings as soon as the chooser
    // returns.
    EXPECT_EQ(d->m_settings.below.faceName, std::string(29, 'f'));
}

TEST_F(TogglingTextPropertiesTest, EachMessagesFontGoesThroughTheChooserWithItsColour)
{
    auto d = Open(true);
    QFont chosen(QStringLiteral("DejaVu Serif"));
    chosen.setPointSize(15);
    chosen.setWeight(QFont::Bold);
    chosen.setItalic(true);
    m_choosers.ScriptFont(FontChoice{chosen, QColor(0, 128, 0)});
    Find<QPushButton>(d.get(), T::IDC_BELOW_FONT)->click();
    ASSERT_EQ(m_choosers.FontRequests().size(), 1u);
    // The chooser is opened with what the settings hold for this message: black, 10 points and
    // normal weight from style 0.
    EXPECT_EQ(m_choosers.FontRequests()[0].colour, QColor(0, 0, 0));
    EXPECT_EQ(m_choosers.FontRequests()[0].font.family(), "Ariel");
    EXPECT_EQ(m_choosers.FontRequests()[0].font.pointSize(), 10);
    EXPECT_EQ(m_choosers.FontRequests()[0].font.weight(), QFont::Normal);
    const TogglingTextStyle& below = d->m_settings.below;
    EXPECT_EQ(below.faceName, "DejaVu Serif");
    EXPECT_EQ(below.height, 15);
    EXPECT_EQ(below.style, 1 | 2);
    // QColor(0, 128, 0) has its green of 0x80 in the second byte of the stored colour, which gives
    // 0x00008000.
    EXPECT_EQ(below.fontColor, 0x00008000);

    // A semi-bold choice is not bold; the above message's colour is preset.
    QFont semi(QStringLiteral("DejaVu Sans"));
    semi.setPointSize(9);
    // Bold is taken at weight 700 alone and DemiBold is 600, so the bold bit this message started
    // with has to be cleared.
    semi.setWeight(QFont::DemiBold);
    m_choosers.ScriptFont(FontChoice{semi, QColor(255, 0, 0)});
    Find<QPushButton>(d.get(), T::IDC_ABOVE_FONT)->click();
    ASSERT_EQ(m_choosers.FontRequests().size(), 2u);
    EXPECT_EQ(m_choosers.FontRequests()[1].colour, QColor(255, 0, 0));
    EXPECT_EQ(m_choosers.FontRequests()[1].font.weight(), QFont::Bold);
    EXPECT_EQ(d->m_settings.above.style, 0);
    // Cancel changes nothing.
    Find<QPushButton>(d.get(), T::IDC_ABOVE_FONT)->click();
    // No answer was scripted for this third click, which counts as a cancelled chooser, so the 9
    // points of the choice before stay.
    EXPECT_EQ(d->m_settings.above.height, 9);

    // The fonts are already in the settings by now; OK must not put the old ones back.
    Find<QPushButton>(d.get(), IDOK)->click();
    EXPECT_EQ(d->m_settings.below.height, 15);
    EXPECT_EQ(d->m_settings.below.faceName, "DejaVu Serif");
    EXPECT_EQ(d->m_settings.above.height, 9);
}

TEST_F(TogglingTextPropertiesTest, OutsideEditModeNothingTypedIsTaken)
{
    auto d = Open(false);
    Edit(*d, T::IDC_BELOW_TEXT)->setText(QStringLiteral("changed"));
    // In edit mode this text would be refused. Here OK closes the dialog without a box, so the
    // field is not even checked.
    Edit(*d, T::IDC_THRESHOLD)->setText(QStringLiteral("not a number"));
    Find<CColorButton>(d.get(), T::IDC_BELOW_COLOR)->SetColor(0x00010203);
    Find<QCheckBox>(d.get(), T::IDC_BORDER)->setChecked(true);
    m_label->Clear();
    Find<QPushButton>(d.get(), IDOK)->click();
    EXPECT_EQ(d->result(), QDialog::Accepted);
    EXPECT_TRUE(m_boxes.boxes().empty());
    // The whole record is compared with a fresh one, so a change to any compared field would show,
    // not just to those edited above.
    EXPECT_EQ(d->m_settings, NewSettings());
    EXPECT_TRUE(m_label->PutIds().empty());
}

TEST_F(TogglingTextPropertiesTest, HelpOpensTheTogglingTextsTopic)
{
    auto d = Open(true);
    Find<QPushButton>(d.get(), ID_HELP)->click();
    // Compared as a whole list, so one click has to ask for help exactly once.
    EXPECT_EQ(m_help.Contexts(), std::vector<int>{133085});
}

}  // namespace
