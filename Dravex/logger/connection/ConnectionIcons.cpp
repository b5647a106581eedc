#include "ConnectionIcons.h"

#include "LoggerDirectory.h"

#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>

namespace {

const QColor kOutline(0x30, 0x38, 0x44);

// Each picture is drawn on an 18 x 18 grid of logical pixels.
void DrawRs232(QPainter& p)
{
    // A nine-pin D plug seen from the front, with its cable leaving below.
    p.setPen(QPen(QColor(0x3a, 0x4a, 0x8c), 2.4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(9, 12.5), QPointF(9, 17));

    QPainterPath shell;
    shell.moveTo(1.2, 3.2);
    shell.lineTo(16.8, 3.2);
    shell.lineTo(14.6, 12.6);
    shell.lineTo(3.4, 12.6);
    shell.closeSubpath();
    QLinearGradient metal(0, 3, 0, 13);
    metal.setColorAt(0, QColor(0xf2, 0xf4, 0xf7));
    metal.setColorAt(1, QColor(0xa8, 0xb0, 0xbc));
    p.setPen(QPen(kOutline, 1.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(metal);
    p.drawPath(shell);

    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x22, 0x28, 0x30));
    for (int i = 0; i < 5; ++i)
        p.drawEllipse(QPointF(4.4 + i * 2.3, 6.3), 0.95, 0.95);
    for (int i = 0; i < 4; ++i)
        p.drawEllipse(QPointF(5.55 + i * 2.3, 9.5), 0.95, 0.95);
}

void DrawNetwork(QPainter& p)
{
    // A globe: blue sphere with its meridians and parallels.
    const QPointF c(9, 9);
    const qreal r = 7.6;
    QRadialGradient sea(QPointF(6.5, 6), 10);
    sea.setColorAt(0, QColor(0x8f, 0xcb, 0xff));
    sea.setColorAt(1, QColor(0x16, 0x5f, 0xc4));
    p.setPen(QPen(QColor(0x0e, 0x3f, 0x8a), 1.0));
    p.setBrush(sea);
    p.drawEllipse(c, r, r);

    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(255, 255, 255, 210), 0.9));
    p.drawEllipse(c, r * 0.42, r);
    p.drawLine(QPointF(c.x(), c.y() - r), QPointF(c.x(), c.y() + r));
    p.drawLine(QPointF(c.x() - r, c.y()), QPointF(c.x() + r, c.y()));
    // Parallels a third of the way up and down, as chords of the circle.
    for (const qreal dy : {-4.0, 4.0}) {
        const qreal half = std::sqrt(r * r - dy * dy);
        p.drawLine(QPointF(c.x() - half, c.y() + dy), QPointF(c.x() + half, c.y() + dy));
    }
}

void DrawUsb(QPainter& p)
{
    // The USB trident: a shaft with an arrowhead, a round foot, and two arms
    // ending in a circle and a square.
    const QColor ink(0x1c, 0x24, 0x30);
    p.setPen(QPen(ink, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawLine(QPointF(9, 3.5), QPointF(9, 14));
    // Left arm up to a circle, right arm up to a square.
    p.drawPolyline(QPolygonF({QPointF(9, 11.5), QPointF(4.5, 8.5), QPointF(4.5, 6.2)}));
    p.drawPolyline(QPolygonF({QPointF(9, 10), QPointF(13.5, 7.2), QPointF(13.5, 5.8)}));

    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    p.drawPolygon(QPolygonF({QPointF(9, 0.6), QPointF(11.6, 4.4), QPointF(6.4, 4.4)}));
    p.drawEllipse(QPointF(9, 15.2), 2.2, 2.2);
    p.drawEllipse(QPointF(4.5, 5.2), 1.6, 1.6);
    p.drawRect(QRectF(12.0, 3.4, 3.0, 3.0));
}

void DrawModem(QPainter& p)
{
    // A desk telephone: the handset resting across the top of its body,
    // with the key pad on the front.
    const QColor body(0xc4, 0x2b, 0x1c);
    const QColor dark(0x6e, 0x14, 0x0c);

    QPainterPath base;
    base.moveTo(4.2, 8.2);
    base.lineTo(13.8, 8.2);
    base.lineTo(16.4, 16.4);
    base.lineTo(1.6, 16.4);
    base.closeSubpath();
    QLinearGradient shade(0, 8, 0, 17);
    shade.setColorAt(0, body.lighter(125));
    shade.setColorAt(1, body);
    p.setPen(QPen(dark, 1.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(shade);
    p.drawPath(base);

    // Key pad: three by three light keys.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xfb, 0xf1, 0xe8));
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            p.drawRect(QRectF(6.2 + col * 2.1, 10.0 + row * 2.0, 1.4, 1.2));

    // Handset: a bar with an ear cup and a mouth cup at its ends.
    QPainterPath handset;
    handset.moveTo(1.0, 6.6);
    handset.cubicTo(1.0, 1.0, 17.0, 1.0, 17.0, 6.6);
    handset.lineTo(13.4, 6.6);
    handset.cubicTo(13.0, 4.6, 5.0, 4.6, 4.6, 6.6);
    handset.closeSubpath();
    p.setPen(QPen(dark, 1.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(body);
    p.drawPath(handset);
}

void DrawAt(QPainter& p, int index)
{
    switch (index) {
    case kImageRs232: DrawRs232(p); break;
    case kImageUsb: DrawUsb(p); break;
    case kImageModem: DrawModem(p); break;
    default: DrawNetwork(p); break;
    }
}

// A transparent 18 x 18 image in logical pixels, painted at the screen's
// pixel ratio.
QPixmap Paint(int index)
{
    const qreal ratio = qApp ? qApp->devicePixelRatio() : 1.0;
    QPixmap pixmap(QSize(kConnectionImageSize, kConnectionImageSize) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    DrawAt(p, index);
    return pixmap;
}

}  // namespace

QPixmap Rs232ConnectionImage()
{
    return Paint(kImageRs232);
}

QPixmap NetworkConnectionImage()
{
    return Paint(kImageNetwork);
}

QPixmap UsbConnectionImage()
{
    return Paint(kImageUsb);
}

QPixmap ModemConnectionImage()
{
    return Paint(kImageModem);
}

void DrawConnectionImage(QPainter& painter, int index, const QRectF& target)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(target.topLeft());
    painter.scale(target.width() / kConnectionImageSize, target.height() / kConnectionImageSize);
    DrawAt(painter, index);
    painter.restore();
}

int ConnectionImageIndex(std::int32_t connectionType)
{
    switch (connectionType) {
    case kConnectionRs232: return kImageRs232;
    case kConnectionUsb: return kImageUsb;
    case kConnectionModem: return kImageModem;
    default: return kImageNetwork;
    }
}

QPixmap ConnectionImageAt(int index)
{
    return Paint(index);
}

QPixmap ConnectionTypeImage(std::int32_t connectionType)
{
    return ConnectionImageAt(ConnectionImageIndex(connectionType));
}

QPixmap UsbDeviceImage()
{
    return UsbConnectionImage();
}
