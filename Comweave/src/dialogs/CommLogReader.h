#pragma once
// Reads the communication log file for the log dialog. Each line is split at
// the writer's four-blank separators into direction mark, time stamp and
// text; a hex dump's text is split further into its hex and character
// columns, and its further groups (mark and 30 blanks, then the next 16
// bytes) are kept as continuation lines of the entry above.
//
// The file is opened read-only beside its writer. Only its tail is read, so
// a huge file costs a bounded time; what was left out is reported.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace comweave {

// The numbers are the image indexes of the log list.
enum class CommLogKind : unsigned { Other = 0, Received = 1, Sent = 2 };

struct CommLogLine {
    CommLogKind kind = CommLogKind::Other;
    bool continuation = false;  // a further group of the hex dump above: no time stamp
    std::string time;           // "9:05:07.123 12/11/2026"
    std::string data;           // the event text, or the hex bytes of a dump
    std::string ascii;          // a dump's character column; empty for events
};

struct CommLogContents {
    std::vector<CommLogLine> lines;
    bool opened = false;     // the file was found and could be read
    bool truncated = false;  // older lines were left out
};

inline constexpr std::size_t kCommLogMaxLines = 10000;
inline constexpr std::size_t kCommLogMaxBytes = 4 * 1024 * 1024;

// "RX" and "TX" (either case) at the start of a line; anything else is Other.
CommLogKind commLogKind(std::string_view line);

// One line without its line end. A line without the separators has empty
// texts; a continuation line has no time stamp.
CommLogLine parseCommLogLine(std::string_view line);

// The last non-empty lines of the file: at most maxLines of them, taken from
// at most its last maxBytes. A missing, unreadable or non-regular file gives
// no lines (opened false); a read error keeps what was read before it.
CommLogContents readCommLog(const std::string& path, std::size_t maxLines = kCommLogMaxLines,
                            std::size_t maxBytes = kCommLogMaxBytes);

}  // namespace comweave
