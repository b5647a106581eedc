// Ambrel's About box: its version text and the build files it reads.

#include "FrameFixture.h"

#include "plat/ui/HelpFile.h"

#include "Screenshot.h"

#include <QKeyEvent>
#include <QLabel>

using namespace frametest;

namespace {

class AboutBoxTest : public PrivateFolder {
protected:
    QString BuildLine()
    {
        CAboutDialog about(CAmbrelApp::AboutBox(Work().string()));
        return about.findChild<QLabel*>(QStringLiteral("ID_SOFTWARE_BUILD"))->text();
    }
};

TEST_F(AboutBoxTest, TheVersionTextNamesAmbrel)
{
    EXPECT_EQ(FormatAboutVersionText("Ambrel_Version_", "1, 2, 0, 15"), "Ambrel Version 1.2.0.15");
    CAboutDialog about(CAmbrelApp::AboutBox(Work().string()));
    EXPECT_EQ(about.windowTitle(), "About Ambrel");
    EXPECT_FALSE(about.findChild<QLabel*>(QStringLiteral("ID_SOFTWARE_COPYRIGHT"))->text().isEmpty());
}

TEST_F(AboutBoxTest, ThePictureStandsAgainstTheRightEdgeOverThePlainBackground)
{
    AboutBoxProgram program = CAmbrelApp::AboutBox(Work().string());
    ASSERT_FALSE(program.picture.isNull());
    CAboutDialog pictured(program);
    program.picture = QImage();
    CAboutDialog plain(program);
    const QImage withPicture = pictured.grab().toImage();
    const QImage without = plain.grab().toImage();
    // The logger's case near the right edge, where no text reaches; the top
    // left corner is the background in both.
    const QPoint inPicture(withPicture.width() - 40, withPicture.height() / 2);
    EXPECT_EQ(without.pixelColor(inPicture), program.background);
    EXPECT_NE(withPicture.pixelColor(inPicture), program.background);
    EXPECT_EQ(withPicture.pixelColor(2, 2), program.background);
}

TEST_F(AboutBoxTest, TheBuildLineComesFromTheFirstBuildFileThere)
{
    std::filesystem::create_directories(Work());
    EXPECT_EQ(BuildLine(), CAboutDialog::kDefaultBuild);
    std::ofstream(Work() / "AmbrelBuild.txt") << "Ambrel build 7\nmore\n";
    EXPECT_EQ(BuildLine(), "Ambrel build 7");
    std::ofstream(Work() / "DravexBuild.txt") << "Build 417\r\n";
    EXPECT_EQ(BuildLine(), "Dravex Build 417");
}

TEST_F(AboutBoxTest, F1AsksForTheAboutTopicAndF5IsSwallowed)
{
    plat::ui::HelpRecorder help;
    CAboutDialog about(CAmbrelApp::AboutBox(Work().string()));
    about.show();
    QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    QApplication::sendEvent(&about, &f1);
    EXPECT_EQ(help.Topics(), (std::vector<int>{0x1E140}));
    QKeyEvent f5(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier);
    QApplication::sendEvent(&about, &f5);
    EXPECT_TRUE(f5.isAccepted());
    EXPECT_TRUE(about.isVisible());
    EXPECT_FALSE(SaveScreenshot(about, QStringLiteral("ambrel_about")).isEmpty());
}

}  // namespace
