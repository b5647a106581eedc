// A page file opened from a folder of the user's (File Open, the command
// line) takes its pictures from beside the file, as a fetched page takes
// them from "FileCache": by their safe base names, never from outside the
// folder, and without asking the logger for any.

#include "PageFixture.h"

#include "AnimatedPicture.h"
#include "Screenshot.h"

#include <QImage>

using namespace pagetest;

namespace {

class PageFromFile : public PageFixture {
protected:
    static void WritePicture(const std::filesystem::path& path, QSize size, QColor colour)
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(colour);
        ASSERT_TRUE(image.save(QString::fromStdString(path.string()), "PNG"));
    }
    std::string FilenameOf(int index)
    {
        std::string name;
        Library().GetFilename(Key(), index, name);
        return name;
    }
    QColor ShownAt(QPoint at) { return m_View->GetPageWidget()->grab().toImage().pixel(at); }
};

TEST_F(PageFromFile, PicturesComeFromTheFilesFolderAndNeverFromOutsideIt)
{
    const std::filesystem::path outside = m_Folder / "pages";
    const std::filesystem::path folder = outside / "boiler room";
    std::filesystem::create_directories(folder);
    WritePicture(folder / "bg.png", QSize(60, 40), Qt::yellow);
    WritePicture(folder / "pic.png", QSize(24, 24), Qt::blue);
    // Pictures the page may name but must not reach: one in the folder
    // above, and one reached through a link out of the folder.
    WritePicture(outside / "secret.png", QSize(24, 24), Qt::red);
    std::filesystem::create_symlink(outside / "secret.png", folder / "link.png");
    // And "FileCache" holds a picture of the same name as the page's, from another logger.
    WritePicture(Cache() / "pic.png", QSize(24, 24), Qt::green);

    PageSetup setup;
    setup.width = 400;
    setup.height = 200;
    setup.backgroundImage = "bg.png";
    const std::vector<PageControl> controls = {
        Control(25, 100, 20, 30, 30, "<VALUES><Filename>pic.png</Filename></VALUES>"),
        Control(25, 160, 20, 30, 30, "<VALUES><Filename>..\\secret.png</Filename></VALUES>"),
        Control(25, 220, 20, 30, 30, "<VALUES><Filename>link.png</Filename></VALUES>"),
        Control(25, 280, 20, 30, 30, "<VALUES><Filename>C:\\Pages\\bg.png</Filename></VALUES>"),
    };
    const std::filesystem::path page = folder / "boiler page.xml";
    WriteFile(page, PageFileBytes(controls, setup));
    ASSERT_TRUE(m_Doc->onOpenDocument(QString::fromStdString(page.string())));
    EXPECT_EQ(m_Doc->GetPageFolder(), folder.string());
    m_View->OnUpdate(CAmbrelDoc::kHintPageOpened);
    Settle();

    EXPECT_TRUE(m_Frame.m_ToComms.empty()) << "a file's page asks the logger for nothing";
    EXPECT_TRUE(m_View->IsBackgroundLoaded());
    EXPECT_EQ(QColor(ShownAt(QPoint(5, 5))), QColor(Qt::yellow));
    EXPECT_EQ(FilenameOf(0), (folder / "pic.png").string());
    EXPECT_EQ(FilenameOf(1), "secret.png") << "not the picture above the folder";
    EXPECT_EQ(FilenameOf(2), "link.png") << "not the picture the link leads to";
    EXPECT_EQ(FilenameOf(3), (folder / "bg.png").string()) << "a designer's full name by its base name";
    int x = 0, y = 0, w = 0, h = 0;
    ASSERT_EQ(Library().GetWindowControlLocationAndSize(Key(), 0, &x, &y, &w, &h), 0);
    EXPECT_EQ(QSize(w, h), QSize(24, 24)) << "the picture's own size";
    EXPECT_EQ(QColor(ShownAt(QPoint(x + w / 2, y + h / 2))), QColor(Qt::blue));
    EXPECT_FALSE(SaveScreenshot(m_Frame.m_Window, QStringLiteral("ambrel_page_from_file")).isEmpty());

    // The next page fetched from a logger looks in "FileCache" again and
    // asks for what is missing there.
    setup.backgroundImage = "missing.png";
    ASSERT_TRUE(OpenPage(PageFileBytes({controls[0]}, setup)));
    m_View->OnUpdate(CAmbrelDoc::kHintPageOpened);
    Settle();
    EXPECT_EQ(FilenameOf(0), (Cache() / "pic.png").string());
    EXPECT_EQ(m_Frame.m_ToComms, (std::vector<Posted>{{WM_COMMS_QUEUE_FILE, 0, "/custom/missing.png"}}));
}

}  // namespace
