#include "RegistryKey.h"

#include "RegistryStore.h"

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

bool CRegistryValue::WriteThrough(const void* data, std::size_t size)
{
    const CRegistryKey& key = m_owner;
    m_exists = true;
    if (key.m_flags & CRegistryKey::kLoading)
        return true;
    return !m_name.empty() && key.m_store && (key.m_access & KEY_SET_VALUE) &&
           key.m_store->write(m_name, m_type, data, size);
}

void CRegistryValue::Forget()
{
    m_type = REG_NONE;
    m_exists = false;
    m_dword = 0;
    m_text.clear();
    m_binary.clear();
    m_strings.clear();
}

bool CRegistryValue::SetString(std::string_view text)
{
    text = text.substr(0, text.find('\0'));
    if (!RegistryValueFits(m_name, text.size()))
        return false;
    m_text.assign(text);
    m_type = REG_SZ;
    return WriteThrough(text.data(), text.size());
}

bool CRegistryValue::SetInt(int value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    return SetString(text);
}

bool CRegistryValue::SetDword(std::uint32_t value)
{
    const unsigned char bytes[4] = {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8),
                                    static_cast<unsigned char>(value >> 16), static_cast<unsigned char>(value >> 24)};
    if (!RegistryValueFits(m_name, sizeof bytes))
        return false;
    m_dword = value;
    m_type = REG_DWORD;
    return WriteThrough(bytes, sizeof bytes);
}

bool CRegistryValue::SetBinary(const void* data, std::size_t count)
{
    if (count == 0 || !RegistryValueFits(m_name, count))
        return false;
    const auto* p = static_cast<const unsigned char*>(data);
    m_binary.assign(p, p + count);
    m_type = REG_BINARY;
    return WriteThrough(data, count);
}

bool CRegistryValue::SetMultiString(const char* block, std::size_t byteCount)
{
    if (!RegistryValueFits(m_name, byteCount))
        return false;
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
    return WriteThrough(block, byteCount);
}

const char* CRegistryValue::GetString()
{
    switch (m_type) {
    case REG_SZ:
        break;
    case REG_DWORD:
        m_text = std::to_string(m_dword);
        break;
    case REG_BINARY:
        m_text.assign(m_binary.begin(), m_binary.end());
        break;
    case REG_MULTI_SZ:
        m_text.clear();
        for (const std::string& s : m_strings) {
            m_text += s;
            m_text += '\0';
        }
        m_text += '\0';  // the block's final zero
        break;
    default:
        return "";
    }
    return m_text.c_str();
}

std::string_view CRegistryValue::Text() const
{
    if (m_type == REG_SZ)
        return m_text;
    if (m_type == REG_BINARY) {
        const std::string_view bytes(reinterpret_cast<const char*>(m_binary.data()), m_binary.size());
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
