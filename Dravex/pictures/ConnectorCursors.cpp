/*
 * Draws the connector cursors at run time from a table that gives each resource id a label and one
 * of four layouts. The public functions look the id up through Find, and an unknown id gets a
 * harmless default instead of an error. HotSpot gives both the point where the arrow is drawn to
 * and the cursor's hot spot, so the two cannot drift apart. Pictures are not cached: each call
 * paints a new QPixmap, which needs a running QGuiApplication.
 */
#include "ConnectorCursors.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <array>

namespace {

// Where the arrow points and where the label sits.
enum class Shape {
    LabelOverDown,   // the label, an arrow pointing down under it
    Down,            // an arrow pointing down, no label
    RightIntoLabel,  // an arrow pointing right into the label
    LabelThenRight,  // the label followed by an arrow pointing right
};

struct CursorResource {
    int id;
    const char* label;
    Shape shape;
};

// The id is the key, not the label: "Min" is there as 546 with the arrow before it and as 570 with
// the arrow after it. Find takes the first match, so ids must stay unique; the order of the rows
// does not matter.
constexpr std::array kCursors{
    CursorResource{167, "Enable", Shape::LabelOverDown}, CursorResource{137, "Trigger", Shape::LabelOverDown},
    CursorResource{166, "Select", Shape::LabelOverDown}, CursorResource{280, "Out", Shape::RightIntoLabel},
    CursorResource{466, "", Shape::Down},                CursorResource{546, "Min", Shape::RightIntoLabel},
    CursorResource{544, "Max", Shape::RightIntoLabel},   CursorResource{599, "Inv Out", Shape::RightIntoLabel},
    CursorResource{279, "In", Shape::LabelThenRight},    CursorResource{570, "Min", Shape::LabelThenRight},
    CursorResource{569, "Max", Shape::LabelThenRight},   CursorResource{577, "+In", Shape::LabelThenRight},
    CursorResource{578, "-In", Shape::LabelThenRight},   CursorResource{580, "High", Shape::LabelThenRight},
    CursorResource{579, "Low", Shape::LabelThenRight},   CursorResource{575, "Set", Shape::LabelThenRight},
    CursorResource{576, "RSet", Shape::LabelThenRight},  CursorResource{598, "W In", Shape::LabelThenRight},
    CursorResource{574, "X In", Shape::LabelThenRight},  CursorResource{573, "Y In", Shape::LabelThenRight},
    CursorResource{597, "Z In", Shape::LabelThenRight},
};

// The label boxes and arrow lengths in ConnectorCursorPixmap are fixed numbers fitted to this
// size, so they have to change along with it.
constexpr int kSize = 32;

const CursorResource* Find(int id)
{
    // The pointer returned leads into the constant table and stays valid for the whole run.
    for (const CursorResource& c : kCursors)
        if (c.id == id)
            return &c;
    return nullptr;
}

// An arrow ending at tip, pointing right (dx 1) or down (dy 1), length long.
void DrawArrow(QPainter& p, QPointF tip, bool down, double length)
{
    // All three are offsets from the tip. For a down arrow with its tip at (16, 30) and length 17,
    // the shaft runs from (16, 13) to (16, 25) and the head's corners are (20, 25) and (12, 25).
    const QPointF back = down ? QPointF(0, -length) : QPointF(-length, 0);
    const QPointF side = down ? QPointF(4, 0) : QPointF(0, 4);
    const QPointF head = down ? QPointF(0, -5) : QPointF(-5, 0);
    QPainterPath shaft;
    shaft.moveTo(tip + back);
    // The shaft ends at the base of the head, so its thickness does not blunt the point.
    shaft.lineTo(tip + head);
    QPainterPath headPath;
    headPath.moveTo(tip);
    headPath.lineTo(tip + head + side);
    headPath.lineTo(tip + head - side);
    headPath.closeSubpath();
    // White under black, so the cursor shows on any background.
    p.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(shaft);
    p.setPen(QPen(Qt::white, 2));
    p.setBrush(Qt::white);
    p.drawPath(headPath);
    // The same paths again, but thinner: 2 black over 4 white leaves a white edge of 1 on each
    // side of the shaft.
    p.setPen(QPen(Qt::black, 2, Qt::SolidLine, Qt::FlatCap));
    p.drawPath(shaft);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::black);
    p.drawPath(headPath);
}

void DrawLabel(QPainter& p, const QRectF& box, const QString& label, Qt::Alignment align)
{
    QFont font(QStringLiteral("Arial"));
    font.setBold(true);
    // As large as fits the box, the longer labels smaller.
    int pixels = 10;
    // Sizes 10 down to 6 are measured. If none fits, the loop ends at 5, which is used unmeasured,
    // so the size is set once more after the loop.
    for (; pixels > 5; --pixels) {
        font.setPixelSize(pixels);
        if (QFontMetricsF(font).horizontalAdvance(label) <= box.width())
            break;
    }
    font.setPixelSize(pixels);
    QPainterPath path;
    const QFontMetricsF metrics(font);
    const double width = metrics.horizontalAdvance(label);
    double x = box.left();
    if (align & Qt::AlignHCenter)
        x = box.center().x() - width / 2;
    else if (align & Qt::AlignRight)
        x = box.right() - width;
    // addText wants the baseline, not the top, so half the ascent is added to the middle of the
    // box.
    const double y = box.center().y() + metrics.ascent() / 2 - 1;
    path.addText(QPointF(x, y), font, label);
    // The outline is drawn first and the black fill over it, which hides the half of the white
    // stroke that lies inside the letters.
    p.setPen(QPen(Qt::white, 2.5));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawPath(path);
}

// The hot spot: the arrow's point.
QPoint HotSpot(Shape shape)
{
    // With a size of 32 the tips are (16, 30), (10, 16) and (31, 16). They leave room for the
    // labels: the box after the second begins at 11, and the arrow of the third starts at 31 - 8 =
    // 23, just past a box that ends at 22.
    switch (shape) {
    case Shape::LabelOverDown:
    case Shape::Down: return {kSize / 2, kSize - 2};
    case Shape::RightIntoLabel: return {10, kSize / 2};
    case Shape::LabelThenRight: return {kSize - 1, kSize / 2};
    }
    return {};
}

}  // namespace

QString ConnectorCursorLabel(int resourceId)
{
    // An unknown id and a cursor without a label look the same here; IsConnectorCursor tells them
    // apart.
    const CursorResource* c = Find(resourceId);
    return c ? QString::fromLatin1(c->label) : QString();
}

bool IsConnectorCursor(int resourceId)
{
    return Find(resourceId) != nullptr;
}

QPixmap ConnectorCursorPixmap(int resourceId)
{
    QPixmap pixmap(kSize, kSize);
    // A new QPixmap has undefined contents, so it is cleared even for an unknown id, which returns
    // it empty.
    pixmap.fill(Qt::transparent);
    const CursorResource* c = Find(resourceId);
    if (!c)
        return pixmap;
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing, true);
    const QString label = QString::fromLatin1(c->label);
    const QPoint tip = HotSpot(c->shape);
    switch (c->shape) {
    case Shape::LabelOverDown:
        DrawLabel(p, QRectF(0, 0, kSize, 11), label, Qt::AlignHCenter);
        DrawArrow(p, tip, true, 17);
        break;
    case Shape::Down: DrawArrow(p, tip, true, 26); break;
    case Shape::RightIntoLabel:
        DrawArrow(p, tip, false, 9);
        DrawLabel(p, QRectF(11, 0, kSize - 11, kSize), label, Qt::AlignLeft);
        break;
    case Shape::LabelThenRight:
        DrawLabel(p, QRectF(0, 0, 22, kSize), label, Qt::AlignRight);
        DrawArrow(p, tip, false, 8);
        break;
    }
    return pixmap;
}

QCursor ConnectorCursor(int resourceId)
{
    const CursorResource* c = Find(resourceId);
    if (!c)
        return QCursor(Qt::ArrowCursor);
    // Without an explicit hot spot QCursor would take the middle of the picture, not the arrow's
    // point.
    const QPoint hot = HotSpot(c->shape);
    return QCursor(ConnectorCursorPixmap(resourceId), hot.x(), hot.y());
}
