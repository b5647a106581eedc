// The function tests' readings of trace lines, and the supply voltage and
// its error worked out by hand from the formula: (reference word / 10000) /
// reference reading × supply reading × 11.523809, error in percent of the
// logger's voltage.

#include "EngineFunctionTests.h"

#include "ScopedLocale.h"

#include <gtest/gtest.h>

#include <clocale>
#include <optional>
#include <string>

namespace {

// A logger voltage of 0 stands for "no reading" all the way through: LoggerSupplyVoltage returns
// it for a missing or zero input, SupplyErrorPercent then has no value, and SupplyReport prints
// n/a in place of a percentage.
TEST(EngineFunctionTests, SupplyVoltageAndErrorAsWorkedOutByHand)
{
    struct Case {
        std::uint16_t reference;
        const char* referenceText;
        const char* supplyText;
        double meter;
        float logger;  // by hand
        const char* report;
    };
    const Case cases[] = {
        // 2.5 / 2.5 × 1.0 × 11.523809 = 11.523809; (11.523809 - 11.5) / 11.523809 = 0.2066 %.
        {25000, "2.5", "1.0", 11.5, 11.523809f,
         "Meter Voltage=11.5000    Logger Voltage = 11.5238 Error =0.2066%"},
        // 2.4 / 2.4 × 1.1 × 11.523809 = 12.676190; against 12.7: -0.1878 %.
        {24000, "2.4", "1.1", 12.7, 12.676190f,
         "Meter Voltage=12.7000    Logger Voltage = 12.6762 Error =-0.1878%"},
        // A "2.5 V" before any "Vunreg": the supply reading is empty, 0.
        {25000, "2.5", "", 11.5, 0.0f, "Meter Voltage=11.5000    Logger Voltage = 0.0000 Error = n/a (no logger reading)"},
        // Item 15 not read: the reference word is 0.
        {0, "2.5", "1.0", 11.5, 0.0f, "Meter Voltage=11.5000    Logger Voltage = 0.0000 Error = n/a (no logger reading)"},
        // A reference reading of 0 or missing: no division by zero.
        {25000, "0", "1.0", 11.5, 0.0f, "Meter Voltage=11.5000    Logger Voltage = 0.0000 Error = n/a (no logger reading)"},
        {25000, "", "1.0", 0.0, 0.0f, "Meter Voltage=0.0000    Logger Voltage = 0.0000 Error = n/a (no logger reading)"},
        // Read as atof reads: the number the text starts with.
        {25000, " 2.5V", "1.0 x", 11.5, 11.523809f,
         "Meter Voltage=11.5000    Logger Voltage = 11.5238 Error =0.2066%"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.referenceText) + " / " + c.supplyText);
        const float logger = LoggerSupplyVoltage(c.reference, c.referenceText, c.supplyText);
        // Floats near 11.5 lie about 0.000001 apart, so the tolerance leaves room for rounding
        // while still holding four printed decimals.
        EXPECT_NEAR(logger, c.logger, 1e-5);
        EXPECT_EQ(SupplyReport(c.meter, logger), c.report);
        EXPECT_EQ(SupplyErrorPercent(logger, c.meter).has_value(), c.logger != 0);
    }
    // The divisor is the logger's voltage; dividing by the meter's 11.5 would give 0.2070 and miss
    // the tolerance. Mind the argument order: the logger comes first here, the meter first in
    // SupplyReport.
    EXPECT_NEAR(*SupplyErrorPercent(11.523809f, 11.5), 0.2066, 1e-4);
}

TEST(EngineFunctionTests, TheSupplyReportKeepsItsDecimalPointUnderADecimalCommaLocale)
{
    ScopedLocale comma(kDecimalCommaLocale, LC_NUMERIC);
    // A machine without this locale has to fail here, or the comparison below would pass without
    // having tested a decimal comma.
    ASSERT_TRUE(comma.IsSet()) << kMissingLocale;
    // The call sits inside the locale's scope so that reading and printing are both covered. If
    // "2.5" were read only up to the point, as 2, the voltage would come out as 14.4048; if the
    // output followed the locale, it would show 11,5238.
    EXPECT_EQ(SupplyReport(11.5, LoggerSupplyVoltage(25000, "2.5", "1.0")),
              "Meter Voltage=11.5000    Logger Voltage = 11.5238 Error =0.2066%");
}

TEST(EngineFunctionTests, FrontPanelStatesAndSteps)
{
    // The state is the last two characters of a line that contains "panel[Chg]", whatever stands
    // before the marker. With nothing after the marker, those two characters come from the marker
    // itself.
    EXPECT_EQ(FrontPanelState("panel[Chg] 04"), "04");
    EXPECT_EQ(FrontPanelState("12:00 panel[Chg] c0"), "c0");
    EXPECT_EQ(FrontPanelState("panel[Chg]"), "g]");
    EXPECT_EQ(FrontPanelState("panel 04"), std::nullopt);
    EXPECT_EQ(FrontPanelState(""), std::nullopt);

    struct Case {
        int step;
        const char* state;
        int next;
    };
    // Steps 2 to 5 each have one state that holds them and one that moves them on; the other
    // states tried lead to 7. A state's meaning therefore depends on the step: "01" sends step 2
    // to 7 but moves step 3 on to 4, and "0c" holds step 2 but sends step 5 to 7. Steps 0, 6 and 7
    // stay where they are.
    const Case cases[] = {
        {2, "0c", 2}, {2, "04", 3}, {2, "01", 7}, {3, "03", 3}, {3, "01", 4}, {3, "04", 7},
        {4, "c0", 4}, {4, "40", 5}, {4, "30", 7}, {5, "30", 5}, {5, "10", 6}, {5, "0c", 7},
        {6, "00", 6}, {7, "04", 7}, {0, "04", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FrontPanelNextStep(c.step, c.state), c.next) << c.step << " " << c.state;

    EXPECT_EQ(FrontPanelPrompt(2), "Click Ok, then Press and release \"Next\" button");
    EXPECT_EQ(FrontPanelPrompt(3), "Click Ok, then Press and release \"Select\" button");
    EXPECT_EQ(FrontPanelPrompt(4), "Click Ok, then Press and release \"Enable\" button");
    EXPECT_EQ(FrontPanelPrompt(5), "Click Ok, then Press and release \"Stop\" button");
    for (int step : {0, 1, 6, 7})
        EXPECT_EQ(FrontPanelPrompt(step), std::nullopt) << step;
}

// Two functions share the card sequence: CardStepOnEntry acts when a step begins, ReadCardLine
// when a trace line arrives. A good run goes 1 to 2 on entry, 3 on "Eject card", 4 on entry, 5 on
// "Install card", 6 on entry, 7 on "format passed", then 8 and 9 on two read/write lines, and back
// to 1.
TEST(EngineFunctionTests, CardLinesMoveOnlyTheirOwnStepAndAnErrorLineFailsAnyStep)
{
    struct Case {
        int step;
        const char* line;
        bool error;
        std::optional<int> next;
    };
    // An empty next step means the line does not concern the current step, so the step is kept.
    // Error wording counts wherever it stands in the line and leads to step 10, even from steps
    // that wait for no line, such as 1 and 5.
    const Case cases[] = {
        {2, "Eject card", false, 3},
        {2, "Install card", false, std::nullopt},
        {4, "Install card", false, 5},
        {6, "format passed", false, 7},
        // The read/write line moves step 7 on only; the same line again completes.
        {7, "CF Card read/write test passed", false, 8},
        {8, "CF Card read/write test passed", false, 9},
        {8, "CF Card read/write test", false, std::nullopt},
        {8, "compare error at 0x100", true, 10},
        {1, "write fail", true, 10},
        {5, "Failed to mount", true, 10},
        {3, "Eject", false, std::nullopt},
    };
    for (const Case& c : cases) {
        const CardLineOutcome outcome = ReadCardLine(c.step, c.line);
        EXPECT_EQ(outcome.error, c.error) << c.step << " " << c.line;
        EXPECT_EQ(outcome.nextStep, c.next) << c.step << " " << c.line;
    }

    struct Entry {
        int step;
        const char* prompt;
        bool promptFirst;
        int next;
        bool start;
    };
    // Where the next step equals the step itself, entry does nothing and the sequence waits for a
    // trace line. Only step 1 starts the card test; 9 and 10 report the result and return to 1.
    const Entry entries[] = {
        {1, "Inset CF card into logger, then click Ok", true, 2, true},
        {3, "Eject CF card from logger, then click Ok", true, 4, false},
        {5, "Insert CF card back into logger, then click Ok", false, 6, false},
        {9, "Test Complete", false, 1, false},
        {10, "Test Failed", false, 1, false},
        {2, "", false, 2, false}, {4, "", false, 4, false}, {6, "", false, 6, false},
        {7, "", false, 7, false}, {8, "", false, 8, false},
    };
    for (const Entry& e : entries) {
        const std::optional<CardStepAction> action = CardStepOnEntry(e.step);
        ASSERT_TRUE(action) << e.step;
        EXPECT_EQ(action->prompt, e.prompt) << e.step;
        // Without a prompt there is nothing to order, so promptFirst is left open for those steps.
        if (!action->prompt.empty()) {
            EXPECT_EQ(action->promptFirst, e.promptFirst) << e.step;
        }
        EXPECT_EQ(action->nextStep, e.next) << e.step;
        EXPECT_EQ(action->startCardTest, e.start) << e.step;
    }
    for (int step : {0, 11, -1})
        EXPECT_EQ(CardStepOnEntry(step), std::nullopt) << step;
}

TEST(EngineFunctionTests, LoopbackLines)
{
    struct Case {
        const char* line;
        LoopbackResult serial;
        LoopbackResult moduleBus;
    };
    // Both readers get the same line and may differ. A TBus pass counts as a pass for the serial
    // test too, but a TBus failure says nothing to it; the module bus reader takes a failure from
    // either wording. A bare "passed" without the loopback wording is no result.
    const Case cases[] = {
        {"TBus Loopback Passed", LoopbackResult::Passed, LoopbackResult::Passed},
        {"Serial Port Loopback Failed", LoopbackResult::Failed, LoopbackResult::Failed},
        {"TBus Loopback Failed", LoopbackResult::None, LoopbackResult::Failed},
        {"passed", LoopbackResult::None, LoopbackResult::None},
        {"", LoopbackResult::None, LoopbackResult::None},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SerialLoopbackResult(c.line), c.serial) << c.line;
        EXPECT_EQ(ModuleBusLoopbackResult(c.line), c.moduleBus) << c.line;
    }
}

}  // namespace
