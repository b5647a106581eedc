// The value update: how each kind of control is driven from the newest scan
// or the latest values.

#include "Gauges.h"
#include "Leds.h"
#include "LibraryFixture.h"
#include "Meters.h"
#include "PlotModel.h"
#include "Plotter.h"
#include "ProcessGraphics.h"
#include "ScrollingChart.h"
#include "TextControls.h"
#include "UpdateRules.h"

#include <cmath>
#include <stdexcept>
#include <string>

using tsctest::CRecordingInstrument;
using tsctest::FloatBits;
using tsctest::LibraryFixture;

namespace {

// Feeds scans into a window full of controls, runs the update and checks which instrument
// properties were written, with which value and in which order. A value travels from the scan, or
// failing that from the table of latest values, through its data type to the rule of the control's
// kind. Recording instruments stand behind the controls, so a test can read a property back or
// list the writes. Property numbers differ between kinds of instrument, and the order of writes
// matters for pipes and motors. Plotters and charts follow rules of their own, taking points and
// rows from the scans.
constexpr std::intptr_t kWindow = 0x5000;

// Gives each test one window and three probes whose types the tables below rely on: id 1 is
// digital (0), id 2 a float (2) and id 3 an integer (3).
class Dispatcher : public LibraryFixture {
protected:
    void SetUp() override
    {
        LibraryFixture::SetUp();
        ASSERT_EQ(m_app.Windows().AttachWindow(kWindow, 0x2003), 0);
        ASSERT_EQ(m_app.AddProbePoint(1, "Digital", "", 0), 0);
        ASSERT_EQ(m_app.AddProbePoint(2, "Float", "C", 2), 0);
        ASSERT_EQ(m_app.AddProbePoint(3, "Integer", "", 3), 0);
    }
    // One scan with the probe's raw value, then the update of its time.
    void UpdateWith(int probe, int raw, std::int64_t t = 100)
    {
        // The scan must be complete before the pass runs, as an open scan does not count. Tests
        // that update repeatedly pass a later time for each new scan.
        Feed(t, {{probe, raw}});
        ASSERT_EQ(m_app.UpdateControlValues(t), 0);
    }
};

// A value on each kind of probe, and what the readout and the angular and
// linear gauges show of it: a digital value as 1 or 0 on all three.
struct FormCase {
    int probe;
    // A raw value is always an int. For the float probe it holds the bits of the float, not its
    // rounded value.
    int raw;
    double shown;
};

class ValueForms : public Dispatcher, public ::testing::WithParamInterface<FormCase> {};

TEST_P(ValueForms, TheShownValueFollowsTheDataType)
{
    const FormCase c = GetParam();
    auto& readout = AddControl(kWindow, 22, c.probe);
    auto& linear = AddControl(kWindow, 21, c.probe);
    auto& vertical = AddControl(kWindow, 33, c.probe);
    auto& angular = AddControl(kWindow, 1, c.probe);
    UpdateWith(c.probe, c.raw);
    // The same value lands in a different property by kind: 2 on the readout, 47 on both linear
    // gauges and 65 on the angular one.
    EXPECT_DOUBLE_EQ(readout.Instrument()->GetDouble(2), c.shown);
    EXPECT_DOUBLE_EQ(linear.Instrument()->GetDouble(47), c.shown);
    EXPECT_DOUBLE_EQ(vertical.Instrument()->GetDouble(47), c.shown);
    EXPECT_DOUBLE_EQ(angular.Instrument()->GetDouble(65), c.shown);
}

// The first two cases feed identical bits: probe 2 reads them as 12.5, while probe 3 takes them as
// a plain whole number, 1095237632. On the digital probe anything but zero shows as 1, so 7
// becomes 1.0.
INSTANTIATE_TEST_SUITE_P(DataTypes, ValueForms,
                         ::testing::Values(FormCase{2, FloatBits(12.5f), 12.5},
                                           FormCase{3, FloatBits(12.5f), static_cast<double>(FloatBits(12.5f))},
                                           FormCase{1, 7, 1.0}, FormCase{1, 0, 0.0}, FormCase{3, -42, -42.0}));

TEST_F(Dispatcher, AutoScaleWidensTheScaleAndNeverNarrowsIt)
{
    auto& gauge = AddControl<tsc::CAngularGauge>(kWindow, 1, 3);
    // Property 77 turns auto scale on; 65 is the value, 66 the upper end and 67 the lower end. 250
    // raises the upper end, -20 lowers the lower one, and 50 lies between them and moves neither.
    gauge.Instrument()->PutProperty(77, true);
    UpdateWith(3, 250);
    EXPECT_EQ(gauge.Instrument()->GetDouble(65), 250.0);
    EXPECT_EQ(gauge.Instrument()->GetDouble(66), 250.0);
    UpdateWith(3, -20, 101);
    EXPECT_EQ(gauge.Instrument()->GetDouble(67), -20.0);
    EXPECT_EQ(gauge.Instrument()->GetDouble(66), 250.0);
    UpdateWith(3, 50, 102);
    EXPECT_EQ(gauge.Instrument()->GetDouble(67), -20.0);
    EXPECT_EQ(gauge.Instrument()->GetDouble(66), 250.0);
}

TEST_F(Dispatcher, AutoScaleOffLeavesTheScale)
{
    auto& gauge = AddControl(kWindow, 21, 3);
    // On the linear gauge the switch is property 64. The value still goes in as 250, past the
    // upper end, which stays at 100.
    gauge.Instrument()->PutProperty(64, false);
    UpdateWith(3, 250);
    EXPECT_EQ(gauge.Instrument()->GetDouble(47), 250.0);
    EXPECT_EQ(gauge.Instrument()->GetDouble(48), 100.0);
}

TEST_F(Dispatcher, ThresholdsAreStrict)
{
    auto& led = AddControl<tsc::CShapedLed>(kWindow, 2, 3);
    // The lamp needs a value above the threshold: 10 against 10 stays dark, 11 lights it.
    led.m_ThresholdValue = 10;
    UpdateWith(3, 10);
    EXPECT_EQ(led.Instrument()->GetInt(2), 0);
    UpdateWith(3, 11, 101);
    EXPECT_EQ(led.Instrument()->GetInt(2), 1);
}

TEST_F(Dispatcher, ADigitalProbeLightsAnLedWhateverItsThreshold)
{
    auto& led = AddControl<tsc::CShapedLed>(kWindow, 16, 1);
    led.m_ThresholdValue = 0.5;
    UpdateWith(1, 7);
    // The lamp's property depends on the shape: 1 on this instrument, 2 on the one of type 2.
    EXPECT_EQ(led.Instrument()->GetInt(1), 1);
}

// A round LED whose settings name the diamond shows a diamond, and its
// value lights the diamond's lamp.
TEST_F(Dispatcher, AnLedLightsTheLampOfTheShapeItShows)
{
    auto& led = AddControl<tsc::CShapedLed>(kWindow, 2, 3);
    // Loading the settings replaces the round instrument with a diamond, although the control is
    // still type 2. The update must therefore choose the property by the instrument shown: 1, not
    // the 2 of a round lamp.
    led.LoadValuesXml("<VALUES><LedShape>1</LedShape></VALUES>");
    ASSERT_STREQ(led.Instrument()->Kind().name, "CiLedDiamondX");
    UpdateWith(3, 0);
    EXPECT_EQ(led.Instrument()->GetInt(1), 0);
    UpdateWith(3, 11, 101);
    EXPECT_EQ(led.Instrument()->GetInt(1), 1);
}

TEST_F(Dispatcher, LogGaugesIgnoreZero)
{
    auto& log = AddControl(kWindow, 20, 3);
    auto& angularLog = AddControl(kWindow, 27, 3);
    UpdateWith(3, 40);
    // Zero has no place on a logarithmic scale, so the write is skipped and both gauges keep the
    // 40 of the scan before.
    UpdateWith(3, 0, 101);
    EXPECT_EQ(log.Instrument()->GetDouble(43), 40.0);
    EXPECT_EQ(angularLog.Instrument()->GetDouble(61), 40.0);
}

TEST_F(Dispatcher, ThermometerTakesTheColourOfItsSideWhenItsStyleAsks)
{
    auto& t = AddControl<tsc::CThermometer>(kWindow, 3, 3);
    t.m_ThresholdValue = 50;
    t.m_ColorAboveThreshold = 0xFF;
    t.m_ColorBelowThreshold = 0xFF0000;
    UpdateWith(3, 60);
    EXPECT_EQ(t.Instrument()->GetInt(4), 0xFF0000);  // style 0: always the below colour
    // With style 1 the side counts: 60 is above the threshold of 50, so the colour above it is
    // used. The value itself is written as well.
    t.m_ControlStyle = 1;
    UpdateWith(3, 60, 101);
    EXPECT_EQ(t.Instrument()->GetInt(4), 0xFF);
    EXPECT_EQ(t.Instrument()->GetDouble(39), 60.0);
}

// One pipe setting, one value and the expected result. A smaller speed number means a faster flow,
// with 50 as full speed.
struct FlowCase {
    double stop, full;
    int onOff;
    int probe;
    int raw;
    int running;
    int speed;  // -1: not written
};

class FlowRule : public Dispatcher, public ::testing::WithParamInterface<FlowCase> {};

TEST_P(FlowRule, PipeRunsAtTheSpeedOfItsValue)
{
    const FlowCase c = GetParam();
    auto& pipe = AddControl<tsc::CPipe>(kWindow, 6, c.probe);
    pipe.m_StopSpeed = c.stop;
    pipe.m_FullValue = c.full;
    pipe.m_OnOff = c.onOff;
    // Creating and binding the pipe may already have written properties. Clearing the record
    // leaves only the writes of the update.
    Recorder(pipe).Clear();
    UpdateWith(c.probe, c.raw);
    EXPECT_EQ(pipe.Instrument()->GetInt(2), c.running);
    if (c.speed < 0) {
        // A stopped pipe gets its flag alone; no speed is written.
        EXPECT_EQ(Recorder(pipe).PutIds(), std::vector<int>{2});
    } else {
        // For a pipe the flag, property 2, goes before the speed, property 1. The motor does it
        // the other way round.
        EXPECT_EQ(Recorder(pipe).PutIds(), (std::vector<int>{2, 1}));
        EXPECT_EQ(pipe.Instrument()->GetInt(1), c.speed);
    }
}

// The graded speeds fit 2000 - 1950 * (value - stop) / (full - stop), rounded to the nearest 50.
// With 0 and 100, a value of 50 gives 1025, rounded to 1050, and 1 gives 1980.5, rounded to 2000.
// Values above full stay at 50. On/off mode and a digital probe skip the grading and go straight
// to 50.
INSTANTIATE_TEST_SUITE_P(Speeds, FlowRule,
                         ::testing::Values(FlowCase{0, 100, 0, 3, 50, 1, 1050}, FlowCase{0, 100, 0, 3, 100, 1, 50},
                                           FlowCase{0, 100, 0, 3, 500, 1, 50}, FlowCase{0, 100, 0, 3, 0, 0, -1},
                                           FlowCase{0, 100, 0, 3, 1, 1, 2000}, FlowCase{0, 100, 1, 3, 10, 1, 50},
                                           FlowCase{0, 100, 0, 1, 1, 1, 50},
                                           // Full equal to stop: at full speed once on.
                                           FlowCase{20, 20, 0, 3, 30, 1, 50}));

// The motor at StopSpeed 0 and FullFan 250 (its defaults) on an integer
// probe, then the cases that change a threshold or the mode.
struct MotorCase {
    double stop, full;
    int onOff;
    int probe;
    int raw;
    int speed;  // 0: stopped, its speed left alone
};

class MotorSpeeds : public Dispatcher, public ::testing::WithParamInterface<MotorCase> {};

TEST_P(MotorSpeeds, TheSpeedGoesBeforeTheRunningFlag)
{
    const MotorCase c = GetParam();
    auto& motor = AddControl<tsc::CMotor>(kWindow, 12, c.probe);
    motor.m_StopSpeed = c.stop;
    motor.m_FullValue = c.full;
    motor.m_OnOff = c.onOff;
    // 777 is no speed the rule produces, so finding it afterwards proves that a stopped motor's
    // speed was left alone.
    motor.Instrument()->PutProperty(13, 777);
    Recorder(motor).Clear();
    UpdateWith(c.probe, c.raw);
    if (c.speed == 0) {
        EXPECT_EQ(Recorder(motor).PutIds(), std::vector<int>{12});
        EXPECT_FALSE(motor.Instrument()->GetBool(12));
        EXPECT_EQ(motor.Instrument()->GetInt(13), 777);
    } else {
        // The speed, property 13, must be in place before the flag, property 12, sets the motor
        // running.
        EXPECT_EQ(Recorder(motor).PutIds(), (std::vector<int>{13, 12}));
        EXPECT_TRUE(motor.Instrument()->GetBool(12));
        EXPECT_EQ(motor.Instrument()->GetInt(13), c.speed);
    }
}

// The table follows the same line as the pipe's: 62 of 250 gives 1516.4, rounded to 1500, and 200
// gives 440, rounded to 450. In the last case the ratio is (20 - 10) / (5 - 10) = -2, so the speed
// becomes 2000 + 3900 = 5900.
INSTANTIATE_TEST_SUITE_P(
    Table, MotorSpeeds,
    ::testing::Values(MotorCase{0, 250, 0, 3, 0, 0}, MotorCase{0, 250, 0, 3, -3, 0}, MotorCase{0, 250, 0, 3, 1, 2000},
                      MotorCase{0, 250, 0, 3, 5, 1950}, MotorCase{0, 250, 0, 3, 62, 1500},
                      MotorCase{0, 250, 0, 3, 125, 1050}, MotorCase{0, 250, 0, 3, 200, 450},
                      MotorCase{0, 250, 0, 3, 249, 50}, MotorCase{0, 250, 0, 3, 250, 50},
                      MotorCase{0, 250, 0, 3, 1000, 50}, MotorCase{0, 250, 1, 3, 1, 50},
                      // A digital probe runs at full speed whatever the stop speed.
                      MotorCase{5, 250, 0, 1, 1, 50},
                      // Equal to the stop speed is stopped; equal thresholds run at full.
                      MotorCase{10, 250, 0, 3, 10, 0}, MotorCase{10, 10, 0, 3, 20, 50},
                      // A full value below the stop speed: slower than 2000.
                      MotorCase{10, 5, 0, 3, 20, 5900}));

TEST_F(Dispatcher, AStoppedPipeKeepsItsSpeedAndRunsAgainFlagFirst)
{
    // The pipe keeps its default thresholds; 125 giving 1050 and 200 giving 450 match a range of 0
    // to 250.
    auto& pipe = AddControl<tsc::CPipe>(kWindow, 6, 3);
    UpdateWith(3, 125);
    EXPECT_EQ(pipe.Instrument()->GetInt(1), 1050);
    UpdateWith(3, 0, 101);
    EXPECT_FALSE(pipe.Instrument()->GetBool(2));
    // Stopping leaves the old speed in the instrument, so the next start has to write the new one
    // after the flag.
    EXPECT_EQ(pipe.Instrument()->GetInt(1), 1050);
    Recorder(pipe).Clear();
    UpdateWith(3, 200, 102);
    EXPECT_EQ(Recorder(pipe).PutIds(), (std::vector<int>{2, 1}));
    EXPECT_EQ(pipe.Instrument()->GetInt(1), 450);
}

TEST(FlowSpeed, EqualStopAndFullSpeedsDoNotDivideByZero)
{
    // The ratio would divide by 20 - 20. Equal thresholds mean full speed as soon as the value is
    // above them.
    EXPECT_EQ(tsc::FlowSpeed(30, 20, 20), 50);
    // A full value below the stop speed has no bound but the int's.
    EXPECT_EQ(tsc::FlowSpeed(30, 20, 10), 3950);
    // The ratio is hugely negative and the speed would lie far beyond an int, so it is held to the
    // largest one.
    EXPECT_EQ(tsc::FlowSpeed(3e38, 0, -1), 2147483647);
    // A full value that is no number gives no ratio: the slowest speed.
    EXPECT_EQ(tsc::FlowSpeed(30, 20, std::nan("")), 2000);
}

// Values no int can hold reach an int property held to its range.
TEST_F(Dispatcher, TheIntegerAndClockReadoutsHoldAFloatToTheIntRange)
{
    auto& integer = AddControl(kWindow, 23, 2);
    auto& clock = AddControl(kWindow, 24, 2);
    // The clock is driven by a method call, number 24, not a property, so its value is read from
    // the first argument of the last such call.
    const auto clockValue = [&clock] { return std::get<int>(clock.Instrument()->LastCall(24)->front()); };
    UpdateWith(2, FloatBits(3e38f));
    EXPECT_EQ(integer.Instrument()->GetInt(1), 2147483647);
    EXPECT_EQ(clockValue(), 2147483647);
    UpdateWith(2, FloatBits(-3e38f), 101);
    EXPECT_EQ(integer.Instrument()->GetInt(1), -2147483647 - 1);
    EXPECT_EQ(clockValue(), -2147483647 - 1);
    // A value that is no number has no nearest end of the range, and it is shown as 0.
    UpdateWith(2, FloatBits(std::nanf("")), 102);
    EXPECT_EQ(integer.Instrument()->GetInt(1), 0);
    EXPECT_EQ(clockValue(), 0);
}

// What the readouts, the tank and the valve show of a value.
struct ShownCase {
    int probe;
    int raw;
    double digital;  // the digital readout, the odometer and the tank
    int whole;       // the integer LCD and the clock
    bool valveHigh;
};

class ShownValues : public Dispatcher, public ::testing::WithParamInterface<ShownCase> {};

TEST_P(ShownValues, EachTypeTakesItsForm)
{
    const ShownCase c = GetParam();
    auto& readout = AddControl(kWindow, 22, c.probe);
    auto& integer = AddControl(kWindow, 23, c.probe);
    auto& clock = AddControl(kWindow, 24, c.probe);
    auto& odometer = AddControl(kWindow, 26, c.probe);
    auto& tank = AddControl(kWindow, 11, c.probe);
    auto& valve = AddControl(kWindow, 10, c.probe);
    UpdateWith(c.probe, c.raw);
    EXPECT_EQ(readout.Instrument()->GetDouble(2), c.digital);
    EXPECT_EQ(odometer.Instrument()->GetDouble(9), c.digital);
    EXPECT_EQ(tank.Instrument()->GetDouble(4), c.digital);
    EXPECT_EQ(integer.Instrument()->GetInt(1), c.whole);
    EXPECT_EQ(std::get<int>(clock.Instrument()->LastCall(24)->front()), c.whole);
    EXPECT_EQ(valve.Instrument()->GetBool(1), c.valveHigh);
}

// The long decimals are 12.7f widened to double, which is what an exact comparison needs. Whole
// forms are cut toward zero, so -12.7 gives -12 and -0.5 gives 0. The valve judges the uncut
// value: -0.5 still sets it high, and only zero, including -0.0, leaves it low. Negative values
// count as high.
INSTANTIATE_TEST_SUITE_P(Forms, ShownValues,
                         ::testing::Values(ShownCase{2, FloatBits(12.7f), 12.699999809265137, 12, true},
                                           ShownCase{2, FloatBits(-12.7f), -12.699999809265137, -12, true},
                                           ShownCase{2, FloatBits(37.5f), 37.5, 37, true},
                                           ShownCase{2, FloatBits(-0.5f), -0.5, 0, true},
                                           ShownCase{2, FloatBits(0.0f), 0.0, 0, false},
                                           ShownCase{2, FloatBits(-0.0f), 0.0, 0, false},
                                           ShownCase{1, 7, 1.0, 1, true}, ShownCase{1, 0, 0.0, 0, false},
                                           ShownCase{3, -5, -5.0, -5, true}, ShownCase{3, 0, 0.0, 0, false}));

TEST_F(Dispatcher, SwitchesAndTheRemoteVariableGetNoValues)
{
    std::vector<tsc::CInstrumentControl*> controls;
    for (const int type : {17, 18, 19, 28})
        controls.push_back(&AddControl(kWindow, type, 3));
    // Clearing happens after all controls exist, so whatever the setup wrote is not mistaken for
    // an update.
    for (auto* c : controls)
        Recorder(*c).Clear();
    UpdateWith(3, 42);
    for (auto* c : controls)
        EXPECT_TRUE(Recorder(*c).Calls().empty());
}

TEST_F(Dispatcher, TheOtherRulesWriteTheirProperty)
{
    auto& valve = AddControl(kWindow, 10, 2);
    auto& tank = AddControl(kWindow, 11, 2);
    auto& integer = AddControl(kWindow, 23, 2);
    auto& odometer = AddControl(kWindow, 26, 2);
    auto& clock = AddControl(kWindow, 24, 2);
    auto& bar = AddControl<tsc::CSpiralBarLed>(kWindow, 13, 2);
    auto& text = AddControl<tsc::CTogglingTextButton>(kWindow, 9, 2);
    // -7.75 is below this threshold, so the button must end in state 0.
    text.m_ThresholdValue = 5;
    UpdateWith(2, FloatBits(-7.75f));
    EXPECT_EQ(valve.Instrument()->GetInt(1), 1);
    EXPECT_EQ(tank.Instrument()->GetDouble(4), -7.75);
    EXPECT_EQ(integer.Instrument()->GetInt(1), -7);
    EXPECT_EQ(odometer.Instrument()->GetDouble(9), -7.75);
    // The clock takes a float as a float, truncated.
    const auto* call = clock.Instrument()->LastCall(24);
    // Stops the test here if the clock was never called, since the next line reads through the
    // pointer.
    ASSERT_NE(call, nullptr);
    EXPECT_EQ(std::get<int>(call->front()), -7);
    EXPECT_EQ(bar.Instrument()->GetDouble(19), -7.75);
    EXPECT_EQ(text.State(), 0);
}

TEST_F(Dispatcher, AProbeMissingFromTheNewestScanShowsItsLatestValue)
{
    auto& readout = AddControl(kWindow, 22, 3);
    // Probe 3 is registered as an integer, but its latest value is stored as a float. The scan fed
    // next holds only probe 2, so the readout has to fall back to this entry.
    ASSERT_EQ(m_app.SetLatestValue(3, FloatBits(2.5f), 2), 0);
    UpdateWith(2, 1);
    // The table's data type, not the registered one.
    EXPECT_EQ(readout.Instrument()->GetDouble(2), 2.5);
}

TEST_F(Dispatcher, AnUnregisteredProbeInTheScanIsReadFromTheLatestValues)
{
    auto& readout = AddControl(kWindow, 22, 40);
    // A pair in a scan carries no data type, and probe 40 has no registration to supply one. The
    // readout therefore shows the stored 9 with its own type, not the 123 of the scan.
    ASSERT_EQ(m_app.SetLatestValue(40, 9, 3), 0);
    UpdateWith(40, 123);
    EXPECT_EQ(readout.Instrument()->GetDouble(2), 9.0);
}

TEST_F(Dispatcher, AProbeBeyondTheLatestValueTableShowsZero)
{
    auto& readout = AddControl(kWindow, 22, 5000);
    // Starts from 17, so that the zero found later must have been written by the update and is not
    // just the initial state.
    readout.Instrument()->PutProperty(2, 17.0);
    UpdateWith(2, 1);
    EXPECT_EQ(readout.Instrument()->GetDouble(2), 0.0);
    // An id below the table behaves like one above it.
    auto& none = AddControl(kWindow, 22, -1);
    UpdateWith(2, 1, 101);
    EXPECT_EQ(none.Instrument()->GetDouble(2), 0.0);
}

TEST_F(Dispatcher, ALaterPairOfTheSameProbeWins)
{
    auto& readout = AddControl(kWindow, 22, 3);
    // Both pairs belong to one scan; the readout must show the second.
    Feed(100, {{3, 1}, {3, 2}});
    ASSERT_EQ(m_app.UpdateControlValues(100), 0);
    EXPECT_EQ(readout.Instrument()->GetDouble(2), 2.0);
}

TEST_F(Dispatcher, ControlsWithoutARuleAreLeftAlone)
{
    std::vector<tsc::CInstrumentControl*> controls;
    for (int type : {4, 5, 15, 17, 18, 19, 28}) {
        // Every control is bound to a probe that does get a value, so the lack of writes comes
        // from its kind and not from a missing binding.
        controls.push_back(&AddControl(kWindow, type, 3));
        Recorder(*controls.back()).Clear();
    }
    UpdateWith(3, 99);
    for (auto* c : controls)
        EXPECT_TRUE(Recorder(*c).Calls().empty()) << c->DisplayName();
}

TEST_F(Dispatcher, PlotterChannelsTakeTheirProbesFromTheScanOfTheTime)
{
    auto& plotter = AddControl<tsc::CPlotter>(kWindow, 7);
    // Bound as the property dialog binds them: 50 is not registered (read
    // as a float), 3 is not in the scan. Then a channel the host adds.
    for (int probe : {2, 50, 3}) {
        // The channel and its probe entry are added in step, so entry n belongs to channel n: 0
        // takes probe 2, 1 takes probe 50 and 2 takes probe 3.
        ASSERT_GE(plotter.AddPlotChannel(), 0);
        plotter.AppendChannelEntry(probe);
    }
    int host = -1;
    ASSERT_EQ(plotter.AddPlotterChannel(&host, "Host"), 0);
    ASSERT_EQ(host, 3);
    // The pair with id 0 is there to show that the host's channel, which has no probe entry, does
    // not pick it up.
    Feed(86400, {{2, FloatBits(1.5f)}, {50, FloatBits(4.0f)}, {0, 7}});
    ASSERT_EQ(m_app.UpdateControlValues(86400), 0);
    const tsc::CPlotModel& plot = *tsc::PlotModelOf(*plotter.Plot());
    // The x axis counts days from 30 December 1899, on which 1 January 1970 is day 25569. 86400
    // seconds are one day more, hence 25570.
    EXPECT_EQ(plotter.CurrentX(), 25570.0);
    EXPECT_EQ(plot.Points(0), (std::vector<tsc::PlotPoint>{{25570.0, 1.5}}));
    EXPECT_EQ(plot.Points(1), (std::vector<tsc::PlotPoint>{{25570.0, 4.0}}));
    // A probe missing from the scan adds no point at all. Unlike a readout, the plotter does not
    // fill in a latest value.
    EXPECT_TRUE(plot.Points(2).empty());
    EXPECT_TRUE(plot.Points(3).empty());
}

class ChartRule : public Dispatcher {
protected:
    tsc::CScrollingChart& Chart(std::initializer_list<tsc::CChartColumn> columns)
    {
        auto& chart = AddControl<tsc::CScrollingChart>(kWindow, 29);
        // A new chart already lists the registered probe points as columns. They are removed so
        // that the widths and texts in the tests depend only on the given columns.
        while (chart.GetColumnCount() > 0)
            chart.RemoveColumn(0);
        for (const auto& c : columns)
            chart.AddColumn(c);
        return chart;
    }
    // Probe and type are separate because a column need not show a probe: the date and elapsed
    // columns carry the special numbers 100001 and 100002 in both.
    static tsc::CChartColumn Column(int probe, int type, int width)
    {
        tsc::CChartColumn c;
        c.m_nProbe = probe;
        c.m_nDataType = type;
        c.m_nColumnWidth = width;
        return c;
    }
};

TEST_F(ChartRule, ShowsEveryScanSinceItsLastRowOnce)
{
    auto& chart = Chart({Column(3, 3, 10), Column(2, 2, 10)});
    // The cap shrinks as rows get wider. This value and the 2 further down both fit a million
    // characters divided by the total width: 1000000 / 20 = 50000, and 1000000 / 400000 cut to 2.
    EXPECT_EQ(chart.GetLineCap(), 50000);
    Feed(100, {{3, 1}, {2, FloatBits(0.5f)}});
    Feed(101, {{3, 2}});
    Feed(102, {{3, 3}, {2, FloatBits(1.25f)}});
    // One pass after three scans must add three rows, so scans that arrive between updates are not
    // lost. Scan 101 lacks probe 2, and its column is filled with ten blanks to keep the rows
    // aligned.
    ASSERT_EQ(m_app.UpdateControlValues(102), 0);
    EXPECT_EQ(chart.LineCount(), 3);
    const std::string blank(10, ' ');
    EXPECT_EQ(chart.Text(), "      1   0.500000  \r\n"
                            "      2   " + blank + "\r\n"
                            "      3   1.250000  \r\n");
    Feed(103, {{3, 4}});
    ASSERT_EQ(m_app.UpdateControlValues(103), 0);
    // Only the new scan is added; the three rows already shown are not repeated.
    EXPECT_EQ(chart.LineCount(), 4);

    // The flush empties the chart and also its memory of the last row. The next scan starts again
    // at position 0 and would otherwise look like one already shown.
    ASSERT_EQ(m_app.FlushProbeData(), 0);
    EXPECT_EQ(chart.LineCount(), 0);
    Feed(200, {{3, 5}});
    ASSERT_EQ(m_app.UpdateControlValues(200), 0);
    EXPECT_EQ(chart.Text(), "      5   " + blank + "\r\n");
}

TEST_F(ChartRule, DateAndElapsedColumns)
{
    auto& chart = Chart({Column(100001, 100001, 18), Column(100002, 100002, 6), Column(1, 0, 8)});
    // The last argument is the start the elapsed column counts from: 1700000000 - 1699999900 =
    // 100. The scan time itself is 14 November 2023, 22:13:20 in UTC.
    Feed(1700000000, {{1, 1}}, 1699999900);
    ASSERT_EQ(m_app.UpdateControlValues(1700000000), 0);
    // The columns are 18, 6 and 8 characters wide, which accounts for the runs of blanks. A
    // digital 1 is written as High.
    EXPECT_EQ(chart.Text(), "11/14/23 22:13:20 100      High \r\n");
}

TEST_F(ChartRule, FollowsTheNewestScanOnceTheBufferIsFull)
{
    auto& chart = Chart({Column(3, 3, 10)});
    // One scan more than the buffer keeps. From here on the newest scan stays at position 9998, so
    // a chart that only compared positions would see nothing new.
    for (int i = 0; i < 10000; ++i)
        Feed(i, {{3, i}});
    ASSERT_EQ(m_app.UpdateControlValues(9999), 0);
    const int lines = chart.LineCount();
    for (int i = 10000; i < 10003; ++i) {
        Feed(i, {{3, i}});
        ASSERT_EQ(m_app.UpdateControlValues(i), 0);
    }
    // Each of the three later scans adds exactly one row, although the number of scans no longer
    // grows.
    EXPECT_EQ(chart.LineCount(), lines + 3);
    const std::string text = chart.Text();
    // The last twelve characters are one full row: ten for the column and two for the line end.
    EXPECT_EQ(text.substr(text.size() - 12), "  10002   \r\n");
}

TEST_F(ChartRule, AChartWithoutColumnsKeepsItsLastRow)
{
    auto& chart = Chart({});
    Feed(100, {{3, 1}});
    ASSERT_EQ(m_app.UpdateControlValues(100), 0);
    // Without columns no row is written, and the scan must not be marked as shown either, so the
    // last row stays at -1.
    EXPECT_EQ(chart.GetLastRow(), -1);
    EXPECT_EQ(chart.LineCount(), 0);
}

TEST_F(ChartRule, ARowIsCappedToTheNewestScansTheChartMayShow)
{
    auto& chart = Chart({Column(3, 3, 400000)});
    ASSERT_EQ(chart.GetLineCap(), 2);
    for (int i = 0; i < 5; ++i)
        Feed(i, {{3, i}});
    // Window and control are given by position here, and the last argument is the scan's. Five
    // scans are waiting at 0 to 4, but with a cap of 2 just the newest two become rows.
    ASSERT_EQ(m_app.Windows().UpdateScrollingChart(0, 0, 4), 0);
    EXPECT_EQ(chart.LineCount(), 2);
    // Position 99 lies past the newest scan, and the next call names a control position that does
    // not exist. Both are refused with 4.
    EXPECT_EQ(m_app.Windows().UpdateScrollingChart(0, 0, 99), 4);
    EXPECT_EQ(m_app.Windows().UpdateScrollingChart(0, 5, 4), 4);
}

// An instrument that fails when a value is put into it.
class FailingInstrument : public CRecordingInstrument {
public:
    using CRecordingInstrument::CRecordingInstrument;
    // Throws before the value is recorded, so a failed write leaves the property as it was. While
    // the flag is off it records as usual, which lets the controls be created normally.
    void PutProperty(int dispId, const tsc::InstrumentValue& value) override
    {
        if (failing)
            throw std::runtime_error("instrument gone");
        CRecordingInstrument::PutProperty(dispId, value);
    }
    // Shared by all instruments of this class, so the test can switch the failure on after they
    // have been created and handed to their controls.
    static inline bool failing = false;
};

TEST_F(Dispatcher, AFailingControlEndsThePassAndTheWindowsAfterIt)
{
    // Has to be set before the controls are added, as they get their instruments from this
    // creator.
    tsc::SetInstrumentCreator(
        [](const tsc::InstrumentKind& kind) { return std::make_unique<FailingInstrument>(kind); });
    ASSERT_EQ(m_app.Windows().AttachWindow(kWindow + 1, 2), 0);
    auto& failing = AddControl(kWindow, 22, 3);
    auto& after = AddControl(kWindow, 22, 3);
    auto& otherWindow = AddControl(kWindow + 1, 22, 3);
    Feed(100, {{3, 8}});
    FailingInstrument::failing = true;
    const int result = m_app.UpdateControlValues(100);
    // Switched off straight after the pass, before anything is checked, so that the second pass
    // meets working instruments.
    FailingInstrument::failing = false;
    // The exception does not reach the caller; the update turns it into -1.
    EXPECT_EQ(result, -1);
    EXPECT_EQ(failing.Instrument()->GetDouble(2), 0.0);
    EXPECT_EQ(after.Instrument()->GetDouble(2), 0.0);
    EXPECT_EQ(otherWindow.Instrument()->GetDouble(2), 0.0);
    // The next pass runs as usual.
    EXPECT_EQ(m_app.UpdateControlValues(100), 0);
    // The scan of time 100 is still in the buffer, so repeating the update is enough to bring its
    // value to the second window.
    EXPECT_EQ(otherWindow.Instrument()->GetDouble(2), 8.0);
}

TEST_F(Dispatcher, AStoppingLibraryDoesNotUpdate)
{
    auto& readout = AddControl(kWindow, 22, 3);
    Feed(100, {{3, 5}});
    m_app.SetStopping();
    // Skipping the pass while stopping is no error for the host, so the answer is 0 and only the
    // untouched readout shows that nothing ran.
    EXPECT_EQ(m_app.UpdateControlValues(100), 0);
    EXPECT_EQ(readout.Instrument()->GetDouble(2), 0.0);
}

}  // namespace
