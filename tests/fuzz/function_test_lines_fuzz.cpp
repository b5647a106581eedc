/*
 * Turns any bytes into one trace line and puts it through the readers of the front panel, card,
 * loopback and supply voltage tests. The step readers are tried at a range of step numbers,
 * including -1, so that a line arriving at an unexpected step is covered as well.
 */
#include "EngineFunctionTests.h"
#include "TraceLine.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

namespace {

void CheckFunctionTestLine(const std::string& line, std::uint16_t referenceWord)
{
    if (const std::optional<std::string> state = FrontPanelState(line)) {
        // The marker makes the line at least ten characters long, so size() - 2 cannot wrap when
        // the last two are compared.
        if (state->size() != 2 || line.find("panel[Chg]") == std::string::npos ||
            line.compare(line.size() - 2, 2, *state) != 0)
            std::abort();
        for (int step = -1; step <= 8; ++step) {
            const int next = FrontPanelNextStep(step, *state);
            const bool buttonStep = FrontPanelPrompt(step).has_value();
            // A step with a prompt may stay, go on by one or fail; one without must stay put
            // whatever the state.
            if (buttonStep ? next != step && next != step + 1 && next != kPanelFailedStep : next != step)
                std::abort();
        }
    } else if (line.find("panel[Chg]") != std::string::npos) {
        // The marker without a state aborts, so the two must come together.
        std::abort();
    }

    for (int step = -1; step <= 11; ++step) {
        const CardLineOutcome outcome = ReadCardLine(step, line);
        // An error must name the failed step; an error with no next step aborts too.
        if (outcome.error && outcome.nextStep != kCardFailedStep)
            std::abort();
        // Every step a line leads to is one the test runs.
        if (outcome.nextStep && !CardStepOnEntry(*outcome.nextStep))
            std::abort();
    }

    const bool passed = line.find("Passed") != std::string::npos;
    if ((SerialLoopbackResult(line) == LoopbackResult::Passed) != passed ||
        (ModuleBusLoopbackResult(line) == LoopbackResult::Passed) != passed)
        std::abort();

    const std::string value = BracketValue(line);
    // The reference is tried as the bracket value and as the whole uncut line; both must give a
    // finite voltage.
    for (const std::string& reference : {value, line}) {
        const float logger = LoggerSupplyVoltage(referenceWord, reference, value);
        if (!std::isfinite(logger))
            std::abort();
        const std::string report = SupplyReport(1.0, logger);
        if (report.rfind("Meter Voltage=1.0000    Logger Voltage = ", 0) != 0)
            std::abort();
        if (SupplyErrorPercent(logger, 1.0).has_value() != (logger != 0))
            std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Copied, so that a read past the payload is a read past the buffer.
    const std::vector<std::uint8_t> payload(data, data + size);
    // High byte first: 0x61 0xA8 gives 25000, which is also the value for input under two bytes.
    // Both bytes stay part of the message too.
    const std::uint16_t referenceWord =
        size >= 2 ? static_cast<std::uint16_t>(payload[0] << 8 | payload[1]) : std::uint16_t{25000};
    CheckFunctionTestLine(ReadTraceLine(payload), referenceWord);
    return 0;
}
