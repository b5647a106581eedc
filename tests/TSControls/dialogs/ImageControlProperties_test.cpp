// The image dialog: the page viewer's cached copy shown read-only on a live
// page, the file chosen and previewed while a page is designed.

#include "AnimatedPicture.h"
#include "DialogTestSupport.h"
#include "ImageControlProperties.h"
#include "Screenshot.h"

#include "plat/ui/FileDialog.h"

#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

using namespace tsc;
using dialogtest::Find;
using I = CImageControlProperties;

// Checks an image dialog in its two modes, against real picture files in a temporary folder. SetUp
// makes that folder the working directory and saves one picture in its FileCache folder and one
// beside it. On a live page the dialog turns the given path into a cache name and previews that
// file; in edit mode it previews what the file dialog returns. The mode is set before each dialog
// is built.
class ImageControlPropertiesTest : public dialogtest::DialogTest {
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        ASSERT_TRUE(m_dir.isValid());
        m_old = QDir::currentPath();
        // Cached names such as "FileCache/logo.bmp" are relative, so the dialog finds the picture
        // only while this folder is the working directory.
        QDir::setCurrent(m_dir.path());
        QDir().mkpath(QStringLiteral("FileCache"));
        QImage picture(40, 30, QImage::Format_RGB32);
        picture.fill(Qt::red);
        ASSERT_TRUE(picture.save(QStringLiteral("FileCache/logo.bmp"), "BMP"));
        ASSERT_TRUE(picture.save(m_dir.filePath(QStringLiteral("chosen.bmp")), "BMP"));
    }
    // Runs before m_dir is destroyed, so the temporary folder is no longer the working directory
    // when it is removed.
    void TearDown() override { QDir::setCurrent(m_old); }

    QTemporaryDir m_dir;
    QString m_old;
};

TEST(ImageCacheName, TheBaseNameAndExtensionInTheCacheFolder)
{
    struct Row {
        const char* path;
        const char* cached;
    };
    // Both kinds of slash part the folders from the name, on whatever platform the test runs. The
    // last row shows that leading ".." steps are dropped with the folders, so the name stays
    // inside FileCache, and that a name without an extension gets none.
    for (const Row& row : {Row{"C:\\pictures\\logo.gif", "FileCache/logo.gif"},
                           Row{"/home/a/pictures/tank.jpg", "FileCache/tank.jpg"}, Row{"plain.bmp", "FileCache/plain.bmp"},
                           Row{"..\\..\\secret", "FileCache/secret"}})
        EXPECT_EQ(I::CachedPictureName(QString::fromLatin1(row.path)), row.cached) << row.path;
}

TEST_F(ImageControlPropertiesTest, OnALivePageTheCachedCopyIsShownReadOnlyAndPreviewed)
{
    EditMode(false);
    I dialog(nullptr, m_lib);
    dialog.m_strFilename = QStringLiteral("C:\\pictures\\logo.bmp");
    dialog.show();
    auto* file = Find<QLineEdit>(&dialog, I::IDC_FILE);
    EXPECT_EQ(file->text(), "FileCache/logo.bmp");
    EXPECT_TRUE(file->isReadOnly());
    EXPECT_FALSE(Find<QPushButton>(&dialog, I::IDC_BROWSE)->isVisible());
    EXPECT_TRUE(dialog.Preview()->IsLoaded());
    // The picture of 40 by 30 is stretched to fill the preview; keeping its proportions would give
    // 100 by 75. The parent is 4 larger each way.
    EXPECT_EQ(dialog.Preview()->size(), QSize(100, 80));
    EXPECT_EQ(dialog.Preview()->parentWidget()->size(), QSize(104, 84));
    Find<QPushButton>(&dialog, IDOK)->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(ImageControlPropertiesTest, InEditModeBrowseChoosesAndPreviewsAFile)
{
    EditMode(true);
    plat::ui::FileDialogRecorder files;
    const QString chosen = m_dir.filePath(QStringLiteral("chosen.bmp"));
    files.scriptAnswer({chosen});
    I dialog(nullptr, m_lib);
    dialog.m_strFilename = QStringLiteral("old.gif");
    dialog.show();
    // No old.gif exists in the working directory, so the dialog opens with an empty preview
    // instead of failing.
    EXPECT_FALSE(dialog.Preview()->IsLoaded());
    EXPECT_TRUE(Find<QPushButton>(&dialog, I::IDC_BROWSE)->isVisible());
    Find<QPushButton>(&dialog, I::IDC_BROWSE)->click();
    ASSERT_EQ(files.requests().size(), 1u);
    EXPECT_EQ(files.requests()[0].filter, I::kFilter);
    EXPECT_EQ(files.requests()[0].defaultSuffix, "gif");
    // The name already in the dialog is handed to the file dialog as its selection.
    EXPECT_EQ(files.requests()[0].selected, "old.gif");
    EXPECT_EQ(Find<QLineEdit>(&dialog, I::IDC_FILE)->text(), chosen);
    EXPECT_TRUE(dialog.Preview()->IsLoaded());
    EXPECT_EQ(dialog.Preview()->size(), QSize(100, 80));
    EXPECT_FALSE(SaveScreenshot(dialog, QStringLiteral("image_properties_preview")).isEmpty());
    Find<QPushButton>(&dialog, IDOK)->click();
    // The chosen path is in the edit straight after browsing; the member that the caller reads is
    // checked after OK.
    EXPECT_EQ(dialog.m_strFilename, chosen);
}

}  // namespace
