#pragma once
// Configuration item 42, the logger's Modbus block, and the rules by which
// the Modbus page stores into it. Layout: flags word A at 0, the Modbus
// server's TCP port at 2, the allowed client addresses at 4 (16 addresses,
// or 8 address and mask pairs with kSubnetMasks), four priority addresses
// at 68, bytes 84 to 99 the logger's own (never written here), flags word B
// at 100. The words are in host order (the link's order is the comms
// library's business), the addresses in network order.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

// An allowed address: address and mask in network byte order (the first
// dotted segment first in memory).
struct AllowedAddress {
    std::uint32_t address = 0;
    std::uint32_t mask = 0;

    bool operator==(const AllowedAddress&) const = default;
};

namespace modbus {

inline constexpr std::size_t kBlockLength = 102;
using Block = std::span<std::uint8_t, kBlockLength>;
using ConstBlock = std::span<const std::uint8_t, kBlockLength>;

inline constexpr std::size_t kFlagsAOffset = 0;
inline constexpr std::size_t kPortOffset = 2;
inline constexpr std::size_t kAllowedOffset = 4;
inline constexpr std::size_t kPriorityOffset = 68;
inline constexpr std::size_t kFlagsBOffset = 100;

inline constexpr int kAllowedCount = 16;
inline constexpr int kMaskedCount = 8;
inline constexpr int kPriorityCount = 4;
using AllowedList = std::array<AllowedAddress, kAllowedCount>;
using PriorityList = std::array<AllowedAddress, kPriorityCount>;

// A stored port of 0 stands for this.
inline constexpr std::uint16_t kDefaultPort = 502;

// Flags word A.
inline constexpr std::uint16_t kLoggerAddressMask = 0x00FF;
inline constexpr int kBitRateShift = 8;
inline constexpr std::uint16_t kBitRateMask = 0x0300;
inline constexpr int kParityShift = 10;
inline constexpr std::uint16_t kParityMask = 0x0C00;
inline constexpr std::uint16_t kNotSwapped = 0x1000;  // "Swapped Data Register Order" unchecked
inline constexpr std::uint16_t kFilterClients = 0x4000;
inline constexpr std::uint16_t kSubnetMasks = 0x8000;
// Flags word B.
inline constexpr std::uint16_t kTimeoutMask = 0x00FF;
inline constexpr int kDelayShift = 8;
inline constexpr std::uint16_t kDelayMask = 0x0700;
inline constexpr std::uint16_t kTcpServer = 0x1000;
inline constexpr std::uint16_t kRtuSlave = 0x4000;
inline constexpr std::uint16_t kRtuMaster = 0x8000;
// The bits of B the page shows.
inline constexpr std::uint16_t kShownFlagsB = kTimeoutMask | kDelayMask | kTcpServer | kRtuSlave | kRtuMaster;

// The RTU bit rates by their index in flags word A.
inline constexpr std::array<std::uint16_t, 4> kBitRates = {1200, 9600, 19200, 38400};

std::uint16_t Word(ConstBlock block, std::size_t offset);
void SetWord(Block block, std::size_t offset, std::uint16_t value);
// The port as the page shows it: 0 is 502.
std::uint16_t ShownPort(ConstBlock block);

// The allowed list from the block: 16 addresses with mask 0, or with
// kSubnetMasks entries 0 to 7 from the pairs while 8 to 15 keep theirs.
void LoadAllowed(ConstBlock block, AllowedList& allowed);
// The priority addresses (their masks are never used).
void LoadPriority(ConstBlock block, PriorityList& priority);

// An address repeating an earlier one becomes 0.0.0.0, then the empty
// entries move behind the others, which keep their order (masks move with
// their entries).
void CompactAddresses(std::span<AllowedAddress> entries);

// What the page's controls hold when it stores.
struct PageValues {
    std::uint32_t port = 0;  // 0 stands for 502
    std::uint32_t loggerAddress = 0;
    int parity = 0;  // 0 to 3
    std::uint32_t responseTimeout = 0;
    std::uint32_t delayMultiplier = 0;
    bool master = false;
    bool slave = false;
    bool tcpServer = false;

    bool operator==(const PageValues&) const = default;
};

// The values the page shows for the block (a port of 0 as 502).
PageValues ShownValues(ConstBlock block);

// The first value a store refuses, in the order the page checks them.
enum class StoreFault {
    None,
    PortRange,        // past 65535
    ReservedPort,     // 80 or 4660
    HttpPort,         // the web server's port (item 7)
    LinkPort,         // the logger link's TCP port (item 7)
    LoggerAddress,    // not 1 to 247
    ResponseTimeout,  // past 255
    DelayMultiplier,  // not 1 to 8
};

// Checks the values and, when all pass, writes them into the block: the
// port (0 for 502, where the block holds 0 already), the logger address and
// parity into A (its other bits stay), the timeout, the delay multiplier
// and the roles into B (its other bits stay), and both lists compacted and
// written (the allowed list as pairs with kSubnetMasks).
// A refused store changes neither the block nor the lists.
StoreFault StorePage(Block block, const PageValues& values, std::uint16_t httpPort, std::uint16_t linkPort,
                     AllowedList& allowed, PriorityList& priority);

}  // namespace modbus
