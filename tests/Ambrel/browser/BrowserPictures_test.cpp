// How the HTML view sizes and draws a page's pictures: as Qt sizes them, by
// their attributes and their own size (scaled down to the side a layout
// takes), from the view's pictures alone; and
// the size a picture decodes to, read before it is decoded.

#include "BrowserPictures.h"

#include "PageFixture.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFormat>

#include <gtest/gtest.h>

#include <optional>

namespace {

QByteArray Le16(int value)
{
    return QByteArray(1, static_cast<char>(value & 0xFF)) + QByteArray(1, static_cast<char>(value >> 8));
}

// A GIF of one frame of width by height at (left, top) on a screen of its
// own size: a two-colour table, the frame's one pixel coded, the rest left.
QByteArray Gif(int screenWidth, int screenHeight, int width, int height)
{
    QByteArray b("GIF89a");
    b += Le16(screenWidth) + Le16(screenHeight);
    b += QByteArray("\x80\x00\x00", 3) + QByteArray("\x00\x00\x00\xFF\x00\x00", 6);
    b += QByteArray(1, '\x2C') + Le16(0) + Le16(0) + Le16(width) + Le16(height) + QByteArray(1, '\0');
    b += QByteArray("\x02\x02\x4C\x01\x00\x3B", 6);
    return b;
}

TEST(BrowserPictures, APictureDecodesToTheSizeItsHeaderSays)
{
    QImage picture(30, 20, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    EXPECT_EQ(BrowserPictureSize(png), QSize(30, 20));

    // A GIF's is its screen, which Qt's reader decodes its first frame on,
    // whatever that frame's own size, which the reader gives.
    const QByteArray bomb = Gif(5000, 5000, 1, 1);
    EXPECT_EQ(BrowserPictureSize(bomb), QSize(5000, 5000));
    QBuffer gif;
    gif.setData(bomb);
    gif.open(QIODevice::ReadOnly);
    EXPECT_EQ(QImageReader(&gif).size(), QSize(1, 1));

    EXPECT_FALSE(BrowserPictureSize(bomb.left(12)).isValid());
    EXPECT_FALSE(BrowserPictureSize(QByteArray("not a picture")).isValid());
}

TEST(BrowserPictures, APictureIsSizedAsQtSizesItAndDrawnFromTheViewsPictures)
{
    pagetest::PageTestApp();
    QImage own(16, 8, QImage::Format_ARGB32);
    own.fill(Qt::blue);
    QStringList asked;
    CBrowserPictures pictures(
        [&](const QString& name) {
            asked << name;
            return name == QLatin1String("blue.png") ? own : QImage();
        },
        nullptr);
    QTextDocument document;
    const auto size = [&](std::optional<int> width, std::optional<int> height) {
        QTextImageFormat format;
        format.setName(QStringLiteral("blue.png"));
        if (width)
            format.setWidth(*width);
        if (height)
            format.setHeight(*height);
        return pictures.intrinsicSize(&document, 0, format);
    };
    EXPECT_EQ(size(std::nullopt, std::nullopt), QSizeF(16, 8));
    EXPECT_EQ(size(32, std::nullopt), QSizeF(32, 16));
    EXPECT_EQ(size(std::nullopt, 4), QSizeF(8, 4));
    EXPECT_EQ(size(5, 7), QSizeF(5, 7));
    // Wider than a layout takes: its own size scaled down to the side, and
    // an attribute's proportion taken from that.
    own = QImage(40'000, 10, QImage::Format_ARGB32);
    own.fill(Qt::blue);
    EXPECT_EQ(size(std::nullopt, std::nullopt), QSizeF(kBrowserPictureSideMax, 8));
    EXPECT_EQ(size(std::nullopt, 16), QSizeF(kBrowserPictureSideMax, 8));
    EXPECT_EQ(size(100, 7), QSizeF(100, 7));
    own = QImage(16, 8, QImage::Format_ARGB32);
    own.fill(Qt::blue);

    QImage target(20, 10, QImage::Format_ARGB32);
    target.fill(Qt::white);
    {
        QPainter painter(&target);
        QTextImageFormat format;
        format.setName(QStringLiteral("blue.png"));
        pictures.drawObject(&painter, QRectF(2, 1, 16, 8), &document, 0, format);
        format.setName(QStringLiteral("/etc/none.png"));
        pictures.drawObject(&painter, QRectF(0, 0, 20, 10), &document, 0, format);
    }
    EXPECT_EQ(target.pixelColor(3, 2), QColor(Qt::blue));
    EXPECT_EQ(target.pixelColor(0, 0), QColor(Qt::white));
    EXPECT_EQ(asked.last(), QStringLiteral("/etc/none.png"));
}

// A picture's width and height attributes, as a page writes them, pass the
// bound its own size passes: no side longer than a layout takes, scaled down
// in proportion, whatever numbers the page writes. One that is no number of
// pixels (a percentage, a word, a negative number, one past every number)
// counts as not given; a side given alone takes the other in the picture's
// own proportion (16 by 10), however long.
TEST(BrowserPictures, APicturesGivenSizeIsHeldToTheSideALayoutTakes)
{
    pagetest::PageTestApp();
    constexpr int kMax = kBrowserPictureSideMax;
    QImage own(16, 10, QImage::Format_ARGB32);
    own.fill(Qt::blue);
    const struct {
        const char* attributes;
        QSizeF laidOut;
    } rows[] = {
        {"width=2000000000 height=2000000000", {kMax, kMax}},
        {"width=40000 height=40000", {kMax, kMax}},
        {"width=40000 height=10", {kMax, 8}},
        {"width=10 height=40000", {8, kMax}},
        {"width=0 height=0", {0, 0}},
        {"width=99999999999999999999 height=99999999999999999999", {kMax, kMax}},
        {"width=1e308 height=1", {kMax, 1}},
        {"width=99999999999999999999", {kMax, 20'479}},
        {"height=1e308", {kMax, 20'479}},
        {"width=40000", {kMax, 20'479}},
        {"width=0", {0, 0}},
        {"height=0", {0, 0}},
        {"width=32767 height=32767", {kMax, kMax}},
        {"width=32768 height=2", {kMax, 2}},
        {"width=12.6 height=7.4", {13, 7}},
        {"width=\"50%\" height=\"50%\"", {16, 10}},
        {"width=\"50%\" height=4", {6, 4}},
        {"width=-5 height=-5", {16, 10}},
        {"width=-5 height=4", {6, 4}},
        {"width=-99999999999999999999 height=-1e308", {16, 10}},
        {"width=wide height=tall", {16, 10}},
        {"width=nan height=inf", {16, 10}},
        {"width=inf height=4", {6, 4}},
        {"width=1e400 height=1e400", {16, 10}},
    };
    CBrowserPictures pictures([&](const QString&) { return own; }, nullptr);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.attributes);
        QTextDocument document;
        document.setHtml(QStringLiteral("<p>text<img src=\"blue.png\" %1> more</p>").arg(QLatin1String(row.attributes)));
        std::optional<QSizeF> laidOut;
        for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
            for (auto it = block.begin(); !it.atEnd(); ++it)
                if (const QTextCharFormat format = it.fragment().charFormat(); format.isImageFormat())
                    laidOut = pictures.intrinsicSize(&document, it.fragment().position(), format);
        ASSERT_TRUE(laidOut);
        EXPECT_EQ(*laidOut, row.laidOut) << laidOut->width() << " by " << laidOut->height();
    }
}

}  // namespace
