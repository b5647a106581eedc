#pragma once
// The logger's run-time exception messages (fatal, error, warning), sent
// unasked: records of 32 bytes, u16 at 0, the exception code (u16, host
// order) at 2, u16 at 4, u32 at 6, then 22 bytes of text that end at their
// first zero or with the record.

#include "LoggerText.h"

#include <cstdint>
#include <optional>
#include <span>

struct LoggerException {
    static constexpr std::size_t kRecordSize = 32;

    std::uint16_t code = 0;
    LoggerText text;
};

// The first record; none when the payload holds no whole record. The text
// is read within its 22 bytes only: one that fills them has no zero.
std::optional<LoggerException> ReadExceptionRecord(std::span<const std::uint8_t> payload);
