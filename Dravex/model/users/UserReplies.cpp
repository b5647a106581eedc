#include "UserReplies.h"

#include <cstring>

std::optional<PasswordStatus> ReadPasswordStatusReply(std::span<const std::uint8_t> payload)
{
    if (payload.size() < PasswordStatus::kSize)
        return std::nullopt;
    PasswordStatus status;
    std::memcpy(&status.wordA, payload.data(), sizeof status.wordA);
    std::memcpy(&status.wordB, payload.data() + 4, sizeof status.wordB);
    std::memcpy(&status.openAccess, payload.data() + 8, sizeof status.openAccess);
    return status;
}

std::optional<LoginRights> ReadLoginReply(std::span<const std::uint8_t> payload)
{
    LoginRights rights;
    if (payload.size() < sizeof rights.maskA + sizeof rights.maskB)
        return std::nullopt;
    std::memcpy(&rights.maskA, payload.data(), sizeof rights.maskA);
    std::memcpy(&rights.maskB, payload.data() + sizeof rights.maskA, sizeof rights.maskB);
    return rights;
}

std::optional<UserReply> ReadUserReply(std::span<const std::uint8_t> payload)
{
    if (payload.size() < 4)
        return std::nullopt;
    UserReply reply;
    reply.function = payload[2];
    if (reply.function == kUserRead)
        reply.user = ReadUserRecordBytes(payload);
    return reply;
}
