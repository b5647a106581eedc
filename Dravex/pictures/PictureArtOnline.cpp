// The small pictures of the online tools: the probe list's row picture, the
// stopped-logger warning beside the balloon's information icon, and the
// remote-control tree's strip.

#include "PictureArt.h"

namespace picture_art {

// 476: the stopped logger's warning, an amber triangle with its mark.
void drawWarningIcon(QPainter& p)
{
    polygon(p, {QPointF(16, 2.5), QPointF(30, 28.5), QPointF(2, 28.5)}, pal::amber, pal::amber.darker(150), 1.4);
    rounded(p, QRectF(14.2, 10, 3.6, 11), 1.2, pal::ink, QColor());
    ellipse(p, QPointF(16, 24.4), 2, pal::ink, QColor());
}

// 510: a probe point, a small gauge on a stem.
void drawProbeRow(QPainter& p)
{
    ellipse(p, QPointF(10, 8.5), 7, Qt::white, pal::ink, 1.1);
    p.setPen(QPen(pal::green, 2, Qt::SolidLine, Qt::FlatCap));
    p.drawArc(QRectF(5.5, 4, 9, 9), 90 * 16, 90 * 16);
    p.setPen(QPen(pal::red, 2, Qt::SolidLine, Qt::FlatCap));
    p.drawArc(QRectF(5.5, 4, 9, 9), 0, 90 * 16);
    line(p, QPointF(10, 8.5), QPointF(13.5, 5.5), pal::ink, 1.3);
    rounded(p, QRectF(8.5, 15, 3, 4.5), 0.8, pal::metalDark, QColor());
}

// 502: the remote-control tree's pictures, 20 pixels each: a group (a
// folder), a remote constant (a number plate) and a remote switch (a lever).
void drawRemoteControlStrip(QPainter& p)
{
    // A folder.
    polygon(p, {QPointF(1.5, 4.5), QPointF(7.5, 4.5), QPointF(9.5, 6.5), QPointF(18.5, 6.5), QPointF(18.5, 16.5),
                QPointF(1.5, 16.5)},
            pal::amber, pal::amber.darker(150), 1);
    // A constant.
    rounded(p, QRectF(21.5, 4.5, 17, 12), 2, pal::lcd, pal::ink, 1);
    text(p, QRectF(21.5, 4.5, 17, 12), QStringLiteral("1.0"), 8, true, pal::lcdText);
    // A switch.
    rounded(p, QRectF(42.5, 11.5, 15, 6), 2, pal::metal, pal::ink, 1);
    line(p, QPointF(50, 12), QPointF(54.5, 4), pal::ink, 1.8);
    ellipse(p, QPointF(54.5, 4), 2, pal::red, QColor());
}

}  // namespace picture_art
