#pragma once
// The replies of the module-bus poll as Comweave hands them over: the base
// configuration, the module list and a module's status.

#include "TbusModuleRecord.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// The base configuration: the logger's model word first, in host order;
// none for a payload shorter than the word.
std::optional<std::uint16_t> ReadBaseConfigReply(std::span<const std::uint8_t> payload);

// The module list: its whole 42-byte records, at most 16, in list order and
// each as the logger sent it. Comweave turns the 16-bit word at offset 6 of
// each record into host order; over a big-endian link that word goes back.
constexpr std::size_t kMaxListedModules = 16;
std::vector<TbusModuleRecord> ReadModuleListReply(std::span<const std::uint8_t> payload, bool bigEndianLink);

// A module's status, the reply to its read-status transaction: byte 0 not
// used, byte 1 the operation, then the status word, most significant byte
// first; none for a payload shorter than 4 bytes.
std::optional<std::uint16_t> ReadModuleStatusReply(std::span<const std::uint8_t> payload);
