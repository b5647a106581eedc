#include "RunReply.h"

#include "ByteOrder.h"

namespace {

constexpr std::uint16_t kRunAskAgain = 1;
constexpr std::uint16_t kRunDone = 2;

}  // namespace

RunAnswer ReadRunReply(std::span<const std::uint8_t> payload, bool bigEndianLink)
{
    if (payload.empty())
        return RunAnswer::Done;
    if (payload.size() != 2)
        return RunAnswer::Malformed;
    const std::uint16_t answer = bigEndianLink ? LoadBigEndian16(payload.data())
                                               : static_cast<std::uint16_t>(payload[0] | payload[1] << 8);
    if (answer == kRunAskAgain)
        return RunAnswer::AskAgain;
    return answer == kRunDone ? RunAnswer::Done : RunAnswer::Other;
}
