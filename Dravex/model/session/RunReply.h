#pragma once
// The reply to a run or stop request, and in the same form the reply to a
// net-initialise request: nothing, or a 16-bit answer that Comweave leaves
// in the link's byte order.

#include <cstdint>
#include <span>

enum class RunAnswer {
    Done,      // nothing, or the answer 2
    AskAgain,  // the answer 1: the logger wants the same request again
    Other,     // any other answer: nothing follows from it
    Malformed, // a payload of neither 0 nor 2 bytes
};

RunAnswer ReadRunReply(std::span<const std::uint8_t> payload, bool bigEndianLink);
