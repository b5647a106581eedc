#include "plat/FdWait.h"
#include "plat/serial/SerialPort.h"

#include "ScopedUnprivileged.h"
#include "SerialTestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <future>

namespace {

using plat::LineControl;
using plat::SerialDcb;
using plat::SerialPort;
using plat::SerialTimeouts;
using serialtest::Bytes;
using serialtest::PseudoTerminal;

class SerialPortOnPty : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(port.open(pty.slavePath()), 0);
        ASSERT_EQ(port.applySettings(SerialDcb{}), 0);
    }

    PseudoTerminal pty;
    SerialPort port;
};

TEST(SerialPortOpen, RefusesWhatIsNoFreeTerminal)
{
    serialtest::TempDir dir;
    SerialPort port;
    EXPECT_EQ(port.open((dir.path() / "ttyUSB9").string()), ENOENT);
    EXPECT_EQ(port.open(dir.file("plain-file", "x")), ENOTTY);
    EXPECT_FALSE(port.isOpen());

    // Exclusive: a second open of the device fails, and the close ends
    // that, also while the other end of the line stays open (a terminal
    // held by another, as a pseudo-terminal's peer holds it).
    PseudoTerminal pty;
    {
        ScopedUnprivileged unprivileged;
        ASSERT_TRUE(unprivileged.IsHeld()) << kRootsRightsKept;
        ASSERT_EQ(port.open(pty.slavePath()), 0);
        SerialPort second;
        EXPECT_EQ(second.open(pty.slavePath()), EBUSY);
        port.close();
        EXPECT_EQ(second.open(pty.slavePath()), 0);
        second.close();
        EXPECT_EQ(port.open(pty.slavePath()), 0);
        port.close();
    }

    // Nothing works on a closed port.
    SerialPort closed;
    SerialDcb d;
    std::uint8_t b = 0;
    EXPECT_EQ(closed.readSettings(d), EBADF);
    EXPECT_EQ(closed.applySettings(d), EBADF);
    EXPECT_EQ(closed.readSome(&b, 1), -1);
    EXPECT_EQ(closed.writeSome(&b, 1), -1);
    EXPECT_FALSE(closed.purge(true, true));
    EXPECT_FALSE(closed.setDtr(true));
}

TEST_F(SerialPortOnPty, SettingsReadBack)
{
    struct Case {
        std::uint32_t baud;
        std::uint8_t stopBits;
        bool rtsCts;
        bool dsrDtr;
        bool xonXoff;
    } cases[] = {
        {38400, plat::kOneStopBit, false, false, false},
        {19200, plat::kTwoStopBits, false, false, false},
        {115200, plat::kOneStopBit, true, false, false},
        {9600, plat::kOneStopBit, false, true, false},
        {14400, plat::kTwoStopBits, false, false, true},  // no termios code: a custom rate
        {256000, plat::kOneStopBit, true, true, false},
    };
    for (const Case& c : cases) {
        SerialDcb asked;
        asked.BaudRate = c.baud;
        asked.StopBits = c.stopBits;
        plat::setRtsCtsHandshake(asked, c.rtsCts);
        plat::setDsrDtrHandshake(asked, c.dsrDtr);
        asked.OutX = asked.InX = c.xonXoff;
        ASSERT_EQ(port.applySettings(asked), 0) << c.baud;
        SerialDcb back;
        ASSERT_EQ(port.readSettings(back), 0);
        EXPECT_EQ(back, asked) << c.baud;
        EXPECT_EQ(plat::asksRtsCtsHandshake(back), c.rtsCts);
        EXPECT_EQ(plat::asksDsrDtrHandshake(back), c.dsrDtr);
    }
}

TEST_F(SerialPortOnPty, ParityAndDataBitsAsFarAsAPtyKeepsThem)
{
    // Linux pseudo-terminals force 8 data bits without parity on every
    // change; a real UART keeps what was asked. Either way the stop bits and
    // the rate stay, and nothing else in the record moves.
    for (std::uint8_t parity = plat::kOddParity; parity <= plat::kSpaceParity; ++parity) {
        SerialDcb asked;
        asked.Parity = parity;
        asked.ByteSize = 7;
        asked.StopBits = plat::kTwoStopBits;
        asked.BaudRate = 38400;
        ASSERT_EQ(port.applySettings(asked), 0);
        SerialDcb back;
        ASSERT_EQ(port.readSettings(back), 0);
        const bool kept = back.Parity == parity && back.ByteSize == 7;
        const bool ptyReset = back.Parity == plat::kNoParity && back.ByteSize == 8;
        EXPECT_TRUE(kept || ptyReset) << int(parity);
        back.Parity = asked.Parity;
        back.ByteSize = asked.ByteSize;
        EXPECT_EQ(back, asked);
    }
}

TEST_F(SerialPortOnPty, RefusesFramesTheLineCannotCarry)
{
    SerialDcb d;
    d.ByteSize = 4;
    EXPECT_EQ(port.applySettings(d), EINVAL);
    SerialDcb back;
    ASSERT_EQ(port.readSettings(back), 0);
    EXPECT_EQ(back.ByteSize, 8);
}

TEST_F(SerialPortOnPty, APtyHasNoModemLinesAndHoldsNothingBack)
{
    EXPECT_FALSE(port.modemLines().has_value());
    EXPECT_FALSE(port.setDtr(true));
    EXPECT_FALSE(port.setRts(false));

    SerialDcb d;
    plat::setDsrDtrHandshake(d, true);
    ASSERT_EQ(port.applySettings(d), 0);
    EXPECT_TRUE(port.maySend());
    EXPECT_TRUE(port.acceptsInput());
}

TEST_F(SerialPortOnPty, MovesBytesBothWaysWithoutBlocking)
{
    std::uint8_t buf[16];
    EXPECT_EQ(port.readSome(buf, sizeof buf), 0);  // nothing yet: no wait

    const Bytes out = {0x10, 0x02, 0x0D, 0x0A, 0x11, 0x13, 0x00, 0xFF};
    ASSERT_EQ(port.writeSome(out.data(), out.size()), ssize_t(out.size()));
    EXPECT_EQ(pty.read(out.size()), out);  // raw: no CR/LF translation, XON/XOFF are data

    pty.write(out);
    ASSERT_EQ(plat::waitForFd(port.fd(), POLLIN, -1), plat::FdWaitResult::Ready);
    Bytes in;
    while (in.size() < out.size()) {
        const ssize_t n = port.readSome(buf, sizeof buf);
        ASSERT_GE(n, 0);
        in.insert(in.end(), buf, buf + n);
    }
    EXPECT_EQ(in, out);
    EXPECT_EQ(pty.readAvailable(), Bytes{});  // no echo

    // Purging drops what waits for the reader.
    pty.write({1, 2, 3});
    ASSERT_EQ(plat::waitForFd(port.fd(), POLLIN, -1), plat::FdWaitResult::Ready);
    EXPECT_TRUE(port.purge(true, true));
    EXPECT_EQ(port.readSome(buf, sizeof buf), 0);
}

TEST_F(SerialPortOnPty, AHangUpReadsAsAnError)
{
    pty.closeMaster();
    std::uint8_t b;
    errno = 0;
    EXPECT_EQ(port.readSome(&b, 1), -1);
    EXPECT_EQ(errno, EIO);
}

class TimedTransfers : public SerialPortOnPty {
protected:
    plat::ManualClock clock;
    plat::ScopedClock useClock{clock};
    std::uint8_t buf[16] = {};

    // Clock time a read took, and what it returned.
    std::pair<std::int64_t, ssize_t> timedRead(std::size_t count, SerialTimeouts t)
    {
        const std::int64_t start = clock.nowMs();
        const ssize_t n = serialtest::runAdvancing(clock, [&] { return port.readTimed(buf, count, t); });
        return {clock.nowMs() - start, n};
    }
};

TEST_F(TimedTransfers, AReadEndsAsSoonAsItsRuleIsMet)
{
    constexpr std::uint32_t kNoWait = SerialTimeouts::kNoWait;

    // Everything asked for is there: no wait.
    pty.write({1, 2, 3, 4});
    ASSERT_EQ(plat::waitForFd(port.fd(), POLLIN, -1), plat::FdWaitResult::Ready);
    EXPECT_EQ(port.readTimed(buf, 4, {0, 0, 5000, 0, 0}), 4);

    // "At once": nothing there, nothing waited for.
    EXPECT_EQ(port.readTimed(buf, 4, {kNoWait, 0, 0, 0, 0}), 0);

    // "First byte": what is there comes back at once, short of the count.
    pty.write({7, 8, 9});
    ASSERT_EQ(plat::waitForFd(port.fd(), POLLIN, -1), plat::FdWaitResult::Ready);
    EXPECT_EQ(port.readTimed(buf, 10, {kNoWait, kNoWait, 500, 0, 0}), 3);
    EXPECT_EQ(Bytes(buf, buf + 3), (Bytes{7, 8, 9}));
    EXPECT_EQ(clock.nowMs(), 0);

    // A byte that comes later ends the wait without the clock moving.
    auto later = std::async(std::launch::async, [&] { return port.readTimed(buf, 2, {0, 0, 5000, 0, 0}); });
    pty.write({0x41, 0x42});
    EXPECT_EQ(later.get(), 2);
    EXPECT_EQ(clock.nowMs(), 0);
}

TEST_F(TimedTransfers, AReadTimesOutOnTheClock)
{
    constexpr std::uint32_t kNoWait = SerialTimeouts::kNoWait;

    auto [total, n] = timedRead(1, {0, 0, 5000, 0, 0});
    EXPECT_EQ(n, 0);
    EXPECT_EQ(total, 5000);

    auto [first, m] = timedRead(4, {kNoWait, kNoWait, 500, 0, 0});
    EXPECT_EQ(m, 0);
    EXPECT_EQ(first, 500);

    // Total limit from the multiplier: 3 bytes at 100 ms each and 200 more.
    auto [multiplied, k] = timedRead(3, {0, 100, 200, 0, 0});
    EXPECT_EQ(k, 0);
    EXPECT_EQ(multiplied, 500);

    // Two bytes of five, then silence: the interval ends the read long
    // before the total limit.
    pty.write({5, 6});
    ASSERT_EQ(plat::waitForFd(port.fd(), POLLIN, -1), plat::FdWaitResult::Ready);
    auto [interval, i] = timedRead(5, {10, 0, 8000, 0, 0});
    EXPECT_EQ(i, 2);
    EXPECT_EQ(interval, 10);
}

TEST_F(TimedTransfers, MovingTheClockForSleepsOnlyLeavesAReadToItsByte)
{
    plat::AdvanceOnWait sleeps(clock, plat::ManualClock::kTimersOnly);
    plat::sleepOnClock(600);
    EXPECT_EQ(clock.nowMs(), 600);

    auto read = std::async(std::launch::async, [&] { return port.readTimed(buf, 1, {0, 0, 5000, 0, 0}); });
    ASSERT_TRUE(clock.waitForWaits(1, std::chrono::seconds(60)));
    pty.write({0x41});
    EXPECT_EQ(read.get(), 1);
    EXPECT_EQ(buf[0], 0x41);
    EXPECT_EQ(clock.nowMs(), 600);
}

TEST_F(TimedTransfers, AWriteHandsOverEveryByte)
{
    Bytes frame(3000);
    for (std::size_t i = 0; i < frame.size(); ++i)
        frame[i] = static_cast<std::uint8_t>(i * 7);
    auto written = std::async(std::launch::async,
                              [&] { return port.writeTimed(frame.data(), frame.size(), {0, 0, 0, 10, 2000}); });
    EXPECT_EQ(pty.read(frame.size()), frame);
    EXPECT_EQ(written.get(), ssize_t(frame.size()));
}

TEST(SleepOnClock, LastsItsTimeOnTheClock)
{
    plat::ManualClock clock;
    plat::ScopedClock use(clock);
    const std::int64_t start = clock.nowMs();
    serialtest::runAdvancing(clock, [] { plat::sleepOnClock(600); });
    EXPECT_EQ(clock.nowMs() - start, 600);
    plat::sleepOnClock(0);  // no wait at all
}

// A sleep to a deadline ends at the deadline however far the clock went
// before it began: the bench meter's pause, whose deadline a test may pass
// while the meter's thread is on its way to the sleep, sleeps no longer.
TEST(SleepOnClock, UntilADeadlineEndsThereEvenOnceTheClockHasPassedIt)
{
    plat::ManualClock clock;
    plat::ScopedClock use(clock);
    serialtest::runAdvancing(clock, [] { plat::sleepUntilOnClock(600); });
    EXPECT_EQ(clock.nowMs(), 600);
    clock.advance(400);
    plat::sleepUntilOnClock(600);   // passed: no wait at all
    plat::sleepUntilOnClock(1000);  // now
    EXPECT_EQ(clock.nowMs(), 1000);
}

}  // namespace
