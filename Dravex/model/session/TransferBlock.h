#pragma once
// The replies of transfers block by block. A reply that carries a block of
// a file or image (a session's file, the net image, a file by path): the
// u32 offset of the next block in host order, 0 after the last one, then the
// block's bytes, with the zero that the link pads an odd payload with
// counted in.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

struct TransferBlock {
    static constexpr std::size_t kHeaderLength = 4;

    std::uint32_t nextOffset = 0;
    std::span<const std::uint8_t> data;  // within the payload
};
// None when the payload is shorter than 4 bytes.
std::optional<TransferBlock> ReadTransferBlock(std::span<const std::uint8_t> payload);

// The reply to a block sent to the logger (of the net image): the u32 offset
// in host order where the next block goes; none unless the payload is those
// 4 bytes exactly.
std::optional<std::uint32_t> ReadBlockSentReply(std::span<const std::uint8_t> payload);
