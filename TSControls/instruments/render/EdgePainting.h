#pragma once
// Raised and sunken edges: a line on each side of a rectangle, the top and
// left in one colour, the bottom and right in another.

#include <QColor>
#include <QRectF>

#include <initializer_list>

class QPainter;

namespace tsc {

struct EdgeShades {
    QColor topLeft;
    QColor bottomRight;
};

// The four lines along lineRect itself, with the painter's hints; the
// bottom-left and top-right corners end in bottomRight's colour.
void PaintEdgeLines(QPainter& painter, const QRectF& lineRect, const EdgeShades& shades);

// One-pixel rings from rect's outer pixels inwards, a ring per shade pair,
// drawn without smoothing; answers the rectangle inside the last ring.
QRectF PaintEdgeRings(QPainter& painter, const QRectF& rect, std::initializer_list<EdgeShades> rings);

}  // namespace tsc
