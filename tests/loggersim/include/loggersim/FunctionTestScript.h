#pragma once
// The trace text of a logger that passes the factory's function tests, as
// the lines the peer sends after each hardware test command: the front
// panel's states as each button is pressed and released and the logger is
// reset, the supply and reference readings, the memory card taken out, put
// back and checked, and both loopbacks. A test replaces the lines of one
// command to make that test fail.

#include "loggersim/LoggerModel.h"

#include <string>

namespace loggersim {

// The hardware test commands the function tests send.
inline constexpr std::uint16_t kHTestFrontPanel = 0x0500;
inline constexpr std::uint16_t kHTestSupply = 0x0600;
inline constexpr std::uint16_t kHTestSerialLoopback = 0x0800;
inline constexpr std::uint16_t kHTestModuleBusLoopback = 0x0900;
inline constexpr std::uint16_t kHTestCard = 0x1200;

// "<name> [<volts>]" with four decimals, whatever the process's locale.
std::string TraceReading(std::string_view name, double volts);

// The passing lines for each command, the supply and reference readings
// as given; the logger's reference word (item 15) set to match a perfect
// 2.5 V reference.
void ScriptPassingFunctionTests(LoggerModel& model, double supplyVolts = 1.0, double referenceVolts = 2.5);

}  // namespace loggersim
