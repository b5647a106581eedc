#include "AppIcon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <array>

namespace {

constexpr std::array kSizes = {16, 24, 32, 48, 64, 128, 256};

}  // namespace

QImage PaintAppIcon(int size, const AppIconColours& colours)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Drawn on a 64-unit grid.
    p.scale(size / 64.0, size / 64.0);

    // The case, with a lighter top edge.
    const QRectF body(4, 6, 56, 52);
    p.setPen(QPen(colours.body.darker(150), 2));
    p.setBrush(colours.body);
    p.drawRoundedRect(body, 9, 9);
    p.setPen(Qt::NoPen);
    p.setBrush(colours.body.lighter(130));
    p.drawRoundedRect(QRectF(7, 8.5, 50, 6), 3, 3);

    // The display and its trace.
    const QRectF screen(10, 17, 44, 26);
    p.setBrush(colours.screen);
    p.drawRoundedRect(screen, 3, 3);
    QPainterPath trace;
    trace.moveTo(13, 36);
    trace.lineTo(20, 31);
    trace.lineTo(26, 33);
    trace.lineTo(33, 22);
    trace.lineTo(40, 29);
    trace.lineTo(46, 25);
    trace.lineTo(51, 27);
    p.setPen(QPen(colours.trace, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(trace);

    // Three status lights below the display, the first lit.
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 3; ++i) {
        p.setBrush(i == 0 ? colours.trace : colours.screen.lighter(200));
        p.drawEllipse(QPointF(16 + i * 9, 50), 3, 3);
    }
    return image;
}

QIcon AppIcon(const AppIconColours& colours)
{
    QIcon icon;
    for (int size : kSizes)
        icon.addPixmap(QPixmap::fromImage(PaintAppIcon(size, colours)));
    return icon;
}
