// The page dialogs driven by their control ids, with message boxes and the
// file dialog scripted, each also kept as a screenshot.

#include "BackgroundImageDialog.h"
#include "PageSizeDialog.h"
#include "WebPageSecurityDialog.h"

#include "LoggerString.h"
#include "LoggerTextCases.h"
#include "Screenshot.h"
#include "ShellTestSupport.h"

#include "plat/ui/ControlId.h"
#include "plat/ui/FileDialog.h"
#include "plat/ui/MessageBox.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QCoreApplication>
#include <QImage>
#include <QLineEdit>
#include <QRadioButton>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace fs = std::filesystem;

namespace {

template <class T>
T* Control(QWidget& dialog, int id)
{
    auto* control = qobject_cast<T*>(plat::ui::findControl(&dialog, id));
    EXPECT_NE(control, nullptr) << id;
    return control;
}

void Click(QWidget& dialog, int id)
{
    if (auto* button = Control<QAbstractButton>(dialog, id))
        button->click();
}

QString Text(QWidget& dialog, int id)
{
    auto* edit = Control<QLineEdit>(dialog, id);
    return edit ? edit->text() : QString();
}

class PageDialogTest : public ::testing::Test {
protected:
    void SetUp() override { shellTestApp(); }
    plat::ui::MessageBoxRecorder boxes;
};

TEST_F(PageDialogTest, PageSizeSelectsItsPresetOrCustom)
{
    struct Case {
        int width, height, radio;
        bool editsEnabled;
    } cases[] = {{800, 600, 1235, false}, {801, 600, 1238, true}, {640, 480, 1234, false}, {1280, 1024, 1237, false}};
    for (const Case& c : cases) {
        CPageSizeDialog dialog;
        dialog.m_Width = c.width;
        dialog.m_Height = c.height;
        dialog.show();
        EXPECT_TRUE(Control<QRadioButton>(dialog, c.radio)->isChecked()) << c.width;
        EXPECT_EQ(Control<QLineEdit>(dialog, CPageSizeDialog::IDC_WIDTH)->isEnabled(), c.editsEnabled);
        EXPECT_EQ(Control<QLineEdit>(dialog, CPageSizeDialog::IDC_HEIGHT)->isEnabled(), c.editsEnabled);
        EXPECT_EQ(Text(dialog, CPageSizeDialog::IDC_WIDTH), QString::number(c.width));
        if (c.width == 801)
            SaveScreenshot(dialog, QStringLiteral("page-size-dialog"));
    }
}

TEST_F(PageDialogTest, PageSizePresetsFillTheEditsAndOkTakesTheNumbers)
{
    CPageSizeDialog dialog;
    dialog.m_Width = 801;
    dialog.m_Height = 600;
    dialog.show();
    Click(dialog, 1236);
    EXPECT_EQ(Text(dialog, CPageSizeDialog::IDC_WIDTH), "1024");
    EXPECT_EQ(Text(dialog, CPageSizeDialog::IDC_HEIGHT), "768");
    EXPECT_FALSE(Control<QLineEdit>(dialog, CPageSizeDialog::IDC_WIDTH)->isEnabled());
    Click(dialog, CPageSizeDialog::IDC_SIZE_CUSTOM);
    Control<QLineEdit>(dialog, CPageSizeDialog::IDC_WIDTH)->setText(QStringLiteral("99999"));
    Click(dialog, CPageSizeDialog::IDC_OK);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.m_Width, 99999);
    EXPECT_EQ(dialog.m_Height, 768);
    EXPECT_EQ(dialog.m_RadioIndex, 4);
    EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(PageDialogTest, PageSizesOutsideOneTo99999KeepTheDialogOpen)
{
    struct Case {
        const char* width;
        const char* title;
    } cases[] = {{"0", "Configuration Error"}, {"-5", nullptr}, {"abc", nullptr}, {"", nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        boxes.clear();
        CPageSizeDialog dialog;
        dialog.m_Width = 500;
        dialog.m_Height = 400;
        dialog.show();
        Control<QLineEdit>(dialog, CPageSizeDialog::IDC_WIDTH)->setText(QString::fromLatin1(c.width));
        Click(dialog, CPageSizeDialog::IDC_OK);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(dialog.m_Width, 500);
        ASSERT_EQ(boxes.boxes().size(), 1u);
        if (c.title) {
            EXPECT_EQ(boxes.boxes()[0].title, c.title);
            EXPECT_EQ(boxes.boxes()[0].text, "Width must be between 1 and 99999");
        }
    }
}

// Both sizes at the edges of a page: 1 and 99999 are taken as typed, one
// past them and numbers past 32 and 64 bits are refused in the range box
// that names the size, the page keeping its size.
TEST_F(PageDialogTest, EachSizeTakesItsEdgesAndRefusesPastThem)
{
    const struct {
        int id;
        const char* name;
    } sizes[] = {{CPageSizeDialog::IDC_WIDTH, "Width"}, {CPageSizeDialog::IDC_HEIGHT, "Height"}};
    for (const auto& size : sizes) {
        for (const char* text : {"1", "99999", "0", "100000", "4294967296", "99999999999999999999"}) {
            SCOPED_TRACE(testing::Message() << size.name << " " << text);
            boxes.clear();
            CPageSizeDialog dialog;
            dialog.m_Width = 500;
            dialog.m_Height = 400;
            dialog.show();
            Click(dialog, CPageSizeDialog::IDC_SIZE_CUSTOM);
            Control<QLineEdit>(dialog, size.id)->setText(QString::fromLatin1(text));
            Click(dialog, CPageSizeDialog::IDC_OK);
            const int typed = QString::fromLatin1(text).toInt();
            int& kept = size.id == CPageSizeDialog::IDC_WIDTH ? dialog.m_Width : dialog.m_Height;
            if (typed == 1 || typed == 99999) {
                EXPECT_EQ(dialog.result(), QDialog::Accepted);
                EXPECT_TRUE(boxes.boxes().empty());
                EXPECT_EQ(kept, typed);
                continue;
            }
            EXPECT_TRUE(dialog.isVisible());
            EXPECT_EQ(kept, size.id == CPageSizeDialog::IDC_WIDTH ? 500 : 400);
            ASSERT_EQ(boxes.boxes().size(), 1u);
            EXPECT_EQ(boxes.boxes()[0].title, "Configuration Error");
            EXPECT_EQ(boxes.boxes()[0].text, QStringLiteral("%1 must be between 1 and 99999").arg(size.name));
        }
    }
}

// A paste past a size's five digits is refused whole with its box, the
// field as it was, never cut to its first digits ("100000" taken as 10000).
TEST_F(PageDialogTest, APastePastASizesDigitsIsRefusedNotCut)
{
    CPageSizeDialog dialog;
    dialog.m_Width = 500;
    dialog.m_Height = 400;
    dialog.show();
    Click(dialog, CPageSizeDialog::IDC_SIZE_CUSTOM);
    const struct {
        int id;
        const char* pasted;
        const char* kept;
    } rows[] = {
        {CPageSizeDialog::IDC_WIDTH, "100000", "500"},
        {CPageSizeDialog::IDC_HEIGHT, "4000000000", "400"},
        {CPageSizeDialog::IDC_HEIGHT, "99999", "99999"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.pasted);
        boxes.clear();
        auto* field = Control<QLineEdit>(dialog, row.id);
        field->selectAll();
        field->insert(QString::fromLatin1(row.pasted));
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(field->text(), row.kept);
        if (std::string_view(row.pasted) == row.kept) {
            EXPECT_TRUE(boxes.boxes().empty());
        } else {
            ASSERT_EQ(boxes.boxes().size(), 1u);
            EXPECT_EQ(boxes.boxes()[0].title, "Number Too Long");
        }
    }
    boxes.clear();
    Click(dialog, CPageSizeDialog::IDC_OK);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.m_Width, 500);
    EXPECT_EQ(dialog.m_Height, 99999);
    EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(PageDialogTest, SecurityLevelRoundTripsThroughItsRadios)
{
    CWebPageSecurityDialog dialog;
    dialog.m_Level = 2;
    dialog.show();
    const char* names[] = {"none", "Low", "Medium", "High"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Control<QRadioButton>(dialog, 1234 + i)->text(), names[i]);
    EXPECT_TRUE(Control<QRadioButton>(dialog, 1236)->isChecked());
    EXPECT_EQ(dialog.windowTitle(), "Web Page Security");
    SaveScreenshot(dialog, QStringLiteral("web-page-security-dialog"));
    Click(dialog, 1237);
    Click(dialog, CWebPageSecurityDialog::IDC_OK);
    EXPECT_EQ(dialog.m_Level, 3);
}

class BackgroundImageDialogTest : public PageDialogTest {
protected:
    void SetUp() override
    {
        PageDialogTest::SetUp();
        std::string pattern = (std::filesystem::temp_directory_path() / "background-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_Root = pattern;
        QImage picture(60, 40, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        m_Small = QString::fromStdString((m_Root / "small.bmp").string());
        ASSERT_TRUE(picture.save(m_Small));
        m_Large = QString::fromStdString((m_Root / "large.gif").string());
        std::ofstream(m_Large.toStdString(), std::ios::binary) << std::string(81921, 'x');
    }
    void TearDown() override { fs::remove_all(m_Root); }

    fs::path m_Root;
    QString m_Small;
    QString m_Large;
    plat::ui::FileDialogRecorder files;
};

TEST_F(BackgroundImageDialogTest, AWebPagePictureAboveTheLimitIsRefused)
{
    CBackgroundImageDialog dialog(false);
    dialog.m_PathText = m_Small;
    dialog.m_Stretch = true;
    dialog.show();
    EXPECT_TRUE(Control<QCheckBox>(dialog, CBackgroundImageDialog::IDC_ENABLED)->isChecked());
    EXPECT_TRUE(Control<QCheckBox>(dialog, CBackgroundImageDialog::IDC_STRETCH)->isChecked());
    SaveScreenshot(dialog, QStringLiteral("background-image-dialog"));

    files.scriptAnswer({m_Large});
    Click(dialog, CBackgroundImageDialog::IDC_BROWSE);
    ASSERT_EQ(files.requests().size(), 1u);
    EXPECT_EQ(files.requests()[0].filter,
              "Image Files (*.bmp *.gif *.jpg);;Bitmaps (*.bmp);;GIF Files (*.gif);;JPEG Files (*.jpg)");
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "Selected file exceeds maximum size limit of 81920 bytes. Please choose a "
                                     "smaller image file");
    EXPECT_EQ(Text(dialog, CBackgroundImageDialog::IDC_PATH), m_Small);

    Click(dialog, CBackgroundImageDialog::IDC_OK);
    EXPECT_EQ(dialog.m_PathText, m_Small);
    EXPECT_TRUE(dialog.m_Enabled);
    EXPECT_TRUE(dialog.m_Stretch);
}

// A web page's picture goes to the logger under its file name: one the
// logger cannot keep is refused where it is chosen, browsed to or typed,
// naming the character. A trending page's stays on this computer.
TEST_F(BackgroundImageDialogTest, AWebPagePictureNamedWhatTheLoggerCannotKeepIsRefused)
{
    for (const auto& c : loggertext::kRefusedTexts) {
        SCOPED_TRACE(c.name);
        const QString picture = QString::fromStdString((m_Root / (std::string(c.utf8) + ".bmp")).string());
        ASSERT_TRUE(fs::copy_file(m_Small.toStdString(), picture.toStdString()));
        for (const bool trending : {false, true}) {
            CBackgroundImageDialog dialog(trending);
            dialog.m_PathText = m_Small;
            dialog.show();
            boxes.clear();
            files.scriptAnswer({picture});
            Click(dialog, CBackgroundImageDialog::IDC_BROWSE);
            if (trending) {
                EXPECT_TRUE(boxes.boxes().empty());
                EXPECT_EQ(Text(dialog, CBackgroundImageDialog::IDC_PATH), picture);
                Click(dialog, CBackgroundImageDialog::IDC_OK);
                EXPECT_EQ(dialog.m_PathText, picture);
                continue;
            }
            ASSERT_EQ(boxes.boxes().size(), 1u);
            EXPECT_EQ(boxes.boxes()[0].title, "Unacceptable Character");
            EXPECT_EQ(boxes.boxes()[0].text,
                      QStringLiteral("The picture %1 cannot go to the logger: %2 Rename the picture.")
                          .arg(QString::fromUtf8(c.utf8.data(), static_cast<qsizetype>(c.utf8.size())) +
                                   QStringLiteral(".bmp"),
                               LoggerCannotKeepMessage(c.refused)));
            EXPECT_EQ(Text(dialog, CBackgroundImageDialog::IDC_PATH), m_Small);

            // Typed: refused at OK, the dialog staying open.
            boxes.clear();
            Control<QLineEdit>(dialog, CBackgroundImageDialog::IDC_PATH)->setText(picture);
            Click(dialog, CBackgroundImageDialog::IDC_OK);
            ASSERT_EQ(boxes.boxes().size(), 1u);
            EXPECT_EQ(boxes.boxes()[0].title, "Unacceptable Character");
            EXPECT_TRUE(dialog.isVisible());
            EXPECT_EQ(dialog.m_PathText, m_Small);
        }
    }
    // What the logger keeps is taken.
    for (const auto& c : loggertext::kKeptTexts) {
        SCOPED_TRACE(c.name);
        if (c.utf8.find('/') != std::string_view::npos)
            continue;
        const QString picture = QString::fromStdString((m_Root / (std::string(c.utf8) + ".bmp")).string());
        ASSERT_TRUE(fs::copy_file(m_Small.toStdString(), picture.toStdString()));
        CBackgroundImageDialog dialog(false);
        dialog.show();
        Control<QAbstractButton>(dialog, CBackgroundImageDialog::IDC_ENABLED)->click();
        boxes.clear();
        files.scriptAnswer({picture});
        Click(dialog, CBackgroundImageDialog::IDC_BROWSE);
        Click(dialog, CBackgroundImageDialog::IDC_OK);
        EXPECT_TRUE(boxes.boxes().empty());
        EXPECT_EQ(dialog.m_PathText, picture);
    }
}

// A web page's picture whose name the logger cannot keep whole (more than
// 44 characters) is refused where it is chosen, browsed to or typed; 44
// are taken. A trending page's stays on this computer.
TEST_F(BackgroundImageDialogTest, AWebPagePictureNamedLongerThanTheLoggerKeepsIsRefused)
{
    const auto copy = [&](const std::string& name) {
        const QString picture = QString::fromStdString((m_Root / name).string());
        EXPECT_TRUE(fs::copy_file(m_Small.toStdString(), picture.toStdString()));
        return picture;
    };
    const std::string overName = std::string(36, 'n') + "\xC3\xA4" "chst.bmp";  // 45 characters
    const QString over = copy(overName);
    const QString longest = copy(std::string(40, 'n') + ".bmp");
    for (const bool trending : {false, true}) {
        SCOPED_TRACE(trending ? "trending" : "web");
        CBackgroundImageDialog dialog(trending);
        dialog.m_PathText = m_Small;
        dialog.show();
        boxes.clear();
        files.scriptAnswer({over});
        Click(dialog, CBackgroundImageDialog::IDC_BROWSE);
        if (trending) {
            EXPECT_TRUE(boxes.boxes().empty());
            Click(dialog, CBackgroundImageDialog::IDC_OK);
            EXPECT_EQ(dialog.m_PathText, over);
            continue;
        }
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].title, "Picture Name Too Long");
        EXPECT_EQ(boxes.boxes()[0].text.toStdString(),
                  "The picture " + overName +
                      " cannot go to the logger: The logger keeps at most 44 characters of a file name; this one "
                      "holds 45. Rename the picture.");
        EXPECT_EQ(Text(dialog, CBackgroundImageDialog::IDC_PATH), m_Small);

        // Typed: refused at OK, the dialog staying open.
        boxes.clear();
        Control<QLineEdit>(dialog, CBackgroundImageDialog::IDC_PATH)->setText(over);
        Click(dialog, CBackgroundImageDialog::IDC_OK);
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].title, "Picture Name Too Long");
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(dialog.m_PathText, m_Small);

        boxes.clear();
        files.scriptAnswer({longest});
        Click(dialog, CBackgroundImageDialog::IDC_BROWSE);
        Click(dialog, CBackgroundImageDialog::IDC_OK);
        EXPECT_TRUE(boxes.boxes().empty());
        EXPECT_EQ(dialog.m_PathText, longest);
    }
}

// A path is taken whole however long, browsed to or typed: the field shows
// it all and OK gives it back all.
TEST_F(BackgroundImageDialogTest, APathLongerThan255CharactersIsTakenWhole)
{
    fs::path folder = m_Root;
    for (const char c : {'f', 'g', 'h'})
        folder /= std::string(100, c);
    fs::create_directories(folder);
    const QString picture = QString::fromStdString((folder / "sky.bmp").string());
    ASSERT_TRUE(fs::copy_file(m_Small.toStdString(), picture.toStdString()));
    ASSERT_GT(picture.size(), 310);
    for (const bool trending : {false, true}) {
        SCOPED_TRACE(trending ? "trending" : "web");
        for (const bool typed : {false, true}) {
            CBackgroundImageDialog dialog(trending);
            dialog.show();
            Click(dialog, CBackgroundImageDialog::IDC_ENABLED);
            if (typed) {
                Control<QLineEdit>(dialog, CBackgroundImageDialog::IDC_PATH)->setText(picture);
            } else {
                files.scriptAnswer({picture});
                Click(dialog, CBackgroundImageDialog::IDC_BROWSE);
            }
            EXPECT_EQ(Text(dialog, CBackgroundImageDialog::IDC_PATH), picture);
            Click(dialog, CBackgroundImageDialog::IDC_OK);
            EXPECT_TRUE(boxes.boxes().empty());
            EXPECT_EQ(dialog.m_PathText, picture);
            EXPECT_TRUE(dialog.m_Enabled);
        }
    }
}

TEST_F(BackgroundImageDialogTest, ATrendingPageTakesAnySizeAndNeverStretches)
{
    CBackgroundImageDialog dialog(true);
    dialog.m_Stretch = true;
    dialog.show();
    auto* enabled = Control<QCheckBox>(dialog, CBackgroundImageDialog::IDC_ENABLED);
    EXPECT_FALSE(enabled->isChecked());
    EXPECT_FALSE(Control<QLineEdit>(dialog, CBackgroundImageDialog::IDC_PATH)->isEnabled());
    enabled->click();
    EXPECT_TRUE(Control<QLineEdit>(dialog, CBackgroundImageDialog::IDC_PATH)->isEnabled());
    EXPECT_TRUE(Control<QCheckBox>(dialog, CBackgroundImageDialog::IDC_STRETCH)->isHidden());

    files.scriptAnswer({m_Large});
    Click(dialog, CBackgroundImageDialog::IDC_BROWSE);
    EXPECT_TRUE(boxes.boxes().empty());
    EXPECT_EQ(Text(dialog, CBackgroundImageDialog::IDC_PATH), m_Large);
    Click(dialog, CBackgroundImageDialog::IDC_OK);
    EXPECT_EQ(dialog.m_PathText, m_Large);
    EXPECT_FALSE(dialog.m_Stretch);
}

}  // namespace
