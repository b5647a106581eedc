// The factory's bench meter against the meter peer over loopback TCP and a
// pseudo-terminal: its commands as the meter sees them, its readings, and
// the boxes it shows; every wait on the manual clock, moved past each wait
// as it begins (MeterClockDriver), so that each takes exactly its time. The
// meter is used here without a window, where its waits handle no windows'
// events; the dialogs' tests use it with them.

#include "GpibMeter.h"

#include "FactoryPageWindow.h"
#include "MeterClockDriver.h"
#include "MeterTestSupport.h"
#include "ShellTestSupport.h"

#include "Comweave.h"
#include "EventWait.h"

#include "plat/ui/MessageBox.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <functional>
#include <future>
#include <optional>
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
        driver.emplace(clock, peer);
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
    float Reading(CGpibMeter& meter) { return static_cast<float>(meter.ReadMeter("Step 7")); }
    // The one box of a failed reading: titled, naming the step and why.
    void ExpectReadingBox(const QString& why)
    {
        ASSERT_EQ(boxes.boxes().size(), 1u) << why.toStdString();
        const auto box = boxes.boxes()[0];
        EXPECT_EQ(box.title, "Bench Meter");
        EXPECT_EQ(box.icon, Icon::Error);
        EXPECT_EQ(box.text, "Step 7: no reading from the bench meter; the step goes on with 0.\n\n" + why);
    }

    plat::ManualClock clock;
    plat::ScopedClock use;
    plat::ui::MessageBoxRecorder boxes;
    MeterSettingsFolder folder;
    metersim::MeterPeer peer;
    std::optional<MeterClockDriver> driver;
};

TEST_F(GpibMeterTest, AReadingIsOneReadQueryAndTheValueTheMeterSent)
{
    for (const bool serial : {false, true}) {
        SCOPED_TRACE(serial ? "pty" : "tcp");
        metersim::MeterPeer meter;
        MeterClockDriver meterClock(clock, meter);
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
        EXPECT_EQ(clock.nowMs() - start, 100);
        ASSERT_TRUE(meterClock.AllHandled());
        EXPECT_EQ(meter.Lines(), (std::vector<std::string>{"CONF:VOLT:DC\n", "READ?\n"}));
        EXPECT_GT(dmm.Link()->ibcnt(), 0);
        EXPECT_TRUE(boxes.boxes().empty());
    }
}

TEST_F(GpibMeterTest, SetupResetsTheMeterAndConfiguresVoltsHalfASecondLater)
{
    // The test moves the clock itself, from another thread than the meter's,
    // once the meter's pause has begun: the reset went out, and the meter's
    // thread waits on the clock.
    driver.reset();
    CGpibMeter dmm;
    auto setup = std::async(std::launch::async, [&] { return dmm.SetupMeterVolts(); });
    ASSERT_TRUE(peer.WaitForLinesHandled(1, std::chrono::minutes(1)));
    ASSERT_TRUE(clock.waitForWaits(1, std::chrono::minutes(1)));
    clock.advance(499);
    EXPECT_EQ(peer.Lines().size(), 1u);
    ASSERT_TRUE(clock.advanceToNextWait(std::chrono::minutes(1), 1, plat::ManualClock::kEveryWait, {}, kMeterWaitName));
    EXPECT_EQ(clock.nowMs(), 500) << "the pause ends half a second after the reset";
    EXPECT_EQ(setup.get(), 0);
    ASSERT_TRUE(peer.WaitForLinesHandled(2, std::chrono::minutes(1)));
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
    for (const Case& c : cases) {
        EXPECT_EQ(c.operation(dmm), 0) << c.line;
        ASSERT_TRUE(driver->AllHandled()) << c.line;
        EXPECT_EQ(peer.Lines().back(), c.line);
        EXPECT_EQ(peer.State().function, c.function) << c.line;
        EXPECT_EQ(peer.State().statistics, c.statistics) << c.line;
    }
    EXPECT_TRUE(peer.State().errors.empty());
    // One connection for all: each opening finds it standing.
    EXPECT_EQ(peer.ConnectionsAccepted(), 1);
    EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(GpibMeterTest, EachFailedReadingIsOneBoxSayingWhyAndReadsAsZero)
{
    // A reading takes its 100 ms pause on the clock, and the 30 s of its
    // time-out only when the meter has nothing more to send.
    struct Case {
        MeterAnswer answer;
        float reading;
        std::int64_t tookMs;
        const char* why;  // null: a reading, no box
    };
    const Case cases[] = {
        {MeterAnswer::Reading, 1000.0f, 100, nullptr},
        {MeterAnswer::Overload, 9.9e37f, 100, nullptr},
        {MeterAnswer::Garbage, 0.0f, 100, "Its answer is no number: \"ABC?!\"."},
        {MeterAnswer::Oversized, 0.0f, 100, "Its answer is 32 bytes or more, more than a reading holds."},
        {MeterAnswer::Reading, 1000.0f, 100, nullptr},  // not spoiled by the rest of the last one
        {MeterAnswer::NoLineEnd, 0.0f, 30100, "Its answer did not end with a line feed within 30 s."},
        {MeterAnswer::Silent, 0.0f, 30100, "It did not answer within 30 s."},
        {MeterAnswer::Cut, 0.0f, 100, "The connection to the meter was lost during the reading."},
        {MeterAnswer::Reading, 1000.0f, 100, nullptr},
        {MeterAnswer::CutAfterRead, 0.0f, 100, "The connection to the meter was lost during the reading."},
        {MeterAnswer::Reading, 1000.0f, 100, nullptr},
    };
    peer.SetReading(MeterFunction::Frequency, 1000.0);
    peer.SetReading(MeterFunction::VoltsDc, 2.0);
    CGpibMeter dmm;
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.answer));
        // The connection cut before comes back with the next command.
        ASSERT_EQ(dmm.ConfigureFrequency(), 0);
        boxes.clear();
        peer.SetAnswer(c.answer);
        const std::int64_t start = clock.nowMs();
        EXPECT_EQ(Reading(dmm), c.reading);
        EXPECT_EQ(dmm.ReadingFailed(), c.why != nullptr);
        if (c.why) {
            ExpectReadingBox(c.why);
        } else {
            EXPECT_TRUE(boxes.boxes().empty());
        }
        // A cut connection fails the reading at once, not after 30 s.
        EXPECT_EQ(clock.nowMs() - start, c.tookMs);
    }
}

TEST_F(GpibMeterTest, TheMetersOfOneSerialLineShareIt)
{
    // Each page of the factory sheet owns a meter; the port is open once.
    metersim::MeterPeer meter;
    MeterClockDriver meterClock(clock, meter);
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
    ASSERT_TRUE(meterClock.AllHandled());
    EXPECT_EQ(meter.Lines(), (std::vector<std::string>{"CONF:VOLT:DC\n", "READ?\n", "CONF:FREQ\n", "READ?\n"}));
}

TEST_F(GpibMeterTest, ASilentMeterReadsZeroAfterThirtySecondsOnTheClock)
{
    CGpibMeter dmm;
    ASSERT_EQ(dmm.ConfigureVolts(), 0);
    peer.SetAnswer(MeterAnswer::Silent);
    const std::int64_t start = clock.nowMs();
    EXPECT_EQ(Reading(dmm), 0.0f);
    EXPECT_EQ(clock.nowMs() - start, 30100);
    ExpectReadingBox("It did not answer within 30 s.");
}

TEST_F(GpibMeterTest, ASecondReadingIsNotAskedForWhenTheFirstFailed)
{
    CGpibMeter dmm;
    ASSERT_EQ(dmm.ConfigureVolts(), 0);
    peer.SetAnswer(MeterAnswer::Garbage);
    EXPECT_EQ(dmm.ReadMeterTwice("Step 7"), 0.0);
    ExpectReadingBox("Its answer is no number: \"ABC?!\".");
    ASSERT_TRUE(driver->AllHandled());
    EXPECT_EQ(peer.Lines(), (std::vector<std::string>{"CONF:VOLT:DC\n", "READ?\n"}));

    boxes.clear();
    peer.SetAnswer(MeterAnswer::Reading);
    peer.QueueReading(MeterFunction::VoltsDc, 1.0);
    peer.QueueReading(MeterFunction::VoltsDc, 2.0);
    EXPECT_EQ(dmm.ReadMeterTwice("Step 7"), 2.0);
    EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(GpibMeterTest, NobodyListeningIsMeterNotFoundUntilThePeerAcceptsAgain)
{
    CGpibMeter dmm;
    peer.RefuseConnections(true);
    // Setting up only writes, and nobody reads what the writes did.
    EXPECT_EQ(dmm.SetupMeterVolts(), 0);
    EXPECT_TRUE(boxes.boxes().empty());
    EXPECT_EQ(Reading(dmm), 0.0f);
    ExpectReadingBox(QStringLiteral("ERROR: Meter Not Found: nothing answers at 127.0.0.1:%1.").arg(peer.TcpPort()));
    boxes.clear();
    EXPECT_EQ(dmm.ConfigureVolts(), -1);
    EXPECT_EQ(ErrorBoxes(), (std::vector<QString>{"ERROR: Meter Not Found"}));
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

TEST_F(GpibMeterTest, WithoutAnAddressOneTitledBoxWhenAStepFirstNeedsTheMeter)
{
    ASSERT_TRUE(folder.SetAddress("not a meter"));
    const QString notSetUp = QStringLiteral("Bench meter not set up: BKW.ini [BenchMeter] Address\n\n"
                                            "Set Address in section [BenchMeter] of\n%1\n"
                                            "to the meter's \"host\", \"host:port\" or \"COMn\" "
                                            "(and Baud for a serial line).")
                                 .arg(QString::fromStdString(plat::profileFolder() + "/BKW.ini"));
    // The meters of one sheet, made together: nothing said yet.
    CGpibMeter dmm;
    CGpibMeter other;
    EXPECT_EQ(dmm.BindLibrary(), 1);
    EXPECT_TRUE(boxes.boxes().empty());

    // The first step that needs one says it, once for all of them.
    EXPECT_EQ(dmm.SetupMeterVolts(), -1);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, notSetUp);
    EXPECT_EQ(boxes.boxes()[0].title, "Bench Meter");
    boxes.clear();
    EXPECT_EQ(dmm.ResetMeter(), -1);
    EXPECT_EQ(dmm.NullMeter(), -1);
    EXPECT_EQ(other.ConfigureVolts(), -1);
    EXPECT_EQ(other.ConfigureFrequency(), -1);
    EXPECT_TRUE(boxes.boxes().empty());

    // Each reading is a failed one, told with its step.
    EXPECT_EQ(dmm.ReadMeter("Step 7"), 0.0);
    ExpectReadingBox(notSetUp);
    EXPECT_EQ(dmm.WriteCommand("*RST"), 1);
    char buffer[32];
    EXPECT_EQ(dmm.ReadResponse(buffer, sizeof buffer), 1);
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
    ASSERT_TRUE(driver->AllHandled());
    EXPECT_EQ(peer.Lines().back(), "CONF:VOLT:DC 10,0.0001,DEF,MIN\n");

    peer.QueueReading(MeterFunction::VoltsDc, 2.5);
    EXPECT_EQ(dmm.WriteCommand("READ?"), 0);
    char response[32];
    EXPECT_EQ(dmm.ReadResponse(response, sizeof response), 0);
    EXPECT_STREQ(response, "+2.50000000E+00");
}

// The owner's logger messages are kept until the box of a failed reading is
// answered: a reply handled under the box would move the owner's step on
// behind it, a second modal window over the first. Here the box is the real
// one, answered by the operator's timer.
TEST(GpibMeterOwner, ALoggerMessageThatComesDuringAFailedReadingWaitsUntilItsBoxIsAnswered)
{
    shellTestApp();
    plat::ManualClock clock;
    plat::ScopedClock use(clock);
    MeterSettingsFolder folder;
    metersim::MeterPeer peer;
    ASSERT_TRUE(peer.ListenTcp());
    ASSERT_TRUE(folder.UsePeerTcp(peer));
    MeterClockDriver driver(clock, peer);
    peer.SetAnswer(MeterAnswer::Garbage);

    QWidget owner;
    owner.show();
    int handled = 0;
    int handledUnderABox = 0;
    CFactoryPageWindow messages({{},
                                 [&](std::uint16_t, std::uint16_t) {
                                     ++handled;
                                     if (QApplication::activeModalWidget())
                                         ++handledUnderABox;
                                 },
                                 {}});
    CGpibMeter dmm;
    dmm.SetOwner(&owner, &messages);
    ASSERT_TRUE(plat::postMessage(messages.Handle(), WM_COMMS_TIMEOUT, 1, 0));
    QString told;
    QTimer operatorAnswers;
    QObject::connect(&operatorAnswers, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            told = box->text();
            box->accept();
        }
    });
    operatorAnswers.start(1);
    EXPECT_EQ(dmm.ReadMeter("Step 7"), 0.0);
    operatorAnswers.stop();

    EXPECT_TRUE(told.startsWith("Step 7: no reading from the bench meter")) << told.toStdString();
    EXPECT_EQ(handled, 0);
    ASSERT_TRUE(processEventsUntil([&] { return handled == 1; }, std::chrono::seconds(60)));
    EXPECT_EQ(handledUnderABox, 0);
}

}  // namespace
