#include "messages/SecretPayload.h"

#include "messages/MessageCodes.h"

#include "MessageBytes.h"

#include <gtest/gtest.h>

using namespace comweave;
using namespace msgtest;

namespace {

struct SecretCase {
    const char* name;
    std::uint16_t code;
    Bytes payload;  // as on the wire
    bool bigEndian;
    bool secret;
};

TEST(SecretPayload, PasswordCarryingPayloads)
{
    const std::vector<SecretCase> cases = {
        {"passwd request", TSM_PASSWD, Zeros(72), true, true},
        {"passwd reply", TSM_PASSWD, Zeros(8), true, true},
        {"passman", TSM_PASSMAN, Zeros(60), false, true},
        {"passman, empty", TSM_PASSMAN, {}, false, true},
        {"httpass", TSM_HTTPASS, Zeros(6), true, true},
        {"web upload access", TSM_VFSINIT, Cat({{0x00, 0x01}, Text("WEBTALLY")}), true, true},
        {"reset with its password", TSM_RESET, Cat({{0x00, 0x00}, Text("reset-pass"), Zeros(6)}), true, true},
        {"cfset item 6", TSM_CFSET, Cat({{0x01, 0x06}, Zeros(82)}), true, true},
        {"cfset item 20", TSM_CFSET, Cat({{0x01, 0x14}, Text("reset")}), true, true},
        {"cfset item 29", TSM_CFSET, Cat({{0x01, 0x1D}, Text("isp")}), false, true},
        {"cfset item 28 (user name only)", TSM_CFSET, Cat({{0x01, 0x1C}, Text("guest")}), true, false},
        {"cfset item 19 (rights)", TSM_CFSET, {0x01, 0x13}, true, false},
        {"cfset, 1 byte", TSM_CFSET, {0x01}, true, false},
        {"cfget reply item 6, big-endian", TSM_CFGET, Cat({{0x00, 0x06}, Zeros(82)}), true, true},
        {"cfget reply item 20, host order", TSM_CFGET, Cat({{0x14, 0x00}, Text("reset")}), false, true},
        {"cfget reply item 29", TSM_CFGET, Cat({{0x00, 0x1D}, Text("isp")}), true, true},
        {"cfget reply item 29 read in the other order", TSM_CFGET, Cat({{0x00, 0x1D}, Text("isp")}), false, false},
        {"cfget reply item 2", TSM_CFGET, {0x00, 0x02, 0x00, 0x01}, true, false},
        {"cfget request for item 6 names the item only", TSM_CFGET, {0x00, 0x06}, true, false},
        {"cfget reply item 0x0600 is not item 6", TSM_CFGET, Cat({{0x06, 0x00}, Zeros(4)}), true, false},
        {"state", TSM_STATEGET, Zeros(120), true, false},
        {"ping", TSM_PING, Text("PING"), true, false},
        {"an error word is not a secret code", TSM_PASSWD | TSM_ERRORFLAG, {0x00, 0x01}, true, false},
    };
    for (const SecretCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsSecretPayload(c.code, c.payload.data(), c.payload.size(), c.bigEndian), c.secret);
    }
}

TEST(SecretPayload, PasswordItems)
{
    for (unsigned item = 0; item < 64; ++item)
        EXPECT_EQ(IsSecretConfigItem(item), item == 6 || item == 20 || item == 29) << item;
}

}  // namespace
