// "Digital Readout": the range checks in edit mode, nothing checked or
// written on a live page, the display written in its order on OK, and its
// numbers read as every number field reads a whole number.

#include "DialogTestSupport.h"
#include "InstrumentIds.h"
#include "RecordingInstrument.h"
#include "Seg7Properties.h"
#include "SpinButton.h"
#include "TypedNumberCases.h"
#include "UserLocale.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <limits>

namespace {

using namespace tsc;
using dialogtest::Find;
using tsctest::CRecordingInstrument;

constexpr int kFields[5] = {CSeg7Properties::IDC_SIZE, CSeg7Properties::IDC_GAP, CSeg7Properties::IDC_INTEGER,
                            CSeg7Properties::IDC_DECIMAL, CSeg7Properties::IDC_SPACE};

class Seg7PropertiesTest : public dialogtest::DialogTest {
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        RegisterProbes();
        m_display = std::make_unique<CRecordingInstrument>(*FindInstrumentKind("CiSevenSegmentAnalogX"));
        m_dialog = std::make_unique<CSeg7Properties>(nullptr, m_display.get(), m_lib);
        m_dialog->m_nProbe = 9;
    }
    void Type(const std::array<const char*, 5>& values)
    {
        for (int i = 0; i < 5; ++i)
            Find<QLineEdit>(m_dialog.get(), kFields[i])->setText(QString::fromLatin1(values[static_cast<std::size_t>(i)]));
    }
    std::vector<std::string> Shown()
    {
        std::vector<std::string> v;
        for (int id : kFields)
            v.push_back(Find<QLineEdit>(m_dialog.get(), id)->text().toStdString());
        return v;
    }
    void Ok() { Find<QPushButton>(m_dialog.get(), IDOK)->click(); }

    std::unique_ptr<CRecordingInstrument> m_display;
    std::unique_ptr<CSeg7Properties> m_dialog;
};

TEST_F(Seg7PropertiesTest, StartsFromTheDisplay)
{
    m_dialog->show();
    // The display's defaults: 5 digits of which 2 decimals.
    EXPECT_EQ(Shown(), (std::vector<std::string>{"2", "1", "3", "2", "4"}));
    EXPECT_EQ(m_dialog->m_nLeading, 2);
    EXPECT_TRUE(Find<QRadioButton>(m_dialog.get(), CSeg7Properties::IDC_LEADING_SPACES)->isChecked());
    EXPECT_TRUE(Find<QCheckBox>(m_dialog.get(), CSeg7Properties::IDC_SIGN)->isChecked());
    EXPECT_TRUE(Find<QRadioButton>(m_dialog.get(), CSeg7Properties::IDC_BACKGROUND)->isChecked());
    EXPECT_EQ(Find<CColorButton>(m_dialog.get(), CSeg7Properties::IDC_SEGMENT_COLOR)->GetColor(), 0x0000FF00u);
    EXPECT_EQ(Find<CColorButton>(m_dialog.get(), CSeg7Properties::IDC_BACK_COLOR)->GetColor(), 0u);
    // Border and background colour only with a background colour.
    Find<QRadioButton>(m_dialog.get(), CSeg7Properties::IDC_TRANSPARENT)->setChecked(true);
    EXPECT_FALSE(Find<QCheckBox>(m_dialog.get(), CSeg7Properties::IDC_BORDER)->isEnabled());
    EXPECT_FALSE(Find<CColorButton>(m_dialog.get(), CSeg7Properties::IDC_BACK_COLOR)->isEnabled());
    // The spins, 2171 to 2175, step their fields within the range.
    auto* sizeSpin = Find<CSpinButton>(m_dialog.get(), CSeg7Properties::IDC_FIRST_SPIN);
    auto* decimalSpin = Find<CSpinButton>(m_dialog.get(), CSeg7Properties::IDC_FIRST_SPIN + 3);
    sizeSpin->Step(-1);
    sizeSpin->Step(-1);
    EXPECT_EQ(Shown()[0], "1");
    decimalSpin->Step(-1);
    decimalSpin->Step(-1);
    decimalSpin->Step(-1);
    EXPECT_EQ(Shown()[3], "0");
}

TEST_F(Seg7PropertiesTest, InEditModeNumbersOutOfRangeAreRefusedWithAMessageEach)
{
    EditMode(true);
    struct Row {
        std::array<const char*, 5> typed;
        std::vector<std::pair<std::string, std::string>> boxes;  // title, text
        int spacePos;                                            // the last spin's, after
    };
    const Row rows[] = {
        {{"0", "31", "5", "31", "2"},
         {{"Size", "Please enter an integer between 1 and 30."},
          {"Gap", "Please enter an integer between 1 and 30."},
          {"Decimal", "Please enter an integer between 0 and 30."}},
         2},
        {{"3", "3", "0", "-1", "99"},
         {{"Integer", "Please enter an integer between 1 and 30."},
          {"Decimal", "Please enter an integer between 0 and 30."},
          {"Space", "Please enter an integer between 1 and 30."}},
         2},
    };
    m_dialog->show();
    for (const Row& row : rows) {
        m_boxes.clear();
        Type(row.typed);
        m_display->Clear();
        Ok();
        std::vector<std::pair<std::string, std::string>> boxes;
        for (const auto& b : m_boxes.boxes())
            boxes.emplace_back(b.title.toStdString(), b.text.toStdString());
        EXPECT_EQ(boxes, row.boxes);
        // What was typed stays for the user to mend.
        EXPECT_EQ(Shown(), std::vector<std::string>(row.typed.begin(), row.typed.end()));
        EXPECT_TRUE(m_dialog->isVisible());
        EXPECT_EQ(m_dialog->result(), 0);
        EXPECT_TRUE(m_display->PutIds().empty());
        EXPECT_EQ(Find<CSpinButton>(m_dialog.get(), CSeg7Properties::IDC_FIRST_SPIN + 4)->Pos(), row.spacePos);
    }
}

TEST_F(Seg7PropertiesTest, TextThatIsNoNumberIsRefusedAndNothingWritten)
{
    EditMode(true);
    m_dialog->show();
    Type({"2", "x", "3", "2", "4"});
    m_display->Clear();
    Ok();
    ASSERT_EQ(m_boxes.boxes().size(), 1u);
    EXPECT_EQ(m_boxes.boxes()[0].title, "Gap");
    EXPECT_EQ(m_boxes.boxes()[0].text, "Please enter an integer between 1 and 30.");
    EXPECT_TRUE(m_dialog->isVisible());
    EXPECT_TRUE(m_display->PutIds().empty());
}

// A number is read as every number field reads a whole number, the typed
// numbers of the shared table under each user's locale as the segment
// size: one within its range written, any other text refused in its
// range's words and kept as typed, nothing written.
TEST_F(Seg7PropertiesTest, ANumberIsReadAsEveryNumberFieldReadsAWholeNumber)
{
    EditMode(true);
    for (const char* locale : typednumber::kLocales) {
        const ScopedUserLocale user(locale);
        for (const typednumber::TypedNumber& row : typednumber::kTypedNumbers) {
            SCOPED_TRACE(testing::Message() << locale << " \"" << row.text << '"');
            m_dialog = std::make_unique<CSeg7Properties>(nullptr, m_display.get(), m_lib);
            m_dialog->show();
            m_boxes.clear();
            Type({row.text, "1", "3", "2", "4"});
            m_display->Clear();
            Ok();
            if (row.whole && *row.whole >= 1 && *row.whole <= 30) {
                EXPECT_TRUE(m_boxes.boxes().empty());
                EXPECT_EQ(m_dialog->result(), QDialog::Accepted);
                EXPECT_EQ(m_display->GetInt(dispid::seg7::SegmentSize), *row.whole);
                continue;
            }
            // Whatever the text, one past 32 bits or a thousands' grouping
            // too, the field's range tells it.
            ASSERT_EQ(m_boxes.boxes().size(), 1u);
            EXPECT_EQ(m_boxes.boxes()[0].title, "Size");
            EXPECT_EQ(m_boxes.boxes()[0].text, "Please enter an integer between 1 and 30.");
            EXPECT_TRUE(m_dialog->isVisible());
            EXPECT_TRUE(m_display->PutIds().empty());
        }
    }
}

TEST_F(Seg7PropertiesTest, OnALivePageOkChecksAndWritesNothing)
{
    EditMode(false);
    m_dialog->show();
    Type({"40", "1", "3", "2", "4"});
    m_display->Clear();
    Ok();
    EXPECT_TRUE(m_boxes.boxes().empty());
    EXPECT_EQ(m_dialog->result(), QDialog::Accepted);
    EXPECT_TRUE(m_display->PutIds().empty());
    EXPECT_EQ(m_dialog->m_nProbe, 9);
}

TEST_F(Seg7PropertiesTest, InEditModeOkWritesTheDisplayInItsOrder)
{
    EditMode(true);
    m_dialog->show();
    Type({"7", "2", "4", "3", "5"});
    Find<QRadioButton>(m_dialog.get(), CSeg7Properties::IDC_TRANSPARENT)->setChecked(true);
    Find<QRadioButton>(m_dialog.get(), CSeg7Properties::IDC_LEADING_ZEROS)->click();
    Find<QCheckBox>(m_dialog.get(), CSeg7Properties::IDC_SIGN)->setChecked(false);
    Find<CColorButton>(m_dialog.get(), CSeg7Properties::IDC_SEGMENT_COLOR)->SetColor(0x000000FF);
    m_display->Clear();
    Ok();
    EXPECT_TRUE(m_boxes.boxes().empty());
    EXPECT_EQ(m_dialog->result(), QDialog::Accepted);
    using namespace dispid::seg7;
    EXPECT_EQ(m_display->PutIds(), (std::vector<int>{21, 15, 9, 14, 5, 11, 10, 4, 1, 7, 3}));
    EXPECT_TRUE(m_display->GetBool(Transparent));
    EXPECT_EQ(m_display->GetInt(SegmentColor), 0x000000FF);
    EXPECT_EQ(m_display->GetInt(LeadingDigits), 1);
    EXPECT_EQ(m_display->GetInt(SegmentSize), 7);
    EXPECT_EQ(m_display->GetInt(Gap), 2);
    EXPECT_EQ(m_display->GetInt(TotalDigits), 7);
    EXPECT_EQ(m_display->GetInt(Decimals), 3);
    EXPECT_EQ(m_display->GetInt(Space), 5);
    EXPECT_FALSE(m_display->GetBool(ShowSign));
    EXPECT_EQ(m_dialog->m_nProbe, 9);
}

}  // namespace
