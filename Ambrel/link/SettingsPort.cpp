/*
 * Finds the TCP port at the head of a settings file: the file reader takes a bounded piece and
 * hands it to the text parser, which alone decides what counts as a port.
 */
#include "SettingsPort.h"

#include <fstream>

namespace {

// How much of the file is read: more than the blanks and port a logger
// writes on its first line.
constexpr std::size_t kSettingsLineLimit = 4096;

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

}  // namespace

std::optional<std::uint16_t> TcpPortFromSettings(std::string_view text)
{
    const std::size_t end = text.find_first_of("\r\n");
    std::string_view line = text.substr(0, end);
    while (!line.empty() && IsBlank(line.front()))
        line.remove_prefix(1);
    std::uint32_t port = 0;
    std::size_t digits = 0;
    for (; digits < line.size() && line[digits] >= '0' && line[digits] <= '9'; ++digits) {
        port = port * 10 + static_cast<std::uint32_t>(line[digits] - '0');
        // Checked at each digit, so the next multiplication starts from 65535 at most and cannot
        // overflow, however many digits follow.
        if (port > 65535)
            return std::nullopt;
    }
    // What follows the digits is ignored: "4660abc" gives 4660.
    if (digits == 0 || port == 0)
        return std::nullopt;
    return static_cast<std::uint16_t>(port);
}

std::optional<std::uint16_t> ReadSettingsTcpPort(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::string text(kSettingsLineLimit, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(in.gcount()));
    return TcpPortFromSettings(text);
}
