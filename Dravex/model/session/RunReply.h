#pragma once
// The reply to a run or stop request: nothing, or a 16-bit answer that
// Comweave leaves in the link's byte order.

#include <cstdint>
#include <span>

enum class RunAnswer {
    Done,      // nothing, or the answer 2
    AskAgain,  // the answer 1: the logger wants the same request again
    Other,     // any other payload: nothing follows from it
};

RunAnswer ReadRunReply(std::span<const std::uint8_t> payload, bool bigEndianLink);
