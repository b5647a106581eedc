// The net view's "View Wiring/Connection List": the file asked for, written
// and opened in the desktop's viewer, nothing on Cancel, and a file that
// cannot be written told to the user with the old one kept.

#include "GlobalIcon.h"
#include "GpdiIcon.h"
#include "NetViewTestSupport.h"
#include "WiringList.h"

#include "DialogHelpers.h"
#include "ScopedUnprivileged.h"

#include "plat/ui/FileDialog.h"
#include "plat/ui/MessageBox.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class WiringListCommand : public viewtest::NetViewTest {
protected:
    void SetUp() override
    {
        NetViewTest::SetUp();
        Add<CGlobalIcon>(10, 10, 0).SetDescription(LoggerText::FromLoggersOwnBytes("Pumps"));
        Add<CGpdiIcon>(10, 60, 1);
    }

    plat::ui::FileDialogRecorder files;
    plat::ui::MessageBoxRecorder boxes;
    DesktopOpenRecorder viewer;
};

TEST_F(WiringListCommand, WritesTheChosenFileAndOpensIt)
{
    EXPECT_TRUE(m_View->handlesCommand(CNetView::ID_WIRING_LIST));
    const QString path = QString::fromStdString(m_root + "/pumps.txt");
    files.scriptAnswer({path});
    EXPECT_TRUE(m_View->onCommand(CNetView::ID_WIRING_LIST));
    ASSERT_EQ(files.requests().size(), 1u);
    EXPECT_EQ(files.requests()[0].mode, plat::ui::FileDialogRequest::Mode::Save);
    EXPECT_EQ(files.requests()[0].filter, "Wiring List (*.txt)");
    EXPECT_EQ(files.requests()[0].defaultSuffix, "txt");
    const std::string text = ReadText(path.toStdString());
    EXPECT_EQ(text, BuildWiringListText(*m_Doc));
    EXPECT_NE(text.find("Net Program Description: Pumps"), std::string::npos);
    EXPECT_EQ(viewer.Paths(), std::vector<QString>{path});
    EXPECT_TRUE(boxes.boxes().empty());

    // Cancelled: nothing written, nothing opened.
    files.scriptAnswer({});
    m_View->onCommand(CNetView::ID_WIRING_LIST);
    EXPECT_EQ(viewer.Paths().size(), 1u);
}

// A desktop without a viewer for text files: the list is written, and the
// user is told it could not be opened and where it is, at every try.
TEST_F(WiringListCommand, AListTheDesktopCannotOpenIsTold)
{
    DesktopOpenRecorder noViewer(false);
    const QString path = QString::fromStdString(m_root + "/pumps.txt");
    for (std::size_t tries = 1; tries <= 2; ++tries) {
        files.scriptAnswer({path});
        m_View->onCommand(CNetView::ID_WIRING_LIST);
        EXPECT_EQ(ReadText(path.toStdString()), BuildWiringListText(*m_Doc));
        EXPECT_EQ(noViewer.Paths().size(), tries);
        ASSERT_EQ(boxes.boxes().size(), tries);
        EXPECT_EQ(boxes.boxes().back().title, QStringLiteral("Wiring List"));
        EXPECT_EQ(boxes.boxes().back().text,
                  QStringLiteral("pumps.txt could not be opened: the desktop has no program set up to open it.\n\n"
                                 "The file is at %1")
                      .arg(path));
    }
    EXPECT_TRUE(viewer.Paths().empty());
}

TEST_F(WiringListCommand, AFileThatCannotBeWrittenIsToldAndTheOldOneKept)
{
    const std::string folder = m_root + "/lists";
    std::filesystem::create_directories(folder);
    const std::string old = folder + "/list.txt";
    std::ofstream(old) << "old";
    std::filesystem::permissions(folder, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    const QString path = QString::fromStdString(old);
    files.scriptAnswer({path});
    {
        ScopedUnprivileged unprivileged;
        ASSERT_TRUE(unprivileged.IsHeld()) << kRootsRightsKept;
        m_View->onCommand(CNetView::ID_WIRING_LIST);
    }
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].title, "Wiring List");
    EXPECT_EQ(boxes.boxes()[0].text, QStringLiteral("Unable to write to %1.").arg(path));
    EXPECT_EQ(boxes.boxes()[0].icon, plat::ui::Icon::Warning);
    EXPECT_TRUE(viewer.Paths().empty());
    EXPECT_EQ(ReadText(old), "old");
}

}  // namespace
