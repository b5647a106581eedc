#include "SerialPort.h"

#include "SerialTestSupport.h"

#include "plat/serial/SerialPort.h"

#include <gtest/gtest.h>

#include <future>
#include <termios.h>

namespace {

using serialtest::Bytes;

// The slave's settings, read through the master side of the pair.
termios lineOf(const serialtest::PseudoTerminal& pty)
{
    termios t{};
    EXPECT_EQ(::tcgetattr(pty.master(), &t), 0);
    return t;
}

class SerialPortTest : public ::testing::Test {
protected:
    serialtest::PseudoTerminal pty;
    serialtest::ScopedPortMap map{"COM1=" + pty.slavePath() + "\n"};
    plat::ManualClock clock;
    plat::ScopedClock useClock{clock};
    CSerialPort port;

    void openSlow() { ASSERT_FALSE(port.Open("COM1", 19200, false)); }

    // Runs a call that may wait on the clock; the peer's reply, if any, is
    // written first, so the clock moves only past waits nothing else ends.
    template <class F>
    auto withReply(const Bytes& reply, F call)
    {
        pty.write(reply);
        return serialtest::runAdvancing(clock, call);
    }

    // Runs a call while the peer reads what it sends and answers with echo:
    // the clock moves for the call's sleeps only until the peer has answered,
    // then past every wait, so that a time-out never overtakes the echo.
    template <class F>
    std::pair<int, Bytes> withEcho(std::size_t sent, const Bytes& echo, F call)
    {
        std::future<int> result;
        Bytes got;
        {
            plat::AdvanceOnWait sleeps(clock, plat::ManualClock::kTimersOnly);
            result = std::async(std::launch::async, call);
            got = pty.read(sent);
            pty.write(echo);
        }
        plat::AdvanceOnWait moving(clock);
        return {result.get(), got};
    }
};

TEST_F(SerialPortTest, EverythingFailsOnAClosedPort)
{
    std::uint8_t buf[4];
    const std::uint8_t bytes[2] = {0x41, 0x42};
    EXPECT_FALSE(port.IsOpen());
    EXPECT_EQ(port.ReadByte(), CSerialPort::kReadFailed);
    EXPECT_EQ(port.ReadAck(0x06), CSerialPort::kReadFailed);
    EXPECT_EQ(port.SendBytesEchoed(bytes, 2), CSerialPort::kReadFailed);
    EXPECT_EQ(port.SendWord(0x1234), CSerialPort::kReadFailed);
    EXPECT_TRUE(port.ReadAndCompare(0x41));
    EXPECT_FALSE(port.WriteByte(0x41));
    EXPECT_TRUE(port.Write(bytes, 2));
    EXPECT_EQ(port.Read(buf, 4), -1);
    EXPECT_TRUE(port.SetBootSpeed(true));
    port.SendCommandByte('A');
    EXPECT_FALSE(port.IsOpen());
}

TEST_F(SerialPortTest, OpeningAPortThatIsNotThereOrBusyFails)
{
    EXPECT_TRUE(port.Open("COM3", 19200, false));  // not in the map
    EXPECT_TRUE(port.Open("LPT1", 19200, false));
    EXPECT_TRUE(port.Open(nullptr, 19200, false));
    EXPECT_FALSE(port.IsOpen());

    plat::SerialPort other;
    ASSERT_EQ(other.open(pty.slavePath()), 0);
    EXPECT_TRUE(port.Open("COM1", 19200, false));
    other.close();
    EXPECT_FALSE(port.Open("COM1", 19200, false));
    EXPECT_TRUE(port.IsOpen());
}

TEST_F(SerialPortTest, OpenSetsAPlainRawLine)
{
    openSlow();
    termios t = lineOf(pty);
    EXPECT_EQ(::cfgetospeed(&t), speed_t(B19200));
    EXPECT_EQ(t.c_cflag & CSIZE, tcflag_t(CS8));
    EXPECT_FALSE(t.c_cflag & (PARENB | CSTOPB | CRTSCTS));
    EXPECT_FALSE(t.c_iflag & (IXON | IXOFF | ICRNL));
    EXPECT_FALSE(t.c_lflag & (ICANON | ECHO));

    EXPECT_FALSE(serialtest::runAdvancing(clock, [&] { return port.SetBootSpeed(true); }));
    t = lineOf(pty);
    EXPECT_EQ(::cfgetospeed(&t), speed_t(B115200));
    EXPECT_FALSE(serialtest::runAdvancing(clock, [&] { return port.SetBootSpeed(false); }));
    t = lineOf(pty);
    EXPECT_EQ(::cfgetospeed(&t), speed_t(B19200));
}

TEST_F(SerialPortTest, ThePacketLinkOpensAt115200)
{
    CPacketLink& link = port;
    EXPECT_FALSE(link.Open("COM1"));
    termios t = lineOf(pty);
    EXPECT_EQ(::cfgetospeed(&t), speed_t(B115200));
}

TEST_F(SerialPortTest, ClosePausesEvenWhenNothingIsOpen)
{
    std::int64_t start = clock.nowMs();
    serialtest::runAdvancing(clock, [&] { port.Close(); });
    EXPECT_EQ(clock.nowMs() - start, 600);

    openSlow();
    start = clock.nowMs();
    serialtest::runAdvancing(clock, [&] { port.Close(); });
    EXPECT_EQ(clock.nowMs() - start, 600);
    EXPECT_FALSE(port.IsOpen());

    // Opening an open port closes it first, with the pause.
    openSlow();
    start = clock.nowMs();
    EXPECT_FALSE(serialtest::runAdvancing(clock, [&] { return port.Open("COM1", 19200, false); }));
    EXPECT_EQ(clock.nowMs() - start, 600);
}

TEST_F(SerialPortTest, DestroyingAnOpenPortDoesNotPause)
{
    auto owned = std::make_unique<CSerialPort>();
    ASSERT_FALSE(owned->Open("COM1", 19200, false));
    auto gone = std::async(std::launch::async, [&] { owned.reset(); });
    // Only a guard: a pause would wait for a clock that never moves.
    EXPECT_EQ(gone.wait_for(std::chrono::seconds(60)), std::future_status::ready);
    EXPECT_EQ(clock.nowMs(), 0);
}

TEST_F(SerialPortTest, ACommandByteFollowsDle)
{
    openSlow();
    // Stale input, purged by the command. Reading its first byte makes sure
    // the second has arrived too (the pty delivers one write at once).
    EXPECT_EQ(withReply({0x55, 0x66}, [&] { return port.ReadByte(); }), 0x55);
    port.SendCommandByte('A');
    EXPECT_EQ(pty.read(2), (Bytes{0x10, 'A'}));
    EXPECT_EQ(withReply({0x77}, [&] { return port.ReadByte(); }), 0x77);
}

TEST_F(SerialPortTest, EchoedBytes)
{
    openSlow();
    const struct {
        Bytes bytes;
        Bytes wire;  // what the logger gets
        Bytes echo;  // what it answers
        int result;
    } cases[] = {
        {{0x10, 0x41}, {0x10, 0x10, 0x41}, {0x10, 0x10, 0x41}, 0},
        {{0x01, 0x02, 0x03}, {0x01, 0x02, 0x03}, {0x01, 0x02, 0x03}, 0},
        {{0x41, 0x42}, {0x41, 0x42}, {0x41, 0x43}, CSerialPort::kEchoDiffers},
        {{0x10}, {0x10, 0x10}, {0x10, 0x11}, CSerialPort::kNotDle},
        {{0x41}, {0x41}, {}, CSerialPort::kWrongCount},  // no echo before the time-out
    };
    for (const auto& c : cases) {
        const auto [result, wire] = withEcho(c.wire.size(), c.echo, [&] {
            return port.SendBytesEchoed(c.bytes.data(), static_cast<int>(c.bytes.size()));
        });
        EXPECT_EQ(wire, c.wire);
        EXPECT_EQ(result, c.result);
    }

    // A word goes high byte first, escaped like any other bytes.
    const auto [result, wire] = withEcho(3, {0x10, 0x10, 0x41}, [&] { return port.SendWord(0x1041); });
    EXPECT_EQ(wire, (Bytes{0x10, 0x10, 0x41}));
    EXPECT_EQ(result, 0);
}

TEST_F(SerialPortTest, Acknowledgements)
{
    openSlow();
    const struct {
        Bytes reply;
        int result;
    } cases[] = {
        {{0x10, 0x06}, 0},
        {{0x10, 0x15}, CSerialPort::kOtherCode | 0x15},
        {{0x10, 0x00}, CSerialPort::kOtherCode | 0x00},  // not the expected code either
        {{0x12, 0x06}, CSerialPort::kNotDle},
        {{0x10, 0x86}, CSerialPort::kOtherCode | 0x86},  // a code, not an error
        {{0x10, 0xFC}, CSerialPort::kOtherCode | 0xFC},
        {{0x10}, CSerialPort::kWrongCount},
        {{}, CSerialPort::kNothingReceived},
    };
    for (const auto& c : cases)
        EXPECT_EQ(withReply(c.reply, [&] { return port.ReadAck(0x06); }), c.result);
    // Only the expected code acknowledges, whatever it is.
    EXPECT_EQ(withReply({0x10, 0x00}, [&] { return port.ReadAck(0x00); }), 0);
}

TEST_F(SerialPortTest, SingleBytes)
{
    openSlow();
    EXPECT_EQ(withReply({0x7F}, [&] { return port.ReadByte(); }), 0x7F);
    EXPECT_EQ(withReply({0xFF}, [&] { return port.ReadByte(); }), 0xFF);
    EXPECT_EQ(withReply({}, [&] { return port.ReadByte(); }), CSerialPort::kNothingReceived);
    EXPECT_FALSE(withReply({0x41}, [&] { return port.ReadAndCompare(0x41); }));
    EXPECT_TRUE(withReply({0x42}, [&] { return port.ReadAndCompare(0x41); }));
    EXPECT_TRUE(withReply({}, [&] { return port.ReadAndCompare(0x41); }));

    EXPECT_TRUE(port.WriteByte(0x10));  // not escaped
    EXPECT_TRUE(port.WriteByte(0x41));
    EXPECT_EQ(pty.read(2), (Bytes{0x10, 0x41}));
}

TEST_F(SerialPortTest, OverlappedReadsReturnWhatHasArrived)
{
    ASSERT_FALSE(port.Open("COM1", 57600, true));
    std::uint8_t buf[10];
    EXPECT_EQ(withReply({1, 2, 3}, [&] { return port.Read(buf, 10); }), 3);
    EXPECT_EQ(Bytes(buf, buf + 3), (Bytes{1, 2, 3}));
    const std::int64_t start = clock.nowMs();
    EXPECT_EQ(withReply({}, [&] { return port.Read(buf, 10); }), 0);
    EXPECT_EQ(clock.nowMs() - start, 500);
}

TEST_F(SerialPortTest, AWriteToAPeerThatIsGoneFails)
{
    openSlow();
    const std::uint8_t bytes[3] = {1, 2, 3};
    EXPECT_FALSE(port.Write(bytes, 3));
    EXPECT_EQ(pty.read(3), (Bytes{1, 2, 3}));
    pty.closeMaster();
    EXPECT_TRUE(port.Write(bytes, 3));
    EXPECT_FALSE(port.WriteByte(0x41));
    std::uint8_t buf[2];
    EXPECT_EQ(port.Read(buf, 2), -1);
    EXPECT_EQ(port.ReadByte(), CSerialPort::kReadFailed);
}

}  // namespace
