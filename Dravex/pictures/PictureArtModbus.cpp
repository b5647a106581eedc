// The small pictures of the Modbus trees: the register list's rows and the
// configuration page's address rows.

#include "PictureArt.h"

namespace picture_art {

// 526: the register list's pictures, 20 pixels each: a probe point (a
// gauge), a variable (a number plate) and a remote switch (a lever).
void drawModbusIconStrip(QPainter& p)
{
    drawProbeRow(p);
    rounded(p, QRectF(21.5, 4.5, 17, 12), 2, pal::lcd, pal::ink, 1);
    text(p, QRectF(21.5, 4.5, 17, 12), QStringLiteral("1.0"), 8, true, pal::lcdText);
    rounded(p, QRectF(42.5, 11.5, 15, 6), 2, pal::metal, pal::ink, 1);
    line(p, QPointF(50, 12), QPointF(54.5, 4), pal::ink, 1.8);
    ellipse(p, QPointF(54.5, 4), 2, pal::red, QColor());
}

// 498: a client's address, a small screen on a network port.
void drawModbusAddressPicture(QPainter& p)
{
    rounded(p, QRectF(2.5, 2.5, 13, 9), 1.5, pal::desktop, pal::ink, 1);
    line(p, QPointF(9, 11.5), QPointF(9, 14), pal::ink, 1.2);
    rounded(p, QRectF(5.5, 13.5, 7, 3), 0.8, pal::terminal, pal::ink, 1);
}

}  // namespace picture_art
