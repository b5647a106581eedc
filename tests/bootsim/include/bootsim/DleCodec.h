#pragma once
// The loader's byte stuffing: every DLE (0x10) of an argument or of page data
// goes twice, both ways.

#include "bootsim/BootCodes.h"

#include <optional>
#include <span>

namespace bootsim {

Bytes DoubleDle(std::span<const std::uint8_t> bytes);

// Takes stuffed bytes one at a time and gives back each data byte once it is
// whole. A DLE followed by anything but DLE is a break in the data: the
// reader reports it and starts afresh.
class DleUnstuffer {
public:
    enum class Result { kNeedMore, kByte, kBroken };
    Result Take(std::uint8_t in, std::uint8_t& out);
    void Reset() { m_bHalfDle = false; }

private:
    bool m_bHalfDle = false;
};

}  // namespace bootsim
