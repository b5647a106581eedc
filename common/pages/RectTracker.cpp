#include "RectTracker.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

TrackerRect TrackerRect::Normalized() const
{
    TrackerRect r = *this;
    if (r.left > r.right)
        std::swap(r.left, r.right);
    if (r.top > r.bottom)
        std::swap(r.top, r.bottom);
    return r;
}

int CRectTracker::GetHandleSize() const
{
    int size = m_nHandleSize;
    if (!(m_nStyle & resizeOutside)) {
        const int most = std::min(std::abs(m_rect.Width()), std::abs(m_rect.Height()));
        if (size * 2 > most)
            size = most / 2;
    }
    return size;
}

TrackerRect CRectTracker::GetTrueRect() const
{
    int by = 0;
    if (m_nStyle & (resizeOutside | hatchedBorder))
        by += GetHandleSize() - 1;
    if (m_nStyle & (solidLine | dottedLine))
        ++by;
    return m_rect.Normalized().Inflated(by);
}

unsigned CRectTracker::GetHandleMask() const
{
    if (!(m_nStyle & (resizeInside | resizeOutside)) || m_nHandleSize <= 0)
        return 0;
    unsigned mask = 0x0F;
    const int room = m_nHandleSize * 3;
    if (std::abs(m_rect.Width()) - room > 4)
        mask |= 0x50;
    if (std::abs(m_rect.Height()) - room > 4)
        mask |= 0xA0;
    return mask;
}

TrackerRect CRectTracker::GetHandleRect(TrackerHit hit) const
{
    TrackerRect r = m_rect.Normalized();
    if (m_nStyle & (solidLine | dottedLine))
        r = r.Inflated(1);
    const int size = GetHandleSize();
    // Outside handles stand on the frame; inside ones within it.
    if (m_nStyle & resizeOutside)
        r = r.Inflated(size - 1);
    const int midX = r.left + (r.Width() - size) / 2;
    const int midY = r.top + (r.Height() - size) / 2;
    int x = r.left;
    int y = r.top;
    switch (hit) {
    case hitTopLeft: break;
    case hitTopRight: x = r.right - size; break;
    case hitBottomRight: x = r.right - size; y = r.bottom - size; break;
    case hitBottomLeft: y = r.bottom - size; break;
    case hitTop: x = midX; break;
    case hitRight: x = r.right - size; y = midY; break;
    case hitBottom: x = midX; y = r.bottom - size; break;
    case hitLeft: y = midY; break;
    default: return {};
    }
    return {x, y, x + size, y + size};
}

CRectTracker::TrackerHit CRectTracker::HitTest(int x, int y) const
{
    if (!GetTrueRect().Contains(x, y))
        return hitNothing;
    const unsigned mask = GetHandleMask();
    for (int i = 0; i < 8; ++i)
        if ((mask & (1u << i)) && GetHandleRect(static_cast<TrackerHit>(i)).Contains(x, y))
            return static_cast<TrackerHit>(i);
    // Without a hatched border, the gaps between outside handles are not the control.
    if (!(m_nStyle & hatchedBorder)) {
        TrackerRect body = m_rect.Normalized();
        if (m_nStyle & (solidLine | dottedLine))
            body = body.Inflated(1);
        if (!body.Contains(x, y))
            return hitNothing;
    }
    return hitMiddle;
}

namespace {

// Moves one edge by delta, keeping it at least minimum from the fixed edge
// (on the side it starts on, unless it may turn over).
void MoveEdge(int& edge, int fixed, int delta, int minimum, bool allowInvert)
{
    const bool after = edge >= fixed;
    edge += delta;
    const int span = edge - fixed;
    if (allowInvert && span != 0) {
        if (std::abs(span) < minimum)
            edge = fixed + (span < 0 ? -minimum : minimum);
    } else if (after ? span < minimum : -span < minimum) {
        edge = after ? fixed + minimum : fixed - minimum;
    }
}

}  // namespace

TrackerRect CRectTracker::TrackHandle(TrackerHit hit, int dx, int dy, bool allowInvert) const
{
    TrackerRect r = m_rect;
    const bool left = hit == hitTopLeft || hit == hitBottomLeft || hit == hitLeft;
    const bool right = hit == hitTopRight || hit == hitBottomRight || hit == hitRight;
    const bool top = hit == hitTopLeft || hit == hitTopRight || hit == hitTop;
    const bool bottom = hit == hitBottomLeft || hit == hitBottomRight || hit == hitBottom;
    if (left)
        MoveEdge(r.left, r.right, dx, m_sizeMinX, allowInvert);
    if (right)
        MoveEdge(r.right, r.left, dx, m_sizeMinX, allowInvert);
    if (top)
        MoveEdge(r.top, r.bottom, dy, m_sizeMinY, allowInvert);
    if (bottom)
        MoveEdge(r.bottom, r.top, dy, m_sizeMinY, allowInvert);
    return r;
}
