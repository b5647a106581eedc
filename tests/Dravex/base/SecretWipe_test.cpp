#include "SecretWipe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

TEST(SecretWipe, WipeSecretEmptiesTheText)
{
    std::string secret = "Secret-1";
    const char* buffer = secret.data();
    WipeSecret(secret);
    EXPECT_TRUE(secret.empty());
    // The buffer the text was in holds zeros now.
    EXPECT_TRUE(std::all_of(buffer, buffer + 8, [](char c) { return c == '\0'; }));
}

TEST(SecretWipe, WipeSecretEmptiesTheLoggersText)
{
    // A short password is held in the text itself, a long one apart.
    for (const std::string& bytes : {std::string("S\xFC" "d-1"), std::string(40, '\xE9')}) {
        LoggerText secret = LoggerText::FromLoggersOwnBytes(bytes);
        const char* buffer = secret.Bytes().data();
        WipeSecret(secret);
        EXPECT_TRUE(secret.empty());
        EXPECT_TRUE(std::all_of(buffer, buffer + bytes.size(), [](char c) { return c == '\0'; })) << bytes.size();
    }
}

}  // namespace
