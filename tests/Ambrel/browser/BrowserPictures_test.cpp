// How the HTML view sizes and draws a page's pictures: as Qt sizes them, by
// their attributes and their own size, from the view's pictures alone.

#include "BrowserPictures.h"

#include "PageFixture.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextDocument>
#include <QTextFormat>

#include <gtest/gtest.h>

#include <optional>

namespace {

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

}  // namespace
