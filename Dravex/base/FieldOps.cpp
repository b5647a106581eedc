#include "FieldOps.h"

#include "Utf8Fit.h"

#include <cstring>

std::string ReadFixedString(const char* field, std::size_t maxLength)
{
    return std::string(field, ::strnlen(field, maxLength));
}

void WriteFixedString(char* field, std::size_t maxLength, std::string_view text)
{
    const std::string_view kept = FitUtf8(text, maxLength).text;
    if (!kept.empty())
        std::memcpy(field, kept.data(), kept.size());
    field[kept.size()] = '\0';
}

void ExchangeFixedString(bool toString, std::string& text, char* field, std::size_t maxLength)
{
    if (toString)
        text = ReadFixedString(field, maxLength);
    else
        WriteFixedString(field, maxLength, text);
}
