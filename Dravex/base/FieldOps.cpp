#include "FieldOps.h"

#include <algorithm>
#include <cstring>

std::string ReadFixedString(const char* field, std::size_t maxLength)
{
    return std::string(field, ::strnlen(field, maxLength));
}

void WriteFixedString(char* field, std::size_t maxLength, std::string_view text)
{
    const std::size_t length = std::min(text.size(), maxLength);
    if (length > 0)
        std::memcpy(field, text.data(), length);
    field[length] = '\0';
}

void ExchangeFixedString(bool toString, std::string& text, char* field, std::size_t maxLength)
{
    if (toString)
        text = ReadFixedString(field, maxLength);
    else
        WriteFixedString(field, maxLength, text);
}
