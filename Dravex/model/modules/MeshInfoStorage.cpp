/*
 * Keeps mesh node records in an array indexed by node number, testing the number before each
 * access.
 */
#include "MeshInfoStorage.h"

bool CMeshInfoStorage::StoreNode(const MeshNodeInfo& record)
{
    if (!IsSlot(record.NodeNumber()))
        return false;
    m_Nodes[record.NodeNumber()] = record;
    return true;
}

bool CMeshInfoStorage::GetNode(int node, MeshNodeInfo& record) const
{
    if (!IsSlot(node))
        return false;
    record = m_Nodes[static_cast<std::size_t>(node)];
    return true;
}

// The emptied slot is a record of zeros, which GetNode still returns with true.
void CMeshInfoStorage::RemoveNode(int node)
{
    if (IsSlot(node))
        m_Nodes[static_cast<std::size_t>(node)] = MeshNodeInfo{};
}

void CMeshInfoStorage::ClearNodes()
{
    m_Nodes.fill(MeshNodeInfo{});
}
