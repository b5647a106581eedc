// Configuration item 42 as the Modbus page stores it: the address lists
// loaded with and without masks, duplicates cleared and gaps closed, and a
// store's checks in their order, none of which changes the block or the
// lists when it refuses.

#include "ModbusBlock.h"

#include <gtest/gtest.h>

#include <QtEndian>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace {

using modbus::StoreFault;
using Block = std::array<std::uint8_t, modbus::kBlockLength>;

// An address in network order from its four dotted parts.
std::uint32_t Ip(int a, int b, int c, int d)
{
    // The parts join most significant first and then go to network order, so Ip(10, 0, 0, 1) lies
    // in memory as the bytes 10, 0, 0, 1 on any host and can be copied straight into a block.
    return qToBigEndian(static_cast<std::uint32_t>(a << 24 | b << 16 | c << 8 | d));
}

// Builds the block the tests start from. Bytes 84 to 99 get a running pattern, 0xF4 up to 0xFF and
// then, as the cast wraps, 0x00 to 0x03. They all differ, so a stray write or a shifted copy shows
// up in a comparison.
Block DefaultBlock()
{
    Block block{};
    modbus::SetWord(block, modbus::kFlagsAOffset, 1);
    modbus::SetWord(block, modbus::kPortOffset, 502);
    modbus::SetWord(block, modbus::kFlagsBOffset, 4);
    // The logger's own bytes, which no store touches.
    for (std::size_t i = 84; i < 100; ++i)
        block[i] = static_cast<std::uint8_t>(0xA0 + i);
    return block;
}

// Leaves the masks out, so whole lists compare in one EXPECT_EQ by address and order alone.
std::vector<std::uint32_t> Addresses(std::span<const AllowedAddress> entries)
{
    std::vector<std::uint32_t> out;
    for (const AllowedAddress& e : entries)
        out.push_back(e.address);
    return out;
}

TEST(ModbusBlock, DuplicatesAreClearedAndTheGapsClosed)
{
    struct Row {
        std::vector<std::uint32_t> before;
        std::vector<std::uint32_t> after;
    };
    const Row rows[] = {
        {{Ip(10, 0, 0, 1), 0, Ip(10, 0, 0, 1), Ip(10, 0, 0, 2)}, {Ip(10, 0, 0, 1), Ip(10, 0, 0, 2), 0, 0}},
        {{0, 0, Ip(1, 2, 3, 4), 0}, {Ip(1, 2, 3, 4), 0, 0, 0}},
        {{Ip(9, 9, 9, 9), Ip(8, 8, 8, 8), Ip(9, 9, 9, 9), Ip(8, 8, 8, 8)}, {Ip(9, 9, 9, 9), Ip(8, 8, 8, 8), 0, 0}},
        {{Ip(1, 1, 1, 1), Ip(2, 2, 2, 2), Ip(3, 3, 3, 3), Ip(4, 4, 4, 4)},
         {Ip(1, 1, 1, 1), Ip(2, 2, 2, 2), Ip(3, 3, 3, 3), Ip(4, 4, 4, 4)}},
        {{0, 0, 0, 0}, {0, 0, 0, 0}},
    };
    for (const Row& row : rows) {
        std::vector<AllowedAddress> entries;
        // The index serves as a different mask for each entry, so rows with repeats also show that
        // equal addresses count as duplicates even when their masks differ.
        for (std::size_t i = 0; i < row.before.size(); ++i)
            entries.push_back({row.before[i], static_cast<std::uint32_t>(i)});
        modbus::CompactAddresses(entries);
        EXPECT_EQ(Addresses(entries), row.after);
    }
    // Masks move with their addresses.
    std::vector<AllowedAddress> masked = {{0, 1}, {Ip(10, 0, 0, 0), Ip(255, 0, 0, 0)}};
    modbus::CompactAddresses(masked);
    // The empty entry in front carried mask 1, which must not stay behind in slot 0 when the
    // address moves there.
    EXPECT_EQ(masked[0].mask, Ip(255, 0, 0, 0));
}

TEST(ModbusBlock, TheListsLoadWithAndWithoutMasks)
{
    Block block = DefaultBlock();
    // Sixteen addresses of four bytes fill bytes 4 to 67, right up to the priority list at 68.
    for (int i = 0; i < 16; ++i) {
        const std::uint32_t address = Ip(10, 0, 0, i + 1);
        std::memcpy(block.data() + 4 + 4 * i, &address, 4);
    }
    const std::uint32_t priority = Ip(192, 168, 0, 9);
    // The fourth priority entry, bytes 80 to 83, is the last before the logger's own bytes at 84.
    std::memcpy(block.data() + 68 + 12, &priority, 4);

    modbus::AllowedList allowed;
    allowed.fill({Ip(7, 7, 7, 7), Ip(255, 255, 255, 0)});
    modbus::LoadAllowed(block, allowed);
    EXPECT_EQ(allowed[15].address, Ip(10, 0, 0, 16));
    EXPECT_EQ(allowed[15].mask, 0u);
    // Looks at the bytes in memory rather than the integer, whose value depends on the host's byte
    // order.
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&allowed[0].address);
    EXPECT_EQ((std::vector<int>(bytes, bytes + 4)), (std::vector<int>{10, 0, 0, 1})) << "first octet first";

    // With masks: eight pairs; entries 8 to 15 keep what they held.
    allowed.fill({Ip(7, 7, 7, 7), Ip(255, 255, 255, 0)});
    modbus::SetWord(block, modbus::kFlagsAOffset, modbus::kSubnetMasks | 1);
    modbus::LoadAllowed(block, allowed);
    EXPECT_EQ(allowed[0].address, Ip(10, 0, 0, 1));
    EXPECT_EQ(allowed[0].mask, Ip(10, 0, 0, 2));
    EXPECT_EQ(allowed[7].mask, Ip(10, 0, 0, 16));
    EXPECT_EQ(allowed[8].address, Ip(7, 7, 7, 7));

    modbus::PriorityList priorities{};
    modbus::LoadPriority(block, priorities);
    EXPECT_EQ(priorities[3].address, priority);

    // A stored port of 0 is shown as 502.
    modbus::SetWord(block, modbus::kPortOffset, 0);
    EXPECT_EQ(modbus::ShownPort(block), 502);
}

// Values that pass every check, for tests to alter one at a time. The roles not set here keep the
// defaults of PageValues.
modbus::PageValues GoodValues()
{
    modbus::PageValues v;
    v.port = 503;
    v.loggerAddress = 17;
    v.parity = 2;
    v.responseTimeout = 10;
    v.delayMultiplier = 4;
    v.master = true;
    return v;
}

TEST(ModbusBlock, AStoreChecksInOrderAndARefusalChangesNothing)
{
    struct Row {
        const char* label;
        modbus::PageValues values;
        StoreFault fault;
    };
    // Each call changes a fresh copy of the good values, so a row's fault comes only from what its
    // lambda sets.
    const auto with = [](auto change) {
        modbus::PageValues v = GoodValues();
        change(v);
        return v;
    };
    // Limits are tried on both sides: address 247 passes and 248 fails, timeout 255 passes and 256
    // fails.
    const Row rows[] = {
        {"every value good", GoodValues(), StoreFault::None},
        {"port past 16 bits", with([](auto& v) { v.port = 70000; }), StoreFault::PortRange},
        {"port 4660", with([](auto& v) { v.port = 4660; }), StoreFault::ReservedPort},
        {"port 80", with([](auto& v) { v.port = 80; }), StoreFault::ReservedPort},
        {"the web server's port", with([](auto& v) { v.port = 8080; }), StoreFault::HttpPort},
        {"the link's port", with([](auto& v) { v.port = 4661; }), StoreFault::LinkPort},
        {"address 0", with([](auto& v) { v.loggerAddress = 0; }), StoreFault::LoggerAddress},
        {"address 248", with([](auto& v) { v.loggerAddress = 248; }), StoreFault::LoggerAddress},
        {"address 247", with([](auto& v) { v.loggerAddress = 247; }), StoreFault::None},
        {"timeout 256", with([](auto& v) { v.responseTimeout = 256; }), StoreFault::ResponseTimeout},
        {"timeout 255", with([](auto& v) { v.responseTimeout = 255; }), StoreFault::None},
        {"delay 9", with([](auto& v) { v.delayMultiplier = 9; }), StoreFault::DelayMultiplier},
        {"delay 0", with([](auto& v) { v.delayMultiplier = 0; }), StoreFault::DelayMultiplier},
        // The port is checked first, the delay last.
        {"port and delay", with([](auto& v) { v.port = 80; v.delayMultiplier = 0; }), StoreFault::ReservedPort},
        {"address and timeout", with([](auto& v) { v.loggerAddress = 0; v.responseTimeout = 999; }),
         StoreFault::LoggerAddress},
    };
    for (const Row& row : rows) {
        Block block = DefaultBlock();
        modbus::AllowedList allowed{};
        allowed[0].address = Ip(10, 0, 0, 1);
        // A gap and a duplicate, so a store that compacted the lists before finishing its checks
        // would be caught on a refusal.
        allowed[2].address = Ip(10, 0, 0, 1);
        modbus::PriorityList priority{};
        const Block before = block;
        const modbus::AllowedList allowedBefore = allowed;
        // 8080 is the web server's port and 4661 the link's. Port 4660 is refused as reserved
        // although neither argument names it.
        EXPECT_EQ(modbus::StorePage(block, row.values, 8080, 4661, allowed, priority), row.fault) << row.label;
        // Checked for accepted stores as well as refused ones.
        EXPECT_TRUE(std::equal(block.begin() + 84, block.begin() + 100, before.begin() + 84)) << row.label;
        if (row.fault != StoreFault::None) {
            EXPECT_EQ(block, before) << row.label;
            EXPECT_EQ(Addresses(allowed), Addresses(allowedBefore)) << row.label;
        }
    }
}

TEST(ModbusBlock, AStoreWritesTheWordsAndTheCompactedLists)
{
    struct Row {
        const char* label;
        std::uint32_t port;
        std::uint32_t delay;
        std::uint16_t flagsA;
        std::uint16_t storedPort;
        std::uint16_t flagsB;
    };
    // The delay is stored as one less than typed, in bits 8 to 10 of B, above the timeout in the
    // low byte. Delay 4 gives 0x0300, so the first row's B comes to 0xAB0A.
    const Row rows[] = {
        // Address 17, parity 2, the rate and other bits of A kept.
        // B's bits the page does not show (0x2800) stay.
        {"port 503", 503, 4, 0x1000 | 0x0200 | 0x00FF, 503, 0x2800 | 0x8000 | 0x0300 | 10},
        {"port 0 is 502", 0, 4, 0x0000, 502, 0x2800 | 0x8000 | 0x0300 | 10},
        {"delay 1 stores 0", 503, 1, 0x0000, 503, 0x2800 | 0x8000 | 10},
        {"delay 8 stores 7", 503, 8, 0x0000, 503, 0x2800 | 0x8000 | 0x0700 | 10},
    };
    for (const Row& row : rows) {
        Block block = DefaultBlock();
        modbus::SetWord(block, modbus::kFlagsAOffset, row.flagsA);
        // Starting with every bit set proves both that old field bits are cleared and that the
        // bits outside the fields survive.
        modbus::SetWord(block, modbus::kFlagsBOffset, 0xFFFF);
        modbus::PageValues values = GoodValues();
        values.port = row.port;
        values.delayMultiplier = row.delay;
        modbus::AllowedList allowed{};
        modbus::PriorityList priority{};
        ASSERT_EQ(modbus::StorePage(block, values, 80, 4660, allowed, priority), StoreFault::None) << row.label;
        // The mask 0x0CFF covers the address in the low byte and the parity in bits 10 and 11. For
        // the first row 0x12FF keeps 0x1200, and adding 17 and 0x0800 gives 0x1A11.
        const std::uint16_t expectedA = static_cast<std::uint16_t>((row.flagsA & ~0x0CFF) | 17 | 2 << 10);
        EXPECT_EQ(modbus::Word(block, modbus::kFlagsAOffset), expectedA) << row.label;
        EXPECT_EQ(modbus::Word(block, modbus::kPortOffset), row.storedPort) << row.label;
        EXPECT_EQ(modbus::Word(block, modbus::kFlagsBOffset), row.flagsB) << row.label;
    }

    // A port of 0 the block holds stays 0, which stands for 502 as well.
    for (const std::uint32_t typed : {0u, 502u}) {
        Block block = DefaultBlock();
        // Differs from the rows above, where the block held 502 and a typed 0 was stored as 502.
        modbus::SetWord(block, modbus::kPortOffset, 0);
        modbus::PageValues values = GoodValues();
        values.port = typed;
        modbus::AllowedList allowed{};
        modbus::PriorityList priority{};
        ASSERT_EQ(modbus::StorePage(block, values, 80, 4660, allowed, priority), StoreFault::None);
        EXPECT_EQ(modbus::Word(block, modbus::kPortOffset), 0) << typed;
    }

    // The roles, and both lists compacted into the block.
    Block block = DefaultBlock();
    modbus::PageValues values = GoodValues();
    // Swaps the master role for the other two, which together should set 0x4000 and 0x1000 and
    // leave 0x8000 clear.
    values.master = false;
    values.slave = true;
    values.tcpServer = true;
    modbus::AllowedList allowed{};
    allowed[1].address = Ip(10, 0, 0, 1);
    allowed[3].address = Ip(10, 0, 0, 1);
    allowed[5].address = Ip(10, 0, 0, 2);
    modbus::PriorityList priority{};
    priority[3].address = Ip(192, 168, 1, 1);
    ASSERT_EQ(modbus::StorePage(block, values, 80, 4660, allowed, priority), StoreFault::None);
    EXPECT_EQ(modbus::Word(block, modbus::kFlagsBOffset) & 0xF000, 0x5000);
    // The caller's own list is compacted too, not just the bytes in the block: slots 1, 3 and 5
    // become two addresses at the front.
    EXPECT_EQ(allowed[0].address, Ip(10, 0, 0, 1));
    EXPECT_EQ(allowed[1].address, Ip(10, 0, 0, 2));
    EXPECT_EQ(allowed[2].address, 0u);
    const std::uint8_t first[] = {10, 0, 0, 1, 10, 0, 0, 2, 0, 0, 0, 0};
    EXPECT_TRUE(std::equal(std::begin(first), std::end(first), block.begin() + 4));
    const std::uint8_t top[] = {192, 168, 1, 1};
    // The only priority address moved from slot 3 to slot 0, hence byte 68.
    EXPECT_TRUE(std::equal(std::begin(top), std::end(top), block.begin() + 68));

    // With masks the first eight entries go as pairs.
    modbus::SetWord(block, modbus::kFlagsAOffset, modbus::kSubnetMasks);
    allowed = {};
    allowed[0] = {Ip(172, 16, 0, 0), Ip(255, 255, 0, 0)};
    // Slot 9 lies beyond the eight pairs that are written. It reaches the block only because the
    // list is compacted first, which brings it to slot 1 and so to bytes 12 to 19.
    allowed[9] = {Ip(1, 1, 1, 1), Ip(255, 255, 255, 255)};
    ASSERT_EQ(modbus::StorePage(block, values, 80, 4660, allowed, priority), StoreFault::None);
    const std::uint8_t pair[] = {172, 16, 0, 0, 255, 255, 0, 0};
    EXPECT_TRUE(std::equal(std::begin(pair), std::end(pair), block.begin() + 4));
    EXPECT_EQ(allowed[1].address, Ip(1, 1, 1, 1)) << "the gap closed";
    const std::uint8_t second[] = {1, 1, 1, 1, 255, 255, 255, 255};
    EXPECT_TRUE(std::equal(std::begin(second), std::end(second), block.begin() + 12));
}

}  // namespace
