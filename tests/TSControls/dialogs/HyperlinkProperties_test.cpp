// The hyperlink dialog: the label's look loaded from and written to its
// instrument, the label held to 32 characters (a typing or paste past them
// refused whole and told), a blank link refused, the font written at once,
// and "Browser..." opening web addresses only.

#include "DialogTestSupport.h"
#include "HyperlinkProperties.h"
#include "RecordingInstrument.h"
#include "Screenshot.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

using namespace tsc;
using dialogtest::Find;
using tsctest::CRecordingInstrument;
using H = CHyperlinkProperties;

// Runs a hyperlink dialog over a recording label instrument and checks what it shows, what it
// refuses and what it puts. SetUp gives the instrument its caption, colours, border and
// transparent mode, then builds the dialog on a pointer to that same instrument. A test shows the
// dialog, works its controls by ID, and reads the result from the instrument, from the dialog's
// members or from the recorders for message boxes, font requests and opened addresses. Clear()
// before the step under test empties the list of put IDs, so that PutIds() then holds that step's
// puts alone.
class HyperlinkPropertiesTest : public dialogtest::DialogTest {
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        m_label = std::make_unique<CRecordingInstrument>(*FindInstrumentKind("CiLabelX"));
        m_label->PutProperty(H::kCaption, std::string("Boiler"));
        // Colours are held with red in the low byte, so 0x00FF0000 is pure blue; the font test
        // sees it offered to the chooser as QColor(0, 0, 255).
        m_label->PutProperty(H::kFontColor, 0x00FF0000);
        m_label->PutProperty(H::kTransparent, true);
        m_label->PutProperty(H::kBorderStyle, 3);
        m_label->PutProperty(H::kBackColor, 0x0000FFFF);
        m_dialog = std::make_unique<H>(nullptr, m_label.get(), m_lib);
    }
    void Ok() { Find<QPushButton>(m_dialog.get(), IDOK)->click(); }

    // Declared before m_dialog, so it is destroyed after it: the dialog holds a bare pointer to
    // this instrument and must not outlive it.
    std::unique_ptr<CRecordingInstrument> m_label;
    std::unique_ptr<H> m_dialog;
};

TEST_F(HyperlinkPropertiesTest, StartsFromTheLabelWithTheBackgroundControlsByItsMode)
{
    m_dialog->show();
    // The link does not come from the label; a new dialog starts from the default address, which
    // has to be a web address for "Browser..." to start enabled.
    EXPECT_EQ(Find<QLineEdit>(m_dialog.get(), H::IDC_LINK)->text(), H::kDefaultAddress);
    EXPECT_TRUE(H::kDefaultAddress.startsWith("https://"));
    EXPECT_EQ(Find<QLineEdit>(m_dialog.get(), H::IDC_LABEL)->text(), "Boiler");
    EXPECT_TRUE(Find<QRadioButton>(m_dialog.get(), H::IDC_TRANSPARENT)->isChecked());
    // Border style 3 shows as a ticked box. In transparent mode the box and the colour button keep
    // the label's values but are disabled, and they become usable once the background mode is
    // chosen.
    EXPECT_TRUE(Find<QCheckBox>(m_dialog.get(), H::IDC_BORDER)->isChecked());
    EXPECT_FALSE(Find<QCheckBox>(m_dialog.get(), H::IDC_BORDER)->isEnabled());
    EXPECT_FALSE(Find<CColorButton>(m_dialog.get(), H::IDC_BACK_COLOR)->isEnabled());
    EXPECT_EQ(Find<CColorButton>(m_dialog.get(), H::IDC_BACK_COLOR)->GetColor(), 0x0000FFFFu);
    Find<QRadioButton>(m_dialog.get(), H::IDC_BACKGROUND)->setChecked(true);
    EXPECT_TRUE(Find<QCheckBox>(m_dialog.get(), H::IDC_BORDER)->isEnabled());
    EXPECT_TRUE(Find<CColorButton>(m_dialog.get(), H::IDC_BACK_COLOR)->isEnabled());
    // "Browser..." only for a web address, not a page of the net.
    EXPECT_TRUE(Find<QPushButton>(m_dialog.get(), H::IDC_BROWSER)->isEnabled());
    Find<QCheckBox>(m_dialog.get(), H::IDC_WEB_ICON)->setChecked(true);
    EXPECT_FALSE(Find<QPushButton>(m_dialog.get(), H::IDC_BROWSER)->isEnabled());
}

// A label of 40 characters from the instrument stays whole until it is
// edited, and may be shortened; a percent sign in it stays a percent sign.
TEST_F(HyperlinkPropertiesTest, ALongerLabelGivenStaysWholeAndIsTakenLiterally)
{
    const QString forty = QStringLiteral("100% of %s and %d, then 40 chars: abcdef");
    ASSERT_EQ(forty.size(), 40);
    // SetUp has already built the dialog, so this put reaches the edit only because the label is
    // read when the dialog is shown, not when it is constructed.
    m_label->PutProperty(H::kCaption, forty.toStdString());
    m_dialog->show();
    auto* label = Find<QLineEdit>(m_dialog.get(), H::IDC_LABEL);
    EXPECT_EQ(label->text(), forty);
    label->setCursorPosition(40);
    dialogtest::SendKey(label, Qt::Key_X, QStringLiteral("x"));
    EXPECT_EQ(label->text(), forty);
    // The message is posted rather than shown inside the key press, so the box is recorded only
    // after the posted events have run.
    QCoreApplication::sendPostedEvents();
    ASSERT_EQ(m_boxes.boxes().size(), 1u);
    EXPECT_EQ(m_boxes.boxes()[0].text, "Enter no more than 32 characters.");
    // 39 characters are still over the limit of 32, but the edit makes the text shorter and is
    // therefore let through.
    dialogtest::SendKey(label, Qt::Key_Backspace);
    EXPECT_EQ(label->text(), forty.left(39));
    // The member follows the edit at once, without waiting for OK.
    EXPECT_EQ(m_dialog->m_strLabel, forty.left(39));
    m_label->Clear();
    Ok();
    // OK does not cut to 32 either: all 39 characters reach the instrument, percent signs
    // included.
    EXPECT_EQ(m_label->GetText(H::kCaption), forty.left(39).toStdString());
}

// A key typed into the middle of a full label is refused whole and told:
// the label keeps its last character, the cursor its place, the edit its
// undo.
TEST_F(HyperlinkPropertiesTest, AKeyTypedIntoAFullLabelIsRefusedWholeAndTold)
{
    m_dialog->show();
    auto* label = Find<QLineEdit>(m_dialog.get(), H::IDC_LABEL);
    const QString full = QStringLiteral("abcdefghijklmnopqrstuvwxyz012345");
    ASSERT_EQ(full.size(), 32);
    label->selectAll();
    // The 32 characters arrive as one input over the selected "Boiler", so they make a single undo
    // step, which the undo at the end relies on.
    dialogtest::SendKey(label, 0, full);
    ASSERT_EQ(label->text(), full);
    label->setCursorPosition(10);
    dialogtest::SendKey(label, Qt::Key_X, QStringLiteral("X"));
    EXPECT_EQ(label->text(), full);
    // Putting the old text back with a plain setText would move the cursor to the end and clear
    // the undo history; this check and the undo below guard against that.
    EXPECT_EQ(label->cursorPosition(), 10);
    EXPECT_EQ(m_dialog->m_strLabel, full);
    QCoreApplication::sendPostedEvents();
    ASSERT_EQ(m_boxes.boxes().size(), 1u);
    EXPECT_EQ(m_boxes.boxes()[0].text, "Enter no more than 32 characters.");
    label->undo();
    EXPECT_EQ(label->text(), "Boiler") << "the typing before can be undone";
}

// 31 letters and an emoji are 32 characters: the label keeps them and the
// instrument gets them in UTF-8, never a "?" for half of the emoji, where
// the emoji was typed last or stood there before a letter typed ahead of
// it (a cut in UTF-16 halves parts it either way).
TEST_F(HyperlinkPropertiesTest, AnEmojiAtTheEdgeOfTheLabelIsKeptWholeOrCutWhole)
{
    // Four bytes in UTF-8 and two units in UTF-16, but one character. After 31 letters QString
    // counts 33 units while the label's limit counts 32 characters, so the text fits.
    const QString fire = QString::fromUtf8("\xF0\x9F\x94\xA5");
    m_dialog->show();
    auto* label = Find<QLineEdit>(m_dialog.get(), H::IDC_LABEL);
    label->selectAll();
    dialogtest::SendKey(label, 0, QString(31, QLatin1Char('a')));
    label->end(false);
    dialogtest::SendKey(label, 0, fire);
    EXPECT_EQ(label->text(), QString(31, QLatin1Char('a')) + fire);
    SaveScreenshot(*m_dialog, QStringLiteral("hyperlink-label-emoji"));
    m_label->Clear();
    Ok();
    EXPECT_EQ(m_label->GetText(H::kCaption), std::string(31, 'a') + "\xF0\x9F\x94\xA5");

    label->selectAll();
    // 30 letters and the emoji are 31 characters but already 32 UTF-16 units. The "b" put in front
    // makes 32 characters, which a limit counted in units would refuse or cut through the emoji.
    dialogtest::SendKey(label, 0, QString(30, QLatin1Char('a')) + fire);
    label->home(false);
    dialogtest::SendKey(label, Qt::Key_B, QStringLiteral("b"));
    EXPECT_EQ(label->text(), QStringLiteral("b") + QString(30, QLatin1Char('a')) + fire);
    EXPECT_EQ(m_dialog->m_strLabel, QStringLiteral("b") + QString(30, QLatin1Char('a')) + fire);
    m_label->Clear();
    Ok();
    EXPECT_EQ(m_label->GetText(H::kCaption), "b" + std::string(30, 'a') + "\xF0\x9F\x94\xA5");
}

TEST_F(HyperlinkPropertiesTest, ABlankLinkIsRefusedAndTheDialogStays)
{
    m_dialog->show();
    Find<QLineEdit>(m_dialog.get(), H::IDC_LINK)->clear();
    m_label->Clear();
    Ok();
    ASSERT_EQ(m_boxes.boxes().size(), 1u);
    EXPECT_EQ(m_boxes.boxes()[0].text, "The link was left blank");
    EXPECT_EQ(m_boxes.boxes()[0].buttons, plat::ui::Buttons::Ok);
    EXPECT_TRUE(m_dialog->isVisible());
    // The link is checked before anything is written, so a refused OK leaves the label without a
    // single put.
    EXPECT_TRUE(m_label->PutIds().empty());
}

TEST_F(HyperlinkPropertiesTest, OkWritesTheLabelInItsOrder)
{
    m_dialog->show();
    // A page of the net and not a web address, which OK takes as it stands; the web address rule
    // belongs to "Browser..." alone.
    Find<QLineEdit>(m_dialog.get(), H::IDC_LINK)->setText(QStringLiteral("plant/boiler.nt2"));
    Find<QCheckBox>(m_dialog.get(), H::IDC_WEB_ICON)->setChecked(true);
    Find<QLineEdit>(m_dialog.get(), H::IDC_LABEL)->setText(QStringLiteral("Boiler room"));
    Find<QRadioButton>(m_dialog.get(), H::IDC_BACKGROUND)->setChecked(true);
    Find<QCheckBox>(m_dialog.get(), H::IDC_BORDER)->setChecked(false);
    Find<CColorButton>(m_dialog.get(), H::IDC_BACK_COLOR)->SetColor(0x00C0C0C0);
    m_label->Clear();
    Ok();
    EXPECT_EQ(m_dialog->result(), QDialog::Accepted);
    // The font and its colour go first, then the caption, the background mode, the border and the
    // back colour. The font pair is put even though the font was not touched.
    EXPECT_EQ(m_label->PutIds(), (std::vector<int>{-512, 39, -518, 14, 3, 12}));
    EXPECT_EQ(m_label->GetText(H::kCaption), "Boiler room");
    EXPECT_FALSE(m_label->GetBool(H::kTransparent));
    EXPECT_EQ(m_label->GetInt(H::kBorderStyle), 0);
    EXPECT_EQ(m_label->GetInt(H::kBackColor), 0x00C0C0C0);
    EXPECT_EQ(m_label->GetInt(H::kFontColor), 0x00FF0000);
    // The link and the web icon choice are left in the dialog's members for the caller; none of
    // the six puts carries them.
    EXPECT_EQ(m_dialog->m_strLink, "plant/boiler.nt2");
    EXPECT_EQ(m_dialog->m_bWebIcon, 1);
}

TEST_F(HyperlinkPropertiesTest, FontWritesTheChosenFontAndColourAtOnce)
{
    m_dialog->show();
    QFont font(QStringLiteral("Courier New"));
    font.setPointSize(14);
    // One scripted answer serves one click. The second click further down finds none left and
    // counts as a cancelled chooser.
    m_choosers.ScriptFont(FontChoice{font, QColor(0, 128, 0)});
    m_label->Clear();
    Find<QPushButton>(m_dialog.get(), H::IDC_FONT)->click();
    EXPECT_EQ(m_label->PutIds(), (std::vector<int>{-512, 39}));
    EXPECT_EQ(ReadInstrumentFont(*m_label).name, "Courier New");
    // The size is kept in ten-thousandths of a point: 14 points are 140000.
    EXPECT_EQ(ReadInstrumentFont(*m_label).size, 140000);
    EXPECT_EQ(m_label->GetInt(H::kFontColor), 0x00008000);
    ASSERT_EQ(m_choosers.FontRequests().size(), 1u);
    EXPECT_EQ(m_choosers.FontRequests()[0].colour, QColor(0, 0, 255));
    // Cancel writes nothing.
    m_label->Clear();
    Find<QPushButton>(m_dialog.get(), H::IDC_FONT)->click();
    EXPECT_TRUE(m_label->PutIds().empty());
}

TEST_F(HyperlinkPropertiesTest, BrowserOpensWebAddressesOnlyAndNothingElse)
{
    m_dialog->show();
    struct Row {
        const char* link;
        const char* opened;  // null: refused with a message
    };
    const Row rows[] = {
        {"https://www.brackwen.example/plant", "https://www.brackwen.example/plant"},
        {"http://10.0.0.5/status", "http://10.0.0.5/status"},
        {"HTTPS://Example.com", "https://example.com"},
        {"", nullptr},  // the default address, below
        {"file:///etc/passwd", nullptr},
        {"/usr/bin/xterm", nullptr},
        {"calc.exe", nullptr},
        {"javascript:alert(1)", nullptr},
        {"ftp://files.example.com/a", nullptr},
        {"smb://server/share", nullptr},
        {"https://", nullptr},
    };
    for (const Row& row : rows) {
        m_boxes.clear();
        // The list of opened addresses grows over the whole loop, so each row is judged by the
        // change in its length.
        const std::size_t before = m_opened->Urls().size();
        Find<QLineEdit>(m_dialog.get(), H::IDC_LINK)->setText(QString::fromLatin1(row.link));
        Find<QPushButton>(m_dialog.get(), H::IDC_BROWSER)->click();
        const auto opened = m_opened->Urls();
        // This has to come before the test of row.opened: the blank row also has a null there, yet
        // it opens the default address instead of being refused.
        if (*row.link == '\0') {
            ASSERT_EQ(opened.size(), before + 1);
            EXPECT_EQ(opened.back().toString(), H::kDefaultAddress);
        } else if (row.opened) {
            ASSERT_EQ(opened.size(), before + 1) << row.link;
            EXPECT_EQ(opened.back().toString(), row.opened);
            EXPECT_TRUE(m_boxes.boxes().empty());
        } else {
            EXPECT_EQ(opened.size(), before) << row.link;
            // A refusal gives exactly one message, and it quotes the link as it was typed.
            ASSERT_EQ(m_boxes.boxes().size(), 1u) << row.link;
            EXPECT_TRUE(m_boxes.boxes()[0].text.contains(QString::fromLatin1(row.link)));
        }
    }
}

}  // namespace
