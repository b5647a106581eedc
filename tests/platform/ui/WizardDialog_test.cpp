// A property sheet in wizard mode: no tabs, pages stepped through with Back
// and Next as each page offers them, and a busy wizard that cannot be left.

#include "plat/ui/PropertySheet.h"

#include "plat/ui/ControlId.h"

#include "QtTestApp.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTabBar>

#include <string>

namespace {

using plat::ui::kWizardBack;
using plat::ui::kWizardNext;
using plat::ui::PropertyPage;
using plat::ui::WizardDialog;

// Offers the buttons of `flags` whenever it is shown, and logs "+name" when
// shown and ">name" when Next is pressed on it.
class WizardTestPage : public PropertyPage {
public:
    WizardTestPage(const char* name, std::string& log) : PropertyPage(100, QString::fromLatin1(name)), m_log(log) {}
    void OnSetActive() override
    {
        m_log += "+" + Caption().toStdString();
        SetWizardButtons(flags);
    }
    bool OnWizardNext() override
    {
        m_log += ">" + Caption().toStdString();
        return !keep;
    }
    // With both buttons asked for by default, a Back or Next that is not offered is the wizard's
    // doing, not the page's.
    int flags = kWizardBack | kWizardNext;
    // True makes OnWizardNext answer false, which holds the wizard on this page; the press is
    // logged all the same.
    bool keep = false;

private:
    std::string& m_log;
};

class WizardPages : public ::testing::Test {
protected:
    // The id must be that of a push button: the cast gives null for another kind of widget, and
    // callers use the result unchecked.
    QPushButton* Button(int id) { return qobject_cast<QPushButton*>(plat::ui::findControl(&m_wizard, id)); }
    bool Offered(int id) { return Button(id)->isEnabled(); }

    // Members are built in this order: the application must exist before the dialog and pages,
    // which are widgets, and the log before the pages that refer to it.
    QApplication& m_app = qtTestApp();
    std::string log;
    WizardDialog m_wizard{QStringLiteral("Wizard")};
    WizardTestPage* a = new WizardTestPage("A", log);
    WizardTestPage* b = new WizardTestPage("B", log);
    WizardTestPage* c = new WizardTestPage("C", log);
    void SetUp() override
    {
        // The order added is the order stepped through. The first page becomes active here,
        // without show(), so each test starts with "+A" in the log.
        m_wizard.AddPage(a);
        m_wizard.AddPage(b);
        m_wizard.AddPage(c);
    }
};

TEST_F(WizardPages, TheFirstPageIsShownWithoutTabsAndOffersNoBack)
{
    EXPECT_EQ(log, "+A");
    // The wizard is not shown in this test, so isVisible() would be false in any case;
    // isVisibleTo() tells whether the bar would appear with it.
    EXPECT_FALSE(m_wizard.Sheet()->tabBar()->isVisibleTo(&m_wizard));
    EXPECT_EQ(m_wizard.windowTitle(), "Wizard");
    EXPECT_EQ(a->Wizard(), &m_wizard);
    EXPECT_FALSE(Offered(WizardDialog::kBackId));
    EXPECT_TRUE(Offered(WizardDialog::kNextId));
    EXPECT_TRUE(Offered(WizardDialog::kCancelId));
}

TEST_F(WizardPages, NextAsksThePageThenMovesOnAndTheLastPageOffersNoNext)
{
    Button(WizardDialog::kNextId)->click();
    EXPECT_EQ(log, "+A>A+B");
    EXPECT_TRUE(Offered(WizardDialog::kBackId));
    EXPECT_TRUE(m_wizard.Next());
    EXPECT_EQ(m_wizard.Sheet()->ActivePage(), c);
    EXPECT_FALSE(Offered(WizardDialog::kNextId));
    // The last page is not even asked: the log below holds no ">C".
    EXPECT_FALSE(m_wizard.Next());
    Button(WizardDialog::kBackId)->click();
    EXPECT_EQ(m_wizard.Sheet()->ActivePage(), b);
    EXPECT_EQ(log, "+A>A+B>B+C+B");
}

TEST_F(WizardPages, ThePageDecidesWhichButtonsItOffers)
{
    struct Case {
        int flags;
        bool back, next;
    };
    // B has a neighbour on either side, so its flags alone decide what is offered.
    ASSERT_TRUE(m_wizard.Next());
    for (const Case& k : {Case{0, false, false}, Case{kWizardBack, true, false}, Case{kWizardNext, false, true},
                          Case{kWizardBack | kWizardNext, true, true}}) {
        b->SetWizardButtons(k.flags);
        EXPECT_EQ(Offered(WizardDialog::kBackId), k.back) << k.flags;
        EXPECT_EQ(Offered(WizardDialog::kNextId), k.next) << k.flags;
        EXPECT_EQ(m_wizard.Next(), k.next) << k.flags;
        // Only a Next that moved on has to be undone, so that each case starts on B.
        if (k.next) {
            ASSERT_TRUE(m_wizard.Back());
        }
    }
}

TEST_F(WizardPages, APageThatKeepsTheUserStaysShown)
{
    a->keep = true;
    EXPECT_FALSE(m_wizard.Next());
    EXPECT_EQ(m_wizard.Sheet()->ActivePage(), a);
    // A was asked once and not activated anew, or a second "+A" would follow.
    EXPECT_EQ(log, "+A>A");
}

TEST_F(WizardPages, ABusyWizardOffersNothingAndCannotBeLeft)
{
    m_wizard.show();
    m_wizard.SetBusy(true);
    EXPECT_FALSE(Offered(WizardDialog::kNextId));
    EXPECT_FALSE(Offered(WizardDialog::kCancelId));
    // Must leave the busy dialog open, as the visibility check below shows.
    m_wizard.reject();
    EXPECT_FALSE(m_wizard.close());
    EXPECT_TRUE(m_wizard.isVisible());
    m_wizard.SetBusy(false);
    EXPECT_TRUE(Offered(WizardDialog::kNextId));
    Button(WizardDialog::kCancelId)->click();
    EXPECT_FALSE(m_wizard.isVisible());
    EXPECT_EQ(m_wizard.result(), QDialog::Rejected);
}

}  // namespace
