#include "bootsim/DleCodec.h"

namespace bootsim {

Bytes DoubleDle(std::span<const std::uint8_t> bytes)
{
    Bytes out;
    out.reserve(bytes.size() * 2);
    for (const std::uint8_t b : bytes) {
        out.push_back(b);
        if (b == kDle)
            out.push_back(kDle);
    }
    return out;
}

DleUnstuffer::Result DleUnstuffer::Take(std::uint8_t in, std::uint8_t& out)
{
    if (m_bHalfDle) {
        m_bHalfDle = false;
        if (in != kDle)
            return Result::kBroken;
        out = kDle;
        return Result::kByte;
    }
    if (in == kDle) {
        m_bHalfDle = true;
        return Result::kNeedMore;
    }
    out = in;
    return Result::kByte;
}

}  // namespace bootsim
