#pragma once
// Where the factory's bench multimeter is reached: settings file "BKW.ini",
// section [BenchMeter], key "Address" ("host", "host:port" or "COMn") and,
// for a serial line, key "Baud".

#include <cstdint>
#include <string>
#include <string_view>

// SCPI instruments listen for raw commands on this port.
constexpr std::uint16_t kScpiDefaultPort = 5025;
constexpr int kMeterDefaultBaud = 9600;

struct MeterAddress {
    enum class Kind { None, Tcp, Serial };
    Kind kind = Kind::None;
    std::string host;          // Tcp
    std::uint16_t port = 0;    // Tcp
    unsigned comNumber = 0;    // Serial: 1 to 255
    int baud = kMeterDefaultBaud;  // Serial

    bool operator==(const MeterAddress&) const = default;
};

// "host" (port 5025), "host:port" (1 to 65535) or "COMn" (any case, n from
// 1 to 255), blanks around it ignored. A host is letters, digits, '-', '_'
// and '.'. Any other text is no address (Kind::None).
MeterAddress ParseMeterAddress(std::string_view text);

// The address in the settings file, with its "Baud" (default 9600; a value
// that is not a positive number leaves the address without a usable rate,
// baud 0, which the link refuses to open).
MeterAddress ReadMeterAddress(const char* settingsFile = "BKW.ini");
