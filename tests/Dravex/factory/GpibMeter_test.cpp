// The factory's bench meter against the meter peer over loopback TCP and a
// pseudo-terminal: its commands as the meter sees them, its readings, and
// the boxes it shows; every wait on the manual clock.

#include "GpibMeter.h"

#include "MeterTestSupport.h"

#include "plat/ui/MessageBox.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

namespace {

using namespace std::chrono_literals;
using MeterAnswer = metersim::Answer;
using metersim::MeterFunction;
using plat::ui::Icon;

class GpibMeterTest : public ::testing::Test {
protected:
    GpibMeterTest() : use(clock)
    {
        EXPECT_TRUE(peer.ListenTcp());
        EXPECT_TRUE(folder.UsePeerTcp(peer));
    }

    // The texts of the boxes shown so far, each with the error icon and the
    // default title.
    std::vector<QString> ErrorBoxes() const
    {
        std::vector<QString> texts;
        for (const auto& box : boxes.boxes()) {
            EXPECT_EQ(box.icon, Icon::Error) << box.text.toStdString();
            EXPECT_TRUE(box.title.isEmpty());
            texts.push_back(box.text);
        }
        return texts;
    }
    float Reading(CGpibMeter& meter, std::int64_t stepMs = 10)
    {
        return static_cast<float>(RunMeterAdvancing(clock, [&] { return meter.ReadMeter(); }, stepMs));
    }

    plat::ManualClock clock;
    plat::ScopedClock use;
    plat::ui::MessageBoxRecorder boxes;
    MeterSettingsFolder folder;
    metersim::MeterPeer peer;
};

TEST_F(GpibMeterTest, AReadingIsOneReadQueryAndTheValueTheMeterSent)
{
    for (const bool serial : {false, true}) {
        SCOPED_TRACE(serial ? "pty" : "tcp");
        metersim::MeterPeer meter;
        if (serial) {
            ASSERT_TRUE(meter.OpenPty());
            ASSERT_TRUE(folder.UsePeerPty(meter));
        } else {
            ASSERT_TRUE(meter.ListenTcp());
            ASSERT_TRUE(folder.UsePeerTcp(meter));
        }
        meter.QueueReading(MeterFunction::VoltsDc, 1.23456789);
        CGpibMeter dmm;
        EXPECT_EQ(dmm.ConfigureVolts(), 0);
        const std::int64_t start = clock.nowMs();
        EXPECT_EQ(Reading(dmm), 1.23456789f);
        EXPECT_GE(clock.nowMs() - start, 100);
        ASSERT_TRUE(meter.WaitForLines(2, 5s));
        EXPECT_EQ(meter.Lines(), (std::vector<std::string>{"CONF:VOLT:DC\n", "READ?\n"}));
        EXPECT_GT(dmm.Link()->ibcnt(), 0);
        EXPECT_TRUE(boxes.boxes().empty());
    }
}

TEST_F(GpibMeterTest, SetupResetsTheMeterAndConfiguresVoltsHalfASecondLater)
{
    CGpibMeter dmm;
    auto setup = std::async(std::launch::async, [&] { return dmm.SetupMeterVolts(); });
    ASSERT_TRUE(peer.WaitForLines(1, 5s));
    ASSERT_TRUE(clock.waitForListeners(1, 5s));
    clock.advance(499);
    EXPECT_EQ(peer.Lines().size(), 1u);
    clock.advance(1);
    EXPECT_EQ(setup.get(), 0);
    ASSERT_TRUE(peer.WaitForLines(2, 5s));
    EXPECT_EQ(peer.Lines(), (std::vector<std::string>{"*RST\n", "CONF:VOLT:DC\n"}));
    EXPECT_EQ(clock.nowMs(), 500);
    EXPECT_EQ(peer.State().resets, 1);
    EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(GpibMeterTest, EachConfigureOperationSendsItsCommand)
{
    struct Case {
        std::function<int(CGpibMeter&)> operation;
        const char* line;
        MeterFunction function;
        bool statistics;
    };
    const Case cases[] = {
        {&CGpibMeter::ConfigureFrequency, "CONF:FREQ\n", MeterFunction::Frequency, false},
        {&CGpibMeter::NullMeter, "CALC:STAT ON\n", MeterFunction::Frequency, true},
        {&CGpibMeter::ConfigureVolts, "CONF:VOLT:DC\n", MeterFunction::VoltsDc, true},
        {&CGpibMeter::ResetMeter, "*RST\n", MeterFunction::VoltsDc, false},
    };
    CGpibMeter dmm;
    std::size_t lines = 0;
    for (const Case& c : cases) {
        EXPECT_EQ(c.operation(dmm), 0) << c.line;
        ASSERT_TRUE(peer.WaitForLines(++lines, 5s)) << c.line;
        EXPECT_EQ(peer.Lines().back(), c.line);
        EXPECT_EQ(peer.State().function, c.function) << c.line;
        EXPECT_EQ(peer.State().statistics, c.statistics) << c.line;
    }
    EXPECT_TRUE(peer.State().errors.empty());
    // One connection for all: each opening finds it standing.
    EXPECT_EQ(peer.ConnectionsAccepted(), 1);
    EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(GpibMeterTest, ReadingsFollowTheConfiguredFunctionAndOddAnswersReadAsZero)
{
    // The clock moves in small steps while an answer is expected, so that
    // a busy machine never lets the 30 s pass first.
    struct Case {
        MeterAnswer answer;
        float reading;
        std::int64_t stepMs;
    };
    const Case cases[] = {
        {MeterAnswer::Reading, 1000.0f, 10},
        {MeterAnswer::Overload, 9.9e37f, 10},
        {MeterAnswer::Garbage, 0.0f, 10},
        {MeterAnswer::Oversized, 0.0f, 10},  // 48 bytes: did not fit
        {MeterAnswer::Reading, 1000.0f, 10},  // not spoiled by the rest of the last one
        {MeterAnswer::NoLineEnd, 0.0f, 500},
        {MeterAnswer::Cut, 0.0f, 10},
        {MeterAnswer::Reading, 1000.0f, 10},
    };
    peer.SetReading(MeterFunction::Frequency, 1000.0);
    peer.SetReading(MeterFunction::VoltsDc, 2.0);
    CGpibMeter dmm;
    ASSERT_EQ(dmm.ConfigureFrequency(), 0);
    for (const Case& c : cases) {
        peer.SetAnswer(c.answer);
        EXPECT_EQ(Reading(dmm, c.stepMs), c.reading) << static_cast<int>(c.answer);
    }
    EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(GpibMeterTest, TheMetersOfOneSerialLineShareIt)
{
    // Each page of the factory sheet owns a meter; the port is open once.
    metersim::MeterPeer meter;
    ASSERT_TRUE(meter.OpenPty());
    ASSERT_TRUE(folder.UsePeerPty(meter));
    meter.QueueReading(MeterFunction::VoltsDc, 1.5);
    meter.QueueReading(MeterFunction::Frequency, 50.0);
    CGpibMeter volts;
    CGpibMeter hertz;
    EXPECT_EQ(volts.ConfigureVolts(), 0);
    EXPECT_EQ(Reading(volts), 1.5f);
    EXPECT_EQ(hertz.ConfigureFrequency(), 0);
    EXPECT_EQ(Reading(hertz), 50.0f);
    EXPECT_TRUE(boxes.boxes().empty());
    ASSERT_TRUE(meter.WaitForLines(4, 5s));
    EXPECT_EQ(meter.Lines(), (std::vector<std::string>{"CONF:VOLT:DC\n", "READ?\n", "CONF:FREQ\n", "READ?\n"}));
}

TEST_F(GpibMeterTest, ASilentMeterReadsZeroAfterThirtySecondsOnTheClock)
{
    CGpibMeter dmm;
    ASSERT_EQ(dmm.ConfigureVolts(), 0);
    peer.SetAnswer(MeterAnswer::Silent);
    const std::int64_t start = clock.nowMs();
    EXPECT_EQ(Reading(dmm, 500), 0.0f);
    EXPECT_GE(clock.nowMs() - start, 30100);
    EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(GpibMeterTest, NobodyListeningIsMeterNotFoundUntilThePeerAcceptsAgain)
{
    CGpibMeter dmm;
    peer.RefuseConnections(true);
    // Setting up only writes, and nobody reads what the writes did.
    EXPECT_EQ(RunMeterAdvancing(clock, [&] { return dmm.SetupMeterVolts(); }), 0);
    EXPECT_TRUE(boxes.boxes().empty());
    EXPECT_EQ(Reading(dmm), 0.0f);
    EXPECT_EQ(dmm.ConfigureVolts(), -1);
    EXPECT_EQ(ErrorBoxes(), (std::vector<QString>{"ERROR: Meter Not Found", "ERROR: Meter Not Found"}));
    EXPECT_TRUE(peer.Lines().empty());

    boxes.clear();
    peer.RefuseConnections(false);
    peer.QueueReading(MeterFunction::VoltsDc, 4.5);
    EXPECT_EQ(Reading(dmm), 4.5f);
    EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(GpibMeterTest, AComPortTheMapDoesNotKnowCannotBeOpened)
{
    ASSERT_TRUE(folder.SetAddress("COM200"));
    struct Case {
        std::function<int(CGpibMeter&)> operation;
        const char* text;
    };
    const Case cases[] = {
        {&CGpibMeter::SetupMeterVolts, "Error Initializing Meter - SetupMeterVolts()"},
        {&CGpibMeter::ResetMeter, "Error Initializing Meter - ResetMeter()"},
        {&CGpibMeter::NullMeter, "Error Initializing Meter 1"},
        {&CGpibMeter::ConfigureVolts, "Error Initializing Meter 2"},
        {&CGpibMeter::ConfigureFrequency, "Error Initializing Meter 3"},
    };
    CGpibMeter dmm;
    EXPECT_EQ(dmm.BindLibrary(), 0);
    for (const Case& c : cases) {
        boxes.clear();
        EXPECT_EQ(c.operation(dmm), -1) << c.text;
        EXPECT_EQ(ErrorBoxes(), (std::vector<QString>{c.text}));
    }
}

TEST_F(GpibMeterTest, WithoutAnAddressOneBoxAtCreationThenQuietFailures)
{
    ASSERT_TRUE(folder.SetAddress("not a meter"));
    CGpibMeter dmm;
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "Bench meter not set up: BKW.ini [BenchMeter] Address\n");
    EXPECT_TRUE(boxes.boxes()[0].title.isEmpty());
    boxes.clear();
    EXPECT_EQ(dmm.SetupMeterVolts(), -1);
    EXPECT_EQ(dmm.ResetMeter(), -1);
    EXPECT_EQ(dmm.NullMeter(), -1);
    EXPECT_EQ(dmm.ConfigureVolts(), -1);
    EXPECT_EQ(dmm.ConfigureFrequency(), -1);
    EXPECT_EQ(dmm.ReadMeter(), 0.0);
    EXPECT_EQ(dmm.WriteCommand("*RST"), 1);
    char buffer[32];
    EXPECT_EQ(dmm.ReadResponse(buffer, sizeof buffer), 1);
    EXPECT_TRUE(boxes.boxes().empty());
    EXPECT_EQ(peer.ConnectionsAccepted(), 0);
    EXPECT_EQ(clock.nowMs(), 0);
}

TEST_F(GpibMeterTest, CommandsAndResponsesKeepToTheirBuffers)
{
    CGpibMeter dmm;
    ASSERT_EQ(dmm.ResetMeter(), 0);
    // 30 characters, the line feed and the closing zero fill the buffer.
    EXPECT_EQ(dmm.WriteCommand("CONF:VOLT:DC 10,0.0001,DEF,MIN"), 0);
    EXPECT_EQ(dmm.WriteCommand("CONF:VOLT:DC 10,0.00001,DEF,MIN"), 1);
    ASSERT_TRUE(peer.WaitForLines(2, 5s));
    EXPECT_EQ(peer.Lines().back(), "CONF:VOLT:DC 10,0.0001,DEF,MIN\n");

    peer.QueueReading(MeterFunction::VoltsDc, 2.5);
    EXPECT_EQ(dmm.WriteCommand("READ?"), 0);
    char response[32];
    EXPECT_EQ(dmm.ReadResponse(response, sizeof response), 0);
    EXPECT_STREQ(response, "+2.50000000E+00");
}

}  // namespace
