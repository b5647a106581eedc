#pragma once
// The drawn extents of a document's objects as last found, filed in a grid
// of square cells, so that a repaint of a small area asks only the objects
// filed near it instead of every object of the document. The index only
// narrows the search: the view still tests each candidate's extent as it is
// now, so an entry larger than its object's extent costs a test, never a
// pixel. An entry must not be smaller: the view refreshes an object's entry
// whenever it repaints the object for a change, and files everything afresh
// at every repaint of its whole window and after the document's list changes.

#include "DravexObj.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

class CExtentIndex {
public:
    using ObjectList = std::vector<std::unique_ptr<CDravexObj>>;

    // Forgets everything: the next repaint files the objects afresh.
    void Invalidate() { m_Valid = false; }
    // The entries stand for this list, as it was when they were filed.
    bool IsValidFor(const ObjectList& objects, std::uint64_t listGeneration) const
    {
        return m_Valid && m_Generation == listGeneration && m_Extents.size() == objects.size();
    }
    // Starts filing the objects of a list, in its order; File each next.
    void Begin(const ObjectList& objects, std::uint64_t listGeneration);
    void File(int slot, const CRect& extent);
    // The object's entry is now extent (a listed object only).
    void Update(const CDravexObj* object, const CRect& extent);
    // The slots of the list whose entries meet area, in drawing order, into
    // found.
    void CandidatesIn(const CRect& area, std::vector<int>& found);
    // Cells area covers: above the number of objects, a scan is cheaper.
    static long long CellsCovered(const CRect& area);

private:
    static constexpr int kCellShift = 7;  // cells of 128 x 128
    // Extents over more cells than this are kept in one list, asked always.
    static constexpr long long kMaxCellsFiled = 1024;

    static std::uint64_t CellKey(int column, int row);
    void Add(int slot, const CRect& extent);
    void Drop(int slot, const CRect& extent);

    bool m_Valid = false;
    std::uint64_t m_Generation = 0;
    std::vector<CRect> m_Extents;
    std::unordered_map<const CDravexObj*, int> m_Slots;
    std::unordered_map<std::uint64_t, std::vector<int>> m_Cells;
    std::vector<int> m_Wide;
    std::vector<std::uint32_t> m_Seen;
    std::uint32_t m_Query = 0;
};
