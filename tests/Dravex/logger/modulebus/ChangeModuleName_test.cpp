// "Change Module Name": the name in and out, its limit, and Help.

#include "DialogHelpers.h"
#include "ChangeModuleName.h"

#include "Screenshot.h"
#include "ShellTestSupport.h"

#include "plat/ui/ControlId.h"
#include "plat/ui/MessageBox.h"

#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using Dlg = CChangeModuleName;

namespace {

class ChangeModuleNameTest : public ::testing::Test {
protected:
    void SetUp() override { shellTestApp(); }

    template <class T = QWidget>
    static T* Control(Dlg& dialog, int id)
    {
        auto* c = qobject_cast<T*>(plat::ui::findControl(&dialog, id));
        EXPECT_NE(c, nullptr) << "control " << id;
        return c;
    }
    static QLineEdit* NameBox(Dlg& dialog) { return Control<QLineEdit>(dialog, Dlg::IDC_MODULE_NAME); }

    plat::ui::MessageBoxRecorder boxes;
};

TEST_F(ChangeModuleNameTest, ShowsTheNameAndItsLimit)
{
    Dlg dialog;
    dialog.SetModuleName(QStringLiteral("Boiler room inputs"));
    dialog.open();
    EXPECT_EQ(dialog.windowTitle(), "Change Module Name");
    EXPECT_EQ(Control<QLabel>(dialog, Dlg::IDC_PROMPT)->text(), "Enter the new\nmodule name:");
    EXPECT_EQ(Control<QPushButton>(dialog, 1)->text(), "OK");
    EXPECT_EQ(Control<QPushButton>(dialog, 2)->text(), "Cancel");
    EXPECT_EQ(Control<QPushButton>(dialog, 57670)->text(), "Help");
    EXPECT_EQ(NameBox(dialog)->text(), "Boiler room inputs");
    EXPECT_EQ(NameBox(dialog)->maxLength(), 32);
    EXPECT_FALSE(SaveScreenshot(dialog, QStringLiteral("ChangeModuleName")).isEmpty());

    // A longer name is cut in the box; what goes back is what the box holds.
    const QString longName(40, QLatin1Char('M'));
    dialog.SetModuleName(longName);
    EXPECT_EQ(NameBox(dialog)->text(), longName.left(32));
    Control<QPushButton>(dialog, 1)->click();
    EXPECT_EQ(dialog.GetModuleName(), longName.left(32));
}

TEST_F(ChangeModuleNameTest, OkTakesTheEditedNameCancelKeepsTheOld)
{
    struct Case {
        int button;
        QString expected;
        int result;
    };
    const Case cases[] = {
        {Dlg::IDC_OK, QStringLiteral("Wireless 2"), QDialog::Accepted},
        {Dlg::IDC_CANCEL, QStringLiteral("Wireless 1"), QDialog::Rejected},
    };
    for (const Case& c : cases) {
        Dlg dialog;
        dialog.SetModuleName(QStringLiteral("Wireless 1"));
        dialog.open();
        NameBox(dialog)->setText(QStringLiteral("Wireless 2"));
        Control<QPushButton>(dialog, c.button)->click();
        EXPECT_EQ(dialog.result(), c.result);
        EXPECT_EQ(dialog.GetModuleName(), c.expected);
        EXPECT_FALSE(dialog.isVisible());
    }

    // An empty name is a name like any other.
    Dlg dialog;
    dialog.SetModuleName(QStringLiteral("Digital I/O"));
    dialog.open();
    NameBox(dialog)->clear();
    Control<QPushButton>(dialog, Dlg::IDC_OK)->click();
    EXPECT_EQ(dialog.GetModuleName(), "");
}

TEST_F(ChangeModuleNameTest, HelpButtonAndF1OpenTheHelpFile)
{
    Dlg dialog;
    dialog.open();
    Control<QPushButton>(dialog, Dlg::IDC_HELP)->click();
    // F1 where the focus is: the box passes it on to the dialog.
    QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    QCoreApplication::sendEvent(NameBox(dialog), &f1);

    // No help file is installed: said at each request, with where it is looked for.
    const auto shown = boxes.boxes();
    ASSERT_EQ(shown.size(), 2u);
    for (const auto& box : shown) {
        EXPECT_TRUE(box.text.startsWith("The help file is not installed.")) << box.text.toStdString();
        EXPECT_TRUE(box.text.contains("/Dravex.chm")) << box.text.toStdString();
        EXPECT_EQ(box.title, "Change Module Name");
    }
    EXPECT_TRUE(dialog.isVisible());
}

}  // namespace
