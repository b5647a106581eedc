#pragma once
// The logger's stream message (TSM_RTSTREAMDATA: values of the streamed
// probes, sent unasked) as the block WM_PROBE_VALUES carries (ProbeValues.h):
// the one reader of it, which Dravex's comms thread and Ambrel's comms
// window both use.
//
// A message is its 10-byte header and whole 6-byte entries, nothing more.
// One of any other length was not sent so: without a CRC, a link that loses
// a run of bytes across two messages joins the start of one to the end of
// the next, and entries read across the join are values the logger never
// sent. Such a message is refused whole, never read in part; so is one
// naming a probe point that was not asked for, where the caller says which
// were. A join that keeps the length whole and names only probe points
// asked for cannot be told from a message as sent: only a CRC catches it.

#include "ProbeValues.h"

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

enum class ProbeStreamFault {
    None,
    Short,         // shorter than the header
    PartEntry,     // bytes after the whole entries
    UnaskedProbe,  // an entry names a probe point not asked for
};

// The probe ids a caller asked the logger for.
using ProbeIdSet = std::bitset<65536>;

// The message's header and its whole entries, at most kMaxProbeEntries, in
// a block of kProbeBlockSize bytes zeroed past them; no block when refused.
struct ProbeStreamBlock {
    ProbeStreamFault fault = ProbeStreamFault::None;
    std::unique_ptr<std::uint8_t[]> bytes;
    std::size_t entries = 0;    // kept
    std::size_t offered = 0;    // whole entries in the message
    std::size_t length = 0;     // of the message
    std::uint16_t unasked = 0;  // UnaskedProbe: the first such probe id
};

// Reads a message's payload; with asked, every entry must name one of them.
ProbeStreamBlock ReadProbeStream(std::span<const std::uint8_t> payload, const ProbeIdSet* asked = nullptr);

// The line a log is given for a refused block: "Stream block refused: ...".
std::string ProbeStreamRefusal(const ProbeStreamBlock& block);
