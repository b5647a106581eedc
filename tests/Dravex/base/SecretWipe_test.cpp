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

}  // namespace
