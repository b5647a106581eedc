#pragma once
// The editing frame of one control on a page: its rectangle, how it is drawn
// (style bits), the size of its resize handles and the smallest size it may
// be given, and where a point hits it. Page coordinates, plain C++; the page
// view draws it.

struct TrackerRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    // Half-open: the right and bottom edges lie outside.
    bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
    TrackerRect Inflated(int by) const { return {left - by, top - by, right + by, bottom + by}; }
    TrackerRect Normalized() const;
    bool operator==(const TrackerRect&) const = default;
};

class CRectTracker {
public:
    // Style bits.
    static constexpr unsigned solidLine = 1;
    static constexpr unsigned dottedLine = 2;
    static constexpr unsigned hatchedBorder = 4;
    static constexpr unsigned resizeInside = 8;
    static constexpr unsigned resizeOutside = 16;
    static constexpr unsigned hatchInside = 32;

    // What a point hits: a handle (corners, then edge middles), the body, or nothing.
    enum TrackerHit {
        hitNothing = -1,
        hitTopLeft = 0,
        hitTopRight = 1,
        hitBottomRight = 2,
        hitBottomLeft = 3,
        hitTop = 4,
        hitRight = 5,
        hitBottom = 6,
        hitLeft = 7,
        hitMiddle = 8
    };

    CRectTracker() = default;
    CRectTracker(const TrackerRect& rect, unsigned style) : m_rect(rect), m_nStyle(style) {}

    // The handle size the style allows: inside handles shrink to fit the rectangle.
    int GetHandleSize() const;
    // The rectangle with its border and outside handles: all a drawing covers.
    TrackerRect GetTrueRect() const;
    // The rectangle of handle hit (hitTopLeft to hitLeft).
    TrackerRect GetHandleRect(TrackerHit hit) const;
    // Bits 0 to 7: the handles shown (edge middles only where they fit).
    unsigned GetHandleMask() const;
    TrackerHit HitTest(int x, int y) const;
    // The rectangle once handle hit (hitTopLeft to hitLeft) was dragged by
    // (dx, dy): the handle's edges follow the cursor, and no side gets
    // shorter than the minimum size. With allowInvert an edge may pass the
    // opposite one and the rectangle turns over; without, it stops at the
    // minimum.
    TrackerRect TrackHandle(TrackerHit hit, int dx, int dy, bool allowInvert) const;

    TrackerRect m_rect;
    unsigned m_nStyle = 0;
    int m_nHandleSize = 0;
    int m_sizeMinX = 0;
    int m_sizeMinY = 0;
};
