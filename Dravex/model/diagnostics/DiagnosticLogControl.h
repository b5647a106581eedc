#pragma once
// The logger's diagnostic log over the link: the operations of its control
// request, the control reply, and the blocks of its read request.

#include <cstdint>
#include <optional>
#include <span>

// Operations of the control request.
enum DiagnosticLogOperation : std::uint8_t {
    kDiagnosticLogStart = 2,  // with the category mask to record
    kDiagnosticLogFlush = 3,
    kDiagnosticLogResume = 4,
    kDiagnosticLogQuery = 5,
};

inline constexpr int kDiagnosticLogSize = 65536;

// The reply of every control operation: the category mask (u32), two bytes
// not used, a u16 whose high byte is the roll position in kilobytes; both
// words in host order.
struct DiagnosticControlReply {
    std::uint32_t mask = 0;
    std::uint16_t rollWord = 0;

    // Where the blocks held back start: the roll position in bytes when it
    // lies beyond the log's 64 KB, else 0 (nothing held back).
    int RollOffset() const;
};

// Read only when all 8 bytes came.
std::optional<DiagnosticControlReply> ReadDiagnosticControlReply(std::span<const std::uint8_t> payload);

enum class DiagnosticBlock {
    End,      // no bytes: the download is complete
    PastEnd,  // the first four bytes zero: the block lies past the log's end
    Log,      // the log's bytes, kept as they came
};
DiagnosticBlock ReadDiagnosticBlock(std::span<const std::uint8_t> payload);
