#pragma once
// Wire-to-host conversion of received message payloads, by message code. Each
// conversion runs only when the payload's size fits its layout (an exact
// size, a minimum size, or a header plus whole records); a payload that does
// not fit passes unchanged and is still delivered. Codes without integer
// fields pass unchanged. Error replies are not touched here: the link engine
// turns their leading error code itself.

#include "Comweave.h"

#include <cstdint>

namespace comweave {

constexpr std::uint32_t kLoggerStateLength = 120;

// The session list's record size follows the connected logger's firmware
// version (bits 16-23 of its version word).
std::uint32_t SessionRecordLength(std::uint32_t connectedLoggerVersion);

// Converts `reply` in place. `connectedLoggerVersion` is the library's store
// of the connected logger's version: the session list reads it, and a
// 120-byte logger state replaces it with the state's version (offset 44).
// Logger state times that read as negative signed values are replaced by the
// current time of plat::clock().
void ConvertReplyToHost(CReplyMessage& reply, bool bigEndian, std::uint32_t& connectedLoggerVersion);

}  // namespace comweave
