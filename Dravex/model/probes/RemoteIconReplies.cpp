#include "RemoteIconReplies.h"

#include "ByteOrder.h"

#include <algorithm>
#include <bit>
#include <optional>

namespace {

constexpr std::size_t kHead = 8;
// The record: id 0-1, kind 3 (0 switch), value 8-11, name 12-33.
constexpr std::size_t kKindOffset = 3;
constexpr std::size_t kValueOffset = 8;
constexpr std::size_t kRemoteRepliesNameOffset = 12;
constexpr std::size_t kRemoteRepliesNameLength = 22;

}  // namespace

std::optional<RemoteIconPart> ReadRemoteIconPart(std::span<const std::uint8_t> payload)
{
    if (payload.size() < kHead)
        return std::nullopt;
    RemoteIconPart part;
    std::copy(payload.begin() + 4, payload.begin() + 8, part.next.begin());
    for (std::size_t at = kHead; at + kRemoteIconRecordLength <= payload.size(); at += kRemoteIconRecordLength) {
        const std::uint8_t* r = payload.data() + at;
        RemoteIconRecord record;
        record.id = LoadBigEndian16(r);
        record.isSwitch = r[kKindOffset] == 0;
        if (record.isSwitch)
            record.state = r[kValueOffset];
        else
            record.value = std::bit_cast<float>(LoadBigEndian32(r + kValueOffset));
        record.name = LoggerText::FromField({reinterpret_cast<const char*>(r + kRemoteRepliesNameOffset),
                                             kRemoteRepliesNameLength});
        part.records.push_back(std::move(record));
    }
    return part;
}

RemoteIconData RemoteIconListRequest(const std::array<std::uint8_t, 4>& next)
{
    return {0, 0, next[0], next[1], next[2], next[3]};
}

RemoteIconData RemoteConstantRequest(float value)
{
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(value);
    return {0, 1, std::uint8_t(bits >> 24), std::uint8_t(bits >> 16), std::uint8_t(bits >> 8), std::uint8_t(bits)};
}

RemoteIconData RemoteSwitchRequest(bool high)
{
    return {0, 1, std::uint8_t(high ? 1 : 0), 0, 0, 0};
}
