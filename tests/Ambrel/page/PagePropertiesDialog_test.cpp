// The page properties dialog: its texts by control id, its one tab, Close,
// and F1 for its help topic; and Ambrel's help file through the platform's
// help service.

#include "PageFixture.h"

#include "AmbrelSettings.h"
#include "PagePropertiesDialog.h"
#include "Screenshot.h"

#include "plat/ui/ControlId.h"
#include "plat/ui/HelpFile.h"
#include "plat/ui/MessageBox.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>

using namespace pagetest;

namespace {

QString LabelText(QWidget& dialog, int id)
{
    auto* label = qobject_cast<QLabel*>(plat::ui::findControl(&dialog, id));
    return label ? label->text() : QStringLiteral("<missing>");
}

TEST(PagePropertiesDialog, ShowsWhatTheCallerFilledIn)
{
    PageTestApp();
    CPagePropertiesDialog dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Page Properties..."));
    EXPECT_TRUE(dialog.m_PageName.isEmpty());
    EXPECT_TRUE(dialog.m_Background.isEmpty());
    EXPECT_TRUE(dialog.m_Dimensions.isEmpty());
    dialog.m_PageName = QStringLiteral("page1.xml");
    dialog.m_Background = QStringLiteral("None");
    dialog.m_Dimensions = QStringLiteral("Width = 800, Height = 600");
    dialog.show();
    EXPECT_EQ(LabelText(dialog, CPagePropertiesDialog::IDC_PAGE_NAME), QStringLiteral("page1.xml"));
    EXPECT_EQ(LabelText(dialog, CPagePropertiesDialog::IDC_BACKGROUND), QStringLiteral("None"));
    EXPECT_EQ(LabelText(dialog, CPagePropertiesDialog::IDC_DIMENSIONS), QStringLiteral("Width = 800, Height = 600"));
    auto* tab = qobject_cast<QTabBar*>(plat::ui::findControl(&dialog, CPagePropertiesDialog::IDC_TAB));
    ASSERT_NE(tab, nullptr);
    ASSERT_EQ(tab->count(), 1);
    EXPECT_EQ(tab->tabText(0), QStringLiteral("General"));
    for (const char* label : {"Page Dimensions:", "Background Image:"}) {
        bool found = false;
        for (QLabel* l : dialog.findChildren<QLabel*>())
            found = found || l->text() == QString::fromLatin1(label);
        EXPECT_TRUE(found) << label;
    }
    QCoreApplication::processEvents();  // the layout takes the tab bar's new height
    EXPECT_FALSE(SaveScreenshot(dialog, QStringLiteral("ambrel_page_properties")).isEmpty());

    plat::ui::HelpRecorder help;
    QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    QApplication::sendEvent(&dialog, &f1);
    EXPECT_EQ(help.Topics(), std::vector<int>{0x18017});

    auto* close = qobject_cast<QPushButton*>(plat::ui::findControl(&dialog, CPagePropertiesDialog::IDC_CLOSE));
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->text(), QStringLiteral("Close"));
    close->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

class AmbrelHelp : public PageFixture {};

TEST_F(AmbrelHelp, AMissingHelpFileSaysWhereAmbrelLooksForIt)
{
    NameAmbrelHelpFile(m_App.workFolder);
    EXPECT_EQ(ReadAmbrelHelpFilePath(m_App.workFolder), m_App.workFolder + "/Ambrel.chm");
    plat::ui::MessageBoxRecorder boxes;
    CPagePropertiesDialog dialog;
    QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    QApplication::sendEvent(&dialog, &f1);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    const QString settings = QString::fromStdString((m_Folder / "registry" / "Brackwen Applications" / "Ambrel.conf").string());
    EXPECT_EQ(boxes.boxes()[0].text,
              QStringLiteral("The help file is not installed.\n\nAmbrel looks for it at %1 (the setting \"HelpFile\" "
                             "in %2 names another place).")
                  .arg(QString::fromStdString(m_App.workFolder + "/Ambrel.chm"), settings));
    EXPECT_EQ(boxes.boxes()[0].title, QStringLiteral("Page Properties..."));
}

}  // namespace
