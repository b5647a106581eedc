#pragma once
// The peer's answers to the engine calibration's own message
// (CalibrationReplies.cpp). Registered in the default table.

#include "loggersim/Reply.h"

#include <cstdint>

namespace loggersim {

// TSM_READCAL: channel byte, range byte; the calibrated reading as a 32-bit
// float in the link's byte order.
Reply ReadCal(const ReceivedRequest& request, ReplyContext& c);

// The peer's own code for a reading refused on command.
constexpr std::uint16_t kErrorReadingRefused = 0x0105;

}  // namespace loggersim
