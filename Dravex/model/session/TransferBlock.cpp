#include "TransferBlock.h"

#include <cstring>

std::optional<TransferBlock> ReadTransferBlock(std::span<const std::uint8_t> payload)
{
    if (payload.size() < TransferBlock::kHeaderLength)
        return std::nullopt;
    TransferBlock block;
    std::memcpy(&block.nextOffset, payload.data(), sizeof block.nextOffset);
    block.data = payload.subspan(TransferBlock::kHeaderLength);
    return block;
}

std::optional<std::uint32_t> ReadBlockSentReply(std::span<const std::uint8_t> payload)
{
    std::uint32_t next;
    if (payload.size() != sizeof next)
        return std::nullopt;
    std::memcpy(&next, payload.data(), sizeof next);
    return next;
}
