#pragma once
// The cell ranges a drawing window has yet to draw, with their bounding box,
// and the single cells already drawn in the current pass (so that a joined
// block is drawn once).

#include <utility>
#include <vector>

class CTableGridRedrawList {
public:
    struct Range {
        int left;
        int top;
        int right;
        int bottom;
    };

    // Appends a range (one cell is a range of itself); the box widens.
    void AddRange(int left, int top, int right, int bottom);
    void AddRange(int column, int row) { AddRange(column, row, column, row); }
    // Widens the first range to take the given one in; adds it to an empty
    // list.
    void MergeRange(int left, int top, int right, int bottom);
    bool ContainsCell(int column, int row) const;
    // The bounding box and 1, or four zeros and 0 when the list is empty.
    int GetBounds(int& left, int& top, int& right, int& bottom) const;
    void AddDrawnCell(int column, int row);
    bool WasDrawn(int column, int row) const;
    void Clear();

    const std::vector<Range>& GetRanges() const { return m_Ranges; }

private:
    std::vector<Range> m_Ranges;
    Range m_Bounds{0, 0, 0, 0};
    std::vector<std::pair<int, int>> m_Drawn;
};
