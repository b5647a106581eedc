#pragma once
// The bytes a logger controller's boot mode and its loader exchange with the
// programming host, as the controller knows them.

#include <cstdint>
#include <vector>

namespace bootsim {

using Bytes = std::vector<std::uint8_t>;

// Boot mode, one byte at a time.
inline constexpr std::uint8_t kSyncByte = 0x00;
inline constexpr std::uint8_t kContinueAsk = 0x55;
inline constexpr std::uint8_t kContinueReply = 0xAA;
inline constexpr std::uint8_t kEraseComplete = 0xAA;

// The loader's commands: DLE and a letter, arguments with DLE doubled.
inline constexpr std::uint8_t kDle = 0x10;
inline constexpr std::uint8_t kSetAddress = 'a';
inline constexpr std::uint8_t kEraseSector = 'e';
inline constexpr std::uint8_t kWritePage = 'w';
inline constexpr std::uint8_t kStartProgrammer = 'p';
inline constexpr std::uint8_t kCompleted = 'C';

inline constexpr std::uint32_t kSectorBytes = 0x10000;
inline constexpr std::uint32_t kPageBytes = 256;
inline constexpr std::uint32_t kFlashBytes = 0x1000000;

}  // namespace bootsim
