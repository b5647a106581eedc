// The image control's picture window on the offscreen platform: the
// built-in picture, files given by the host or named by a page, and an
// animated GIF playing on the manual clock.

#include "GifBuilder.h"
#include "HostWindowTest.h"
#include "ImageControl.h"
#include "PictureStore.h"
#include "Screenshot.h"

#include "plat/Clock.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QMouseEvent>
#include <QTemporaryDir>

#include <string>
#include <vector>

namespace {

// Two frames of 100 ms: red, then blue.
QByteArray TwoFrameGif()
{
    const int w = 24, h = 16;
    return GifBuilder(w, h)
        .frame({0, 0, w, h, std::vector<std::uint8_t>(w * h, GifBuilder::Red), 10, 0, -1})
        .frame({0, 0, w, h, std::vector<std::uint8_t>(w * h, GifBuilder::Blue), 10, 0, -1})
        .bytes();
}

void Write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

class ImageWindow : public HostWindowTest {
protected:
    ImageWindow() : HostWindowTest({420, 100}, QColor(200, 210, 220), 0x1001) {}
    void SetUp() override
    {
        HostWindowTest::SetUp();
        ASSERT_TRUE(m_dir.isValid());
    }
    tsc::CImageControl& Add(int x, int y) { return HostWindowTest::Add<tsc::CImageControl>(25, x, y); }
    static CAnimatedPicture* WindowOf(tsc::CImageControl& c)
    {
        return qobject_cast<CAnimatedPicture*>(HostWindowTest::WindowOf(&c));
    }
    static QSize Size(tsc::CImageControl& c) { return {c.GetWidth(), c.GetHeight()}; }

    plat::ManualClock m_clock;
    plat::ScopedClock m_useClock{m_clock};
    QTemporaryDir m_dir;
};

TEST_F(ImageWindow, ThePictureIsTheBuiltInOneUntilAFileLoads)
{
    auto& image = Add(10, 10);
    CAnimatedPicture* window = WindowOf(image);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->parentWidget(), m_host.get());
    EXPECT_EQ(window->property("ctrlId").toInt(), 601);
    EXPECT_TRUE(window->IsLoaded());
    EXPECT_EQ(window->GetSize(), QSize(176, 70));
    EXPECT_EQ(Size(image), QSize(30, 30));
    EXPECT_EQ(window->geometry(), QRect(10, 10, 30, 30));
    // A left click is told with the window's id; nothing acts on it.
    int clicked = 0, code = 0;
    QObject::connect(window, &CAnimatedPicture::notify, [&](int id, int what) {
        clicked = id;
        code = what;
    });
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(15, 15), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(window, &press);
    EXPECT_EQ(clicked, 601);
    EXPECT_EQ(code, 0x8200);

    // A file that is not there: the built-in picture, at its own size.
    EXPECT_EQ(image.SetFilename(m_dir.filePath(QStringLiteral("none.gif")).toUtf8().constData()), 0);
    EXPECT_EQ(Size(image), QSize(176, 70));
    EXPECT_EQ(image.GetLeft(), 10);
    EXPECT_FALSE(SaveScreenshot(*m_host, "tscontrols_image_builtin").isEmpty());
    // The red cross in its middle, the grey disc around it, the words beside.
    const QColor cross = Pixel(10 + 35, 10 + 35);
    EXPECT_GT(cross.red(), 180);
    EXPECT_LT(cross.green(), 80);
    EXPECT_EQ(Pixel(10 + 35, 10 + 14), QColor(192, 192, 192));
    EXPECT_EQ(Pixel(10 + 170, 10 + 5), QColor(240, 240, 240));

    // A file that is no picture: the same.
    const QString text = m_dir.filePath(QStringLiteral("notes.gif"));
    Write(text, "not a picture");
    image.SetSize(30, 30);
    image.SetFilename(text.toUtf8().constData());
    EXPECT_EQ(Size(image), QSize(176, 70));
}

TEST_F(ImageWindow, AnAnimatedGifTakesItsSizeAndPlays)
{
    const QString gif = m_dir.filePath(QStringLiteral("pump.gif"));
    Write(gif, TwoFrameGif());
    auto& image = Add(200, 20);
    EXPECT_EQ(image.SetFilename(gif.toUtf8().constData()), 0);
    EXPECT_EQ(Size(image), QSize(24, 16));
    EXPECT_TRUE(WindowOf(image)->IsPlaying());
    EXPECT_EQ(Pixel(210, 25), QColor(255, 0, 0));
    m_clock.advance(100);
    EXPECT_EQ(Pixel(210, 25), QColor(0, 0, 255));
    m_host->resize(260, 60);
    EXPECT_FALSE(SaveScreenshot(*m_host, "tscontrols_image_animated").isEmpty());
    char name[4096] = {};  // a path below the temporary folder, whatever its depth
    image.GetFilename(name, sizeof name);
    EXPECT_EQ(QString::fromUtf8(name), gif);
}

// A page names one picture in many image controls: each shows it, and it
// is decoded once for them all (the built-in picture they showed before is
// the library's own and is not counted).
TEST_F(ImageWindow, OnePictureNamedByManyImageControlsIsDecodedOnce)
{
    QImage picture(60, 40, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    const QString path = m_dir.filePath(QStringLiteral("tank.png"));
    ASSERT_TRUE(picture.save(path, "PNG"));
    const CPictureStore& store = CPictureStore::Instance();
    ASSERT_EQ(store.PixelsHeld(), 0);
    std::vector<tsc::CImageControl*> images;
    for (int i = 0; i < 16; ++i) {
        images.push_back(&Add(5 + i * 20, 5));
        images.back()->SetFilename(path.toUtf8().constData());
    }
    EXPECT_EQ(store.PixelsHeld(), 60 * 40);
    for (tsc::CImageControl* image : images)
        EXPECT_EQ(Size(*image), QSize(60, 40));
    // The last control, on top, shows the picture.
    EXPECT_EQ(Pixel(5 + 15 * 20 + 50, 40), QColor(Qt::darkGreen));
    m_lib->ReleaseWindowControls(Key());
    EXPECT_EQ(store.PixelsHeld(), 0);
}

TEST_F(ImageWindow, AFilenameFromAPageLoadsBesideThePageAndOnlyInDesignMode)
{
    // The page's folder is the current one; a picture lies outside it.
    QDir(m_dir.path()).mkdir(QStringLiteral("page"));
    QImage inside(20, 10, QImage::Format_RGB32);
    inside.fill(Qt::green);
    ASSERT_TRUE(inside.save(m_dir.filePath(QStringLiteral("page/pic.bmp")), "BMP"));
    QImage outside(50, 50, QImage::Format_RGB32);
    outside.fill(Qt::black);
    ASSERT_TRUE(outside.save(m_dir.filePath(QStringLiteral("secret.bmp")), "BMP"));
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(m_dir.filePath(QStringLiteral("page"))));

    struct Row {
        std::string name;
        bool design;
        QSize size;
    };
    const Row rows[] = {
        {"pic.bmp", true, QSize(20, 10)},
        {"pic.bmp", false, QSize(30, 30)},  // the built-in picture stays
        {"../secret.bmp", true, QSize(176, 70)},
        {m_dir.filePath(QStringLiteral("secret.bmp")).toStdString(), true, QSize(176, 70)},
        {"/elsewhere/pic.bmp", true, QSize(20, 10)},
        {"..", true, QSize(30, 30)},  // nothing left to load
    };
    for (const Row& row : rows) {
        m_lib->SetEditMode(row.design ? 1 : 0);
        auto& image = Add(10, 10);
        const std::string element = "<Control><Settings>&lt;VALUES&gt;&lt;Filename&gt;" + row.name +
                                    "&lt;/Filename&gt;&lt;/VALUES&gt;</Settings></Control>";
        EXPECT_EQ(image.LoadFromSettings(element.c_str()), 0);
        EXPECT_EQ(Size(image), row.size) << row.name << (row.design ? " design" : " live");
    }
    QDir::setCurrent(before);
}

}  // namespace
