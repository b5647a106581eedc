// Drawing off screen and printing a captured window, on real Qt devices: a
// window's picture and a PDF page.

#include "DIBitmap.h"
#include "OffscreenDC.h"

#include "ShellTestSupport.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPixmap>
#include <QTemporaryDir>
#include <QWidget>

#include <filesystem>

namespace {

TEST(OffscreenDC, APassReachesTheTargetOnlyWhenItEnds)
{
    shellTestApp();
    QImage screen(100, 80, QImage::Format_RGB32);
    screen.fill(Qt::black);
    {
        QPainter target(&screen);
        target.setBackground(Qt::white);
        target.translate(10, 5);  // the target's own coordinates hold inside
        {
            COffscreenDC dc(target, QRect(0, 0, 40, 30));
            EXPECT_TRUE(dc.IsOffscreen());
            dc.painter().fillRect(QRect(20, 10, 5, 5), Qt::red);
            // Nothing on the target yet.
            EXPECT_EQ(screen.pixelColor(31, 16), QColor(Qt::black));
        }
    }
    EXPECT_EQ(screen.pixelColor(31, 16), QColor(Qt::red));    // (20, 10) drawn at (30, 15)
    EXPECT_EQ(screen.pixelColor(11, 6), QColor(Qt::white));   // the area filled with the background
    EXPECT_EQ(screen.pixelColor(55, 40), QColor(Qt::black));  // outside the area untouched
}

TEST(OffscreenDC, APrinterIsDrawnOnDirectly)
{
    shellTestApp();
    // A folder of this run's own: another run at once never writes its PDF
    // over this one.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid()) << folder.errorString().toStdString();
    const QString path = folder.filePath(QStringLiteral("offscreen-printer.pdf"));
    QPdfWriter pdf(path);
    QPainter printer(&pdf);
    COffscreenDC dc(printer, QRect(0, 0, 100, 100));
    EXPECT_FALSE(dc.IsOffscreen());
    EXPECT_EQ(&dc.painter(), &printer);
}

TEST(DIBitmap, ACaptureIsPrintedAcrossThePrintableWidthAQuarterInchIn)
{
    shellTestApp();
    QWidget window;
    window.resize(400, 300);
    window.setStyleSheet(QStringLiteral("background: #3366aa"));
    window.show();
    CDIBitmap bitmap;
    ASSERT_TRUE(bitmap.CopyFromScreen(window));
    EXPECT_EQ(bitmap.GetWidth(), 400);
    EXPECT_EQ(bitmap.GetHeight(), 300);

    QTemporaryDir folder;  // this run's own: the PDF is read back
    ASSERT_TRUE(folder.isValid()) << folder.errorString().toStdString();
    const QString path = folder.filePath(QStringLiteral("dibitmap-print.pdf"));
    QPdfWriter pdf(path);
    pdf.setResolution(600);
    pdf.setPageSize(QPageSize(QPageSize::Letter));  // 8.5 inches: 5100 pixels
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter printer(&pdf);
    ASSERT_EQ(pdf.width(), 5100);
    EXPECT_EQ(bitmap.PrintStretched(printer), QRect(150, 150, 4800, 3600));
    printer.end();
    EXPECT_GT(std::filesystem::file_size(path.toStdString()), 0u);

    CDIBitmap empty;
    QImage page(10, 10, QImage::Format_RGB32);
    QPainter other(&page);
    EXPECT_TRUE(empty.PrintStretched(other).isEmpty());
}

}  // namespace
