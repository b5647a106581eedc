// "Label Properties": read from the label instrument on opening, the
// background controls by the background mode, the font put at once, a
// blank text refused, line breaks turned into blanks, and OK's puts in
// their order.

#include "DialogTestSupport.h"
#include "InstrumentFont.h"
#include "LabelProperties.h"
#include "RecordingInstrument.h"
#include "Screenshot.h"

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

using namespace tsc;
using dialogtest::Find;
using tsctest::CRecordingInstrument;
using L = CLabelProperties;

// Runs a label dialog over a recording instrument and checks how the label's look goes in and
// comes back out. SetUp puts the caption, font, colours, border and transparent mode on the
// instrument before the dialog is built on a pointer to it. Tests work the controls by ID and then
// read the instrument: its values, and the IDs put since the last Clear(), which empties that list
// but leaves the values. The font button writes to the instrument at once, while the other
// settings wait for OK.
class LabelPropertiesTest : public dialogtest::DialogTest {
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        m_label = std::make_unique<CRecordingInstrument>(*FindInstrumentKind("CiLabelX"));
        m_label->PutProperty(-518, std::string("Boiler"));
        // The second field is the size in ten-thousandths of a point, so 120000 is the 12 points
        // that the font chooser is later offered.
        m_label->PutProperty(-512, std::string("DejaVu Sans\t120000\t1\t0\t0\t0\t0"));
        m_label->PutProperty(39, 0x00FF0000);
        m_label->PutProperty(14, true);
        m_label->PutProperty(3, 3);
        m_label->PutProperty(12, 0x0000FFFF);
        m_dialog = std::make_unique<L>(nullptr, m_label.get(), m_lib);
    }
    void Ok() { Find<QPushButton>(m_dialog.get(), IDOK)->click(); }
    QPlainTextEdit* Text() { return Find<QPlainTextEdit>(m_dialog.get(), L::IDC_TEXT); }
    // Looks the control up without naming its widget type, so one helper serves the check box and
    // the colour button alike.
    bool Enabled(int id) { return plat::ui::findControl(m_dialog.get(), id)->isEnabled(); }

    // Must stay ahead of m_dialog: members are destroyed in reverse order, and the dialog points
    // to this instrument.
    std::unique_ptr<CRecordingInstrument> m_label;
    std::unique_ptr<L> m_dialog;
};

TEST_F(LabelPropertiesTest, OpensOnWhatTheLabelShows)
{
    m_dialog->show();
    EXPECT_EQ(m_dialog->windowTitle(), "Label Properties");
    EXPECT_EQ(m_dialog->HelpContext(), 133084);
    EXPECT_EQ(Text()->toPlainText(), "Boiler");
    EXPECT_TRUE(Find<QRadioButton>(m_dialog.get(), L::IDC_TRANSPARENT)->isChecked());
    EXPECT_TRUE(Find<QCheckBox>(m_dialog.get(), L::IDC_BORDER)->isChecked());
    EXPECT_EQ(Find<CColorButton>(m_dialog.get(), L::IDC_BACK_COLOR)->GetColor(), 0x0000FFFFu);
    EXPECT_EQ(m_dialog->m_look.font.name, "DejaVu Sans");
    EXPECT_EQ(m_dialog->m_look.fontColor, 0x00FF0000u);
    EXPECT_FALSE(SaveScreenshot(*m_dialog, QStringLiteral("label_properties")).isEmpty());
}

TEST_F(LabelPropertiesTest, TheBorderAndColourFollowTheBackgroundChoice)
{
    m_dialog->show();
    auto* transparent = Find<QRadioButton>(m_dialog.get(), L::IDC_TRANSPARENT);
    auto* coloured = Find<QRadioButton>(m_dialog.get(), L::IDC_BACKGROUND);
    // The second round begins with the checks for the transparent mode, which proves that going
    // back to it disables the controls again and not just that they start disabled.
    for (int round = 0; round < 2; ++round) {
        EXPECT_FALSE(Enabled(L::IDC_BORDER));
        EXPECT_FALSE(Enabled(L::IDC_BACK_COLOR));
        coloured->click();
        EXPECT_TRUE(Enabled(L::IDC_BORDER));
        EXPECT_TRUE(Enabled(L::IDC_BACK_COLOR));
        transparent->click();
    }
    // Opened on a coloured background, they start enabled.
    m_label->PutProperty(14, false);
    // Built after the put, so it opens in the coloured mode and must enable the controls from the
    // value it reads, with no click on a radio button.
    L coloredDialog(nullptr, m_label.get(), m_lib);
    coloredDialog.show();
    EXPECT_TRUE(plat::ui::findControl(&coloredDialog, L::IDC_BORDER)->isEnabled());
}

TEST_F(LabelPropertiesTest, ABlankTextIsRefusedAndNothingIsPut)
{
    m_dialog->show();
    Text()->clear();
    m_label->Clear();
    Ok();
    ASSERT_EQ(m_boxes.boxes().size(), 1u);
    EXPECT_EQ(m_boxes.boxes()[0].text, "The label was left blank");
    EXPECT_EQ(m_boxes.boxes()[0].buttons, plat::ui::Buttons::Ok);
    EXPECT_TRUE(m_dialog->isVisible());
    // The blank text is found before the first put, so neither the font nor the colours are
    // written on a refused OK.
    EXPECT_TRUE(m_label->PutIds().empty());
}

TEST_F(LabelPropertiesTest, OkPutsTheLookInItsOrderOnOneLine)
{
    m_dialog->show();
    Text()->setPlainText(QStringLiteral("Boiler\nroom\r\n2"));
    Find<QRadioButton>(m_dialog.get(), L::IDC_BACKGROUND)->click();
    Find<QCheckBox>(m_dialog.get(), L::IDC_BORDER)->setChecked(false);
    Find<CColorButton>(m_dialog.get(), L::IDC_BACK_COLOR)->SetColor(0x00C0C0C0);
    m_label->Clear();
    Ok();
    EXPECT_EQ(m_dialog->result(), QDialog::Accepted);
    // The font and its colour are put first although nobody changed them, then the caption, the
    // background mode, the border and the back colour.
    EXPECT_EQ(m_label->PutIds(), (std::vector<int>{-512, 39, -518, 14, 3, 12}));
    // The edit holds CR LF as one line break.
    EXPECT_EQ(m_label->GetText(-518), "Boiler room 2");
    EXPECT_FALSE(m_label->GetBool(14));
    // Unticking the box replaces border style 3 with 0.
    EXPECT_EQ(m_label->GetInt(3), 0);
    EXPECT_EQ(m_label->GetInt(12), 0x00C0C0C0);
    EXPECT_EQ(m_label->GetInt(39), 0x00FF0000);
    EXPECT_EQ(ReadInstrumentFont(*m_label).name, "DejaVu Sans");
}

TEST_F(LabelPropertiesTest, ALongTextIsKeptWhole)
{
    m_dialog->show();
    // 704 characters in all; the marker at the end would be lost if the text were cut anywhere on
    // its way to the instrument.
    const QString text = QString(700, QLatin1Char('x')) + QStringLiteral(" end");
    Text()->setPlainText(text);
    Ok();
    EXPECT_EQ(m_label->GetText(-518), text.toStdString());
}

TEST_F(LabelPropertiesTest, TheFontIsPutAtOnceAndCancelLeavesIt)
{
    m_dialog->show();
    QFont font(QStringLiteral("Courier New"));
    font.setPointSize(14);
    m_choosers.ScriptFont(FontChoice{font, QColor(0, 128, 0)});
    m_label->Clear();
    Find<QPushButton>(m_dialog.get(), L::IDC_FONT)->click();
    // The font and its colour are on the label before OK is pressed, and nothing else is put with
    // them.
    EXPECT_EQ(m_label->PutIds(), (std::vector<int>{-512, 39}));
    ASSERT_EQ(m_choosers.FontRequests().size(), 1u);
    EXPECT_EQ(m_choosers.FontRequests()[0].font.pointSize(), 12);
    EXPECT_EQ(m_choosers.FontRequests()[0].colour, QColor(0, 0, 255));
    Find<QPushButton>(m_dialog.get(), IDCANCEL)->click();
    EXPECT_EQ(m_dialog->result(), QDialog::Rejected);
    // Cancel does not take the font back: name, size and colour stay as chosen, while the caption
    // keeps its old value.
    EXPECT_EQ(ReadInstrumentFont(*m_label).name, "Courier New");
    EXPECT_EQ(ReadInstrumentFont(*m_label).size, 140000);
    EXPECT_EQ(m_label->GetInt(39), 0x00008000);
    EXPECT_EQ(m_label->GetText(-518), "Boiler");
}

TEST_F(LabelPropertiesTest, HelpOpensTheLabelsTopic)
{
    m_dialog->show();
    Find<QPushButton>(m_dialog.get(), ID_HELP)->click();
    // F1 is sent to the text edit, not to the dialog, and must lead to the same topic as the Help
    // button; hence the same number twice.
    dialogtest::SendKey(Text(), Qt::Key_F1, {}, true);
    EXPECT_EQ(m_help.Contexts(), (std::vector<int>{133084, 133084}));
}

}  // namespace
