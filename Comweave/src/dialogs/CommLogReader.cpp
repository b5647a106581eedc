#include "dialogs/CommLogReader.h"

#include "AsciiCase.h"

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace comweave {
namespace {

constexpr std::string_view kSeparator = "    ";
constexpr std::size_t kMarkWidth = 2;
constexpr std::size_t kContinuationIndent = 30;
constexpr std::size_t kHexColumnWidth = 55;
constexpr std::size_t kHexBytesPerGroup = 16;

bool allBlanks(std::string_view text, std::size_t from, std::size_t count)
{
    if (text.size() < from + count)
        return false;
    return std::all_of(text.begin() + from, text.begin() + from + count, [](char c) { return c == ' '; });
}

bool isHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
}

// A dump group is "%02X " per byte padded to 55 characters, then one
// printable character per byte. Anything else is an event's text and stays whole.
void splitText(std::string_view text, CommLogLine& line)
{
    std::size_t cells = 0;
    while (cells < kHexBytesPerGroup && text.size() >= 3 * cells + 3 &&
           isHexDigit(text[3 * cells]) && isHexDigit(text[3 * cells + 1]) && text[3 * cells + 2] == ' ')
        ++cells;
    const bool dump = cells > 0 && text.size() == kHexColumnWidth + cells &&
                      allBlanks(text, 3 * cells, kHexColumnWidth - 3 * cells) &&
                      std::all_of(text.begin() + kHexColumnWidth, text.end(),
                                  [](char c) { return c >= 0x20 && c < 0x7F; });
    if (!dump) {
        line.data = text;
        return;
    }
    line.data = text.substr(0, 3 * cells - 1);
    line.ascii = text.substr(kHexColumnWidth);
}

}  // namespace

CommLogKind commLogKind(std::string_view line)
{
    if (line.size() < 2)
        return CommLogKind::Other;
    const char a = AsciiUpper(line[0]);
    const char b = AsciiUpper(line[1]);
    if (a == 'R' && b == 'X')
        return CommLogKind::Received;
    if (a == 'T' && b == 'X')
        return CommLogKind::Sent;
    return CommLogKind::Other;
}

CommLogLine parseCommLogLine(std::string_view text)
{
    CommLogLine line;
    line.kind = commLogKind(text);

    // The further groups of a dump: the mark and 30 blanks (or, without a
    // mark, 30 blanks), then the group itself.
    if (allBlanks(text, kMarkWidth, kContinuationIndent) || allBlanks(text, 0, kContinuationIndent)) {
        line.continuation = true;
        std::size_t at = allBlanks(text, 0, kMarkWidth) ? 0 : kMarkWidth;
        while (at < text.size() && text[at] == ' ')
            ++at;
        splitText(text.substr(at), line);
        return line;
    }

    const std::size_t first = text.find(kSeparator);
    if (first == std::string_view::npos)
        return line;
    const std::size_t timeAt = first + kSeparator.size();
    const std::size_t second = text.find(kSeparator, timeAt);
    if (second == std::string_view::npos) {
        line.time = text.substr(timeAt);
        return line;
    }
    line.time = text.substr(timeAt, second - timeAt);
    splitText(text.substr(second + kSeparator.size()), line);
    return line;
}

CommLogContents readCommLog(const std::string& path, std::size_t maxLines, std::size_t maxBytes)
{
    CommLogContents contents;
    if (path.empty() || maxLines == 0)
        return contents;

    // Non-blocking so that a FIFO put in the log's place cannot hang the
    // dialog; only regular files are read.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return contents;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return contents;
    }
    contents.opened = true;

    // Read up to the size seen now; lines the writer adds meanwhile show at
    // the next refresh. From a tail, the byte before it tells whether the
    // first line read is whole.
    const auto size = static_cast<std::size_t>(st.st_size);
    std::size_t start = 0;
    if (size > maxBytes) {
        start = size - maxBytes - 1;
        contents.truncated = true;
    }
    std::string buffer(size - start, '\0');
    std::size_t got = 0;
    while (got < buffer.size()) {
        const ssize_t n = ::pread(fd, buffer.data() + got, buffer.size() - got, static_cast<off_t>(start + got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;  // end of a file that shrank, or a read error: keep what was read
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    buffer.resize(got);

    std::string_view rest(buffer);
    if (start > 0) {
        const std::size_t end = rest.find('\n');
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }

    std::vector<std::string_view> raw;
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        while (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (!line.empty())
            raw.push_back(line);
    }

    std::size_t from = 0;
    if (raw.size() > maxLines) {
        from = raw.size() - maxLines;
        contents.truncated = true;
    }
    contents.lines.reserve(raw.size() - from);
    for (std::size_t i = from; i < raw.size(); ++i)
        contents.lines.push_back(parseCommLogLine(raw[i]));
    return contents;
}

}  // namespace comweave
