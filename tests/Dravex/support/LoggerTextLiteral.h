#pragma once
// The logger's text written in a test as the bytes it holds: "K\xFChler"_lt.

#include "LoggerText.h"

#include <cstddef>
#include <string_view>

inline LoggerText operator""_lt(const char* bytes, std::size_t length)
{
    return LoggerText::FromLoggersOwnBytes(std::string_view(bytes, length));
}
