#pragma once
// Points, sizes and rectangles of drawn objects, in logical view
// coordinates. A rectangle is its four edges (right and bottom one past the
// last pixel drawn); width and height are right - left and bottom - top and
// may be negative until the rectangle is normalised.

#include <algorithm>

struct CPoint {
    int x = 0;
    int y = 0;

    friend bool operator==(const CPoint&, const CPoint&) = default;
    CPoint operator+(const CPoint& o) const { return {x + o.x, y + o.y}; }
    CPoint operator-(const CPoint& o) const { return {x - o.x, y - o.y}; }
};

struct CSize {
    int cx = 0;
    int cy = 0;

    friend bool operator==(const CSize&, const CSize&) = default;
};

struct CRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    static CRect FromPointSize(CPoint p, CSize s) { return {p.x, p.y, p.x + s.cx, p.y + s.cy}; }

    friend bool operator==(const CRect&, const CRect&) = default;

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    CPoint TopLeft() const { return {left, top}; }
    CPoint BottomRight() const { return {right, bottom}; }
    CPoint CenterPoint() const { return {left + Width() / 2, top + Height() / 2}; }
    bool IsRectEmpty() const { return Width() <= 0 || Height() <= 0; }

    CRect Normalized() const
    {
        return {std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
    }
    CRect Offset(int dx, int dy) const { return {left + dx, top + dy, right + dx, bottom + dy}; }
    CRect Inflated(int d) const { return {left - d, top - d, right + d, bottom + d}; }

    // The common part of two normalised rectangles; empty when they do not overlap.
    CRect Intersected(const CRect& o) const
    {
        return {std::max(left, o.left), std::max(top, o.top), std::min(right, o.right), std::min(bottom, o.bottom)};
    }
    // Edges count as inside.
    bool ContainsClosed(CPoint p) const { return p.x >= left && p.x <= right && p.y >= top && p.y <= bottom; }
};
