/*
 * Files each object's extent under the grid cells it touches and answers which objects may lie in
 * an area. Begin numbers the objects by their place in the list, and File then stores an extent
 * for each of these slots. Update moves one entry when its object changes, and CandidatesIn
 * collects slots from the cells of an area. Extents over too many cells go to a separate list that
 * every query reads.
 */
#include "ExtentIndex.h"

#include <algorithm>

namespace {

struct CellSpan {
    int left, top, right, bottom;  // inclusive
};

CellSpan SpanOfExtent(const CRect& extent, int shift)
{
    const CRect r = extent.Normalized();
    // Arithmetic shifts round towards minus infinity, as the cells do.
    return {r.left >> shift, r.top >> shift, r.right >> shift, r.bottom >> shift};
}

long long CellCount(const CellSpan& s)
{
    // Both ends are inclusive, hence the + 1: x from 0 to 127 is one column, 0 to 128 is two. The
    // cast makes the product 64 bits wide.
    return static_cast<long long>(s.right - s.left + 1) * (s.bottom - s.top + 1);
}

}  // namespace

std::uint64_t CExtentIndex::CellKey(int column, int row)
{
    // The row passes through 32 unsigned bits first; a negative row would otherwise extend its
    // sign over the column half.
    return static_cast<std::uint64_t>(static_cast<std::uint32_t>(column)) << 32 | static_cast<std::uint32_t>(row);
}

long long CExtentIndex::CellsCovered(const CRect& area)
{
    return CellCount(SpanOfExtent(area, kCellShift));
}

void CExtentIndex::Begin(const ObjectList& objects, std::uint64_t listGeneration)
{
    m_Valid = true;
    m_Generation = listGeneration;
    m_Cells.clear();
    m_Wide.clear();
    m_Slots.clear();
    m_Extents.assign(objects.size(), CRect{});
    m_Seen.assign(objects.size(), 0);
    m_Query = 0;
    for (std::size_t i = 0; i < objects.size(); ++i)
        m_Slots.emplace(objects[i].get(), static_cast<int>(i));
}

void CExtentIndex::File(int slot, const CRect& extent)
{
    m_Extents[static_cast<std::size_t>(slot)] = extent;
    Add(slot, extent);
}

void CExtentIndex::Update(const CDravexObj* object, const CRect& extent)
{
    if (!m_Valid)
        return;
    const auto it = m_Slots.find(object);
    if (it == m_Slots.end())
        return;
    CRect& filed = m_Extents[static_cast<std::size_t>(it->second)];
    if (filed == extent)
        return;
    // Drop finds the cells from the old extent, so it must run before filed is overwritten.
    Drop(it->second, filed);
    filed = extent;
    Add(it->second, extent);
}

void CExtentIndex::Add(int slot, const CRect& extent)
{
    const CellSpan s = SpanOfExtent(extent, kCellShift);
    // Drop must apply this same test, or it would look for the slot in the wrong place. A square
    // from 0 to 4095 covers 32 x 32 = 1024 cells and is filed; one to 4096 covers 33 x 33 and goes
    // to m_Wide.
    if (CellCount(s) > kMaxCellsFiled) {
        m_Wide.push_back(slot);
        return;
    }
    for (int row = s.top; row <= s.bottom; ++row)
        for (int column = s.left; column <= s.right; ++column)
            m_Cells[CellKey(column, row)].push_back(slot);
}

void CExtentIndex::Drop(int slot, const CRect& extent)
{
    const CellSpan s = SpanOfExtent(extent, kCellShift);
    if (CellCount(s) > kMaxCellsFiled) {
        std::erase(m_Wide, slot);
        return;
    }
    for (int row = s.top; row <= s.bottom; ++row)
        for (int column = s.left; column <= s.right; ++column)
            if (const auto it = m_Cells.find(CellKey(column, row)); it != m_Cells.end()) {
                std::erase(it->second, slot);
                if (it->second.empty())
                    m_Cells.erase(it);
            }
}

void CExtentIndex::CandidatesIn(const CRect& area, std::vector<int>& found)
{
    found.clear();
    // Raising the query number unmarks every slot without touching m_Seen. When the number wraps
    // to 0, old marks could match again, so they are cleared.
    if (++m_Query == 0) {
        std::fill(m_Seen.begin(), m_Seen.end(), 0);
        m_Query = 1;
    }
    const auto take = [&](int slot) {
        std::uint32_t& seen = m_Seen[static_cast<std::size_t>(slot)];
        if (seen != m_Query) {
            seen = m_Query;
            found.push_back(slot);
        }
    };
    for (int slot : m_Wide)
        take(slot);
    const CellSpan s = SpanOfExtent(area, kCellShift);
    for (int row = s.top; row <= s.bottom; ++row)
        for (int column = s.left; column <= s.right; ++column)
            if (const auto it = m_Cells.find(CellKey(column, row)); it != m_Cells.end())
                for (int slot : it->second)
                    take(slot);
    // Cells yield slots in no useful order; sorting restores the order of the list.
    std::sort(found.begin(), found.end());
}
