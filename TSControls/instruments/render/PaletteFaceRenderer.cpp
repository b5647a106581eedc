/*
 * Draws small pictures in code for palette entries, chosen by bitmap number. A table pairs each
 * number with a drawing function, and both public functions use the same lookup, so HasPaletteFace
 * is true exactly when PaintPaletteFace draws. PaintPaletteFace saves and restores the painter
 * around the face, which lets a face change pen and brush without undoing it. For a number outside
 * the table it returns false and leaves the painter untouched.
 */
#include "InstrumentRenderer.h"

#include <QPainterPath>

namespace tsc {
namespace {

// A framed landscape: sky, sun, hills.
void PaintPictureFace(QPainter& painter, const QRectF& box)
{
    const QRectF frame = box.adjusted(3, 7, -3, -7);
    painter.setPen(QPen(QColor(90, 90, 100), 1));
    painter.setBrush(QColor(245, 245, 245));
    // The half pixel centres the one-pixel outline on whole pixels, which keeps it sharp under
    // antialiasing.
    painter.drawRect(frame.adjusted(0.5, 0.5, -0.5, -0.5));
    const QRectF view = frame.adjusted(3, 3, -3, -3);
    painter.fillRect(view, QColor(120, 180, 240));
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(250, 210, 40));
    // The sun scales with the view: at a height of 30 the unit is 9, the radius 6.3 and the centre
    // 11.7 in from the right, so it stays clear of the edge.
    const double sun = view.height() * 0.3;
    painter.drawEllipse(QPointF(view.right() - sun * 1.3, view.top() + sun * 1.2), sun * 0.7, sun * 0.7);
    QPainterPath hills(QPointF(view.left(), view.bottom()));
    hills.lineTo(view.left(), view.top() + view.height() * 0.65);
    hills.lineTo(view.left() + view.width() * 0.35, view.top() + view.height() * 0.3);
    hills.lineTo(view.left() + view.width() * 0.6, view.top() + view.height() * 0.6);
    hills.lineTo(view.left() + view.width() * 0.75, view.top() + view.height() * 0.45);
    hills.lineTo(view.right(), view.top() + view.height() * 0.7);
    hills.lineTo(view.right(), view.bottom());
    hills.closeSubpath();
    painter.setBrush(QColor(60, 140, 70));
    painter.drawPath(hills);
}

// A table of scans: a dark header, rows under it, a scroll bar beside them.
void PaintChartFace(QPainter& painter, const QRectF& box)
{
    const QRectF table = box.adjusted(2, 5, -2, -5);
    painter.setPen(QPen(QColor(90, 90, 100), 1));
    painter.setBrush(Qt::white);
    painter.drawRect(table.adjusted(0.5, 0.5, -0.5, -0.5));
    constexpr double kBar = 6;
    constexpr double kRow = 6;
    const QRectF rows = table.adjusted(1, 1, -1 - kBar, -1);
    painter.fillRect(QRectF(rows.topLeft(), QSizeF(rows.width(), kRow)), QColor(40, 60, 110));
    painter.setPen(QPen(QColor(200, 200, 210), 1));
    // The header fills the first row, so the first line, two rows down, closes the first row under
    // it.
    for (double y = rows.top() + 2 * kRow; y < rows.bottom(); y += kRow)
        painter.drawLine(QPointF(rows.left(), y), QPointF(rows.right(), y));
    const double column = rows.left() + rows.width() * 0.45;
    painter.drawLine(QPointF(column, rows.top() + kRow), QPointF(column, rows.bottom()));
    // Each row's time and value as a short dash.
    painter.setPen(QPen(QColor(60, 60, 70), 1.5));
    // One and a half rows down is the middle of the first row under the header.
    for (double y = rows.top() + kRow * 1.5; y + 2 < rows.bottom(); y += kRow) {
        painter.drawLine(QPointF(rows.left() + 2, y), QPointF(column - 3, y));
        painter.drawLine(QPointF(column + 3, y), QPointF(rows.right() - 4, y));
    }
    const QRectF bar(rows.right() + 1, table.top() + 1, kBar - 1, table.height() - 2);
    painter.fillRect(bar, QColor(225, 225, 230));
    // The thumb starts 35% above the bar's bottom and is 30% tall, which leaves 5% under it.
    painter.fillRect(QRectF(bar.left() + 1, bar.bottom() - bar.height() * 0.35, bar.width() - 2, bar.height() * 0.3),
                     QColor(140, 140, 150));
}

// By the palette bitmap each stands for.
struct PaletteFace {
    int bitmap;
    void (*paint)(QPainter& painter, const QRectF& box);
};

constexpr PaletteFace kPaletteFaces[] = {
    {2152, PaintPictureFace},  // the image control
    {2154, PaintChartFace},    // the scrolling chart
};

const PaletteFace* findPaletteFace(int paletteBitmap)
{
    for (const PaletteFace& face : kPaletteFaces)
        if (face.bitmap == paletteBitmap)
            return &face;
    return nullptr;
}

}  // namespace

bool HasPaletteFace(int paletteBitmap)
{
    return findPaletteFace(paletteBitmap) != nullptr;
}

bool PaintPaletteFace(QPainter& painter, const QRectF& rect, int paletteBitmap)
{
    const PaletteFace* face = findPaletteFace(paletteBitmap);
    if (!face)
        return false;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    face->paint(painter, rect);
    painter.restore();
    return true;
}

}  // namespace tsc
