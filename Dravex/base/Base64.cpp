#include "Base64.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
static_assert(sizeof kAlphabet == 65);

constexpr std::uint8_t kNotInAlphabet = 0xFF;

// Character code -> position in the alphabet; 0xFF for any other character.
constexpr std::array<std::uint8_t, 128> kReverse = [] {
    std::array<std::uint8_t, 128> table{};
    table.fill(kNotInAlphabet);
    for (std::uint8_t i = 0; i < 64; ++i)
        table[static_cast<unsigned char>(kAlphabet[i])] = i;
    return table;
}();

// Codes above 127 are outside the alphabet too; their 0xFF enters the
// output through the masks as it is.
std::uint8_t ValueOf(char c)
{
    const auto code = static_cast<unsigned char>(c);
    return code < kReverse.size() ? kReverse[code] : kNotInAlphabet;
}

constexpr int kLineLength = 72;

}  // namespace

CBase64::CBase64()
{
    std::memcpy(m_Alphabet, kAlphabet, sizeof m_Alphabet);
}

CBase64::~CBase64() = default;

int CBase64::Encode(const void* data, int length, char* output, int outputSize)
{
    const auto* in = static_cast<const std::uint8_t*>(data);
    if (!in || length < 0)
        length = 0;
    if (!output)
        outputSize = 0;

    int written = 0;
    int line = 0;
    for (int at = 0; at < length; at += 3) {
        if (written + 4 >= outputSize)
            return kOutputTooSmall;
        const int left = length - at;
        const std::uint8_t b1 = in[at];
        const std::uint8_t b2 = left > 1 ? in[at + 1] : 0;
        const std::uint8_t b3 = left > 2 ? in[at + 2] : 0;
        output[written++] = m_Alphabet[b1 >> 2];
        output[written++] = m_Alphabet[((b1 & 0x03) << 4) | (b2 >> 4)];
        if (left == 1) {
            output[written++] = '=';
            output[written++] = '=';
            return written;
        }
        output[written++] = m_Alphabet[((b2 & 0x0F) << 2) | (b3 >> 6)];
        if (left == 2) {
            output[written++] = '=';
            return written;
        }
        output[written++] = m_Alphabet[b3 & 0x3F];

        line += 4;
        if (line >= kLineLength) {
            if (written + 2 >= outputSize)
                return kOutputTooSmall;
            output[written++] = '\r';
            output[written++] = '\n';
            line = 0;
        }
    }
    return written;
}

int CBase64::Decode(char* text, int length)
{
    if (!text)
        return 0;
    int read = 0;
    int write = 0;
    while (read < length) {
        const char c1 = text[read++];
        if (c1 == ' ')
            continue;
        // The group's other characters, as far as they lie before length.
        const int more = std::min(3, length - read);
        const char c2 = more > 0 ? text[read] : '\0';
        const char c3 = more > 1 ? text[read + 1] : '\0';
        const char c4 = more > 2 ? text[read + 2] : '\0';
        read += more;

        if (c1 == '=' || more == 0 || c2 == '=')
            break;
        const std::uint8_t v1 = ValueOf(c1);
        const std::uint8_t v2 = ValueOf(c2);
        text[write++] = static_cast<char>((v1 << 2) | ((v2 & 0x30) >> 4));
        if (more < 2 || c3 == '=')
            break;
        const std::uint8_t v3 = ValueOf(c3);
        text[write++] = static_cast<char>(((v2 & 0x0F) << 4) | ((v3 & 0x3C) >> 2));
        if (more < 3 || c4 == '=')
            break;
        text[write++] = static_cast<char>(((v3 & 0x03) << 6) | ValueOf(c4));
    }
    text[write] = '\0';
    return write;
}
