// The peer on the far side of a pseudo-terminal, opened as a serial port is,
// with and without the simulated modem.

#include "loggersim/LoggerPeer.h"

#include "PeerTestSupport.h"

#include "loggersim/MessageCodes.h"

#include <gtest/gtest.h>

#include <chrono>

namespace loggersim {
namespace {

using namespace loggersim;  // TSM_ codes
using test::Decode;
using test::RawEnd;
using test::Request;

// Opens the peer's pseudo-terminal and then its slave side as a raw serial port, so bytes written
// to port reach the peer and its frames come back the same way. The peer runs little-endian with
// CRC, so requests here are built with the flags false, true and replies decoded with false.
// PeerModem adds the simulated modem on top of the same link.
class PeerPty : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(peer.OpenPty());
        ASSERT_FALSE(peer.PtyPath().empty());
        port = RawEnd::OpenSerial(peer.PtyPath());
        ASSERT_TRUE(port.IsOpen());
    }

    LoggerPeer peer{PeerOptions{false, true}};  // little-endian with CRC
    RawEnd port;
};

TEST_F(PeerPty, AnswersFramesOnTheSerialSide)
{
    const Bytes ping = Request(TSM_PING, 0x0203, Bytes{'h', 'i'}, false, true);
    // Code 0x0FE0 and sequence 0x0203 go low byte first. The two bytes after the payload are the
    // CRC, and the closing 0x13 marks a frame that has one, where a plain frame ends in 0x03.
    ASSERT_EQ(ping, (Bytes{0x10, 0x02, 0xE0, 0x0F, 0x03, 0x02, 'h', 'i', 0x61, 0x6A, 0x10, 0x13}));
    ASSERT_TRUE(port.Send(ping));
    // A ping is answered with its own code, sequence and payload, so the reply equals the request
    // byte for byte.
    EXPECT_EQ(port.ReadFrame(), ping);

    const auto request = peer.WaitForRequest(0);
    ASSERT_TRUE(request);
    EXPECT_EQ(request->channel, Channel::Pty);
    EXPECT_EQ(request->link, 1);
    EXPECT_TRUE(request->crcTrailer);
    EXPECT_EQ(request->frame, ping);
}

TEST_F(PeerPty, AFrameSplitAcrossWritesIsOneRequest)
{
    const Bytes state = Request(TSM_STATEGET, 77, {}, false, true);
    // One write per byte means the peer must keep its parsing state between reads; the count of 1
    // below shows that no fragment was taken as a request.
    for (std::uint8_t byte : state)
        ASSERT_TRUE(port.Send(Bytes{byte}));
    const auto reply = port.ReadFrame();
    ASSERT_TRUE(reply);
    const auto decoded = Decode(*reply, false);
    ASSERT_TRUE(decoded.good);
    EXPECT_EQ(decoded.sequence, 77);
    EXPECT_EQ(decoded.payload.size(), 120u);
    EXPECT_EQ(peer.RequestCount(), 1u);
}

TEST_F(PeerPty, TheSerialPortCanBeClosedAndOpenedAgain)
{
    port.Close();
    // Closing the slave does not end the peer's side, so the same path opens again without another
    // OpenPty.
    port = RawEnd::OpenSerial(peer.PtyPath());
    ASSERT_TRUE(port.IsOpen());
    ASSERT_TRUE(port.Send(Request(TSM_PING, 1, {}, false, true)));
    EXPECT_TRUE(port.ReadFrame());
}

TEST_F(PeerPty, HangingUpEndsTheLinkAndANewPtyServesAgain)
{
    const std::string first = peer.PtyPath();
    peer.HangUpPty();
    EXPECT_TRUE(port.WaitForEnd());
    // After a hang-up there is no path to open and unasked sends report false, until OpenPty makes
    // a new terminal.
    EXPECT_TRUE(peer.PtyPath().empty());
    EXPECT_FALSE(peer.SendTraceText("gone"));

    ASSERT_TRUE(peer.OpenPty());
    RawEnd again = RawEnd::OpenSerial(peer.PtyPath());
    ASSERT_TRUE(again.IsOpen());
    ASSERT_TRUE(again.Send(Request(TSM_PING, 2, {}, false, true)));
    EXPECT_TRUE(again.ReadFrame());
    // Links are numbered as terminals are opened: the one from SetUp was 1.
    EXPECT_EQ(peer.Requests().back().link, 2);
}

TEST_F(PeerPty, SendsUnaskedMessagesToTheSerialSide)
{
    ASSERT_TRUE(peer.SendNotifyValue(0x01020304));
    const auto frame = port.ReadFrame();
    ASSERT_TRUE(frame);
    const auto decoded = Decode(*frame, false);
    ASSERT_TRUE(decoded.good);
    EXPECT_EQ(decoded.word, TSM_NOTIFYVALUE);
    EXPECT_EQ(decoded.payload, (Bytes{0x04, 0x03, 0x02, 0x01}));
}

class PeerModem : public PeerPty {
protected:
    void SetUp() override
    {
        // The base opens the link first; it also brings the ASSERT checks on the port.
        PeerPty::SetUp();
        peer.SetModemMode(true);
    }
};

TEST_F(PeerModem, DialsConnectsCarriesFramesAndHangsUp)
{
    ASSERT_TRUE(port.Send(std::string("ATZ\r\n")));
    // Counts include the CR LF. Reading fewer would leave bytes in the buffer to spoil the next
    // comparison.
    EXPECT_EQ(port.ReadText(4), "OK\r\n");
    ASSERT_TRUE(port.Send(std::string("ATDT5551234\r\n")));
    EXPECT_EQ(port.ReadText(15), "CONNECT 38400\r\n");

    // Data mode: the login text is noise to the frame parser; frames pass.
    ASSERT_TRUE(port.Send(std::string("Dravex\r\n")));
    ASSERT_TRUE(port.Send(Request(TSM_PING, 1, {}, false, true)));
    EXPECT_TRUE(port.ReadFrame());
    EXPECT_TRUE(peer.InModemDataMode());

    // Sent without a line end, this returns the modem to commands, so ATH0 is taken as a command
    // and not as data.
    ASSERT_TRUE(port.Send(std::string("+++")));
    EXPECT_EQ(port.ReadText(4), "OK\r\n");
    ASSERT_TRUE(port.Send(std::string("ATH0\r\n")));
    EXPECT_EQ(port.ReadText(4), "OK\r\n");
    EXPECT_FALSE(peer.InModemDataMode());

    // Neither the login text nor the escape is listed as a modem line; the login text is found
    // only among the raw received bytes.
    EXPECT_EQ(peer.ModemLines(), (std::vector<std::string>{"ATZ", "ATDT5551234", "ATH0"}));
    EXPECT_EQ(peer.RequestCount(), 1u);
    const Bytes received = peer.ReceivedBytes();
    const std::string text(received.begin(), received.end());
    EXPECT_NE(text.find("Dravex\r\n"), std::string::npos);
}

TEST_F(PeerModem, AnswersAsItIsToldAndIgnoresOtherText)
{
    ModemSettings settings;
    settings.dialResponse = "BUSY";
    // Keys leave out the AT and match the start of a command in either case, so "at&f1" gets this
    // answer.
    settings.responses["&F"] = "ERROR";
    settings.responses["E0"] = "";
    settings.echo = true;
    peer.SetModemMode(true, settings);

    ASSERT_TRUE(port.Send(std::string("hello\r")));
    ASSERT_TRUE(port.Send(std::string("at&f1\r")));
    // Echo turns each CR into CR LF, giving 7 + 7 + 7 bytes; "hello" is echoed but gets no answer.
    EXPECT_EQ(port.ReadText(21), "hello\r\nat&f1\r\nERROR\r\n");
    ASSERT_TRUE(port.Send(std::string("ATE0\r")));
    ASSERT_TRUE(port.Send(std::string("ATDT1\r")));
    // ATE0 brings only its echo, and echo stays on for the dial after it. A BUSY dial does not
    // enter data mode.
    EXPECT_EQ(port.ReadText(19), "ATE0\r\nATDT1\r\nBUSY\r\n");
    EXPECT_FALSE(peer.InModemDataMode());
}

TEST_F(PeerModem, SendsModemLinesOnCommand)
{
    ASSERT_TRUE(peer.SendModemLine("RING"));
    EXPECT_EQ(port.ReadText(6), "RING\r\n");
}

}  // namespace
}  // namespace loggersim
