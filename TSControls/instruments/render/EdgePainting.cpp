/*
 * Draws bevelled edges as nested one-pixel rings, each made of four lines in two colours.
 * PaintEdgeRings saves and restores the painter, while PaintEdgeLines leaves its last pen set.
 */
#include "EdgePainting.h"

#include <QPainter>

namespace tsc {

void PaintEdgeLines(QPainter& painter, const QRectF& lineRect, const EdgeShades& shades)
{
    painter.setPen(shades.topLeft);
    painter.drawLine(lineRect.topLeft(), lineRect.topRight());
    painter.drawLine(lineRect.topLeft(), lineRect.bottomLeft());
    painter.setPen(shades.bottomRight);
    painter.drawLine(lineRect.bottomLeft(), lineRect.bottomRight());
    painter.drawLine(lineRect.topRight(), lineRect.bottomRight());
}

QRectF PaintEdgeRings(QPainter& painter, const QRectF& rect, std::initializer_list<EdgeShades> rings)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    QRectF inner = rect;
    for (const EdgeShades& ring : rings) {
        // Through the middle of the ring's pixels.
        PaintEdgeLines(painter, inner.adjusted(0.5, 0.5, -0.5, -0.5), ring);
        // The next ring starts one pixel further in, so two rings take two pixels from each side.
        inner.adjust(1, 1, -1, -1);
    }
    painter.restore();
    return inner;
}

}  // namespace tsc
