// The simulated logger's diagnostic log: a 64 KB area read in 1024-byte
// blocks, a category mask, and the roll position (in KB) where the logger
// last wrapped round.

#include "AdminReplies.h"

#include "loggersim/LoggerModel.h"

#include <algorithm>

namespace loggersim {
namespace {

constexpr std::size_t kBlockLength = 1024;

enum : std::uint8_t { kStart = 2, kFlush = 3, kResume = 4, kQuery = 5 };

}  // namespace

// Mask (u32), two unused bytes, a word whose high byte is the roll position.
Reply DbFCtl(const ReceivedRequest& request, ReplyContext& c)
{
    const WireReader in = c.Read(request);
    if (!in.Has(0, 5))
        return Reply::Error(kErrorBadRequest, "Request too short");
    LoggerModel& m = c.model;
    const std::uint32_t value = in.U32(0);
    const std::uint8_t operation = in.U8(4);
    m.diagnosticControls.emplace_back(operation, value);
    switch (operation) {
    case kStart:
        m.diagnosticMask = value;
        std::fill(m.diagnosticLog.begin(), m.diagnosticLog.end(), std::uint8_t{0});
        m.diagnosticRoll = 0;
        break;
    case kFlush: m.diagnosticPaused = true; break;
    case kResume: m.diagnosticPaused = false; break;
    case kQuery: break;
    default: return Reply::Error(kErrorBadRequest, "Unknown operation");
    }
    WireWriter w = c.Write();
    w.U32(m.diagnosticMask).Zeros(2).U16(static_cast<std::uint16_t>(m.diagnosticRoll << 8));
    return Reply::Data(w.Take());
}

Reply DbFGet(const ReceivedRequest& request, ReplyContext& c)
{
    const WireReader in = c.Read(request);
    if (!in.Has(0, 4))
        return Reply::Error(kErrorBadRequest, "Request too short");
    const Bytes& log = c.model.diagnosticLog;
    const std::size_t offset = in.U32(0);
    ++c.model.diagnosticReads;
    if (offset >= log.size())
        return Reply::Error(kErrorNotFound, "Offset past the end");
    const std::size_t length = std::min(kBlockLength, log.size() - offset);
    return Reply::Data(Bytes(log.begin() + static_cast<std::ptrdiff_t>(offset),
                             log.begin() + static_cast<std::ptrdiff_t>(offset + length)));
}

}  // namespace loggersim
