// The number fields of the controls' dialogs, typed key by key under a
// locale with a decimal comma and one without: a whole-number field takes
// digits alone and a decimal field a number as the user's locale writes it;
// any other character is refused at the field by name, never taken for OK to
// read as no number or as a separator.

#include "ControlDialogTest.h"
#include "LedProperties.h"
#include "LedSpiralBarProperties.h"
#include "LoggerString.h"
#include "OdometerProperties.h"
#include "ProcessProperties.h"
#include "Seg7Properties.h"
#include "SwitchProperties.h"
#include "UserLocale.h"

#include <QCoreApplication>
#include <QLineEdit>

namespace {

using namespace tsc;

class NumberFieldsTest : public dialogtest::ControlDialogTest {};

TEST_F(NumberFieldsTest, AFieldRefusesWhatIsNoNumberOfItsFormByName)
{
    struct Row {
        const char* name;
        int type;
        int field;
        const char* locale;
        const char* typed;
        const char* left;
        char32_t refused;  // 0: taken
    };
    const Row rows[] = {
        {"odometer integer digits", 26, COdometerProperties::IDC_INTEGER, "de_DE.UTF-8", "1,5", "1", U','},
        {"odometer digit width", 26, COdometerProperties::IDC_DIGIT_WIDTH, "en_US.UTF-8", "2.0", "2", U'.'},
        {"switch points", 18, CSwSlideProperties::IDC_POINTS, "de_DE.UTF-8", "3.", "3", U'.'},
        {"variable precision", 28, CRvProperties::IDC_PRECISION, "en_US.UTF-8", "-1", "", U'-'},
        {"variable minimum", 28, CRvProperties::IDC_MIN, "en_US.UTF-8", "1,5", "1", U','},
        {"variable minimum", 28, CRvProperties::IDC_MIN, "de_DE.UTF-8", "-1,5", "-1,5", 0},
        {"pipe flow size", 6, CPipeProperties::IDC_FLOW_SIZE, "de_DE.UTF-8", "1 2", "1", U' '},
        {"pipe stop speed", 6, CSpeedProperties::IDC_STOP, "en_US.UTF-8", "0,5", "0", U','},
        {"pipe stop speed", 6, CSpeedProperties::IDC_STOP, "de_DE.UTF-8", "0,5", "0,5", 0},
        {"arrow head size", 8, CLedProperties::IDC_HEAD_SIZE, "de_DE.UTF-8", "2e1", "2", U'e'},
        {"bar arc size", 13, CLedSpiralBarProperties::IDC_ARC_SIZE, "en_US.UTF-8", "9,0", "9", U','},
        {"readout size", 22, CSeg7Properties::IDC_SIZE, "de_DE.UTF-8", "1.000", "1", U'.'},
        {"readout size", 22, CSeg7Properties::IDC_SIZE, "de_DE.UTF-8", "12", "12", 0},
    };
    EditMode(true);
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.name << " " << row.locale << " " << row.typed);
        const ScopedUserLocale locale(row.locale);
        auto& control = Add(row.type);
        m_boxes.clear();
        EXPECT_TRUE(Open<CPropertyDialog>(control, [&](CPropertyDialog& d) {
            auto* field = dialogtest::Find<QLineEdit>(&d, row.field);
            dialogtest::PutText(field, QString::fromLatin1(row.typed), false);
            EXPECT_EQ(field->text(), QString::fromLatin1(row.left));
            dialogtest::ExpectRefused(m_boxes, row.refused);
        }));
    }
}

}  // namespace
