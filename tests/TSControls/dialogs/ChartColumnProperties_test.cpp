// "Column Properties": a probe point or a pseudo column, and the width
// checked in edit mode.

#include "ChartColumnProperties.h"
#include "DialogTestSupport.h"
#include "LoggerString.h"
#include "UserLocale.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

using namespace tsc;
using dialogtest::Find;

// Builds the column dialog directly over m_lib with the probes registered and edit mode on, then
// works it through its widgets. Each test sets the dialog's public members before show(), changes
// the list or the width field, presses OK and reads the members back. Message boxes land in
// m_boxes, which outlives the single dialogs, so tests with several refusals clear it per row. The
// last test turns edit mode off again to show the other path through OK.
class ChartColumnPropertiesTest : public dialogtest::DialogTest {
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        RegisterProbes();
        EditMode(true);
    }
};

TEST_F(ChartColumnPropertiesTest, TheChosenEntryGivesProbeNameTypeAndUnits)
{
    // A pseudo column has one number as both probe and type, while a probe has two: Level is probe
    // 9 of type 1.
    struct Row {
        const char* entry;
        int probe, type;
        const char* name;
        const char* units;
    };
    const Row rows[] = {
        {"[Elapsed Time]", 100002, 100002, "Elapsed Time", "seconds"},
        {"[Date/Time]", 100001, 100001, "Date/Time", "mm/dd/yy hh:mm:ss"},
        {"Level", 9, 1, "Level", "m"},
        {"Flow", 3, 2, "Flow", "l/s"},
    };
    for (const Row& row : rows) {
        CChartColumnProperties dialog(nullptr, m_lib);
        dialog.show();
        auto* list = Find<QComboBox>(&dialog, IDC_PROBE_LIST);
        // findText matches the whole entry and gives -1 when it is missing, which leaves nothing
        // selected, so a lost entry shows in the checks below.
        list->setCurrentIndex(list->findText(QString::fromLatin1(row.entry)));
        Find<QPushButton>(&dialog, IDOK)->click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted) << row.entry;
        EXPECT_EQ(dialog.m_nProbe, row.probe) << row.entry;
        EXPECT_EQ(dialog.m_nDataType, row.type) << row.entry;
        EXPECT_EQ(dialog.m_strName, row.name);
        EXPECT_EQ(dialog.m_strUnits, row.units);
        // Nobody set a width here, so 14 is the dialog's own default.
        EXPECT_EQ(dialog.m_nColumnWidth, 14);
    }
}

TEST_F(ChartColumnPropertiesTest, APseudoColumnIsSelectedAgainWhenEdited)
{
    for (int probe : {100001, 100002}) {
        CChartColumnProperties dialog(nullptr, m_lib);
        // Set before show(), so that the list can open on this column; its item data holds the
        // probe number.
        dialog.m_nProbe = probe;
        dialog.show();
        auto* list = Find<QComboBox>(&dialog, IDC_PROBE_LIST);
        EXPECT_EQ(list->currentData().toInt(), probe);
    }
}

TEST_F(ChartColumnPropertiesTest, WidthsOutside4To25AreRefusedAndTheDialogStays)
{
    struct Row {
        const char* width;
        const char* refusal;  // none: taken
    };
    const Row rows[] = {{"3", "Column Width must be between 4 and 25"},
                        {"26", "Column Width must be between 4 and 25"},
                        {"4", nullptr},
                        {"25", nullptr},
                        {" 12 ", nullptr},
                        // No number is never read as its leading digits, nor as 0.
                        {"", "Please enter an integer."},
                        {"12abc", "Please enter an integer."},
                        {"5.5", "Please enter an integer."}};
    for (const Row& row : rows) {
        // Without this the second refused row would find two boxes where one is expected.
        m_boxes.clear();
        CChartColumnProperties dialog(nullptr, m_lib);
        // No row enters 14, so finding it after a refusal proves the member was not written.
        dialog.m_nColumnWidth = 14;
        dialog.show();
        // setText sends no key or paste events, so "12abc" gets as far as the check behind OK.
        Find<QLineEdit>(&dialog, CChartColumnProperties::IDC_WIDTH)->setText(QString::fromLatin1(row.width));
        Find<QPushButton>(&dialog, IDOK)->click();
        if (!row.refusal) {
            EXPECT_EQ(dialog.result(), QDialog::Accepted) << row.width;
            EXPECT_TRUE(m_boxes.boxes().empty());
            // atoi skips the leading blank and stops at the trailing one: " 12 " must come out as
            // 12.
            EXPECT_EQ(dialog.m_nColumnWidth, std::atoi(row.width));
        } else {
            // Visibility is what tells a refusal: result() is already Rejected on a dialog that
            // has not ended.
            EXPECT_TRUE(dialog.isVisible()) << row.width;
            EXPECT_EQ(dialog.m_nColumnWidth, 14) << row.width;
            // An ASSERT, because boxes()[0] must not be read from an empty list.
            ASSERT_EQ(m_boxes.boxes().size(), 1u) << row.width;
            EXPECT_EQ(m_boxes.boxes()[0].text, row.refusal);
            EXPECT_EQ(m_boxes.boxes()[0].title, "Invalid Column Width");
            EXPECT_EQ(m_boxes.boxes()[0].icon, plat::ui::Icon::Warning);
        }
    }
}

// The width takes digits alone, typed or pasted, under a locale with a
// decimal comma and one without: anything else is refused at the field by
// name, never dropped.
TEST_F(ChartColumnPropertiesTest, TheWidthRefusesWhatIsNoDigitByName)
{
    struct Row {
        const char* locale;
        bool paste;
        const char* text;
        const char* left;
        char32_t refused;  // 0: taken
    };
    // Typed text stays up to the refused character, so "2 0" leaves "2" and not "20". A refused
    // paste changes nothing and leaves the 14.
    const Row rows[] = {{"de_DE", false, "12", "12", 0},   {"de_DE", false, "1,5", "1", U','},
                        {"de_DE", true, "1.000", "14", U'.'}, {"en_US", true, "1,000", "14", U','},
                        {"en_US", false, "2 0", "2", U' '},   {"en_US", true, "-5", "14", U'-'}};
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.locale << (row.paste ? " pasted " : " typed ") << row.text);
        // Made before the dialog, so that the dialog is built and used under this locale.
        const ScopedUserLocale locale(row.locale);
        m_boxes.clear();
        CChartColumnProperties dialog(nullptr, m_lib);
        dialog.m_nColumnWidth = 14;
        dialog.show();
        auto* width = Find<QLineEdit>(&dialog, CChartColumnProperties::IDC_WIDTH);
        dialogtest::PutText(width, QString::fromLatin1(row.text), row.paste);
        EXPECT_EQ(width->text(), QString::fromLatin1(row.left));
        dialogtest::ExpectRefused(m_boxes, row.refused);
    }
}

TEST_F(ChartColumnPropertiesTest, OnALivePageOkReadsNothing)
{
    EditMode(false);
    CChartColumnProperties dialog(nullptr, m_lib);
    dialog.m_nProbe = 3;
    dialog.show();
    // 99 lies outside 4 to 25 and would be refused in edit mode; acceptance without a box shows
    // the field was not read.
    Find<QLineEdit>(&dialog, CChartColumnProperties::IDC_WIDTH)->setText(QStringLiteral("99"));
    Find<QPushButton>(&dialog, IDOK)->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.m_nColumnWidth, 14);
    EXPECT_EQ(dialog.m_nProbe, 3);
    EXPECT_TRUE(m_boxes.boxes().empty());
}

}  // namespace
