/*
 * Turns the logger's trace lines into step changes, loopback verdicts and a supply voltage. The
 * functions hold no state: the caller keeps the current step, passes it in with each line and
 * stores the step that comes back. For the panel, FrontPanelState cuts the state out of a line and
 * FrontPanelNextStep judges it. For the card, CardStepOnEntry gives the action of a step just
 * entered, and ReadCardLine moves the waiting steps on.
 */
#include "EngineFunctionTests.h"

#include "DecimalText.h"

#include <array>
#include <cmath>

namespace {

constexpr std::string_view kPanelChangeMark = "panel[Chg]";

struct PanelStepRow {
    int step;
    std::string_view prompt;
    std::string_view ignored;
    std::string_view advances;
};

// The step numbers must stay consecutive, because FrontPanelNextStep advances by adding 1; step 5
// so leads to 6, the reset step. States are compared as exact text, so the lower-case letters
// matter.
constexpr std::array<PanelStepRow, 4> kPanelSteps = {{
    {2, "Click Ok, then Press and release \"Next\" button", "0c", "04"},
    {3, "Click Ok, then Press and release \"Select\" button", "03", "01"},
    {4, "Click Ok, then Press and release \"Enable\" button", "c0", "40"},
    {5, "Click Ok, then Press and release \"Stop\" button", "30", "10"},
}};

const PanelStepRow* FindPanelStep(int step)
{
    for (const PanelStepRow& row : kPanelSteps)
        if (row.step == step)
            return &row;
    return nullptr;
}

// The search is case-sensitive and matches anywhere in the line.
bool FunctionLineHolds(std::string_view line, std::string_view text)
{
    return line.find(text) != std::string_view::npos;
}

// The text a card step waits for, and the step it then moves to.
struct CardWaitRow {
    int step;
    std::string_view text;
    int next;
};

// Step 7's text is also the start of step 8's, so a line with the longer text moves step 7 only to
// 8. One line never advances more than one step.
constexpr std::array<CardWaitRow, 5> kCardWaits = {{
    {2, "Eject", 3},
    {4, "Install", 5},
    {6, "passed", 7},
    {7, "CF Card read/write test", 8},
    {8, "CF Card read/write test passed", 9},
}};

}  // namespace

std::optional<std::string> FrontPanelState(std::string_view line)
{
    if (!FunctionLineHolds(line, kPanelChangeMark))
        return std::nullopt;
    // The mark found above is longer than two characters, so the subtraction cannot wrap. Nothing
    // is trimmed: the state must end the line, as in "panel[Chg] 04".
    return std::string(line.substr(line.size() - 2));
}

std::optional<std::string_view> FrontPanelPrompt(int step)
{
    if (const PanelStepRow* row = FindPanelStep(step))
        return row->prompt;
    return std::nullopt;
}

int FrontPanelNextStep(int step, std::string_view state)
{
    const PanelStepRow* row = FindPanelStep(step);
    if (!row)
        return step;
    // In step 2, "0c" stays at 2, "04" leads to 3 and "03", which belongs to another button, leads
    // to 7.
    if (state == row->ignored)
        return step;
    if (state == row->advances)
        return step + 1;
    return kPanelFailedStep;
}

std::optional<CardStepAction> CardStepOnEntry(int step)
{
    switch (step) {
    case 1:
        return CardStepAction{"Inset CF card into logger, then click Ok", true, 2, true};
    case 3:
        return CardStepAction{"Eject CF card from logger, then click Ok", true, 4, false};
    case 5:
        // Unlike steps 1 and 3, the step moves to 6 before the prompt is shown.
        return CardStepAction{"Insert CF card back into logger, then click Ok", false, 6, false};
    case kCardCompleteStep:
        // Both end steps lead back to step 1.
        return CardStepAction{"Test Complete", false, 1, false};
    case kCardFailedStep:
        return CardStepAction{"Test Failed", false, 1, false};
    // The next step is the step itself, so entering one of these moves nothing. The list must
    // match the steps in kCardWaits, or a step would have no way on.
    case 2: case 4: case 6: case 7: case 8:
        // Waiting for the logger's trace text.
        return CardStepAction{{}, false, step, false};
    default:
        return std::nullopt;
    }
}

bool CardStepAwaitsLine(int step)
{
    for (const CardWaitRow& row : kCardWaits)
        if (row.step == step)
            return true;
    return false;
}

CardLineOutcome ReadCardLine(int step, std::string_view line)
{
    // Error words are looked for first and in every step, so "CF Card read/write test failed" in
    // step 7 fails the test although it also holds the text that step waits for.
    if (FunctionLineHolds(line, "fail") || FunctionLineHolds(line, "compare") || FunctionLineHolds(line, "Fail"))
        return {true, kCardFailedStep};
    for (const CardWaitRow& row : kCardWaits)
        if (row.step == step && FunctionLineHolds(line, row.text))
            return {false, row.next};
    return {};
}

LoopbackResult SerialLoopbackResult(std::string_view line)
{
    // A pass wins if a line holds both texts. A failure needs the whole phrase here, while the
    // module-bus test takes any "Failed".
    if (FunctionLineHolds(line, "Passed"))
        return LoopbackResult::Passed;
    if (FunctionLineHolds(line, "Serial Port Loopback Failed"))
        return LoopbackResult::Failed;
    return LoopbackResult::None;
}

LoopbackResult ModuleBusLoopbackResult(std::string_view line)
{
    if (FunctionLineHolds(line, "Passed"))
        return LoopbackResult::Passed;
    if (FunctionLineHolds(line, "Failed"))
        return LoopbackResult::Failed;
    return LoopbackResult::None;
}

float LoggerSupplyVoltage(std::uint16_t referenceWord, std::string_view referenceText, std::string_view supplyText)
{
    const double reference = decimal::Leading(referenceText);
    const double supply = decimal::Leading(supplyText);
    // A missing or zero reference reading gives no voltage, not a division
    // by zero.
    if (reference == 0)
        return 0;
    // With a reference word of 25000, a reference reading of 2.5 and a supply reading of 1, this
    // is 2.5 / 2.5 × 1 × 11.523809, about 11.52 V.
    const auto volts = static_cast<float>(referenceWord / 10000.0 / reference * supply * kSupplyDividerRatio);
    // A result too large for a float becomes 0, which SupplyErrorPercent treats as no reading.
    return std::isfinite(volts) ? volts : 0.0f;
}

std::optional<double> SupplyErrorPercent(float logger, double meter)
{
    if (logger == 0)
        return std::nullopt;
    // The base is the logger's voltage, not the meter's: 12 V against 11.4 V on the meter is 5 %.
    return (logger - meter) / logger * 100;
}

std::string SupplyReport(double meter, float logger)
{
    std::string report = "Meter Voltage=" + decimal::FormatFixed(meter, 4) +
                         "    Logger Voltage = " + decimal::FormatFixed(logger, 4);
    if (const std::optional<double> error = SupplyErrorPercent(logger, meter))
        return report + " Error =" + decimal::FormatFixed(*error, 4) + "%";
    return report + " Error = n/a (no logger reading)";
}
