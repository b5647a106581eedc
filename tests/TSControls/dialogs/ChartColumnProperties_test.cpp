// "Column Properties": a probe point or a pseudo column, and the width
// checked in edit mode.

#include "ChartColumnProperties.h"
#include "DialogTestSupport.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

using namespace tsc;
using dialogtest::Find;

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
        list->setCurrentIndex(list->findText(QString::fromLatin1(row.entry)));
        Find<QPushButton>(&dialog, IDOK)->click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted) << row.entry;
        EXPECT_EQ(dialog.m_nProbe, row.probe) << row.entry;
        EXPECT_EQ(dialog.m_nDataType, row.type) << row.entry;
        EXPECT_EQ(dialog.m_strName, row.name);
        EXPECT_EQ(dialog.m_strUnits, row.units);
        EXPECT_EQ(dialog.m_nColumnWidth, 14);
    }
}

TEST_F(ChartColumnPropertiesTest, APseudoColumnIsSelectedAgainWhenEdited)
{
    for (int probe : {100001, 100002}) {
        CChartColumnProperties dialog(nullptr, m_lib);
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
        bool taken;
    };
    for (const Row& row : {Row{"3", false}, Row{"26", false}, Row{"4", true}, Row{"25", true}, Row{"", false}}) {
        m_boxes.clear();
        CChartColumnProperties dialog(nullptr, m_lib);
        dialog.show();
        Find<QLineEdit>(&dialog, CChartColumnProperties::IDC_WIDTH)->setText(QString::fromLatin1(row.width));
        Find<QPushButton>(&dialog, IDOK)->click();
        if (row.taken) {
            EXPECT_EQ(dialog.result(), QDialog::Accepted) << row.width;
            EXPECT_TRUE(m_boxes.boxes().empty());
            EXPECT_EQ(dialog.m_nColumnWidth, std::atoi(row.width));
        } else {
            EXPECT_TRUE(dialog.isVisible()) << row.width;
            ASSERT_EQ(m_boxes.boxes().size(), 1u) << row.width;
            EXPECT_EQ(m_boxes.boxes()[0].text, "Column Width must be between 4 and 25");
            EXPECT_EQ(m_boxes.boxes()[0].title, "Invalid Column Width");
            EXPECT_EQ(m_boxes.boxes()[0].icon, plat::ui::Icon::Warning);
        }
    }
}

TEST_F(ChartColumnPropertiesTest, OnALivePageOkReadsNothing)
{
    EditMode(false);
    CChartColumnProperties dialog(nullptr, m_lib);
    dialog.m_nProbe = 3;
    dialog.show();
    Find<QLineEdit>(&dialog, CChartColumnProperties::IDC_WIDTH)->setText(QStringLiteral("99"));
    Find<QPushButton>(&dialog, IDOK)->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.m_nColumnWidth, 14);
    EXPECT_EQ(dialog.m_nProbe, 3);
    EXPECT_TRUE(m_boxes.boxes().empty());
}

}  // namespace
