#pragma once
// The grid's registries (cell types, fonts, bitmaps): a growable array of
// slots addressed by index. An addition takes the first free slot, so an
// index stays valid while its entry lives. The list owns none of the items.

#include <cstdint>
#include <memory>

class CTableGridPtrList {
public:
    struct Slot {
        int used = 0;
        void* item = nullptr;
        int value = 0;
        std::uint8_t extra[16] = {};
    };

    CTableGridPtrList() = default;
    ~CTableGridPtrList() = default;
    CTableGridPtrList(const CTableGridPtrList&) = delete;
    CTableGridPtrList& operator=(const CTableGridPtrList&) = delete;

    // The index taken; -1 when no slot could be had. The 16 extra bytes are
    // copied when given.
    int AddItem(void* item, int value, const void* extra = nullptr);
    int SetItemValue(int index, int value);
    int GetItemValue(int index) const;
    void* GetItem(int index) const;
    // The 16 extra bytes of a slot; null outside the array.
    const std::uint8_t* GetItemExtra(int index) const;
    int FindItem(const void* item) const;
    int RemoveItem(int index);
    int RemoveAll();
    int GetCount() const { return m_Count; }
    int GetMaxCount() const { return m_Capacity; }

private:
    std::unique_ptr<Slot[]> m_Slots;
    int m_Capacity = 0;
    int m_Count = 0;
};
