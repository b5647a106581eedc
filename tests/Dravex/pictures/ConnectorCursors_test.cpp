// The cursors of an icon's connectors: each resource id carries its label,
// every one draws something with its hot spot on the arrow's point, and any
// other id is the plain arrow. A sheet of all of them is saved to look at.

#include "ConnectorCursors.h"

#include "GuiTestApp.h"
#include "TestPaths.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPixmap>

namespace {

// Scans row by row and stops at the first pixel with non-zero alpha, so a faint antialiased edge
// already counts. A null or fully transparent image has no such pixel and gives false.
bool HasInk(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0)
                return true;
    return false;
}

TEST(ConnectorCursors, EachResourceIsItsLabelledArrow)
{
    // Pixmaps and cursors need a running GUI application, so this comes before the first of them
    // is made.
    guiTestApp();
    const std::pair<int, const char*> cursors[] = {
        {167, "Enable"}, {137, "Trigger"}, {166, "Select"}, {280, "Out"},  {466, ""},     {546, "Min"},
        {544, "Max"},    {599, "Inv Out"}, {279, "In"},     {570, "Min"},  {569, "Max"},  {577, "+In"},
        {578, "-In"},    {580, "High"},    {579, "Low"},    {575, "Set"},  {576, "RSet"}, {598, "W In"},
        {574, "X In"},   {573, "Y In"},    {597, "Z In"}};
    // Seven columns by three rows of 48-pixel cells, a 32-pixel cursor plus a 16-pixel gap, give
    // 352 x 160. That holds exactly the 21 cursors; a 22nd would land at y = 160, below the sheet.
    QImage sheet(16 + 48 * 7, 16 + 48 * 3, QImage::Format_ARGB32);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    int at = 0;
    for (const auto& [id, label] : cursors) {
        EXPECT_TRUE(IsConnectorCursor(id)) << id;
        EXPECT_EQ(ConnectorCursorLabel(id), QString::fromLatin1(label)) << id;
        const QPixmap pixmap = ConnectorCursorPixmap(id);
        EXPECT_EQ(pixmap.size(), QSize(32, 32)) << id;
        const QImage image = pixmap.toImage();
        EXPECT_TRUE(HasInk(image)) << id;
        const QCursor cursor = ConnectorCursor(id);
        EXPECT_EQ(cursor.shape(), Qt::BitmapCursor) << id;
        const QPoint hot = cursor.hotSpot();
        EXPECT_TRUE(QRect(0, 0, 32, 32).contains(hot)) << id;
        // Looks two pixels left of the hot spot and two above it, clamped at the image's edge, and
        // needs paint at one of them. A hot spot at (1, 16) reads (0, 16) and (1, 14).
        const int ink = qAlpha(image.pixel(std::max(0, hot.x() - 2), hot.y())) +
                        qAlpha(image.pixel(hot.x(), std::max(0, hot.y() - 2)));
        EXPECT_GT(ink, 0) << id << ": the hot spot is on the arrow";
        painter.drawPixmap(16 + 48 * (at % 7), 16 + 48 * (at / 7), pixmap);
        ++at;
    }
    painter.end();
    // Saving an image does not create its folder, so the test stops here if the folder cannot be
    // made.
    ASSERT_TRUE(QDir().mkpath(QString::fromUtf8(testpaths::kScreenshotDir)));
    EXPECT_TRUE(sheet.save(QString::fromUtf8(testpaths::kScreenshotDir) + QStringLiteral("/connector-cursors.png")));

    for (const int other : {0, 1, 12005, -3}) {
        EXPECT_FALSE(IsConnectorCursor(other));
        EXPECT_TRUE(ConnectorCursorLabel(other).isEmpty());
        EXPECT_EQ(ConnectorCursor(other).shape(), Qt::ArrowCursor);
    }
}

}  // namespace
