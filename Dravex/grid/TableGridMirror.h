#pragma once
// Right to left, every part of the grid keeps working in logical pixels,
// with x running from the part's leading edge, exactly as left to right;
// this one mapping turns a logical x into the window's x and back for the
// part's width. Drawing, hit testing, drops, tips, editors, selection
// rectangles and scrolling all go through it, so nothing else in the grid
// knows the direction.
//
// A painter given the mapping draws every pixel mirrored, bitmaps and cell
// types' parts included; texts drawn through DrawText still read normally
// and land on the mirror of their box, so a left-aligned text ends up at
// the right.

#include <QPoint>
#include <QRect>
#include <QRegion>

class QPainter;
class QString;

class CTableGridMirror {
public:
    CTableGridMirror(int width, bool rightToLeft) : m_Width(width), m_RightToLeft(rightToLeft) {}

    bool IsMirrored() const { return m_RightToLeft; }
    // A pixel column; the mapping is its own inverse.
    int ToWindow(int x) const { return m_RightToLeft ? m_Width - 1 - x : x; }
    int ToLogical(int x) const { return ToWindow(x); }
    QPoint ToWindow(const QPoint& point) const { return {ToWindow(point.x()), point.y()}; }
    QPoint ToLogical(const QPoint& point) const { return ToWindow(point); }
    QRect ToWindow(const QRect& rect) const;
    QRect ToLogical(const QRect& rect) const { return ToWindow(rect); }
    QRegion ToLogical(const QRegion& region) const;
    // A horizontal shift of the pixels shown.
    int ShiftToWindow(int dx) const { return m_RightToLeft ? -dx : dx; }

    // From here on the painter takes logical pixels; its texts keep their
    // reading order whatever the direction.
    void Apply(QPainter& painter) const;

    // Texts read normally on any painter: on a mirrored one the box is
    // mirrored as a whole and its left and right alignments change places.
    static bool IsMirrored(const QPainter& painter);
    static void DrawText(QPainter& painter, const QRect& box, int flags, const QString& text);
    // A single line from its baseline start, as wide as its advance.
    static void DrawText(QPainter& painter, const QPoint& start, int advance, const QString& text);

private:
    int m_Width;
    bool m_RightToLeft;
};
