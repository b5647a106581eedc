#pragma once
// The logger's TCP port as its web server's "/settings.cgi" gives it: the
// decimal number at the start of the file's first line.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The port a logger's link takes when its settings name none
// (AmbrelContext::defaultTcpPort is the one the comms window dials).
constexpr std::uint16_t kDefaultLoggerTcpPort = 4660;

// The number at the start of text's first line (up to CR or LF), leading
// blanks skipped; none when there are no digits there or the number is
// outside 1 to 65535.
std::optional<std::uint16_t> TcpPortFromSettings(std::string_view text);

// The same of the file's first line; none when the file cannot be read.
std::optional<std::uint16_t> ReadSettingsTcpPort(const std::string& path);
