#pragma once
// The logger's trace text as the factory pages read it: each trace message
// is one line, and a measured value stands between square brackets.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// The longest line a page takes: the payload is read into a 1024-byte
// buffer that stays terminated.
constexpr std::size_t kTraceLineMax = 1023;

// The line a trace message's payload holds: its bytes up to the first zero
// byte, at most kTraceLineMax of them.
std::string ReadTraceLine(std::span<const std::uint8_t> payload);

// The text between the first "[" of the line and the first "]" after it;
// empty when either is missing.
std::string BracketValue(std::string_view line);
