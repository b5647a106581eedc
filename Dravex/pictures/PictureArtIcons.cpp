// The pictures of the program net's icon kinds, drawn on the icon's 32 x 32
// body, one per palette type id.

#include "PictureArt.h"

namespace picture_art {

// 10038: a custom web page, a browser window showing a page.
void drawWebPageIcon(QPainter& p)
{
    const QRectF window(2.5, 4.5, 27, 23);
    rounded(p, window, 2.5, Qt::white, QColor());
    p.save();
    QPainterPath clip;
    clip.addRoundedRect(window, 2.5, 2.5);
    p.setClipPath(clip, Qt::IntersectClip);
    p.fillRect(QRectF(window.left(), window.top(), window.width(), 6), pal::blue);
    p.restore();
    rounded(p, window, 2.5, QColor(), pal::ink, 1.2);
    for (const qreal x : {6.0, 9.0, 12.0})
        ellipse(p, QPointF(x, 7.6), 1.0, Qt::white, QColor());

    // A globe on the page, and lines of text beside it.
    const QPointF globe(10.5, 19.5);
    const qreal r = 5.2;
    ellipse(p, globe, r, QColor(0xd9, 0xea, 0xf7), pal::blue, 1.1);
    p.setPen(linePen(pal::blue, 0.9));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(globe, r * 0.42, r);
    line(p, globe - QPointF(r, 0), globe + QPointF(r, 0), pal::blue, 0.9);
    line(p, globe + QPointF(-r * 0.85, -r * 0.5), globe + QPointF(r * 0.85, -r * 0.5), pal::blue, 0.7);
    line(p, globe + QPointF(-r * 0.85, r * 0.5), globe + QPointF(r * 0.85, r * 0.5), pal::blue, 0.7);

    line(p, QPointF(18.5, 15.5), QPointF(26, 15.5), pal::slate, 1.6);
    line(p, QPointF(18.5, 19.5), QPointF(26, 19.5), pal::recessEdge, 1.6);
    line(p, QPointF(18.5, 23.5), QPointF(23.5, 23.5), pal::recessEdge, 1.6);
}

}  // namespace picture_art
