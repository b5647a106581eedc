#pragma once
// Bit fields and fixed-size text fields of the records exchanged with the
// logger and stored in the program's files.

#include "LoggerText.h"

#include <cstddef>
#include <cstdint>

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

// Copies between the logger's text and a fixed-size character field of
// maxLength + 1 bytes. toString: text becomes the field's zero-terminated
// text, at most maxLength characters (a field without a terminator is read
// no further). Otherwise: at most maxLength characters of text go into the
// field, followed by a zero; the bytes after that zero are left as they
// are. A character of the logger's text is a byte, so any cut is whole.
void ExchangeFixedString(bool toString, LoggerText& text, char* field, std::size_t maxLength);

// The text of a field of maxLength + 1 bytes, and storing text into one;
// ExchangeFixedString in the two directions. WriteFixedString answers
// false when part of the text was left out.
LoggerText ReadFixedString(const char* field, std::size_t maxLength);
bool WriteFixedString(char* field, std::size_t maxLength, const LoggerText& text);

// The same for a field declared as an array, which holds at most N - 1
// characters and its terminator.
template <std::size_t N>
LoggerText FixedStringText(const char (&field)[N])
{
    return ReadFixedString(field, N - 1);
}

template <std::size_t N>
bool SetFixedString(char (&field)[N], const LoggerText& text)
{
    return WriteFixedString(field, N - 1, text);
}
