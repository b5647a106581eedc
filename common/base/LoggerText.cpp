#include "LoggerText.h"

#include "Cp1252.h"

#include <algorithm>
#include <cstring>

LoggerText LoggerText::FromLoggersOwnBytes(std::string_view bytes)
{
    return LoggerText(std::string(bytes));
}

LoggerText LoggerText::FromField(std::span<const char> field)
{
    const auto end = std::find(field.begin(), field.end(), '\0');
    return LoggerText(std::string(field.begin(), end));
}

std::optional<LoggerText> LoggerText::FromUtf8(std::string_view utf8, char32_t* refused)
{
    Cp1252Encoding encoded = Utf8ToCp1252(utf8);
    if (!encoded.ok) {
        if (refused)
            *refused = encoded.refused;
        return std::nullopt;
    }
    return LoggerText(std::move(encoded.bytes));
}

std::string LoggerText::ToUtf8() const
{
    return Cp1252ToUtf8(m_Bytes);
}

LoggerText LoggerText::Left(std::size_t count) const
{
    return LoggerText(m_Bytes.substr(0, count));
}

bool LoggerText::StoreInField(std::span<char> field, std::size_t maxChars) const
{
    const std::size_t kept = std::min({m_Bytes.size(), maxChars, field.size()});
    std::fill(field.begin(), field.end(), '\0');
    std::memcpy(field.data(), m_Bytes.data(), kept);
    return kept == m_Bytes.size();
}

LoggerText& LoggerText::operator+=(const LoggerText& more)
{
    m_Bytes += more.m_Bytes;
    return *this;
}
