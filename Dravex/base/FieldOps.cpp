#include "FieldOps.h"

#include <algorithm>
#include <cstring>

LoggerText ReadFixedString(const char* field, std::size_t maxLength)
{
    return LoggerText::FromLoggersOwnBytes(std::string_view(field, ::strnlen(field, maxLength)));
}

bool WriteFixedString(char* field, std::size_t maxLength, const LoggerText& text)
{
    const std::size_t kept = std::min(text.size(), maxLength);
    if (kept > 0)
        std::memcpy(field, text.Bytes().data(), kept);
    field[kept] = '\0';
    return kept == text.size();
}

void ExchangeFixedString(bool toString, LoggerText& text, char* field, std::size_t maxLength)
{
    if (toString)
        text = ReadFixedString(field, maxLength);
    else
        WriteFixedString(field, maxLength, text);
}
