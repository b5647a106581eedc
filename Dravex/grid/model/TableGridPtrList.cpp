/*
 * Keeps item pointers in a growable array of slots, each marked used or free. Adding scans for the
 * lowest free slot, so a removal leaves a hole for a later addition to fill, and indexes already
 * handed out never shift. The array grows only when the used count has reached the capacity.
 */
#include "TableGridPtrList.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

namespace {

constexpr int kPtrListGrowth = 10;

}  // namespace

int CTableGridPtrList::AddItem(void* item, int value, const void* extra)
{
    if (m_Count >= m_Capacity) {
        if (m_Capacity > std::numeric_limits<int>::max() - kPtrListGrowth)
            return -1;
        const int capacity = m_Capacity + kPtrListGrowth;
        std::unique_ptr<Slot[]> grown(new (std::nothrow) Slot[capacity]);
        if (!grown)
            return -1;
        // The used slots keep their indexes in the larger array and the ten new ones start out
        // free, so a full list of 10 takes index 10 next.
        std::copy(m_Slots.get(), m_Slots.get() + m_Capacity, grown.get());
        m_Slots = std::move(grown);
        m_Capacity = capacity;
    }
    for (int i = 0; i < m_Capacity; ++i) {
        Slot& slot = m_Slots[i];
        if (slot.used != 0)
            continue;
        slot.used = 1;
        slot.item = item;
        slot.value = value;
        if (extra != nullptr)
            std::memcpy(slot.extra, extra, sizeof slot.extra);
        ++m_Count;
        return i;
    }
    return -1;
}

int CTableGridPtrList::SetItemValue(int index, int value)
{
    if (index < 0 || index >= m_Capacity)
        return 1;
    if (m_Slots[index].used == 0)
        return 2;
    m_Slots[index].value = value;
    return 0;
}

int CTableGridPtrList::GetItemValue(int index) const
{
    return index >= 0 && index < m_Capacity ? m_Slots[index].value : 0;
}

void* CTableGridPtrList::GetItem(int index) const
{
    return index >= 0 && index < m_Capacity && m_Slots[index].used != 0 ? m_Slots[index].item : nullptr;
}

const std::uint8_t* CTableGridPtrList::GetItemExtra(int index) const
{
    return index >= 0 && index < m_Capacity ? m_Slots[index].extra : nullptr;
}

int CTableGridPtrList::FindItem(const void* item) const
{
    for (int i = 0; i < m_Capacity; ++i)
        if (m_Slots[i].used != 0 && m_Slots[i].item == item)
            return i;
    return -1;
}

int CTableGridPtrList::RemoveItem(int index)
{
    if (index < 0 || index >= m_Capacity)
        return 1;
    Slot& slot = m_Slots[index];
    // A second removal of the same index must not lower the count again, as the count decides when
    // to grow.
    if (slot.used != 0) {
        slot.used = 0;
        slot.item = nullptr;
        --m_Count;
    }
    return 0;
}

// Drops the array itself, so the next addition allocates anew; the items stay with their owner.
int CTableGridPtrList::RemoveAll()
{
    m_Slots.reset();
    m_Capacity = 0;
    m_Count = 0;
    return 0;
}
