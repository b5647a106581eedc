#pragma once
// The logger of scripts/demo ("loggersim --demo"): a VA-20 with a name,
// serial number, MAC address and calibration dates of its own, passwords on
// with the user "demo" (password "demo"), an isolated input module and a
// digital I/O module on its bus with their switches set to valid ranges, and
// three sessions of a few channels logged in the days before it starts. Its
// clock runs, its state record follows its configuration, it is on a
// network of its own, and the probe icons of the net it holds are its probe
// points, whose values move and stream every half second once asked.

#include "loggersim/LoggerModel.h"

#include <cstdint>

namespace loggersim {

struct DemoIdentity {
    static constexpr std::uint32_t kSerial = 50317204;  // the programs take 50101001 and up
    static constexpr std::uint8_t kMac[6] = {0x02, 0x42, 0x57, 0x20, 0x48, 0x17};  // locally administered
    static constexpr std::uint16_t kModelWord = 0x0101;  // VA-20: a model with a module bus
    static constexpr const char* kUnitId = "BR-0417";
    static constexpr const char* kUnitName = "Boiler Room";
    static constexpr const char* kCalibrationNote = "5-point bench cal";
    static constexpr std::uint32_t kCalibratedDaysAgo = 90;
    static constexpr std::uint32_t kCalibrationValidDays = 365;
    static constexpr std::uint32_t kMemoryBytes = 8 * 1024 * 1024;
    static constexpr float kSupplyVoltage = 24.1f;
    static constexpr std::uint32_t kStreamId = 0x00D3A0;
    static constexpr std::uint32_t kStreamIntervalMs = 500;
};

struct DemoNetwork {
    static constexpr std::uint32_t kAddress = 0xC0A80A2F;          // 192.168.10.47
    static constexpr std::uint32_t kMask = 0xFFFFFF00;             // 255.255.255.0
    static constexpr std::uint32_t kGateway = 0xC0A80A01;          // 192.168.10.1, also the first name server
    static constexpr std::uint32_t kSecondaryServer = 0x09090909;  // 9.9.9.9
    static constexpr const char* kDomain = "plant.example";
};

struct DemoModules {
    static constexpr std::uint8_t kInputSlot = 1;     // isolated input module
    static constexpr std::uint8_t kDigitalSlot = 3;   // digital I/O module
    // The input module's range switches as its status word reports them:
    // inputs A to D three bits each from bit 13 down (A and B mA, C Vdc low,
    // D Vdc high), E to H one bit each from bit 3 down (E and F Vdc low, G
    // and H mA).
    static constexpr std::uint16_t kInputSwitches = 5 << 13 | 5 << 10 | 4 << 7 | 2 << 4 | 0x3;
};

// Sets the demo logger up in `model`. `now` is the logger's clock when it
// starts (seconds since 1970 of its wall time); the calibration dates and the
// sessions lie before it. With a net image (a program net file holds one) the
// logger holds that net and runs it; else it holds none and is stopped. The sessions are written with the session writer
// into a temporary folder, read back and the folder removed. Throws
// std::runtime_error when they cannot be written.
void SetUpDemoLogger(LoggerModel& model, std::uint32_t now, const Bytes& net = {});

}  // namespace loggersim
