/*
 * Checks the byte order of configuration values in both directions: host values packed by
 * BuildCfSetPayload, and received TSM_CFGET payloads turned back by ConvertReplyToHost. The tests
 * are tables of literal bytes, so the expected layout of an item can be read directly from its
 * row. Set payloads start with a flag byte and an item byte, while get replies start with a 16-bit
 * item, which is why only the reply tests expect the item itself to be swapped. The expected host
 * bytes assume a little-endian machine.
 */
#include "messages/ConfigItems.h"
#include "messages/MessageCodes.h"
#include "messages/ReplyConversion.h"
#include "messages/StateRequests.h"

#include "Comweave.h"
#include "MessageBytes.h"

#include <gtest/gtest.h>

using namespace comweave;
using namespace msgtest;

namespace {

// One value sent twice, with the endian argument false and then true. The false result needs no
// field of its own, since it is flag, item and value unchanged.
struct CfSetCase {
    const char* name;
    std::uint8_t flag;
    std::uint8_t item;
    Bytes value;      // host order (little-endian host)
    Bytes bigEndian;  // payload with endian flag 1
};

TEST(ConfigItems, CfSetTurnsTypedValuesToWireOrder)
{
    // 66 bytes are 33 words, one more than the 32 that item 37 swaps, so the last two bytes must
    // come out in their original order.
    const Bytes groups = Ramp(66);
    // In the item 42 value only the words at offsets 0, 2 and 100 are swapped. 102 bytes is the
    // shortest value that holds the last of them; the 101-byte row must leave byte 100 alone.
    const Bytes modbus = Ramp(102);
    const std::vector<CfSetCase> cases = {
        {"u32 item 0", 1, 0, {0x44, 0x33, 0x22, 0x11}, {0x01, 0x00, 0x11, 0x22, 0x33, 0x44}},
        {"u32 item 12", 1, 12, {0x04, 0x03, 0x02, 0x01}, {0x01, 0x0C, 0x01, 0x02, 0x03, 0x04}},
        {"u16 item 2", 0, 2, {0xB2, 0xA1}, {0x00, 0x02, 0xA1, 0xB2}},
        {"u16 item 41", 0, 41, {0x01, 0x00}, {0x00, 0x29, 0x00, 0x01}},
        {"two u16 item 7", 1, 7, {0x50, 0x00, 0x34, 0x12}, {0x01, 0x07, 0x00, 0x50, 0x12, 0x34}},
        {"two u16 item 21", 1, 21, {0x01, 0x02, 0x03, 0x04}, {0x01, 0x15, 0x02, 0x01, 0x04, 0x03}},
        {"three u16 item 18", 1, 18, {0x01, 0x00, 0x02, 0x00, 0x03, 0x00},
         {0x01, 0x12, 0x00, 0x01, 0x00, 0x02, 0x00, 0x03}},
        {"rights item 19", 1, 19, {0xFF, 0xFF, 0xFF, 0x7F, 0xFE, 0xFF, 0xFF, 0xFF},
         {0x01, 0x13, 0x7F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE}},
        {"rights item 19, nothing", 1, 19, {}, {0x01, 0x13}},
        {"calibration item 22", 1, 22, Cat({{0x01, 0, 0, 0, 0x02, 0, 0, 0}, Field("CAL", 22)}),
         Cat({{0x01, 0x16, 0, 0, 0, 0x01, 0, 0, 0, 0x02}, Field("CAL", 22)})},
        {"groups item 37, as far as the value reaches", 1, 37, {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07},
         {0x01, 0x25, 0x02, 0x01, 0x04, 0x03, 0x06, 0x05, 0x07}},
        {"groups item 37, 32 words at most", 1, 37, groups,
         Cat({{0x01, 0x25}, ReversedRun(groups, 0, 32, 2)})},
        {"modbus item 42, whole block", 1, 42, modbus,
         Cat({{0x01, 0x2A}, Reversed(modbus, {{0, 2}, {2, 2}, {100, 2}})})},
        {"modbus item 42, short of the last word", 1, 42, Ramp(101),
         Cat({{0x01, 0x2A}, Reversed(Ramp(101), {{0, 2}, {2, 2}})})},
        {"modbus item 42, three bytes", 1, 42, {0x01, 0x02, 0x03}, {0x01, 0x2A, 0x01, 0x02, 0x03}},
        {"text item 13", 1, 13, Text("host.example"), Cat({{0x01, 0x0D}, Text("host.example")})},
        {"password item 20", 1, 20, Text("secret"), Cat({{0x01, 0x14}, Text("secret")})},
    };
    for (const CfSetCase& c : cases) {
        SCOPED_TRACE(c.name);
        Payload host, big;
        ASSERT_EQ(BuildCfSetPayload(c.flag, c.item, c.value.data(), static_cast<int>(c.value.size()), false, host),
                  TS_COMM_OK);
        // Without the endian argument the value follows the two header bytes untouched, so the
        // length is always the value size plus 2.
        EXPECT_EQ(Of(host), Cat({{c.flag, c.item}, c.value}));
        ASSERT_EQ(BuildCfSetPayload(c.flag, c.item, c.value.data(), static_cast<int>(c.value.size()), true, big),
                  TS_COMM_OK);
        EXPECT_EQ(Of(big), c.bigEndian);
    }
}

// Passes null explicitly, because data() of an empty vector may or may not be null. A zero length
// makes the null pointer acceptable and leaves just flag and item.
TEST(ConfigItems, CfSetNullValueOfItem19SendsTwoBytes)
{
    Payload out;
    ASSERT_EQ(BuildCfSetPayload(1, 19, nullptr, 0, true, out), TS_COMM_OK);
    EXPECT_EQ(Of(out), (Bytes{0x01, 0x13}));
}

// A length and the result code it must give. The limits come from the item: exact sizes for the
// typed ones, such as 30 for item 22 (two u32 and 22 text bytes), and either 0 or 8 for item 19.
struct CfSetLimit {
    std::uint8_t item;
    int length;
    int result;
};

TEST(ConfigItems, CfSetLimits)
{
    // Must stay longer than the largest length in the table, 1019, so that the pointer is valid
    // for each length passed. The largest accepted value is 1018 bytes, which makes a 1020-byte
    // payload with the header.
    const Bytes value = Ramp(1100);
    const std::vector<CfSetLimit> cases = {
        {13, 1018, TS_COMM_OK},
        {13, 1019, TS_COMM_BAD_PARAMETER},
        {42, 1019, TS_COMM_BAD_PARAMETER},
        {13, -1, TS_COMM_BAD_PARAMETER},
        {0, 4, TS_COMM_OK},
        {0, 2, TS_COMM_BAD_PARAMETER},
        {0, 5, TS_COMM_BAD_PARAMETER},
        {9, 0, TS_COMM_BAD_PARAMETER},
        {2, 2, TS_COMM_OK},
        {2, 4, TS_COMM_BAD_PARAMETER},
        {38, 1, TS_COMM_BAD_PARAMETER},
        {7, 4, TS_COMM_OK},
        {7, 2, TS_COMM_BAD_PARAMETER},
        {21, 6, TS_COMM_BAD_PARAMETER},
        {18, 6, TS_COMM_OK},
        {18, 4, TS_COMM_BAD_PARAMETER},
        {19, 8, TS_COMM_OK},
        {19, 0, TS_COMM_OK},
        {19, 4, TS_COMM_BAD_PARAMETER},
        {19, 16, TS_COMM_BAD_PARAMETER},
        {22, 30, TS_COMM_OK},
        {22, 29, TS_COMM_BAD_PARAMETER},
        {22, 32, TS_COMM_BAD_PARAMETER},
        {37, 0, TS_COMM_OK},
        {42, 1, TS_COMM_OK},
    };
    for (const CfSetLimit& c : cases) {
        SCOPED_TRACE(testing::Message() << "item " << int(c.item) << " length " << c.length);
        Payload out;
        // A stale length, so that a rejected call has to reset it to 0 rather than just leave the
        // payload as it was.
        out.length = 7;
        EXPECT_EQ(BuildCfSetPayload(1, c.item, value.data(), c.length, true, out), c.result);
        EXPECT_EQ(out.length, c.result == TS_COMM_OK ? static_cast<std::uint32_t>(c.length + 2) : 0u);
    }
    // Null with a nonzero length is refused, unlike the null and zero pair accepted for item 19.
    Payload out;
    EXPECT_EQ(BuildCfSetPayload(1, 13, nullptr, 4, true, out), TS_COMM_BAD_PARAMETER);
}

struct CfGetReplyCase {
    const char* name;
    Bytes wire;  // big-endian payload as received
    Bytes host;  // after the conversion
};

// Runs one payload through the conversion as a TSM_CFGET reply and returns a copy of the result,
// since the reply object is gone after the return. The version output is required by the call but
// not checked here.
Bytes ConvertedCfGet(const Bytes& wire, bool bigEndian)
{
    CReplyMessage reply(TSM_CFGET, 1, wire.data(), static_cast<std::uint32_t>(wire.size()));
    std::uint32_t version = 0;
    ConvertReplyToHost(reply, bigEndian, version);
    return Bytes(reply.m_pData, reply.m_pData + reply.m_DataSize);
}

// A value too short for its item keeps its bytes while the item is still swapped: item 7 with 5
// bytes gives 07 00, then 00 50 12 as received. With three bytes in all, even the item stays as it
// was.
TEST(ConfigItems, CfGetReplyTurnsItemAndValueToHostOrder)
{
    // 66 bytes with the item, enough for all 32 words. Two bytes fewer and no word is swapped,
    // whereas the set direction swaps as many words as the value reaches.
    const Bytes groups = Cat({{0x00, 0x25}, Ramp(64)});
    // Offsets count from the item here, so the last word is at 102 instead of 100. It is swapped
    // at exactly 104 bytes; the 106-byte row expects it unchanged.
    const Bytes modbus = Cat({{0x00, 0x2A}, Ramp(102)});
    const std::vector<CfGetReplyCase> cases = {
        {"u32 item 8", {0x00, 0x08, 0x11, 0x22, 0x33, 0x44}, {0x08, 0x00, 0x44, 0x33, 0x22, 0x11}},
        {"u32 item 8, longer reply", {0x00, 0x08, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66},
         {0x08, 0x00, 0x44, 0x33, 0x22, 0x11, 0x55, 0x66}},
        {"u32 item 0, 5 bytes", {0x00, 0x00, 0x11, 0x22, 0x33}, {0x00, 0x00, 0x11, 0x22, 0x33}},
        {"u16 item 2", {0x00, 0x02, 0xA1, 0xB2}, {0x02, 0x00, 0xB2, 0xA1}},
        {"two u16 item 7", {0x00, 0x07, 0x00, 0x50, 0x12, 0x34}, {0x07, 0x00, 0x50, 0x00, 0x34, 0x12}},
        {"two u16 item 7, 5 bytes", {0x00, 0x07, 0x00, 0x50, 0x12}, {0x07, 0x00, 0x00, 0x50, 0x12}},
        {"three u16 item 18", {0x00, 0x12, 0x00, 0x01, 0x00, 0x02, 0x00, 0x03},
         {0x12, 0x00, 0x01, 0x00, 0x02, 0x00, 0x03, 0x00}},
        {"three u16 item 18, 7 bytes", {0x00, 0x12, 0x00, 0x01, 0x00, 0x02, 0x00},
         {0x12, 0x00, 0x00, 0x01, 0x00, 0x02, 0x00}},
        {"rights item 19", {0x00, 0x13, 0x7F, 0xFF, 0xFF, 0xFF, 0x01, 0x02, 0x03, 0x04},
         {0x13, 0x00, 0xFF, 0xFF, 0xFF, 0x7F, 0x04, 0x03, 0x02, 0x01}},
        {"rights item 19, whole u32s only", {0x00, 0x13, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A},
         {0x13, 0x00, 0x04, 0x03, 0x02, 0x01, 0x08, 0x07, 0x06, 0x05, 0x09, 0x0A}},
        {"rights item 19, 4 bytes", {0x00, 0x13, 0x01, 0x02}, {0x13, 0x00, 0x01, 0x02}},
        {"calibration item 22", Cat({{0x00, 0x16, 0, 0, 0, 0x01, 0, 0, 0, 0x02}, Field("CAL", 22)}),
         Cat({{0x16, 0x00, 0x01, 0, 0, 0, 0x02, 0, 0, 0}, Field("CAL", 22)})},
        {"calibration item 22, 31 bytes", Cat({{0x00, 0x16, 0, 0, 0, 0x01, 0, 0, 0, 0x02}, Field("CAL", 21)}),
         Cat({{0x16, 0x00, 0, 0, 0, 0x01, 0, 0, 0, 0x02}, Field("CAL", 21)})},
        {"groups item 37", groups, Cat({{0x25, 0x00}, ReversedRun(Ramp(64), 0, 32, 2)})},
        {"groups item 37, 64 bytes", Bytes(groups.begin(), groups.end() - 2),
         Cat({{0x25, 0x00}, Ramp(62)})},
        {"modbus item 42, 6 bytes", {0x00, 0x2A, 0x01, 0xF6, 0x00, 0x02}, {0x2A, 0x00, 0xF6, 0x01, 0x02, 0x00}},
        {"modbus item 42, 104 bytes", modbus, Reversed(modbus, {{0, 2}, {2, 2}, {4, 2}, {102, 2}})},
        {"modbus item 42, 106 bytes", Cat({modbus, {0x77, 0x88}}),
         Cat({Reversed(modbus, {{0, 2}, {2, 2}, {4, 2}}), {0x77, 0x88}})},
        {"text item 13", Cat({{0x00, 0x0D}, Field("name", 6)}), Cat({{0x0D, 0x00}, Field("name", 6)})},
        {"item 300", {0x01, 0x2C, 0x11, 0x22}, {0x2C, 0x01, 0x11, 0x22}},
        {"three bytes", {0x00, 0x02, 0xA1}, {0x00, 0x02, 0xA1}},
    };
    for (const CfGetReplyCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ConvertedCfGet(c.wire, true), c.host);
        // When the reply is not big-endian, the whole payload must stay as received, item
        // included.
        EXPECT_EQ(ConvertedCfGet(c.wire, false), c.wire);
    }
}

}  // namespace
