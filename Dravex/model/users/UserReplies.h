#pragma once
// The success replies of the password requests. The password status
// answers whether passwords are off; a login (and a password change)
// answers with the user's two rights masks; the user-management request
// answers with its record's function byte and, for a read, the whole user
// record (UserRights.h).

#include "UserRights.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

// Two 32-bit words and the open-access word, in host order: any of them set
// means the logger asks for no login.
struct PasswordStatus {
    static constexpr std::size_t kSize = 10;

    std::uint32_t wordA = 0;
    std::uint32_t wordB = 0;
    std::uint16_t openAccess = 0;

    bool PasswordsOff() const { return wordA != 0 || wordB != 0 || openAccess != 0; }
};
// None for a reply shorter than its 10 bytes.
std::optional<PasswordStatus> ReadPasswordStatusReply(std::span<const std::uint8_t> payload);

struct LoginRights {
    std::uint32_t maskA = 0;
    std::uint32_t maskB = 0;
};

// The masks (host order, mask A first) from the first 8 bytes; none for a
// shorter reply.
std::optional<LoginRights> ReadLoginReply(std::span<const std::uint8_t> payload);

struct UserReply {
    std::uint8_t function = 0;
    // For a read that carries the whole 60-byte record.
    std::optional<ReadUserRecord> user;
};

// The function answered (byte 2); none for a reply shorter than 4 bytes.
std::optional<UserReply> ReadUserReply(std::span<const std::uint8_t> payload);
