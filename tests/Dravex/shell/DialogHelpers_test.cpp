#include "DialogHelpers.h"

#include "NamedValue.h"
#include "ProbePointInfo.h"
#include "ShellTestSupport.h"

#include <QComboBox>

#include <gtest/gtest.h>

namespace {

QStringList items(const QComboBox& c)
{
    QStringList l;
    for (int i = 0; i < c.count(); ++i)
        l << c.itemText(i);
    return l;
}

TEST(FillComboBox, StringsFromFirstToLastStoppingAtTheFirstEmpty)
{
    shellTestApp();
    QComboBox combo;
    combo.addItem("old");
    const char* const strings[] = {"A:", "B:", "C:", "", "E:"};
    FillComboBox(&combo, strings, 1, 4);
    EXPECT_EQ(items(combo), (QStringList{"B:", "C:"}));

    FillComboBox(&combo, strings, 0, 1);
    EXPECT_EQ(items(combo), (QStringList{"A:", "B:"}));

    // A last index past the array ends at its end.
    const char* const three[] = {"x", "y", "z"};
    FillComboBox(&combo, three, 1, 10);
    EXPECT_EQ(items(combo), (QStringList{"y", "z"}));
}

TEST(FillComboBox, NumbersAsDecimalText)
{
    shellTestApp();
    QComboBox combo;
    FillComboBox(&combo, 8, 11);
    EXPECT_EQ(items(combo), (QStringList{"8", "9", "10", "11"}));
    FillComboBox(&combo, 3, 2);
    EXPECT_EQ(combo.count(), 0);
}

TEST(SharedRecords, ConstructedValues)
{
    const CProbePointInfo p;
    EXPECT_EQ(p.m_Number, 0u);
    EXPECT_TRUE(p.m_Name.empty());
    EXPECT_TRUE(p.m_Units.empty());
    EXPECT_EQ(p.m_DataType, 0);
    EXPECT_EQ(p.m_Flag, 1u);

    const CNamedValue v;
    EXPECT_TRUE(v.m_Name.empty());
    EXPECT_EQ(v.m_Date, 0.0);
    EXPECT_EQ(v.m_Status, 0);
}

}  // namespace
