#pragma once
// The block of current values a page's comms window hands to the probe data
// store after each part of the value list: laid out as the stream block
// (ProbeValues.h), block number 0, one entry per value record under the
// icon number of the channel in the same place of the probe list.

#include "ProbePointInfo.h"
#include "ProbeValueParts.h"

#include <cstdint>
#include <span>
#include <vector>

// At least kProbeBlockSize bytes, zeroed; it grows to hold every record, so
// that a part of more than 169 records is stored whole. Records past the
// channel list stay zero entries (probe 0, value 0).
std::vector<std::uint8_t> BuildProbeValueBlock(std::uint32_t streamId, std::uint32_t blockTime,
                                               std::span<const CProbePointInfo> channels,
                                               std::span<const ProbeValueRecord> records);
