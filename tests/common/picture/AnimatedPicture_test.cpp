/*
 * Plays small hand-built GIFs and encoded still images through CAnimatedPicture and reads the
 * result back as pixels of the painted widget. Time comes from a manual clock that the fixture
 * installs, so a test steps an animation with advance instead of sleeping. The usual path is Load,
 * then Draw to show or start the picture, then advance and a grab. Other tests feed in damaged
 * data, mouse clicks and a parent window, and the last one checks how CMaskedBitmap copies its
 * pixels.
 */
#include "AnimatedPicture.h"
#include "MaskedBitmap.h"

#include "GifBuilder.h"
#include "QtTestApp.h"

#include "plat/Clock.h"
#include "plat/ui/ControlId.h"

#include <QBuffer>
#include <QImageWriter>
#include <QMouseEvent>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QRgb kRed = qRgb(255, 0, 0);
const QRgb kBlue = qRgb(0, 0, 255);
const QRgb kGreen = qRgb(0, 255, 0);
const QRgb kBlack = qRgb(0, 0, 0);
const QRgb kMagenta = qRgb(255, 0, 255);

// Forces alpha to 255, so the result compares equal to the qRgb constants whatever alpha the
// grabbed image carries.
QRgb pixel(QWidget& w, int x, int y)
{
    return w.grab().toImage().pixel(x, y) | 0xFF000000;
}

QByteArray encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    // An ASSERT here would not compile, because it returns without a value; a failed write is
    // reported and the function still returns.
    EXPECT_TRUE(writer.write(image)) << format;
    return bytes;
}

QImage filled(int w, int h, QRgb colour)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

class AnimatedPictureTest : public ::testing::Test {
protected:
    void SetUp() override { qtTestApp(); }

    // Moves the clock and lets the picture's timer run.
    void advance(std::int64_t ms)
    {
        clk.advance(ms);
        QCoreApplication::processEvents();
    }

    plat::ManualClock clk;
    // Must stay below clk: members are built in declaration order and destroyed in reverse, so the
    // clock exists before it is installed and outlives its use.
    plat::ScopedClock use{clk};
};

TEST_F(AnimatedPictureTest, OneFrameGifIsAStillPicture)
{
    CAnimatedPicture pic;
    // The fields are left, top, width, height, colour indexes, delay in hundredths of a second,
    // disposal and transparent index. This frame is 2 by 1, red then blue, with delay 10 and no
    // transparent colour.
    const QByteArray gif = GifBuilder(2, 1).frame({0, 0, 2, 1, {1, 2}, 10, 0, -1}).bytes();
    ASSERT_TRUE(pic.Load(gif)) << pic.GetLoadError().toStdString();
    EXPECT_TRUE(pic.IsLoaded());
    EXPECT_FALSE(pic.IsAnimated());
    EXPECT_EQ(pic.GetSize(), QSize(2, 1));
    EXPECT_EQ(pic.size(), QSize(2, 1));
    // True means a still picture was drawn. Draw gives false when it starts an animation, and also
    // when nothing is loaded, so false alone does not mean failure.
    EXPECT_TRUE(pic.Draw());
    EXPECT_FALSE(pic.IsPlaying());
    EXPECT_EQ(pixel(pic, 0, 0), kRed);
    EXPECT_EQ(pixel(pic, 1, 0), kBlue);
}

// In one round the red frame shows from 0 to 100 ms and the blue one from 100 to 600 ms. Both
// changes are tested 1 ms before they are due and again when they are due, so a delay that is off
// by one fails.
TEST_F(AnimatedPictureTest, FramesShowForTheirDelays)
{
    CAnimatedPicture pic;
    const QByteArray gif = GifBuilder(2, 2)
                               .frame({0, 0, 2, 2, {1, 1, 1, 1}, 3, 1, -1})   // 3/100 s: shown 100 ms
                               .frame({0, 0, 2, 2, {0, 2, 2, 2}, 50, 1, 0})  // 500 ms; top-left transparent
                               .bytes();
    ASSERT_TRUE(pic.Load(gif)) << pic.GetLoadError().toStdString();
    EXPECT_TRUE(pic.IsAnimated());
    EXPECT_EQ(pic.GetFrameCount(), 2);
    // Has to follow Load, since a colour set while nothing is loaded is ignored.
    pic.SetBackgroundColor(Qt::black);
    EXPECT_FALSE(pic.Draw());
    EXPECT_TRUE(pic.IsPlaying());
    EXPECT_EQ(pixel(pic, 1, 1), kRed);

    advance(99);
    EXPECT_EQ(pixel(pic, 1, 1), kRed);
    advance(1);
    EXPECT_EQ(pixel(pic, 1, 1), kBlue);
    EXPECT_EQ(pixel(pic, 0, 0), kRed);  // the transparent pixel keeps what was there

    advance(499);
    EXPECT_EQ(pixel(pic, 1, 1), kBlue);
    advance(1);
    EXPECT_EQ(pixel(pic, 1, 1), kRed);  // round again from the first frame

    EXPECT_FALSE(pic.Draw());  // already playing: nothing more starts
    advance(100);
    EXPECT_EQ(pixel(pic, 1, 1), kBlue);
}

// Delays are in hundredths of a second, and the tested values below 5 all become 100 ms, including
// -1 for a frame without a control extension. So 4 is shown for 100 ms, not 40, while 5 is taken
// as it is and gives 50.
TEST_F(AnimatedPictureTest, FrameDelays)
{
    EXPECT_EQ(CAnimatedPicture::FrameDelayMs(-1), 100);
    EXPECT_EQ(CAnimatedPicture::FrameDelayMs(0), 100);
    EXPECT_EQ(CAnimatedPicture::FrameDelayMs(3), 100);
    EXPECT_EQ(CAnimatedPicture::FrameDelayMs(4), 100);
    EXPECT_EQ(CAnimatedPicture::FrameDelayMs(5), 50);
    EXPECT_EQ(CAnimatedPicture::FrameDelayMs(50), 500);
}

// A frame's disposal takes effect when the next frame is due, not while the frame itself is
// showing, so each row below mixes the clean-up of one frame with the drawing of the next.
TEST_F(AnimatedPictureTest, DisposalMethods)
{
    CAnimatedPicture pic;
    const QByteArray gif = GifBuilder(3, 1)
                               .frame({0, 0, 3, 1, {1, 1, 1}, 10, 1, -1})  // red, left in place
                               .frame({0, 0, 1, 1, {2}, 10, 3, -1})        // blue, area restored after
                               .frame({2, 0, 1, 1, {3}, 10, 2, -1})        // green, background after
                               .frame({1, 0, 1, 1, {2}, 10, 0, -1})        // blue, left in place
                               .bytes();
    ASSERT_TRUE(pic.Load(gif)) << pic.GetLoadError().toStdString();
    pic.SetBackgroundColor(Qt::black);
    pic.Draw();
    auto row = [&] {
        // One grab serves all three pixels, so a row comes from a single paint.
        const QImage image = pic.grab().toImage();
        return std::vector<QRgb>{image.pixel(0, 0) | 0xFF000000, image.pixel(1, 0) | 0xFF000000,
                                 image.pixel(2, 0) | 0xFF000000};
    };
    // The extra parentheses keep the commas in the braces from being read as separate macro
    // arguments.
    EXPECT_EQ(row(), (std::vector<QRgb>{kRed, kRed, kRed}));
    advance(100);
    EXPECT_EQ(row(), (std::vector<QRgb>{kBlue, kRed, kRed}));
    advance(100);
    // Disposal 3 of the second frame has put pixel 0 back to red before green is drawn on pixel 2.
    EXPECT_EQ(row(), (std::vector<QRgb>{kRed, kRed, kGreen}));
    advance(100);
    // Disposal 2 of the green frame has cleared pixel 2 to the black background, and blue is drawn
    // on pixel 1.
    EXPECT_EQ(row(), (std::vector<QRgb>{kRed, kBlue, kBlack}));
    advance(100);  // after the last frame the canvas starts from the background
    EXPECT_EQ(row(), (std::vector<QRgb>{kRed, kRed, kRed}));
}

TEST_F(AnimatedPictureTest, StopAndUnload)
{
    CAnimatedPicture pic;
    const QByteArray gif = GifBuilder(1, 1)
                               .frame({0, 0, 1, 1, {1}, 10, 1, -1})
                               .frame({0, 0, 1, 1, {2}, 10, 1, -1})
                               .bytes();
    ASSERT_TRUE(pic.Load(gif));
    pic.Draw();
    pic.Stop();
    EXPECT_FALSE(pic.IsPlaying());
    advance(1000);
    EXPECT_EQ(pixel(pic, 0, 0), kRed);
    // No time passes between this call and the check, so the next frame is shown by Draw itself
    // and not by the timer.
    pic.Draw();  // goes on with the next frame
    EXPECT_EQ(pixel(pic, 0, 0), kBlue);

    // The animation is running again after the Draw above, so this unloads a picture in the middle
    // of playing.
    pic.Unload();
    EXPECT_FALSE(pic.IsLoaded());
    EXPECT_FALSE(pic.IsPlaying());
    // A default QSize is the invalid size, -1 by -1, not 0 by 0.
    EXPECT_EQ(pic.GetSize(), QSize());
    EXPECT_EQ(pic.GetBackgroundColor(), QColor(Qt::white));
    EXPECT_FALSE(pic.Draw());
    pic.SetBackgroundColor(Qt::red);  // not loaded: ignored
    EXPECT_EQ(pic.GetBackgroundColor(), QColor(Qt::white));
    // Gives a timer left over from the unloaded animation the chance to run; the test only has to
    // get through it.
    advance(1000);
}

TEST_F(AnimatedPictureTest, OtherFormatsGoToTheImageReaders)
{
    CAnimatedPicture pic;
    for (const char* format : {"bmp", "png", "jpg"}) {
        ASSERT_TRUE(pic.Load(encoded(filled(5, 3, kBlue), format))) << format;
        EXPECT_EQ(pic.GetSize(), QSize(5, 3));
        EXPECT_FALSE(pic.IsAnimated());
        EXPECT_TRUE(pic.Draw());
        const QRgb p = pixel(pic, 2, 1);
        // The tolerance is 8 levels on either side: red may rise from 0 to 8 and blue may fall
        // from 255 to 247.
        EXPECT_LE(qRed(p), 8) << format;  // JPEG is close, not exact
        EXPECT_GE(qBlue(p), 247) << format;
    }

    // "GIF" with another version is not walked as a GIF; the readers refuse it.
    QByteArray odd = GifBuilder(2, 2)
                         .frame({0, 0, 2, 2, {1, 1, 1, 1}, 3, 1, -1})
                         .frame({0, 0, 2, 2, {2, 2, 2, 2}, 3, 1, -1})
                         .bytes();
    // Index 4 is the 9 of "GIF89a", so the signature becomes "GIF88a" and the rest of the data
    // stays valid.
    odd[4] = '8';
    EXPECT_FALSE(pic.Load(odd));
    EXPECT_EQ(pic.GetLoadError(), QStringLiteral("The data is not a picture that can be read"));
    // The JPEG from the loop was still loaded before this, so a failed Load also drops the earlier
    // picture.
    EXPECT_FALSE(pic.IsLoaded());
}

TEST_F(AnimatedPictureTest, LoadFromFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("busy.gif");
    {
        // The inner scope closes the file, which flushes what was written, before the picture
        // reads it.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(GifBuilder(1, 1).frame({0, 0, 1, 1, {1}, 5, 1, -1}).frame({0, 0, 1, 1, {2}, 5, 1, -1}).bytes());
    }
    CAnimatedPicture pic;
    EXPECT_TRUE(pic.LoadFromFile(path));
    EXPECT_TRUE(pic.IsAnimated());
    EXPECT_FALSE(pic.LoadFromFile(dir.filePath("missing.gif")));
    EXPECT_FALSE(pic.IsLoaded());
    EXPECT_TRUE(pic.GetLoadError().contains("missing.gif"));
    EXPECT_FALSE(pic.LoadFromResource("NOSUCH", "GIF"));
}

TEST_F(AnimatedPictureTest, MagentaShowsTheWindowUnderneath)
{
    QWidget parent;
    parent.resize(4, 4);
    QPalette pal = parent.palette();
    pal.setColor(QPalette::Window, QColor(kGreen));
    parent.setPalette(pal);
    parent.setAutoFillBackground(true);
    // The parent owns the picture and deletes it. It stays at the parent's top left, so both share
    // the same coordinates in the grabs below.
    auto* pic = new CAnimatedPicture(&parent);
    QImage image(2, 1, QImage::Format_RGB32);
    image.setPixel(0, 0, kMagenta);
    image.setPixel(1, 0, kRed);
    // PNG is lossless, so magenta arrives as exactly the colour that is treated as see-through.
    ASSERT_TRUE(pic->Load(encoded(image, "png")));
    pic->Draw();
    // Grabs the parent, not the picture, because only then is the green window behind the magenta
    // pixel part of the image.
    const QImage shown = parent.grab().toImage();
    EXPECT_EQ(shown.pixel(0, 0) | 0xFF000000, kGreen);
    EXPECT_EQ(shown.pixel(1, 0) | 0xFF000000, kRed);

    // Stretched over the control: drawn as it is, magenta included.
    pic->SetPaintRect(QRect(0, 0, 2, 1));
    pic->SetStretch(true);
    // The 2 by 1 source now fills 4 by 2, so each source pixel covers a 2 by 2 block: columns 0
    // and 1 are magenta, 2 and 3 are red.
    pic->resize(4, 2);
    const QImage stretched = parent.grab().toImage();
    EXPECT_EQ(stretched.pixel(0, 1) | 0xFF000000, kMagenta);
    EXPECT_EQ(stretched.pixel(3, 1) | 0xFF000000, kRed);

    // A paint rectangle shows its part of the canvas at the top left.
    pic->SetStretch(false);
    pic->SetPaintRect(QRect(1, 0, 1, 1));
    const QImage part = parent.grab().toImage();
    EXPECT_EQ(part.pixel(0, 0) | 0xFF000000, kRed);
}

TEST_F(AnimatedPictureTest, ClickNotifiesTheParent)
{
    CAnimatedPicture pic;
    plat::ui::setControlId(&pic, 1234);
    std::vector<std::pair<int, int>> seen;
    QObject::connect(&pic, &CAnimatedPicture::notify, [&](int id, int code) { seen.emplace_back(id, code); });
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    // sendEvent delivers at once, so the signal has already been recorded when it returns.
    QCoreApplication::sendEvent(&pic, &press);
    QMouseEvent right(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(1, 1), Qt::RightButton, Qt::RightButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(&pic, &right);
    // One entry after two presses shows that the right button does not notify. It is an ASSERT
    // because the next line reads the first entry.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], std::make_pair(1234, 0x8200));
}

TEST_F(AnimatedPictureTest, MalformedGifsFailClearly)
{
    CAnimatedPicture pic;
    struct Case {
        QByteArray data;
        const char* error;
    };
    QByteArray noFrames = GifBuilder(2, 2).bytes();
    QByteArray huge = GifBuilder(1, 1).frame({0, 0, 1, 1, {1}, 5, 1, -1}).bytes();
    // Bytes 6 to 9 hold the screen's width and height, low byte first, so both become 65535 while
    // the frame itself stays 1 by 1.
    huge[6] = huge[7] = huge[8] = huge[9] = '\xFF';
    // The frame is valid at 1 by 1; only the screen is 0 by 0, and that is enough for the load to
    // fail.
    QByteArray empty = GifBuilder(0, 0).frame({0, 0, 1, 1, {1}, 5, 1, -1}).bytes();
    // The colour table takes bytes 13 to 24, so a cut at 20 falls inside it. Empty data has no GIF
    // signature and gets the general message instead.
    const Case cases[] = {
        {QByteArray("GIF89a"), "The GIF's header or colour table is incomplete"},
        {noFrames.left(20), "The GIF's header or colour table is incomplete"},
        {noFrames, "The GIF has no frame"},
        {huge, "The GIF's picture area is too large"},
        {empty, "The GIF's picture area is empty"},
        {QByteArray(), "The data is not a picture that can be read"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(pic.Load(c.data)) << c.error;
        EXPECT_EQ(pic.GetLoadError(), QString::fromUtf8(c.error));
        EXPECT_FALSE(pic.IsLoaded());
        EXPECT_EQ(pic.GetSize(), QSize());
    }
}

TEST_F(AnimatedPictureTest, CutOrDamagedGifsNeverCrash)
{
    const QByteArray good = GifBuilder(3, 2)
                                .comment("x")
                                .frame({0, 0, 3, 2, {1, 2, 3, 1, 2, 3}, 10, 3, 2})
                                .frame({1, 1, 2, 1, {3, 3}, 10, 2, -1})
                                .bytes();
    CAnimatedPicture pic;
    ASSERT_TRUE(pic.Load(good));
    // Tries every proper prefix, from no bytes to one byte short. A prefix may load if enough of
    // it is whole, but the result must agree with IsLoaded, and a failure must leave an error
    // text.
    for (qsizetype cut = 0; cut < good.size(); ++cut) {
        const bool loaded = pic.Load(good.left(cut));
        EXPECT_EQ(loaded, pic.IsLoaded());
        if (loaded) {
            pic.Draw();
            advance(100);
        } else {
            EXPECT_FALSE(pic.GetLoadError().isEmpty());
        }
    }
    // Starts after the six signature bytes, so the damaged data is still taken for a GIF. Each
    // later byte is replaced by each of five values in turn.
    for (qsizetype at = 6; at < good.size(); ++at) {
        for (char value : {'\x00', '\x01', '\x7F', '\x80', '\xFF'}) {
            QByteArray bad = good;
            bad[at] = value;
            // Either result is accepted, as a changed byte may still leave a readable picture;
            // what loads is also drawn, stepped and painted.
            if (pic.Load(bad)) {
                pic.Draw();
                advance(100);
                pic.grab();
            }
        }
    }
}

TEST(MaskedBitmap, CopiesItsTopLeftUnblended)
{
    // This test does not use the fixture, so it has to set up the Qt application itself.
    qtTestApp();
    QImage source(3, 3, QImage::Format_ARGB32);
    // Half-transparent blue tells copying from blending: blended over opaque red it would give
    // about (127, 0, 128) with alpha 255, while a copy keeps alpha 128.
    source.fill(qRgba(0, 0, 255, 128));
    CMaskedBitmap bitmap(source);
    QImage target(4, 4, QImage::Format_ARGB32);
    target.fill(qRgba(255, 0, 0, 255));
    {
        // The painter must be gone before the target's pixels are read, hence the inner scope.
        QPainter p(&target);
        bitmap.Draw(p, 1, 1, 2, 2);
    }
    EXPECT_EQ(target.pixel(0, 0), qRgba(255, 0, 0, 255));
    EXPECT_EQ(target.pixel(1, 1), qRgba(0, 0, 255, 128));  // copied, not blended
    EXPECT_EQ(target.pixel(2, 2), qRgba(0, 0, 255, 128));
    EXPECT_EQ(target.pixel(3, 3), qRgba(255, 0, 0, 255));
}

}  // namespace
