#include "RegistryKey.h"

#include "RegistryStore.h"
#include "Utf8Fit.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

int digitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'Z')
        return c - 'A' + 10;
    return 99;
}

// The C library's strtoul with base 0 on a 32-bit unsigned long: leading
// blanks, a sign, "0x" for hexadecimal, "0" for octal; too large a number
// gives 0xFFFFFFFF, a negative one its two's complement.
std::uint32_t toUnsignedAutoBase(std::string_view s)
{
    std::size_t i = 0;
    while (i < s.size() && isBlank(s[i]))
        ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        negative = s[i++] == '-';
    int base = 10;
    if (i < s.size() && s[i] == '0') {
        base = 8;
        if (i + 2 < s.size() && (s[i + 1] == 'x' || s[i + 1] == 'X') && digitValue(s[i + 2]) < 16) {
            base = 16;
            i += 2;
        }
    }
    std::uint64_t value = 0;
    bool overflow = false;
    for (; i < s.size() && digitValue(s[i]) < base; ++i) {
        value = value * static_cast<unsigned>(base) + static_cast<unsigned>(digitValue(s[i]));
        if (value > 0xFFFFFFFFull) {
            overflow = true;
            value = 0xFFFFFFFFull;
        }
    }
    if (overflow)
        return 0xFFFFFFFFu;
    return negative ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
}

// atoi: leading blanks, a sign, decimal digits; no digits give 0; numbers
// out of range are held at the limits.
int toSignedDecimal(std::string_view s)
{
    std::size_t i = 0;
    while (i < s.size() && isBlank(s[i]))
        ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        negative = s[i++] == '-';
    std::int64_t value = 0;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i)
        value = std::min<std::int64_t>(value * 10 + (s[i] - '0'), std::int64_t(INT_MAX) + 1);
    value = negative ? -value : std::min<std::int64_t>(value, INT_MAX);
    return static_cast<int>(value);
}

}  // namespace

CRegistryValue::CRegistryValue(CRegistryKey& owner, std::string name) : m_owner(owner), m_name(std::move(name)) {}

CRegistryValue::~CRegistryValue() = default;

char* CRegistryValue::TextBuffer()
{
    if (!m_text) {
        m_text = std::make_unique<char[]>(kTextBufferSize);
        m_text[0] = '\0';
    }
    return m_text.get();
}

void CRegistryValue::WriteThrough(const void* data, std::size_t size)
{
    const CRegistryKey& key = m_owner;
    if (!(key.m_flags & CRegistryKey::kLoading) && !m_name.empty() && key.m_store
        && (key.m_access & KEY_SET_VALUE))
        key.m_store->write(m_name, m_type, data, size);
    m_exists = true;
}

void CRegistryValue::SetString(std::string_view text)
{
    text = text.substr(0, text.find('\0'));
    const std::string_view cached = FitUtf8(text, kTextBufferSize - 1).text;
    char* buffer = TextBuffer();
    std::memcpy(buffer, cached.data(), cached.size());
    buffer[cached.size()] = '\0';
    m_type = REG_SZ;
    WriteThrough(text.data(), text.size());
}

void CRegistryValue::SetInt(int value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    SetString(text);
}

void CRegistryValue::SetDword(std::uint32_t value)
{
    m_dword = value;
    m_type = REG_DWORD;
    const unsigned char bytes[4] = {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8),
                                    static_cast<unsigned char>(value >> 16), static_cast<unsigned char>(value >> 24)};
    WriteThrough(bytes, sizeof bytes);
}

void CRegistryValue::SetBinary(const void* data, std::size_t count)
{
    if (count == 0)
        return;
    const auto* p = static_cast<const unsigned char*>(data);
    m_binary.assign(p, p + count);
    m_type = REG_BINARY;
    WriteThrough(data, count);
}

void CRegistryValue::SetMultiString(const char* block, std::size_t byteCount)
{
    m_strings.clear();
    std::size_t count = byteCount;
    if (count > 2 && block[count - 1] == '\0')
        --count;
    std::size_t start = 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (block[i] == '\0') {
            m_strings.emplace_back(block + start, i - start);
            start = i + 1;
        }
    }
    if (start < count)
        m_strings.emplace_back(block + start, count - start);
    m_type = REG_MULTI_SZ;
    WriteThrough(block, byteCount);
}

const char* CRegistryValue::GetString()
{
    switch (m_type) {
    case REG_SZ:
        return TextBuffer();
    case REG_DWORD:
        std::snprintf(TextBuffer(), kTextBufferSize, "%lu", static_cast<unsigned long>(m_dword));
        return m_text.get();
    case REG_BINARY: {
        const std::size_t n = std::min(m_binary.size(), kTextBufferSize - 1);
        char* buffer = TextBuffer();
        std::memcpy(buffer, m_binary.data(), n);
        buffer[n] = '\0';
        return buffer;
    }
    case REG_MULTI_SZ: {
        std::string block;
        for (const std::string& s : m_strings) {
            block += s;
            block += '\0';
        }
        block += '\0';
        const std::size_t n = std::min(block.size(), kTextBufferSize);
        char* buffer = TextBuffer();
        std::memcpy(buffer, block.data(), n);
        buffer[kTextBufferSize - 1] = '\0';
        return buffer;
    }
    default:
        return "";
    }
}

std::string_view CRegistryValue::Text() const
{
    if (m_type == REG_SZ && m_text)
        return m_text.get();
    if (m_type == REG_BINARY) {
        std::string_view bytes(reinterpret_cast<const char*>(m_binary.data()),
                               std::min(m_binary.size(), kTextBufferSize - 1));
        return bytes.substr(0, bytes.find('\0'));
    }
    return {};
}

std::uint32_t CRegistryValue::GetDword() const
{
    if (m_type == REG_DWORD)
        return m_dword;
    if (m_type == REG_SZ || m_type == REG_BINARY)
        return toUnsignedAutoBase(Text());
    return 0;
}

int CRegistryValue::AsInt() const
{
    if (m_type == REG_DWORD)
        return static_cast<int>(m_dword);
    if (m_type == REG_SZ || m_type == REG_BINARY)
        return toSignedDecimal(Text());
    return 0;
}
