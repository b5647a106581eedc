// The small pictures of the connection types: which picture each type gets,
// and that each is a distinct drawing on a transparent 18 x 18 image.

#include "ConnectionIcons.h"

#include "LoggerDirectory.h"
#include "Screenshot.h"
#include "ShellTestSupport.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QPainter>

namespace {

QImage Pixels(const QPixmap& pixmap)
{
    return pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
}

TEST(ConnectionIcons, EachTypeHasItsPlaceInTheImageList)
{
    EXPECT_EQ(ConnectionImageIndex(kConnectionRs232), kImageRs232);
    EXPECT_EQ(ConnectionImageIndex(kConnectionNetwork), kImageNetwork);
    EXPECT_EQ(ConnectionImageIndex(kConnectionUsb), kImageUsb);
    EXPECT_EQ(ConnectionImageIndex(kConnectionModem), kImageModem);
    // The list's order: RS-232, network, USB, modem; any other type is shown as a network.
    EXPECT_EQ(kImageRs232, 0);
    EXPECT_EQ(kImageNetwork, 1);
    EXPECT_EQ(kImageUsb, 2);
    EXPECT_EQ(kImageModem, 3);
    for (const int unknown : {-1, 4, 99})
        EXPECT_EQ(ConnectionImageIndex(unknown), kImageNetwork) << unknown;
}

TEST(ConnectionIcons, DistinctPicturesOnATransparentGround)
{
    shellTestApp();
    const QPixmap byIndex[] = {Rs232ConnectionImage(), NetworkConnectionImage(), UsbConnectionImage(),
                               ModemConnectionImage()};
    for (int i = 0; i < kConnectionImageCount; ++i) {
        SCOPED_TRACE(i);
        const QPixmap& pixmap = byIndex[i];
        EXPECT_EQ(pixmap.deviceIndependentSize().toSize(), QSize(kConnectionImageSize, kConnectionImageSize));
        const QImage image = Pixels(pixmap);
        EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
        int drawn = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                drawn += qAlpha(image.pixel(x, y)) > 128;
        // Enough ink to be seen, and a shape rather than a filled square.
        EXPECT_GT(drawn, 40);
        EXPECT_LT(drawn, image.width() * image.height() * 9 / 10);
        for (int j = 0; j < i; ++j)
            EXPECT_NE(image, Pixels(byIndex[j])) << "same as " << j;
        EXPECT_EQ(image, Pixels(ConnectionImageAt(i)));
    }
    EXPECT_EQ(Pixels(ConnectionTypeImage(kConnectionModem)), Pixels(byIndex[kImageModem]));
    EXPECT_EQ(Pixels(ConnectionTypeImage(42)), Pixels(byIndex[kImageNetwork]));
    EXPECT_EQ(Pixels(UsbDeviceImage()), Pixels(byIndex[kImageUsb]));
}

TEST(ConnectionIcons, Screenshot)
{
    shellTestApp();
    // Each picture at its own size and magnified four times, on a list's
    // white and on a selected row's blue.
    const int scale = 4;
    const int cell = kConnectionImageSize * scale + 12;
    QPixmap sheet(kConnectionImageCount * cell, cell + 2 * (kConnectionImageSize + 8));
    sheet.fill(Qt::white);
    QPainter p(&sheet);
    for (int i = 0; i < kConnectionImageCount; ++i) {
        DrawConnectionImage(p, i, QRectF(i * cell + 6, 6, kConnectionImageSize * scale, kConnectionImageSize * scale));
        p.drawPixmap(i * cell + 6, cell, ConnectionImageAt(i));
        p.fillRect(QRect(i * cell, cell + kConnectionImageSize + 8, cell, kConnectionImageSize + 8), QColor(0x30, 0x8c, 0xc6));
        p.drawPixmap(i * cell + 6, cell + kConnectionImageSize + 12, ConnectionImageAt(i));
    }
    p.end();
    QLabel label;
    label.setPixmap(sheet);
    label.resize(sheet.size());
    EXPECT_FALSE(SaveScreenshot(label, QStringLiteral("ConnectionIcons")).isEmpty());
}

}  // namespace
