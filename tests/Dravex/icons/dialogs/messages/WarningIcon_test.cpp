// The warning icon: a new icon's conditions and percentage, its one shown
// output of two entries, the check, and its dialog driven by control id:
// the percentage's range while memory-full is chosen, the need for one
// condition, nothing stored by a refused OK.

#include "AllIconKinds.h"
#include "WarningIcon.h"
#include "WarningIconDialog.h"

#include "DialogControls.h"
#include "DialogHelpers.h"
#include "IconDialogs.h"
#include "IconNetTestSupport.h"
#include "IconPropertyDialogs.h"
#include "LogicIcons.h"
#include "Screenshot.h"
#include "ShellTestSupport.h"
#include "StoredRecordBuilder.h"

#include "plat/ui/MessageBox.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLineEdit>

using namespace dialogtest;
using namespace nettest;
using namespace recordtest;

namespace {

using WarningDlg = CWarningIconDialog;

TEST(WarningIcon, ANewIconHasOneOnOffOutputOfTwoEntries)
{
    IconNet net{AllIconKinds()};
    auto& warning = net.Add<CWarningIcon>(10, 10);
    EXPECT_EQ(warning.GetName().Bytes(), "Warning");
    EXPECT_EQ(warning.GetConditions(), 0);
    EXPECT_EQ(warning.GetPercentage(), 50);
    EXPECT_EQ(warning.GetOutputCount(), 2);
    EXPECT_TRUE(warning.GetOutput(0).IsVisible());
    EXPECT_FALSE(warning.GetOutput(1).IsVisible());
    EXPECT_EQ(warning.GetOutput(0).GetInputSignalType(), CConnector::kTrigger);
    EXPECT_TRUE(warning.GetEnableInput().IsVisible());
    const Bytes stored = WriteRecord(warning, true);
    ASSERT_EQ(stored.size(), 74u + 2 * 12);
    EXPECT_EQ(Bytes(stored.begin() + 70, stored.begin() + 74), (Bytes{0x00, 0x00, 50, 0}));
    EXPECT_EQ(stored[57], 2);

    bool nothing = false;
    EXPECT_EQ(warning.CheckConnections(nothing), CDravexIcon::kIsolated);
    auto& gate = net.Add<CAndIcon>(100, 10);
    Wire(gate, 0, warning, CDravexIcon::kEnableIndex);
    EXPECT_EQ(warning.CheckConnections(nothing), CDravexIcon::kMissingOutput);
    Wire(warning, 0, gate, 0);
    EXPECT_EQ(warning.CheckConnections(nothing), 0);
}

class WarningDialog : public testing::Test {
protected:
    WarningDialog() { shellTestApp(); }

    std::unique_ptr<WarningDlg> Open(CWarningIcon& icon)
    {
        auto dialog = std::make_unique<WarningDlg>(icon);
        dialog->show();
        return dialog;
    }
    void SetPercentage(WarningDlg& dialog, const char* text)
    {
        Control<QLineEdit>(dialog, WarningDlg::IDC_PERCENTAGE)->setText(QString::fromLatin1(text));
    }
    std::vector<QString> Texts() const
    {
        std::vector<QString> texts;
        for (const auto& box : boxes.boxes())
            texts.push_back(box.text);
        return texts;
    }

    IconNet net{AllIconKinds()};
    plat::ui::MessageBoxRecorder boxes;
    HelpRecorder help;
};

TEST_F(WarningDialog, ANewIconOpensClearAndWantsACondition)
{
    auto& warning = net.Add<CWarningIcon>(10, 10);
    auto dialog = Open(warning);
    EXPECT_EQ(dialog->windowTitle(), "Warning");
    EXPECT_EQ(Text(*dialog, WarningDlg::IDC_PERCENTAGE), "50");
    EXPECT_FALSE(Control(*dialog, WarningDlg::IDC_PERCENTAGE)->isEnabled());
    EXPECT_FALSE(Shown(*dialog, WarningDlg::IDC_INVERTED_OUTPUT));
    for (const int id : {21, 22, 23, 24, 25, 26, 27})
        EXPECT_FALSE(Checked(*dialog, id)) << id;
    SetPercentage(*dialog, "75");
    Click(*dialog, CIconDialog::IDC_OK);
    EXPECT_EQ(Texts(), (std::vector<QString>{"No warning selected"}));
    EXPECT_EQ(boxes.boxes()[0].title, "Warning Icon");
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(warning.GetPercentage(), 50) << "nothing is stored before every check passed";
    EXPECT_EQ(warning.GetConditions(), 0);
}

TEST_F(WarningDialog, APercentageOutOfRangeIsRefusedWhileMemoryFullIsChosen)
{
    auto& warning = net.Add<CWarningIcon>(10, 10);
    auto dialog = Open(warning);
    Click(*dialog, WarningDlg::IDC_MEMORY_FULL);
    EXPECT_TRUE(Control(*dialog, WarningDlg::IDC_PERCENTAGE)->isEnabled());
    for (const char* text : {"0", "101"}) {
        boxes.clear();
        SetPercentage(*dialog, text);
        Click(*dialog, CIconDialog::IDC_OK);
        EXPECT_EQ(Texts(), (std::vector<QString>{"Memory Percentage must be between 1 and 100",
                                                 "Memory Percentage not valid"}))
            << text;
        EXPECT_EQ(boxes.boxes().back().title, "Warning Icon");
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(warning.GetConditions(), 0);
        EXPECT_EQ(warning.GetPercentage(), 50);
    }
    boxes.clear();
    SetPercentage(*dialog, "100");
    Click(*dialog, WarningDlg::IDC_POWER_FAILURE);
    Click(*dialog, CIconDialog::IDC_OK);
    EXPECT_TRUE(boxes.boxes().empty());
    EXPECT_EQ(warning.GetConditions(), 0x9000);
    EXPECT_EQ(warning.GetPercentage(), 100);
}

TEST_F(WarningDialog, UncheckedMemoryFullKeepsThePercentageWithinRange)
{
    auto& warning = net.Add<CWarningIcon>(10, 10);
    auto dialog = Open(warning);
    SetPercentage(*dialog, "250");
    Click(*dialog, WarningDlg::IDC_TBUS_ERROR);
    Click(*dialog, CIconDialog::IDC_OK);
    EXPECT_TRUE(boxes.boxes().empty());
    EXPECT_EQ(warning.GetConditions(), 0x0200);
    EXPECT_EQ(warning.GetPercentage(), 100);
}

TEST_F(WarningDialog, EachBoxSetsItsBitAndReopensChecked)
{
    const std::pair<int, std::uint16_t> rows[] = {{21, 0x8000}, {22, 0x4000}, {27, 0x2000}, {23, 0x1000},
                                                  {24, 0x0800}, {25, 0x0400}, {26, 0x0200}};
    for (const auto& [id, bit] : rows) {
        auto& warning = net.Add<CWarningIcon>(10, 10);
        auto dialog = Open(warning);
        Click(*dialog, id);
        Click(*dialog, CIconDialog::IDC_OK);
        EXPECT_EQ(warning.GetConditions(), bit) << id;
        auto again = Open(warning);
        EXPECT_TRUE(Checked(*again, id)) << id;
        EXPECT_EQ(Control(*again, WarningDlg::IDC_PERCENTAGE)->isEnabled(), id == 21);
    }
    EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(WarningDialog, Screenshot)
{
    auto& warning = net.Add<CWarningIcon>(10, 10);
    warning.SetConditions(0x8000 | 0x0200);
    auto dialog = Open(warning);
    EXPECT_FALSE(SaveScreenshot(*dialog, QStringLiteral("warning-icon-dialog")).isEmpty());
}

// A paste past the percentage's three digits is refused whole with its
// box, never cut to its first digits ("1000" taken as 100).
TEST_F(WarningDialog, APastePastThePercentagesDigitsIsRefusedNotCut)
{
    auto& warning = net.Add<CWarningIcon>(10, 10);
    auto dialog = Open(warning);
    auto* percentage = Control<QLineEdit>(*dialog, WarningDlg::IDC_PERCENTAGE);
    percentage->setEnabled(true);
    percentage->selectAll();
    percentage->insert(QStringLiteral("1000"));
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(percentage->text(), "50");
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].title, "Number Too Long");
    EXPECT_EQ(boxes.boxes()[0].text,
              "This field holds at most 3 characters.\n\nWhat was typed or pasted was not taken.");
    // Three digits are the field's own.
    boxes.clear();
    percentage->selectAll();
    percentage->insert(QStringLiteral("100"));
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(percentage->text(), "100");
    EXPECT_TRUE(boxes.boxes().empty());
}

}  // namespace
