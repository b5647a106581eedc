#pragma once
// Bit fields and fixed-size text fields of the records exchanged with the
// logger and stored in the program's files.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

constexpr bool HasAnyBit(std::uint32_t a, std::uint32_t b) noexcept { return (a & b) != 0; }

// Sets the mask bits of word when on, clears them otherwise.
constexpr std::uint16_t SetFlagBits16(std::uint16_t word, std::uint16_t mask, bool on) noexcept
{
    return static_cast<std::uint16_t>(on ? (word | mask) : (word & ~mask));
}

// Clears the mask bits of word, then sets bits; bits is not masked.
constexpr std::uint16_t ReplaceBits16(std::uint16_t word, std::uint16_t mask, std::uint16_t bits) noexcept
{
    return static_cast<std::uint16_t>((word & ~mask) | bits);
}

// Copies between text and a fixed-size character field of maxLength + 1
// bytes. toString: text becomes the field's zero-terminated text, at most
// maxLength bytes (a field without a terminator is read no further).
// Otherwise: as much of the UTF-8 text as fits maxLength bytes in whole
// characters goes into the field, followed by a zero; the bytes after that
// zero are left as they are.
void ExchangeFixedString(bool toString, std::string& text, char* field, std::size_t maxLength);

// The text of a field of maxLength + 1 bytes, and storing text into one;
// ExchangeFixedString in the two directions.
std::string ReadFixedString(const char* field, std::size_t maxLength);
void WriteFixedString(char* field, std::size_t maxLength, std::string_view text);

// The same for a field declared as an array, which holds at most N - 1
// characters and its terminator.
template <std::size_t N>
std::string FixedStringText(const char (&field)[N])
{
    return ReadFixedString(field, N - 1);
}

template <std::size_t N>
void SetFixedString(char (&field)[N], std::string_view text)
{
    WriteFixedString(field, N - 1, text);
}
