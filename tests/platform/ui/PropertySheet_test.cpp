// A property sheet made a child of a dialog and laid over a placeholder, and
// its pages told when they are shown and left.

#include "plat/ui/PropertySheet.h"

#include "plat/ui/ControlId.h"

#include "QtTestApp.h"

#include <gtest/gtest.h>

#include <QTabWidget>
#include <QWidget>

#include <string>

namespace {

using plat::ui::CreateChildSheet;
using plat::ui::PlaceSheetAtControl;
using plat::ui::PropertyPage;
using plat::ui::PropertySheet;

TEST(PropertySheet, SheetCoversThePlaceholderControl)
{
    qtTestApp();
    QWidget dialog;
    dialog.resize(400, 300);
    auto* group = new QWidget(&dialog);
    group->setGeometry(10, 20, 300, 200);
    auto* placeholder = new QWidget(group);
    placeholder->setGeometry(5, 6, 250, 150);
    plat::ui::setControlId(placeholder, 1200);

    auto* sheet = new QTabWidget;
    ASSERT_TRUE(CreateChildSheet(&dialog, sheet));
    EXPECT_EQ(sheet->parentWidget(), &dialog);
    ASSERT_TRUE(PlaceSheetAtControl(&dialog, sheet, 1200));
    // The placeholder sits inside the group, so its position is carried over to the dialog: 10 + 5
    // = 15 across and 20 + 6 = 26 down, with the size kept at 250 by 150.
    EXPECT_EQ(sheet->geometry(), QRect(15, 26, 250, 150));

    // No control bears 1201, so there is nothing to cover.
    EXPECT_FALSE(PlaceSheetAtControl(&dialog, sheet, 1201));
    EXPECT_FALSE(CreateChildSheet(nullptr, sheet));
}

// Writes "+name" when shown and "-name" when left into a shared log.
class LoggingPage : public PropertyPage {
public:
    LoggingPage(const char* name, std::string& log) : PropertyPage(100, QString::fromLatin1(name)), m_log(log) {}
    void OnSetActive() override { m_log += "+" + Caption().toStdString(); }
    bool OnKillActive() override
    {
        m_log += "-" + Caption().toStdString();
        // The entry is written before the answer, so a refused leave is logged too.
        return !refuse;
    }
    bool refuse = false;

private:
    std::string& m_log;
};

class PropertySheetPages : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_sheet.AddPage(&a);
        m_sheet.AddPage(&b);
        m_sheet.AddPage(&c);
    }
    void TearDown() override
    {
        // The pages are members of the fixture, not heap objects. A page still parented to the
        // sheet would be deleted by the sheet's destructor, so each is taken out first. One test
        // has already removed a by then, so a second removal must do no harm.
        for (PropertyPage* p : {static_cast<PropertyPage*>(&a), static_cast<PropertyPage*>(&b),
                                static_cast<PropertyPage*>(&c)})
            m_sheet.RemovePage(p);
    }
    QApplication& m_app = qtTestApp();  // before the widgets
    // Declared before the pages, which keep a reference to it.
    std::string log;
    LoggingPage a{"A", log}, b{"B", log}, c{"C", log};
    PropertySheet m_sheet;
};

TEST_F(PropertySheetPages, AddingPagesActivatesNothingAndTabsBearTheCaptions)
{
    EXPECT_EQ(log, "");
    EXPECT_EQ(m_sheet.tabText(1), "B");
    EXPECT_EQ(m_sheet.ActivePage(), &a);
}

TEST_F(PropertySheetPages, ChangingTheTabLeavesOneAndShowsTheOther)
{
    m_sheet.setCurrentIndex(2);
    EXPECT_EQ(log, "-A+C");
    EXPECT_TRUE(m_sheet.SetActivePage(1));
    EXPECT_EQ(log, "-A+C-C+B");
    EXPECT_EQ(m_sheet.ActivePage(), &b);
}

TEST_F(PropertySheetPages, APageThatRefusesKeepsTheUser)
{
    a.refuse = true;
    m_sheet.setCurrentIndex(1);
    EXPECT_EQ(m_sheet.currentIndex(), 0);
    EXPECT_EQ(m_sheet.ActivePage(), &a);
    EXPECT_FALSE(m_sheet.SetActivePage(2));
    // One "-A" for each of the two tries. Neither b nor c is told it is shown, and a gets no "+A"
    // for staying.
    EXPECT_EQ(log, "-A-A");
}

TEST_F(PropertySheetPages, PlacingOnADialogItemShowsEveryPageOnceAndReturns)
{
    QWidget dialog;
    dialog.resize(300, 200);
    plat::ui::setControlId(new QWidget(&dialog), 21911);
    m_sheet.SetActivePage(1);
    log.clear();
    ASSERT_TRUE(CreateChildSheet(&dialog, &m_sheet));
    ASSERT_TRUE(plat::ui::PlaceSheetOnDlgItem(&dialog, &m_sheet, 21911));
    // Starting from b, the sheet goes to a, b and c in turn, then back to b, and each step leaves
    // one page before showing the next.
    EXPECT_EQ(log, "-B+A-A+B-B+C-C+B");
    EXPECT_EQ(m_sheet.ActivePage(), &b);

    log.clear();
    EXPECT_FALSE(plat::ui::PlaceSheetOnDlgItem(&dialog, &m_sheet, 1));
    EXPECT_EQ(log, "");
    // The dialog is destroyed at the end of this test and would delete the sheet, a fixture
    // member, as its child.
    m_sheet.setParent(nullptr);
}

TEST_F(PropertySheetPages, RemovingAPageTellsNoPage)
{
    m_sheet.RemovePage(&a);
    EXPECT_EQ(log, "");
    EXPECT_EQ(m_sheet.count(), 2);
    // The next page becomes the active one, yet its OnSetActive is not called.
    EXPECT_EQ(m_sheet.ActivePage(), &b);
    EXPECT_EQ(a.parentWidget(), nullptr);
}

}  // namespace
