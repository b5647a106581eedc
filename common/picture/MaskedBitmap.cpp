/*
 * Replaces the target's pixels, alpha included, then restores the painter's earlier composition
 * mode.
 */
#include "MaskedBitmap.h"

#include <QPainter>

void CMaskedBitmap::Draw(QPainter& painter, int x, int y, int width, int height) const
{
    painter.save();
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(QPoint(x, y), *this, QRect(0, 0, width, height));
    painter.restore();
}
