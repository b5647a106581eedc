/*
 * Answers the login challenge by running its four bytes through the CRC, from a start value that
 * mixes the tick sent with the build's constant.
 */
#include "LoginAnswer.h"

#include "Crc32.h"

#ifndef AMBREL_LOGIN_KEY
#error "AMBREL_LOGIN_KEY comes from the build's BRACKWEN_LOGIN_KEY"
#endif

std::uint32_t LoginCrc(std::uint32_t start, std::uint32_t challenge)
{
    // Shifts fix the byte order on any processor: 0x01020304 gives 01 02 03 04.
    const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(challenge >> 24), static_cast<std::uint8_t>(challenge >> 16),
                                   static_cast<std::uint8_t>(challenge >> 8), static_cast<std::uint8_t>(challenge)};
    return UpdateCrc32(start, bytes, sizeof bytes);
}

std::uint32_t ComputeLoginAnswer(std::uint32_t tickSent, std::uint32_t challenge)
{
    return LoginCrc(tickSent ^ std::uint32_t{AMBREL_LOGIN_KEY}, challenge);
}
