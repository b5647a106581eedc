#include "DiagnosticLogControl.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::size_t kControlReplyLength = 8;
constexpr int kRollLimitKb = kDiagnosticLogSize / 1024;

}  // namespace

int DiagnosticControlReply::RollOffset() const
{
    const int rollKb = rollWord >> 8;
    return rollKb > kRollLimitKb ? rollKb * 1024 : 0;
}

std::optional<DiagnosticControlReply> ReadDiagnosticControlReply(std::span<const std::uint8_t> payload)
{
    if (payload.size() < kControlReplyLength)
        return std::nullopt;
    DiagnosticControlReply reply;
    std::memcpy(&reply.mask, payload.data(), sizeof reply.mask);
    std::memcpy(&reply.rollWord, payload.data() + 6, sizeof reply.rollWord);
    return reply;
}

DiagnosticBlock ReadDiagnosticBlock(std::span<const std::uint8_t> payload)
{
    if (payload.empty())
        return DiagnosticBlock::End;
    if (payload.size() >= 4 && std::all_of(payload.begin(), payload.begin() + 4, [](std::uint8_t b) { return b == 0; }))
        return DiagnosticBlock::PastEnd;
    return DiagnosticBlock::Log;
}
