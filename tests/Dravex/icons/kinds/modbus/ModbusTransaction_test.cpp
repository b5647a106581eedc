// The register test's transactions as byte tables: the function and data
// of each read and write by kind and format, and the registers a write is
// refused for. The typed value's reading is the number fields' (tested with
// the dialog).

#include "ModbusRegister.h"
#include "ModbusTransaction.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using Bytes = std::vector<std::uint8_t>;

// ModbusTransactionFlags of a register: format code, kind, signed, bitfield.
std::uint16_t ModbusTransactionFlags(int format, int kind, bool isSigned = false, int firstBit = 0, int width = 0)
{
    // Format takes bits 0 to 2, the sign bit 3, the kind starts at bit 4, the first bit of a
    // bitfield at bit 8 and its width at bit 12. A signed bitfield of kind 2 with first bit 4 and
    // width 4 gives 1 + 8 + 0x20 + 0x400 + 0x4000 = 0x4429. The arguments are not masked, so a
    // format above 7 would run into the sign bit.
    return static_cast<std::uint16_t>(format | (isSigned ? 8 : 0) | kind << 4 | firstBit << 8 | width << 12);
}

TEST(ModbusRegisterAddress, SplitsIntoKindAndOffsetWithinTheFourRanges)
{
    struct Row {
        std::uint32_t address;
        std::optional<ModbusRegisterAddress> split;
    };
    // Each range has 9999 addresses, with offsets 0 to 9998, and its base is the address of offset
    // 0: 19999 - 10001 = 9998. The rows without a split are the gaps between ranges, the unused
    // block from 20001 to 29999, and numbers past the last range, which must not wrap round into a
    // valid one.
    const Row rows[] = {
        {40001, ModbusRegisterAddress{3, 0}}, {30001, ModbusRegisterAddress{2, 0}},
        {10001, ModbusRegisterAddress{1, 0}}, {1, ModbusRegisterAddress{0, 0}},
        {9999, ModbusRegisterAddress{0, 9998}}, {19999, ModbusRegisterAddress{1, 9998}},
        {39999, ModbusRegisterAddress{2, 9998}}, {49999, ModbusRegisterAddress{3, 9998}},
        {0, std::nullopt}, {10000, std::nullopt}, {20000, std::nullopt}, {20001, std::nullopt},
        {29999, std::nullopt}, {30000, std::nullopt}, {40000, std::nullopt}, {50000, std::nullopt},
        {65535, std::nullopt}, {4294967295u, std::nullopt},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(SplitModbusRegisterAddress(row.address), row.split) << row.address;
        // The way back is tried only where a split is expected, since reading the members of an
        // empty optional is undefined.
        if (row.split) {
            EXPECT_EQ(ModbusRegisterAddressOf(row.split->kind, row.split->offset), row.address);
        }
    }
}

TEST(ModbusTransaction, ReadsAskForTheRegisterCountOfTheFormat)
{
    struct Row {
        const char* label;
        ModbusRegisterSetting reg;
        ModbusRequest request;
    };
    // The function follows the kind: 1 for a coil, 2 for a discrete input, 3 for a holding
    // register, 4 for an input register. The data is the offset and the count, each high byte
    // first, so offset 0x0102 gives 1, 2. The 32-bit and float formats span two registers; a
    // bitfield lies within one and is read with the whole of it.
    const Row rows[] = {
        {"holding register 40001, 32-bit", {ModbusTransactionFlags(5, 3), 0, 1}, {3, {0, 0, 0, 2}}},
        {"holding register, 16-bit", {ModbusTransactionFlags(0, 3), 0x0102, 1}, {3, {1, 2, 0, 1}}},
        {"input register, float", {ModbusTransactionFlags(6, 2), 9, 1}, {4, {0, 9, 0, 2}}},
        {"input register, bitfield", {ModbusTransactionFlags(1, 2, true, 4, 4), 9, 1}, {4, {0, 9, 0, 1}}},
        {"discrete input", {ModbusTransactionFlags(0, 1), 3, 1}, {2, {0, 3, 0, 1}}},
        {"a coil is one, whatever the format says", {ModbusTransactionFlags(5, 0), 7, 1}, {1, {0, 7, 0, 1}}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(ModbusReadRequest(row.reg), row.request) << row.label;
}

TEST(ModbusTransaction, WritesLayTheValueOutByFormatAndAreReadBack)
{
    struct Row {
        const char* label;
        ModbusRegisterSetting reg;
        ModbusWriteValue value;
        ModbusRequest write;
        ModbusRequest readBack;
    };
    // One 16-bit register goes out with function 6 as offset and value. Two registers use function
    // 16: offset, count 2, byte count 4, then the data. Low half first swaps the registers but not
    // the bytes inside them, so 305419896, which is 0x12345678, becomes 56 78 12 34. The float 1.5
    // is 0x3FC00000 and becomes 00 00 3F C0. A coil uses function 5 with FF 00 for on and 00 00
    // for off, and any nonzero number switches it on, judged by all 64 bits.
    const Row rows[] = {
        {"16-bit, the largest", {ModbusTransactionFlags(0, 3), 4, 1}, 65535, {6, {0, 4, 0xFF, 0xFF}}, {3, {0, 4, 0, 1}}},
        {"16-bit, negative", {ModbusTransactionFlags(0, 3, true), 4, 1}, -2, {6, {0, 4, 0xFF, 0xFE}}, {3, {0, 4, 0, 1}}},
        {"16-bit, the least", {ModbusTransactionFlags(0, 3), 4, 1}, -32768, {6, {0, 4, 0x80, 0x00}}, {3, {0, 4, 0, 1}}},
        {"32-bit, low half first",
         {ModbusTransactionFlags(4, 3), 0, 1},
         305419896,
         {16, {0, 0, 0, 2, 4, 0x56, 0x78, 0x12, 0x34}},
         {3, {0, 0, 0, 2}}},
        {"32-bit, high half first",
         {ModbusTransactionFlags(5, 3), 0, 1},
         305419896,
         {16, {0, 0, 0, 2, 4, 0x12, 0x34, 0x56, 0x78}},
         {3, {0, 0, 0, 2}}},
        {"32-bit, negative", {ModbusTransactionFlags(5, 3, true), 0, 1}, -1, {16, {0, 0, 0, 2, 4, 0xFF, 0xFF, 0xFF, 0xFF}},
         {3, {0, 0, 0, 2}}},
        {"32-bit, the largest", {ModbusTransactionFlags(5, 3), 0, 1}, std::int64_t{4294967295},
         {16, {0, 0, 0, 2, 4, 0xFF, 0xFF, 0xFF, 0xFF}}, {3, {0, 0, 0, 2}}},
        {"32-bit, the least", {ModbusTransactionFlags(4, 3), 0, 1}, std::int64_t{-2147483648LL},
         {16, {0, 0, 0, 2, 4, 0x00, 0x00, 0x80, 0x00}}, {3, {0, 0, 0, 2}}},
        {"float, low half first", {ModbusTransactionFlags(6, 3), 2, 1}, 1.5f, {16, {0, 2, 0, 2, 4, 0x00, 0x00, 0x3F, 0xC0}},
         {3, {0, 2, 0, 2}}},
        {"float, high half first", {ModbusTransactionFlags(7, 3), 2, 1}, -2.0f, {16, {0, 2, 0, 2, 4, 0xC0, 0x00, 0x00, 0x00}},
         {3, {0, 2, 0, 2}}},
        {"a coil switched on", {ModbusTransactionFlags(0, 0), 0, 1}, 1, {5, {0, 0, 0xFF, 0x00}}, {1, {0, 0, 0, 1}}},
        {"a coil switched on by a number whose low 32 bits are none", {ModbusTransactionFlags(0, 0), 0, 1},
         std::int64_t{0x100000000}, {5, {0, 0, 0xFF, 0x00}}, {1, {0, 0, 0, 1}}},
        {"a coil switched off", {ModbusTransactionFlags(4, 0), 3, 1}, 0, {5, {0, 3, 0x00, 0x00}}, {1, {0, 3, 0, 1}}},
    };
    for (const Row& row : rows) {
        // An empty text means the register may be written. Each row checks this before it asks for
        // a request.
        EXPECT_EQ(ModbusWriteRefusal(row.reg), "") << row.label;
        EXPECT_EQ(ModbusWritesFloat(row.reg), std::holds_alternative<float>(row.value)) << row.label;
        const std::optional<ModbusRequest> write = ModbusWriteRequest(row.reg, row.value);
        // The request is dereferenced below, so a missing one has to end the test here; an EXPECT
        // would carry on into an empty optional.
        ASSERT_TRUE(write) << row.label;
        EXPECT_EQ(*write, row.write) << row.label;
        EXPECT_EQ(ModbusReadBackRequest(row.reg, *write), row.readBack) << row.label;
    }
}

// A whole number is written as typed or not at all: a 16-bit register
// holds -32768 to 65535 and a 32-bit one -2^31 to 2^32 - 1, either sign
// convention, and one past either edge makes no request, never one of the
// number's low bits; a coil takes any number.
TEST(ModbusTransaction, AWholeNumberPastWhatTheRegisterHoldsMakesNoRequest)
{
    struct Row {
        const char* label;
        ModbusRegisterSetting reg;
        std::int64_t least;
        std::int64_t greatest;
    };
    // The signed flag differs between rows of the same size while the limits stay equal: the range
    // joins the signed least with the unsigned greatest. For 16 bits that lets both -1 and 65535
    // through, which give the same two bytes.
    const Row rows[] = {
        {"16-bit", {ModbusTransactionFlags(0, 3), 4, 1}, -32768, 65535},
        {"16-bit, signed", {ModbusTransactionFlags(0, 3, true), 4, 1}, -32768, 65535},
        {"32-bit, low half first", {ModbusTransactionFlags(4, 3), 0, 1}, -2147483648LL, 4294967295LL},
        {"32-bit, high half first", {ModbusTransactionFlags(5, 3, true), 0, 1}, -2147483648LL, 4294967295LL},
        {"a coil", {ModbusTransactionFlags(0, 0), 0, 1}, INT64_MIN, INT64_MAX},
    };
    for (const Row& row : rows) {
        // The range reported and the range accepted are checked side by side, so a change to one
        // of them alone shows up here.
        const ModbusWholeRange range = ModbusWholeValues(row.reg);
        EXPECT_EQ(range.least, row.least) << row.label;
        EXPECT_EQ(range.greatest, row.greatest) << row.label;
        EXPECT_TRUE(ModbusWriteRequest(row.reg, row.least)) << row.label;
        EXPECT_TRUE(ModbusWriteRequest(row.reg, row.greatest)) << row.label;
        // The coil row reaches down to INT64_MIN, where subtracting one would overflow, and signed
        // overflow is undefined. The test above the greatest value has the same guard.
        if (row.least > INT64_MIN) {
            EXPECT_FALSE(ModbusWriteRequest(row.reg, row.least - 1)) << row.label;
        }
        if (row.greatest < INT64_MAX) {
            EXPECT_FALSE(ModbusWriteRequest(row.reg, row.greatest + 1)) << row.label;
        }
    }
    // The numbers the users found cut.
    EXPECT_FALSE(ModbusWriteRequest({ModbusTransactionFlags(0, 3), 4, 1}, 70000));
    // This number needs 33 bits; its low 32 bits, 0x23456789, would fit the register but are a
    // different number. In the same way 70000 would leave 70000 - 65536 = 4464 in 16 bits.
    EXPECT_FALSE(ModbusWriteRequest({ModbusTransactionFlags(5, 3), 0, 1}, std::int64_t{0x123456789}));
}

TEST(ModbusTransaction, RegistersThatCannotBeWrittenAreRefusedWithTheirReason)
{
    struct Row {
        ModbusRegisterSetting reg;
        const char* refusal;
    };
    // For the input kinds the kind alone decides and the format changes nothing, as the float rows
    // show. A holding register is refused for its bitfield format: function 6 replaces all 16
    // bits, and a field of width 4 covers only four of them.
    const Row rows[] = {
        {{ModbusTransactionFlags(0, 1), 0, 1}, "Cannot write discrete input register"},
        {{ModbusTransactionFlags(6, 1), 0, 1}, "Cannot write discrete input register"},
        {{ModbusTransactionFlags(0, 2), 0, 1}, "Cannot write input register"},
        {{ModbusTransactionFlags(7, 2), 0, 1}, "Cannot write input register"},
        {{ModbusTransactionFlags(1, 3, true, 4, 4), 0, 1}, "Cannot write bitfield register"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(ModbusWriteRefusal(row.reg), row.refusal) << row.reg.flags;
    // A float format names a float only in a holding register.
    EXPECT_FALSE(ModbusWritesFloat({ModbusTransactionFlags(6, 0), 0, 1}));
    // The other half of the rule: a holding register with an integer format does not take a float
    // either, so kind and format both have to fit.
    EXPECT_FALSE(ModbusWritesFloat({ModbusTransactionFlags(5, 3), 0, 1}));
}

}  // namespace
