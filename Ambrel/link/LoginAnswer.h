#pragma once
// The answer to the value stream's login challenge, which the logger
// computes too: the files' CRC-32 table step (polynomial 0x04C11DB7, most
// significant bit first, no reflection, no final inversion) over the
// challenge's four bytes, most significant first, from the start value
// (tick sent XOR the loggers' login constant, a build setting).

#include <cstdint>

// The CRC of the challenge's four bytes from `start`.
std::uint32_t LoginCrc(std::uint32_t start, std::uint32_t challenge);
// The answer the logger expects for the tick sent with the first request.
std::uint32_t ComputeLoginAnswer(std::uint32_t tickSent, std::uint32_t challenge);
