// The meter peer on its own: its SCPI reading, its number format, and what
// it answers over a raw loopback socket and a pseudo-terminal.

#include "metersim/MeterPeer.h"
#include "metersim/ScpiText.h"

#include "LoopbackPortTakers.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <string>

namespace {

using namespace std::chrono_literals;

// Only a guard against a hang.
constexpr std::chrono::seconds kGuard{60};
using metersim::Answer;
using metersim::CommandKind;
using metersim::MeterFunction;

TEST(ScpiText, CommandsInShortAndLongFormAndAnyCase)
{
    struct Case {
        const char* line;
        CommandKind kind;
    };
    const Case cases[] = {
        {"*RST", CommandKind::Reset},
        {"*rst\r", CommandKind::Reset},
        {"CONF:VOLT:DC", CommandKind::ConfigureVoltsDc},
        {":configure:voltage:dc", CommandKind::ConfigureVoltsDc},
        {"CONF:FREQ", CommandKind::ConfigureFrequency},
        {"Conf:Frequency", CommandKind::ConfigureFrequency},
        {"CALC:STAT ON", CommandKind::StatisticsOn},
        {"CALCULATE:STATE 1", CommandKind::StatisticsOn},
        {"CALC:STAT OFF", CommandKind::StatisticsOff},
        {"READ?", CommandKind::Read},
        {" read? ", CommandKind::Read},
        {"READ", CommandKind::Unknown},
        {"CONF:VOLT", CommandKind::Unknown},
        {"CONFI:FREQ", CommandKind::Unknown},
        {"CALC:STAT MAYBE", CommandKind::Unknown},
        {"*RST 1", CommandKind::Unknown},
        {"", CommandKind::Unknown},
    };
    for (const Case& c : cases)
        EXPECT_EQ(metersim::ParseCommand(c.line), c.kind) << c.line;
}

TEST(ScpiText, ReadingsInTheInstrumentsFormat)
{
    struct Case {
        double value;
        const char* text;
    };
    const Case cases[] = {
        {2.0, "+2.00000000E+00\n"},
        {-0.0025, "-2.50000000E-03\n"},
        {1.23456789, "+1.23456789E+00\n"},
        {1000.0, "+1.00000000E+03\n"},
        {0.0, "+0.00000000E+00\n"},
        {9.9e37, "+9.90000000E+37\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(metersim::FormatReading(c.value), c.text) << c.value;
}

// A raw client of the peer: lines out, bytes back.
class RawMeterClient {
public:
    explicit RawMeterClient(int fd) : m_Fd(fd) {}
    ~RawMeterClient()
    {
        if (m_Fd >= 0)
            ::close(m_Fd);
    }
    static int ConnectTcp(std::uint16_t port)
    {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(port);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
            ::close(fd);
            return -1;
        }
        return fd;
    }
    void Send(const std::string& text) { ASSERT_EQ(::write(m_Fd, text.data(), text.size()), ssize_t(text.size())); }
    // What comes until a line feed or the connection's end (the real-time
    // limit only guards against a hang).
    std::string Receive() { return ReceiveUpTo(std::string::npos); }
    // The next count bytes, fewer when the connection ends first.
    std::string Receive(std::size_t count) { return ReceiveUpTo(count); }
    // The connection has ended: a read finds its end.
    bool Ended()
    {
        pollfd p{m_Fd, POLLIN, 0};
        char c;
        return ::poll(&p, 1, 60000) == 1 && ::read(m_Fd, &c, 1) <= 0;
    }
    // True when nothing is there to read right now, without waiting.
    bool NothingWaiting()
    {
        pollfd p{m_Fd, POLLIN, 0};
        return ::poll(&p, 1, 0) == 0;
    }

private:
    std::string ReceiveUpTo(std::size_t count)
    {
        std::string got;
        while (got.size() < count) {
            pollfd p{m_Fd, POLLIN, 0};
            if (::poll(&p, 1, 60000) <= 0)
                return got;
            char c;
            if (::read(m_Fd, &c, 1) != 1)
                return got;
            got.push_back(c);
            if (count == std::string::npos && c == '\n')
                return got;
        }
        return got;
    }

    int m_Fd;
};

TEST(MeterPeer, KeepsTheInstrumentsStateAndRecordsEveryLine)
{
    metersim::MeterPeer peer;
    ASSERT_TRUE(peer.ListenTcp());
    RawMeterClient client(RawMeterClient::ConnectTcp(peer.TcpPort()));
    peer.QueueReading(MeterFunction::VoltsDc, 2.0);
    peer.SetReading(MeterFunction::Frequency, 1000.0);
    client.Send("CONF:FREQ\n");
    client.Send("CALC:STAT ON\r\n");
    client.Send("READ?\n");
    EXPECT_EQ(client.Receive(), "+1.00000000E+03\n");
    client.Send("*RST\n");
    client.Send("READ?\n");
    EXPECT_EQ(client.Receive(), "+2.00000000E+00\n");
    client.Send("READ?\n");
    EXPECT_EQ(client.Receive(), "+0.00000000E+00\n");  // the queue is spent
    client.Send("SYST:BEEP\n");
    ASSERT_TRUE(peer.WaitForLines(7, kGuard));
    EXPECT_EQ(peer.Lines(), (std::vector<std::string>{"CONF:FREQ\n", "CALC:STAT ON\r\n", "READ?\n", "*RST\n", "READ?\n",
                                                      "READ?\n", "SYST:BEEP\n"}));
    const metersim::MeterState state = peer.State();
    EXPECT_EQ(state.function, MeterFunction::VoltsDc);
    EXPECT_FALSE(state.statistics);
    EXPECT_EQ(state.resets, 1);
    EXPECT_EQ(state.errors.size(), 1u);
}

TEST(MeterPeer, AnswersWithTheFaultsAskedForAndSaysWhatItSent)
{
    // Once the peer counts a line as dealt with, all of its answer has gone
    // out: what it says it sent is what the client gets, and no more.
    struct Case {
        Answer answer;
        std::string received;
        bool lineEnd;
        bool cut;
    };
    const Case cases[] = {
        {Answer::Reading, "+2.00000000E+00\n", true, false},
        {Answer::Silent, "", false, false},
        {Answer::NoLineEnd, "+2.00000000E+00", false, false},
        {Answer::Oversized, "+2.00000000E+00,+2.00000000E+00,+2.00000000E+00\n", true, false},
        {Answer::Garbage, "ABC?!\n", true, false},
        {Answer::Overload, "+9.90000000E+37\n", true, false},
        {Answer::Cut, "+2.000", false, true},
        {Answer::CutAfterRead, "", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.answer));
        metersim::MeterPeer peer;
        ASSERT_TRUE(peer.ListenTcp());
        peer.SetReading(MeterFunction::VoltsDc, 2.0);
        peer.SetAnswer(c.answer);
        RawMeterClient client(RawMeterClient::ConnectTcp(peer.TcpPort()));
        client.Send("*RST\n");
        client.Send("READ?\n");
        ASSERT_TRUE(peer.WaitForLinesHandled(2, kGuard));
        EXPECT_EQ(peer.LinesHandled(), 2u);
        const metersim::SentAnswer sent = peer.LastAnswer();
        EXPECT_EQ(sent.bytes, c.received.size());
        EXPECT_EQ(sent.lineEnd, c.lineEnd);
        EXPECT_EQ(sent.cut, c.cut);
        EXPECT_EQ(client.Receive(sent.bytes), c.received);
        if (c.cut) {
            EXPECT_TRUE(client.Ended());
        } else {
            EXPECT_TRUE(client.NothingWaiting());
        }
    }
}

TEST(MeterPeer, StaysSilentHoldsAnswersAndRefusesOnCommand)
{
    metersim::MeterPeer peer;
    ASSERT_TRUE(peer.ListenTcp());
    const std::uint16_t port = peer.TcpPort();
    {
        RawMeterClient client(RawMeterClient::ConnectTcp(port));
        peer.SetAnswer(Answer::Silent);
        client.Send("READ?\n");
        ASSERT_TRUE(peer.WaitForLinesHandled(1, kGuard));
        EXPECT_TRUE(peer.Idle()) << "silent: nothing is to come";
        peer.SetAnswer(Answer::Reading);
        peer.HoldAnswers(true);
        client.Send("READ?\n");
        ASSERT_TRUE(peer.WaitForLines(2, kGuard));
        EXPECT_TRUE(client.NothingWaiting());
        // A held answer's line is not dealt with until the answer goes.
        EXPECT_EQ(peer.LinesHandled(), 1u);
        EXPECT_FALSE(peer.Idle()) << "an answer is held back";
        peer.HoldAnswers(false);
        EXPECT_EQ(peer.LinesHandled(), 2u);
        EXPECT_TRUE(peer.Idle());
        EXPECT_EQ(client.Receive(), "+0.00000000E+00\n");
    }
    peer.RefuseConnections(true);
    EXPECT_EQ(RawMeterClient::ConnectTcp(port), -1);
    peer.RefuseConnections(false);
    RawMeterClient again(RawMeterClient::ConnectTcp(port));
    again.Send("READ?\n");
    EXPECT_EQ(again.Receive(), "+0.00000000E+00\n");
}

// While it refuses, the meter holds its port: no listener or connection of
// another test takes it, and a connection to it is refused. It then listens
// again on it, whether it had a connection to cut (whose end waits out its
// time on the port) or none, time after time.
TEST(MeterPeer, HoldsItsPortWhileItRefuses)
{
    metersim::MeterPeer peer;
    ASSERT_TRUE(peer.ListenTcp());
    const std::uint16_t port = peer.TcpPort();
    const struct {
        const char* name;
        bool connected;
    } rows[] = {
        {"a connection cut as it refuses", true},
        {"no connection", false},
        {"a connection cut as it refuses, a second time", true},
    };
    int accepted = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        RawMeterClient client(row.connected ? RawMeterClient::ConnectTcp(port) : -1);
        if (row.connected) {
            client.Send("READ?\n");
            EXPECT_EQ(client.Receive(), "+0.00000000E+00\n");
            ++accepted;
        }
        peer.RefuseConnections(true);
        porttest::ExpectHeldAndRefusing(port);
        peer.RefuseConnections(false);
        EXPECT_EQ(peer.TcpPort(), port);
        RawMeterClient again(RawMeterClient::ConnectTcp(port));
        again.Send("READ?\n");
        EXPECT_EQ(again.Receive(), "+0.00000000E+00\n");
        EXPECT_EQ(peer.ConnectionsAccepted(), ++accepted);
    }
}

TEST(MeterPeer, ServesTheSerialLineOfAPseudoTerminal)
{
    metersim::MeterPeer peer;
    ASSERT_TRUE(peer.OpenPty());
    const int fd = ::open(peer.PtyPath().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    termios raw{};
    ASSERT_EQ(::tcgetattr(fd, &raw), 0);
    ::cfmakeraw(&raw);
    ::tcsetattr(fd, TCSANOW, &raw);
    RawMeterClient line(fd);
    peer.QueueReading(MeterFunction::VoltsDc, -0.0025);
    line.Send("READ?\n");
    EXPECT_EQ(line.Receive(), "-2.50000000E-03\n");
    EXPECT_EQ(peer.Lines(), (std::vector<std::string>{"READ?\n"}));
}

}  // namespace
