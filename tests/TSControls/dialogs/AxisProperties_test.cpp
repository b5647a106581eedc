// The plotter's axis scale: "%f" in, any text out, no number being 0.0.

#include "AxisProperties.h"
#include "DialogTestSupport.h"

#include <QLineEdit>
#include <QPushButton>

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

TEST_F(AxisPropertiesTest, ShowsTheScaleAsFixedAndReadsWhateverIsTyped)
{
    CAxisProperties dialog(nullptr, 1, m_lib);
    dialog.m_dMinimum = -2.5;
    dialog.m_dMaximum = 100.0;
    dialog.show();
    auto* minimum = Find<QLineEdit>(&dialog, CAxisProperties::IDC_MINIMUM);
    auto* maximum = Find<QLineEdit>(&dialog, CAxisProperties::IDC_MAXIMUM);
    EXPECT_EQ(minimum->text(), "-2.500000");
    EXPECT_EQ(maximum->text(), "100.000000");
    struct Row {
        const char* text;
        double value;
    };
    for (const Row& row : {Row{"12.75", 12.75}, Row{"abc", 0.0}, Row{"", 0.0}, Row{" 3e2", 300.0}, Row{"7kg", 7.0}}) {
        minimum->setText(QStringLiteral("50"));
        maximum->setText(QString::fromLatin1(row.text));
        Find<QPushButton>(&dialog, IDOK)->click();
        EXPECT_EQ(dialog.m_dMaximum, row.value) << row.text;
        EXPECT_EQ(dialog.m_dMinimum, 50.0);  // above the maximum is no fault here
    }
}

}  // namespace
