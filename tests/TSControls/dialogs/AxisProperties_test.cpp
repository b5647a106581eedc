// The plotter's axis scale: every digit the numbers need in, a number by the
// number fields' rule out, and a field without one refused with the dialog
// kept open.

#include "AxisProperties.h"
#include "DialogTestSupport.h"
#include "LoggerString.h"
#include "UserLocale.h"

#include <QLineEdit>
#include <QPushButton>

#include <string_view>

namespace {

using namespace tsc;
using dialogtest::Find;

class AxisPropertiesTest : public dialogtest::DialogTest {};

TEST_F(AxisPropertiesTest, TheCaptionNamesTheAxis)
{
    EXPECT_EQ(CAxisProperties(nullptr, 0, m_lib).windowTitle(), "X Axis Properties");
    EXPECT_EQ(CAxisProperties(nullptr, 1, m_lib).windowTitle(), "Y Axis Properties");
    EXPECT_EQ(CAxisProperties(nullptr, 1, m_lib).Axis(), 1);
}

TEST_F(AxisPropertiesTest, ShowsTheScaleAndTakesANumberAsWritten)
{
    struct Row {
        const char* locale;
        bool paste;
        const char* text;
        double value;       // when taken
        char32_t refused;   // else the character named at the field
    };
    const Row rows[] = {
        {"en_US", false, "12.75", 12.75, 0}, {"en_US", true, "3e2", 300.0, 0}, {"de_DE", false, "0,5", 0.5, 0},
        {"de_DE", true, "1.5", 1.5, 0},      {"en_US", false, "0,5", 0, U','},  {"en_US", true, "7kg", 0, U'k'},
        {"en_US", true, "1.500", 1.5, 0},
        {"de_DE", true, "1.500,5", 0, U','},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.locale << (row.paste ? " pasted " : " typed ") << row.text);
        const ScopedUserLocale locale(row.locale);
        m_boxes.clear();
        CAxisProperties dialog(nullptr, 1, m_lib);
        dialog.m_dMinimum = -2.5;
        dialog.m_dMaximum = 100.0;
        dialog.show();
        auto* minimum = Find<QLineEdit>(&dialog, CAxisProperties::IDC_MINIMUM);
        auto* maximum = Find<QLineEdit>(&dialog, CAxisProperties::IDC_MAXIMUM);
        const bool comma = std::string_view(row.locale) == "de_DE";
        EXPECT_EQ(minimum->text(), comma ? "-2,5" : "-2.5");
        EXPECT_EQ(maximum->text(), "100");
        minimum->setText(QStringLiteral("50"));
        dialogtest::PutText(maximum, QString::fromLatin1(row.text), row.paste);
        dialogtest::ExpectRefused(m_boxes, row.refused);
        if (row.refused)
            continue;
        Find<QPushButton>(&dialog, IDOK)->click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(dialog.m_dMaximum, row.value);
        EXPECT_EQ(dialog.m_dMinimum, 50.0);  // above the maximum is no fault here
    }
}

// The scale shown as the user's locale writes a decimal, with every digit
// the numbers need, and OK'd untouched or with a last digit typed again: the
// same numbers.
TEST_F(AxisPropertiesTest, TheScaleShownIsTakenBackUnderEveryLocale)
{
    struct Row {
        const char* locale;
        double value;
        const char* shown;
    };
    const Row rows[] = {
        {"de_DE", 2.375, "2,375"},         {"tr_TR", -1.875, "-1,875"}, {"de_DE", 1234567.5, "1234567,5"},
        {"tr_TR", 101.325, "101,325"},     {"C", 2.375, "2.375"},       {"en_US", -1.875, "-1.875"},
        {"de_DE", 0.00012345, "0,00012345"}, {"C", 4e-7, "4e-07"},    {"C", 0.1 + 0.2, "0.30000000000000004"},
    };
    for (const Row& row : rows) {
        for (const bool retyped : {false, true}) {
            SCOPED_TRACE(testing::Message() << row.locale << " " << row.shown << (retyped ? " retyped" : ""));
            const ScopedUserLocale locale(row.locale);
            m_boxes.clear();
            CAxisProperties dialog(nullptr, 0, m_lib);
            dialog.m_dMinimum = -5.0;
            dialog.m_dMaximum = row.value;
            dialog.show();
            auto* maximum = Find<QLineEdit>(&dialog, CAxisProperties::IDC_MAXIMUM);
            EXPECT_EQ(maximum->text(), row.shown);
            if (retyped)
                dialogtest::RetypeLastCharacter(maximum);
            Find<QPushButton>(&dialog, IDOK)->click();
            EXPECT_TRUE(m_boxes.boxes().empty());
            EXPECT_EQ(dialog.result(), QDialog::Accepted);
            EXPECT_EQ(dialog.m_dMaximum, row.value);
            EXPECT_EQ(dialog.m_dMinimum, -5.0);
        }
    }
}

// A field left holding no number is never read as 0.0 or as its leading
// number: OK tells it, and the dialog stays open with the scale as it was.
TEST_F(AxisPropertiesTest, AFieldWithoutANumberKeepsTheDialogOpen)
{
    for (const char* left : {"", "-", "abc", "7kg", "1e999"}) {
        for (const int id : {CAxisProperties::IDC_MINIMUM, CAxisProperties::IDC_MAXIMUM}) {
            SCOPED_TRACE(testing::Message() << id << " '" << left << "'");
            m_boxes.clear();
            CAxisProperties dialog(nullptr, 0, m_lib);
            dialog.m_dMinimum = -2.5;
            dialog.m_dMaximum = 100.0;
            dialog.show();
            Find<QLineEdit>(&dialog, id)->setText(QString::fromLatin1(left));
            Find<QPushButton>(&dialog, IDOK)->click();
            EXPECT_TRUE(dialog.isVisible());
            ASSERT_EQ(m_boxes.boxes().size(), 1u);
            EXPECT_EQ(m_boxes.boxes()[0].text, "Please enter a number.");
            EXPECT_EQ(dialog.focusWidget(), Find<QLineEdit>(&dialog, id));
            EXPECT_EQ(dialog.m_dMinimum, -2.5);
            EXPECT_EQ(dialog.m_dMaximum, 100.0);
        }
    }
}

// Where the point groups thousands, "12.000" is refused naming both of its
// readings, and the scale stays as it was.
TEST_F(AxisPropertiesTest, ANumberWithAThousandsPointKeepsTheDialogOpenNamingBothReadings)
{
    for (const char* name : {"de_DE", "tr_TR"}) {
        SCOPED_TRACE(name);
        const ScopedUserLocale locale(name);
        m_boxes.clear();
        CAxisProperties dialog(nullptr, 0, m_lib);
        dialog.m_dMaximum = 100.0;
        dialog.show();
        Find<QLineEdit>(&dialog, CAxisProperties::IDC_MAXIMUM)->setText(QStringLiteral("12.000"));
        Find<QPushButton>(&dialog, IDOK)->click();
        EXPECT_TRUE(dialog.isVisible());
        ASSERT_EQ(m_boxes.boxes().size(), 1u);
        EXPECT_EQ(m_boxes.boxes()[0].text, QString::fromUtf8("\u201C12.000\u201D can be read as 12 or as 12000. Please "
                                                             "write it without the thousands separator, as 12000 or "
                                                             "12."));
        EXPECT_EQ(dialog.m_dMaximum, 100.0);
    }
}

}  // namespace
