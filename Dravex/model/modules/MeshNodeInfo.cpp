/*
 * Extracts the node record from a wireless module's enumeration answer.
 */
#include "MeshNodeInfo.h"

#include "TbusModuleRecord.h"

namespace {

// Module address and operation come before the record.
constexpr std::size_t kMeshReplyHeader = 2;

}  // namespace

std::optional<MeshNodeInfo> ReadMeshNodeReply(std::span<const std::uint8_t> payload)
{
    // Length comes first, so payload[1] is read only when all 2 + 51 = 53 bytes are there.
    if (payload.size() < kMeshReplyHeader + MeshNodeInfo::kSize ||
        payload[1] != static_cast<std::uint8_t>(TbusModuleCommand::MeshEnumerate))
        return std::nullopt;
    MeshNodeInfo record;
    std::copy_n(payload.begin() + kMeshReplyHeader, MeshNodeInfo::kSize, record.bytes.begin());
    return record;
}
