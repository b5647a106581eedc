#pragma once
// The retry time Comweave's link is given for the session's retry time (the
// message time-out), as set or raised for a slow line or a long step.

#include <cstdint>

// The session's retry time where none is set (a first start) or known (a
// road used without a session).
inline constexpr std::uint32_t kDefaultRetryTimeMs = 2000;

// The most the library keeps: its retry time is 16 bits of milliseconds.
inline constexpr std::uint32_t kMostLinkRetryTimeMs = 0xFFFF;

// ms times factor plus extra, held at kMostLinkRetryTimeMs: a time the user
// raised is never wrapped to a shorter one on its way to the link.
constexpr std::uint16_t LinkRetryTime(std::uint32_t ms, std::uint32_t factor = 1, std::uint32_t extra = 0)
{
    const std::uint64_t raised = std::uint64_t{ms} * factor + extra;
    return static_cast<std::uint16_t>(raised < kMostLinkRetryTimeMs ? raised : kMostLinkRetryTimeMs);
}
