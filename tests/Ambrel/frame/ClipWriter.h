#pragma once
// Writes small RIFF "AVI " clips for the tests: one video stream of
// uncompressed frames, 8 bits with a palette or 24 bits, each frame filled
// by a function of (frame, x, y) giving a palette index or 0xRRGGBB (other
// depths: frames of zeros).

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace cliptest {

struct ClipSpec {
    int width = 24;
    int height = 24;
    int frames = 20;
    int bits = 8;
    std::uint32_t scale = 100;   // frames last scale / rate seconds each
    std::uint32_t rate = 1000;
    std::uint32_t usedColours = 0;  // 0: 256 palette entries
    std::vector<std::uint32_t> palette;  // 0xRRGGBB
    std::function<std::uint32_t(int frame, int x, int y)> pixel = [](int, int, int) { return 0u; };
};

inline void PutU32(std::string& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>((v >> (8 * i)) & 0xFF);
}
inline void PutU16(std::string& out, std::uint16_t v)
{
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>(v >> 8);
}
inline std::string Chunk(const char* id, const std::string& body)
{
    std::string out(id, 4);
    PutU32(out, static_cast<std::uint32_t>(body.size()));
    out += body;
    if (body.size() % 2)
        out += '\0';
    return out;
}
inline std::string List(const char* kind, const std::string& body)
{
    return Chunk("LIST", std::string(kind, 4) + body);
}

inline std::string WriteClip(const ClipSpec& c)
{
    const std::size_t stride = ((static_cast<std::size_t>(c.width) * c.bits + 31) / 32) * 4;
    std::string avih;
    for (std::uint32_t v : {100000u, 0u, 0u, 0x10u, static_cast<std::uint32_t>(c.frames), 0u, 1u, 0u,
                            static_cast<std::uint32_t>(c.width), static_cast<std::uint32_t>(c.height), 0u, 0u, 0u, 0u})
        PutU32(avih, v);
    std::string strh = "vidsDIB ";
    PutU32(strh, 0);  // flags
    PutU16(strh, 0);  // priority
    PutU16(strh, 0);  // language
    PutU32(strh, 0);  // initial frames
    PutU32(strh, c.scale);
    PutU32(strh, c.rate);
    PutU32(strh, 0);  // start
    PutU32(strh, static_cast<std::uint32_t>(c.frames));
    PutU32(strh, 0);
    PutU32(strh, 0);
    PutU32(strh, 0);
    PutU16(strh, 0);
    PutU16(strh, 0);
    PutU16(strh, static_cast<std::uint16_t>(c.width));
    PutU16(strh, static_cast<std::uint16_t>(c.height));
    std::string strf;
    PutU32(strf, 40);
    PutU32(strf, static_cast<std::uint32_t>(c.width));
    PutU32(strf, static_cast<std::uint32_t>(c.height));
    PutU16(strf, 1);
    PutU16(strf, static_cast<std::uint16_t>(c.bits));
    for (std::uint32_t v : {0u, 0u, 0u, 0u, c.usedColours, 0u})
        PutU32(strf, v);
    if (c.bits == 8) {
        const std::size_t count = c.usedColours == 0 ? 256 : c.usedColours;
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint32_t rgb = i < c.palette.size() ? c.palette[i] : 0;
            strf += static_cast<char>(rgb & 0xFF);
            strf += static_cast<char>((rgb >> 8) & 0xFF);
            strf += static_cast<char>((rgb >> 16) & 0xFF);
            strf += '\0';
        }
    }
    std::string movi;
    for (int f = 0; f < c.frames; ++f) {
        std::string frame(stride * static_cast<std::size_t>(c.height), '\0');
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) {
                // Bottom-up rows.
                const std::size_t at = static_cast<std::size_t>(c.height - 1 - y) * stride;
                const std::uint32_t v = c.pixel(f, x, y);
                if (c.bits == 8) {
                    frame[at + x] = static_cast<char>(v);
                } else if (c.bits == 24) {
                    frame[at + 3 * x] = static_cast<char>(v & 0xFF);
                    frame[at + 3 * x + 1] = static_cast<char>((v >> 8) & 0xFF);
                    frame[at + 3 * x + 2] = static_cast<char>((v >> 16) & 0xFF);
                }
            }
        movi += Chunk("00db", frame);
    }
    const std::string body = std::string("AVI ") +
                             List("hdrl", Chunk("avih", avih) + List("strl", Chunk("strh", strh) + Chunk("strf", strf))) +
                             List("movi", movi);
    std::string out = "RIFF";
    PutU32(out, static_cast<std::uint32_t>(body.size()));
    return out + body;
}

}  // namespace cliptest
