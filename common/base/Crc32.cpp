#include "Crc32.h"

#include <array>
#include <bit>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define BRACKWEN_CRC32_CARRYLESS 1
#endif

namespace {

using Table = std::array<std::uint32_t, 256>;

std::uint32_t LoadBigEndian32(const std::uint8_t* p) noexcept
{
    std::uint32_t v;
    std::memcpy(&v, p, sizeof v);
    return std::endian::native == std::endian::big ? v : __builtin_bswap32(v);
}

// Entry i: i in the top byte, divided eight times by the polynomial.
constexpr Table makeBaseTable()
{
    Table t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t r = i << 24;
        for (int bit = 0; bit < 8; ++bit)
            r = (r & 0x80000000u) ? (r << 1) ^ kCrc32Polynomial : r << 1;
        t[i] = r;
    }
    return t;
}

// Table k: the contribution of a byte followed by k zero bytes.
constexpr std::array<Table, 8> makeSlicingTables()
{
    std::array<Table, 8> t{};
    t[0] = makeBaseTable();
    for (std::size_t k = 1; k < t.size(); ++k)
        for (std::size_t i = 0; i < 256; ++i)
            t[k][i] = (t[k - 1][i] << 8) ^ t[0][t[k - 1][i] >> 24];
    return t;
}

constexpr std::array<Table, 8> kTables = makeSlicingTables();

}  // namespace

std::uint32_t UpdateCrc32Bytewise(std::uint32_t crc, const void* data, std::size_t length) noexcept
{
    const auto* p = static_cast<const std::uint8_t*>(data);
    for (std::size_t i = 0; i < length; ++i)
        crc = (crc << 8) ^ kTables[0][(crc >> 24) ^ p[i]];
    return crc;
}

std::uint32_t UpdateCrc32Sliced(std::uint32_t crc, const void* data, std::size_t length) noexcept
{
    const auto* p = static_cast<const std::uint8_t*>(data);
    const auto& t = kTables;
    while (length >= 8) {
        const std::uint32_t a = crc ^ LoadBigEndian32(p);
        const std::uint32_t b = LoadBigEndian32(p + 4);
        crc = t[7][a >> 24] ^ t[6][(a >> 16) & 0xFF] ^ t[5][(a >> 8) & 0xFF] ^ t[4][a & 0xFF]
            ^ t[3][b >> 24] ^ t[2][(b >> 16) & 0xFF] ^ t[1][(b >> 8) & 0xFF] ^ t[0][b & 0xFF];
        p += 8;
        length -= 8;
    }
    return UpdateCrc32Bytewise(crc, p, length);
}

#ifdef BRACKWEN_CRC32_CARRYLESS

namespace {

// x^n mod P: the constants that move a 64-bit half of the running remainder
// forward over n bits of message.
constexpr std::uint64_t xPowerModP(unsigned n)
{
    std::uint32_t r = 1;
    for (unsigned i = 0; i < n; ++i)
        r = (r & 0x80000000u) ? (r << 1) ^ kCrc32Polynomial : r << 1;
    return r;
}

// The message is taken 16 bytes at a time as a 128-bit polynomial, first
// byte in the top bits. A block X = H*x^64 + L that stands d bits before a
// later block is replaced by H*(x^(d+64) mod P) + L*(x^d mod P), which is
// congruent modulo P and fits in 96 bits; XORed into the later block it
// carries X's share of the remainder along.
__attribute__((target("pclmul,ssse3"))) inline __m128i fold(__m128i x, __m128i k)
{
    return _mm_xor_si128(_mm_clmulepi64_si128(x, k, 0x11), _mm_clmulepi64_si128(x, k, 0x00));
}

__attribute__((target("pclmul,ssse3"))) inline __m128i loadBlock(const std::uint8_t* p, __m128i reverse)
{
    return _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), reverse);
}

}  // namespace

bool Crc32CarrylessAvailable() noexcept
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("ssse3");
}

__attribute__((target("pclmul,ssse3"))) std::uint32_t UpdateCrc32Carryless(std::uint32_t crc, const void* data,
                                                                           std::size_t length) noexcept
{
    const auto* p = static_cast<const std::uint8_t*>(data);
    if (length < 64)
        return UpdateCrc32Sliced(crc, p, length);

    const __m128i reverse = _mm_set_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    const __m128i over512 = _mm_set_epi64x(static_cast<long long>(xPowerModP(512 + 64)),
                                           static_cast<long long>(xPowerModP(512)));
    const __m128i over128 = _mm_set_epi64x(static_cast<long long>(xPowerModP(128 + 64)),
                                           static_cast<long long>(xPowerModP(128)));

    // The running CRC enters as the first 32 message bits.
    __m128i x0 = _mm_xor_si128(loadBlock(p, reverse), _mm_set_epi32(static_cast<int>(crc), 0, 0, 0));
    __m128i x1 = loadBlock(p + 16, reverse);
    __m128i x2 = loadBlock(p + 32, reverse);
    __m128i x3 = loadBlock(p + 48, reverse);
    p += 64;
    length -= 64;

    // Four independent lanes, each folded over 512 bits per round.
    while (length >= 64) {
        x0 = _mm_xor_si128(fold(x0, over512), loadBlock(p, reverse));
        x1 = _mm_xor_si128(fold(x1, over512), loadBlock(p + 16, reverse));
        x2 = _mm_xor_si128(fold(x2, over512), loadBlock(p + 32, reverse));
        x3 = _mm_xor_si128(fold(x3, over512), loadBlock(p + 48, reverse));
        p += 64;
        length -= 64;
    }
    x1 = _mm_xor_si128(x1, fold(x0, over128));
    x2 = _mm_xor_si128(x2, fold(x1, over128));
    x3 = _mm_xor_si128(x3, fold(x2, over128));
    while (length >= 16) {
        x3 = _mm_xor_si128(fold(x3, over128), loadBlock(p, reverse));
        p += 16;
        length -= 16;
    }

    // x3 is now congruent to everything read so far; the CRC register after
    // it is the CRC of its 16 bytes from a zero register.
    alignas(16) std::uint8_t rest[16];
    _mm_store_si128(reinterpret_cast<__m128i*>(rest), _mm_shuffle_epi8(x3, reverse));
    return UpdateCrc32Sliced(UpdateCrc32Sliced(0, rest, sizeof rest), p, length);
}

#else

bool Crc32CarrylessAvailable() noexcept
{
    return false;
}

std::uint32_t UpdateCrc32Carryless(std::uint32_t crc, const void* data, std::size_t length) noexcept
{
    return UpdateCrc32Sliced(crc, data, length);
}

#endif

std::uint32_t UpdateCrc32(std::uint32_t crc, const void* data, std::size_t length) noexcept
{
    static const bool carryless = Crc32CarrylessAvailable();
    return carryless ? UpdateCrc32Carryless(crc, data, length) : UpdateCrc32Sliced(crc, data, length);
}

std::uint32_t ComputeCrc32(const void* data, std::size_t length) noexcept
{
    return UpdateCrc32(kCrc32Initial, data, length);
}
