#pragma once
// The application's store of wireless mesh node records: sixteen slots by
// node number, all zero at first. Records of node numbers 16 and above have
// no slot and are not kept.

#include "MeshNodeInfo.h"

#include <array>

class CMeshInfoStorage {
public:
    static constexpr int kSlotCount = 16;

    CMeshInfoStorage() { ClearNodes(); }

    // Copies the record into the slot of its node number; false, and
    // nothing kept, for a node number without a slot.
    bool StoreNode(const MeshNodeInfo& record);
    // Copies the slot of that node number into record; false, and record
    // untouched, for a node number without a slot.
    bool GetNode(int node, MeshNodeInfo& record) const;
    // Zeroes that slot.
    void RemoveNode(int node);
    void ClearNodes();

    static bool IsSlot(int node) { return node >= 0 && node < kSlotCount; }

private:
    std::array<MeshNodeInfo, kSlotCount> m_Nodes;
};
