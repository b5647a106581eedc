#include "loggersim/FunctionTestScript.h"

#include <charconv>

namespace loggersim {

std::string TraceReading(std::string_view name, double volts)
{
    char digits[64];
    const auto end = std::to_chars(digits, digits + sizeof digits, volts, std::chars_format::fixed, 4).ptr;
    return std::string(name) + " [" + std::string(digits, end) + "]";
}

void ScriptPassingFunctionTests(LoggerModel& model, double supplyVolts, double referenceVolts)
{
    auto& traces = model.hardwareTestTraces;
    // Next, Select, Enable and Stop each pressed (a bit set) and released
    // (its bit back), then Stop and Reset together restart the logger.
    traces[kHTestFrontPanel] = {"panel[Chg] 0c", "panel[Chg] 04", "panel[Chg] 03", "panel[Chg] 01",
                                "panel[Chg] c0", "panel[Chg] 40", "panel[Chg] 30", "panel[Chg] 10",
                                "panel[Chg] 00"};
    traces[kHTestSupply] = {TraceReading("Vunreg", supplyVolts), TraceReading("2.5 V", referenceVolts)};
    traces[kHTestCard] = {"Eject CF card", "Install CF card", "CF card format passed",
                          "CF Card read/write test started", "CF Card read/write test passed"};
    traces[kHTestModuleBusLoopback] = {"TBus Loopback Passed"};
    traces[kHTestSerialLoopback] = {"Serial Port Loopback Passed"};
    model.SetConfigU16(15, 25000);
}

}  // namespace loggersim
