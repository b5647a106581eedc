/*
 * Collects inclusive cell ranges to draw, together with one box around them all, and separately
 * the cells already drawn. ContainsCell tests the box before the single ranges, so AddRange and
 * MergeRange must widen the box whenever they change a range. Clear empties both lists and so ends
 * a pass.
 */
#include "TableGridRedrawList.h"

#include <algorithm>

void CTableGridRedrawList::AddRange(int left, int top, int right, int bottom)
{
    // The first range replaces the box: widening the zero box by columns 5 to 7 would give 0 to 7.
    if (m_Ranges.empty()) {
        m_Bounds = {left, top, right, bottom};
    } else {
        m_Bounds.left = std::min(m_Bounds.left, left);
        m_Bounds.top = std::min(m_Bounds.top, top);
        m_Bounds.right = std::max(m_Bounds.right, right);
        m_Bounds.bottom = std::max(m_Bounds.bottom, bottom);
    }
    m_Ranges.push_back({left, top, right, bottom});
}

void CTableGridRedrawList::MergeRange(int left, int top, int right, int bottom)
{
    if (m_Ranges.empty()) {
        AddRange(left, top, right, bottom);
        return;
    }
    // Taking 5,1 to 6,1 into a first range of 2,2 to 3,3 gives 2,1 to 6,3, which also covers cells
    // that neither held, such as 4,2.
    Range& first = m_Ranges.front();
    first.left = std::min(first.left, left);
    first.top = std::min(first.top, top);
    first.right = std::max(first.right, right);
    first.bottom = std::max(first.bottom, bottom);
    m_Bounds.left = std::min(m_Bounds.left, left);
    m_Bounds.top = std::min(m_Bounds.top, top);
    m_Bounds.right = std::max(m_Bounds.right, right);
    m_Bounds.bottom = std::max(m_Bounds.bottom, bottom);
}

bool CTableGridRedrawList::ContainsCell(int column, int row) const
{
    if (m_Ranges.empty() || column < m_Bounds.left || column > m_Bounds.right || row < m_Bounds.top ||
        row > m_Bounds.bottom)
        return false;
    // The box can span gaps between ranges, so a hit in it is not enough.
    return std::any_of(m_Ranges.begin(), m_Ranges.end(), [&](const Range& r) {
        return column >= r.left && column <= r.right && row >= r.top && row <= r.bottom;
    });
}

int CTableGridRedrawList::GetBounds(int& left, int& top, int& right, int& bottom) const
{
    if (m_Ranges.empty()) {
        left = top = right = bottom = 0;
        return 0;
    }
    left = m_Bounds.left;
    top = m_Bounds.top;
    right = m_Bounds.right;
    bottom = m_Bounds.bottom;
    return 1;
}

void CTableGridRedrawList::AddDrawnCell(int column, int row)
{
    m_Drawn.emplace_back(column, row);
}

bool CTableGridRedrawList::WasDrawn(int column, int row) const
{
    return std::find(m_Drawn.begin(), m_Drawn.end(), std::make_pair(column, row)) != m_Drawn.end();
}

void CTableGridRedrawList::Clear()
{
    m_Ranges.clear();
    m_Drawn.clear();
    m_Bounds = {0, 0, 0, 0};
}
