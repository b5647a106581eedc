/*
 * Converts between the logger's 102-byte Modbus block and the values and address lists a page
 * edits. ShownValues, LoadAllowed and LoadPriority unpack the block; StorePage checks edited
 * values, then packs them back through the word helpers, CompactAddresses and StoreLists. The
 * block is the only state, passed in by the caller, and its kSubnetMasks bit decides how loading
 * and storing lay out the allowed addresses.
 */
#include "ModbusBlock.h"

#include <algorithm>
#include <cstring>

namespace modbus {

namespace {

// The addresses lie in memory as they go on the link: first octet first.
std::uint32_t Raw32(ConstBlock block, std::size_t offset)
{
    std::uint32_t value = 0;
    // Copying bytes needs no alignment and keeps the network order, so the result is fit for
    // copying back and for comparing, not for arithmetic.
    std::memcpy(&value, block.data() + offset, sizeof value);
    return value;
}

void SetRaw32(Block block, std::size_t offset, std::uint32_t value)
{
    std::memcpy(block.data() + offset, &value, sizeof value);
}

void StoreLists(Block block, const AllowedList& allowed, const PriorityList& priority)
{
    if (Word(block, kFlagsAOffset) & kSubnetMasks) {
        for (int i = 0; i < kMaskedCount; ++i) {
            // Eight pairs fill the same 64 bytes as sixteen addresses: the last mask starts at 4 +
            // 56 + 4 = 64 and ends where the priority addresses begin.
            SetRaw32(block, kAllowedOffset + 8 * i, allowed[i].address);
            SetRaw32(block, kAllowedOffset + 8 * i + 4, allowed[i].mask);
        }
    } else {
        for (int i = 0; i < kAllowedCount; ++i)
            SetRaw32(block, kAllowedOffset + 4 * i, allowed[i].address);
    }
    for (int i = 0; i < kPriorityCount; ++i)
        SetRaw32(block, kPriorityOffset + 4 * i, priority[i].address);
}

}  // namespace

std::uint16_t Word(ConstBlock block, std::size_t offset)
{
    std::uint16_t value = 0;
    std::memcpy(&value, block.data() + offset, sizeof value);
    return value;
}

void SetWord(Block block, std::size_t offset, std::uint16_t value)
{
    std::memcpy(block.data() + offset, &value, sizeof value);
}

std::uint16_t ShownPort(ConstBlock block)
{
    const std::uint16_t port = Word(block, kPortOffset);
    return port != 0 ? port : kDefaultPort;
}

PageValues ShownValues(ConstBlock block)
{
    const std::uint16_t a = Word(block, kFlagsAOffset);
    const std::uint16_t b = Word(block, kFlagsBOffset);
    PageValues values;
    values.port = ShownPort(block);
    values.loggerAddress = a & kLoggerAddressMask;
    values.parity = (a & kParityMask) >> kParityShift;
    values.responseTimeout = b & kTimeoutMask;
    // The field holds the multiplier less one, so its three bits cover 1 to 8: 0x0300 in word B
    // shows as 4.
    values.delayMultiplier = static_cast<std::uint32_t>((b & kDelayMask) >> kDelayShift) + 1;
    values.master = (b & kRtuMaster) != 0;
    values.slave = (b & kRtuSlave) != 0;
    values.tcpServer = (b & kTcpServer) != 0;
    return values;
}

void LoadAllowed(ConstBlock block, AllowedList& allowed)
{
    if (Word(block, kFlagsAOffset) & kSubnetMasks) {
        for (int i = 0; i < kMaskedCount; ++i)
            allowed[i] = {Raw32(block, kAllowedOffset + 8 * i), Raw32(block, kAllowedOffset + 8 * i + 4)};
        return;
    }
    for (int i = 0; i < kAllowedCount; ++i)
        allowed[i] = {Raw32(block, kAllowedOffset + 4 * i), 0};
}

void LoadPriority(ConstBlock block, PriorityList& priority)
{
    for (int i = 0; i < kPriorityCount; ++i)
        priority[i].address = Raw32(block, kPriorityOffset + 4 * i);
}

void CompactAddresses(std::span<AllowedAddress> entries)
{
    // Masks play no part in the comparison. Zeroing an entry also ends its inner loop, and empty
    // entries are never compared. For example A, B, A, 0, C becomes A, B, 0, 0, C and then A, B,
    // C, 0, 0.
    for (std::size_t i = 0; i < entries.size(); ++i)
        for (std::size_t earlier = 0; earlier < i && entries[i].address != 0; ++earlier)
            if (entries[earlier].address == entries[i].address)
                entries[i].address = 0;
    std::stable_partition(entries.begin(), entries.end(), [](const AllowedAddress& e) { return e.address != 0; });
}

StoreFault StorePage(Block block, const PageValues& values, std::uint16_t httpPort, std::uint16_t linkPort,
                     AllowedList& allowed, PriorityList& priority)
{
    // Must come before the narrowing below, which would turn 65616 into 80.
    if (values.port > 0xFFFF)
        return StoreFault::PortRange;
    const auto port = static_cast<std::uint16_t>(values.port != 0 ? values.port : kDefaultPort);
    if (port == 80 || port == 4660)
        return StoreFault::ReservedPort;
    if (port == httpPort)
        return StoreFault::HttpPort;
    if (port == linkPort)
        return StoreFault::LinkPort;
    if (values.loggerAddress < 1 || values.loggerAddress > 247)
        return StoreFault::LoggerAddress;
    if (values.responseTimeout > kTimeoutMask)
        return StoreFault::ResponseTimeout;
    if (values.delayMultiplier < 1 || values.delayMultiplier > 8)
        return StoreFault::DelayMultiplier;

    // A port of 0 held stays 0, which stands for 502 as well.
    if (port != kDefaultPort || Word(block, kPortOffset) != 0)
        SetWord(block, kPortOffset, port);
    std::uint16_t a = Word(block, kFlagsAOffset);
    // Clears just the two fields being replaced: 0x8105 with address 17 and parity 2 goes through
    // 0x8100 to 0x8911, keeping the bit rate and kSubnetMasks.
    a &= static_cast<std::uint16_t>(~(kLoggerAddressMask | kParityMask));
    a |= static_cast<std::uint16_t>(values.loggerAddress);
    // Parity has no check of its own; the mask keeps a value past 3 from spilling into
    // kNotSwapped.
    a |= static_cast<std::uint16_t>((values.parity << kParityShift) & kParityMask);
    SetWord(block, kFlagsAOffset, a);
    // The role bits are cleared here too, so a role switched off needs no branch below.
    std::uint16_t b = Word(block, kFlagsBOffset) & static_cast<std::uint16_t>(~kShownFlagsB);
    b |= static_cast<std::uint16_t>(values.responseTimeout);
    b |= static_cast<std::uint16_t>((values.delayMultiplier - 1) << kDelayShift);
    if (values.master)
        b |= kRtuMaster;
    if (values.slave)
        b |= kRtuSlave;
    if (values.tcpServer)
        b |= kTcpServer;
    SetWord(block, kFlagsBOffset, b);

    // Compacts the caller's own lists, after the last check that can refuse, so they end up in the
    // order stored.
    CompactAddresses(allowed);
    CompactAddresses(priority);
    StoreLists(block, allowed, priority);
    return StoreFault::None;
}

}  // namespace modbus
