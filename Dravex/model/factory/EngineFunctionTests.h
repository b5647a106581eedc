#pragma once
// The function tests of a logger's remaining hardware as the factory's last
// page reads them from the logger's trace lines: the front-panel buttons
// pressed in turn, the memory card taken out and put back, the serial port
// and module-bus loopbacks, and the supply voltage measured by the logger
// against the bench meter.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// --- front panel: each button changes the panel state the logger traces
// as "... panel[Chg] <state>", the state its last two characters.

// The state of a "panel[Chg]" line; none for any other line.
std::optional<std::string> FrontPanelState(std::string_view line);

// The steps: 2 to 5 wait for a button each, 6 is the reset at the end, 7 a
// failure.
constexpr int kPanelFirstStep = 2;
constexpr int kPanelResetStep = 6;
constexpr int kPanelFailedStep = 7;

// The prompt shown on entering a button step (2 to 5); none for others.
std::optional<std::string_view> FrontPanelPrompt(int step);

// The step a state leads to from a button step: the same step for the
// state it ignores (the button going down), the next for the state that
// advances (the button released), the failure step for any other. Other
// steps stay as they are.
int FrontPanelNextStep(int step, std::string_view state);

// --- memory card: the card step, run when entered.

constexpr int kCardFirstStep = 1;
constexpr int kCardCompleteStep = 9;
constexpr int kCardFailedStep = 10;

struct CardStepAction {
    // The prompt of the step, or empty; shown before or after the step moves.
    std::string_view prompt;
    bool promptFirst = false;
    // The step the card test moves to on entering this one.
    int nextStep = 0;
    // The card test command goes out once the step has moved.
    bool startCardTest = false;
};

// What entering step does; none for a step the test does not have.
std::optional<CardStepAction> CardStepOnEntry(int step);
// The card test waits in step for the logger's trace text.
bool CardStepAwaitsLine(int step);

// A card trace line in step: an error line (it is shown as it stands and
// fails the test), the step it moves to, or nothing.
struct CardLineOutcome {
    bool error = false;
    std::optional<int> nextStep;
};
CardLineOutcome ReadCardLine(int step, std::string_view line);

// --- the loopbacks.

enum class LoopbackResult { None, Passed, Failed };
LoopbackResult SerialLoopbackResult(std::string_view line);
LoopbackResult ModuleBusLoopbackResult(std::string_view line);

// --- supply voltage: the logger measures its unregulated supply through a
// divider against its 2.5 V reference.

// The divider ratio of the supply input.
constexpr double kSupplyDividerRatio = 11.523809;

// The supply voltage the logger measured: (reference word / 10000) / the
// reference reading × the supply reading × the divider ratio, the readings
// being the trace values as atof reads them (an empty one is 0). 0, not a
// division by zero, when the reference reading is 0.
float LoggerSupplyVoltage(std::uint16_t referenceWord, std::string_view referenceText, std::string_view supplyText);

// The error of the logger against the meter in percent of the logger's
// voltage; none when the logger read 0.
std::optional<double> SupplyErrorPercent(float logger, double meter);

// "Meter Voltage=%.4f    Logger Voltage = %.4f Error =%.4f%%" in the C
// locale, or with "Error = n/a (no logger reading)" when there is no error.
std::string SupplyReport(double meter, float logger);
