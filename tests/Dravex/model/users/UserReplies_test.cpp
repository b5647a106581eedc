// The success replies of the login and user-management requests, from their
// bytes.

#include "UserReplies.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// A 60-byte user record as the logger answers a read: the masks in host
// order (Comweave turns them), the texts as Base64 in 24-byte fields.
std::vector<std::uint8_t> UserRecordBytes(std::uint8_t function, std::uint8_t index, const char* name,
                                          const char* password, std::uint32_t maskA, std::uint32_t maskB)
{
    std::vector<std::uint8_t> r(kUserRecordSize, 0);
    r[2] = function;
    r[3] = index;
    std::memcpy(r.data() + kUserRecordNameOffset, name, std::strlen(name));
    std::memcpy(r.data() + kUserRecordPasswordOffset, password, std::strlen(password));
    std::memcpy(r.data() + kUserRecordMaskAOffset, &maskA, 4);
    std::memcpy(r.data() + kUserRecordMaskBOffset, &maskB, 4);
    return r;
}

TEST(PasswordStatusReply, AnyWordSetTurnsPasswordsOff)
{
    const struct {
        const char* what;
        std::vector<std::uint8_t> payload;
        bool read;
        std::uint32_t wordA;
        std::uint32_t wordB;
        std::uint16_t openAccess;
        bool off;
    } cases[] = {
        // Host order throughout.
        {"all clear: passwords on", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, true, 0, 0, 0, false},
        {"word A", {1, 0, 0, 0, 0, 0, 0, 0, 0, 0}, true, 1, 0, 0, true},
        {"word B", {0, 0, 0, 0, 0, 0, 0, 0x80, 0, 0}, true, 0, 0x80000000u, 0, true},
        {"open access", {0, 0, 0, 0, 0, 0, 0, 0, 1, 0}, true, 0, 0, 1, true},
        {"a pad byte after them", {0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0}, true, 0, 0, 0x0100, true},
        {"one byte short", {0, 0, 0, 0, 0, 0, 0, 0, 1}, false, 0, 0, 0, false},
        {"nothing", {}, false, 0, 0, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<PasswordStatus> status = ReadPasswordStatusReply(c.payload);
        ASSERT_EQ(status.has_value(), c.read);
        if (!status)
            continue;
        EXPECT_EQ(status->wordA, c.wordA);
        EXPECT_EQ(status->wordB, c.wordB);
        EXPECT_EQ(status->openAccess, c.openAccess);
        EXPECT_EQ(status->PasswordsOff(), c.off);
    }
}

TEST(LoginReply, TheTwoMasksFromTheFirstEightBytes)
{
    const std::uint8_t eight[] = {0x01, 0x00, 0x01, 0x80, 0x20, 0x00, 0x00, 0x00};
    auto rights = ReadLoginReply(eight);
    ASSERT_TRUE(rights);
    EXPECT_EQ(rights->maskA, 0x80010001u);
    EXPECT_EQ(rights->maskB, 0x00000020u);

    const std::uint8_t twelve[] = {0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x11, 0x22, 0x33, 0x44};
    rights = ReadLoginReply(twelve);
    ASSERT_TRUE(rights);
    EXPECT_EQ(rights->maskA, 0xFFFFFFFFu);
    EXPECT_EQ(rights->maskB, 0u);

    EXPECT_FALSE(ReadLoginReply(std::span(eight, 7)));
    EXPECT_FALSE(ReadLoginReply({}));
}

TEST(UserReply, TheFunctionAndTheRecordOfARead)
{
    const auto read = UserRecordBytes(kUserRead, 5, "YWRtaW4=", "c2VjcmV0", 0x80010000u, 7);
    auto reply = ReadUserReply(read);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->function, kUserRead);
    ASSERT_TRUE(reply->user);
    EXPECT_EQ(reply->user->index, 5);
    EXPECT_EQ(reply->user->entry.name, "admin");
    EXPECT_EQ(reply->user->entry.password, "secret");
    EXPECT_EQ(reply->user->entry.maskA, 0x80010000u);
    EXPECT_EQ(reply->user->entry.maskB, 7u);

    const struct {
        const char* what;
        std::vector<std::uint8_t> payload;
        bool answered;
        std::uint8_t function;
    } cases[] = {
        {"an add answered with its first 4 bytes", {0, 0, kUserAdd, 0}, true, kUserAdd},
        {"an edit answered with the whole record", UserRecordBytes(kUserEdit, 2, "", "", 0, 0), true, kUserEdit},
        {"a delete", {0, 0, kUserDelete, 0, 0, 0}, true, kUserDelete},
        {"a read one byte short of its record", std::vector<std::uint8_t>(read.begin(), read.end() - 1), true,
         kUserRead},
        {"a read one byte over", [&] { auto r = read; r.push_back(0); return r; }(), true, kUserRead},
        {"too short for its function", {0, 0, kUserAdd}, false, 0},
        {"nothing", {}, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        reply = ReadUserReply(c.payload);
        ASSERT_EQ(reply.has_value(), c.answered);
        if (!c.answered)
            continue;
        EXPECT_EQ(reply->function, c.function);
        EXPECT_FALSE(reply->user) << "only a read of exactly 60 bytes carries a user";
    }
}

}  // namespace
