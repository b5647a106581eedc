// The link manager against the logger peer over a real loopback TCP
// connection and a real pseudo-terminal: what a program sees of a logger.
// The link's retries and reconnections run on the manual clock, which moves
// to the link's next deadline only once the link and the peer have nothing
// left to do: an answer always beats its time-out, however slowly the
// machine runs.

#include "link/LinkManager.h"
#include "log/CommLog.h"
#include "messages/MessageCodes.h"

#include "loggersim/LoggerPeer.h"

#include "plat/Clock.h"
#include "plat/MessageQueue.h"
#include "plat/Window.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace fs = std::filesystem;
using namespace comweave;
using loggersim::LoggerPeer;
using loggersim::Reply;

namespace {

// Only a guard against a hang.
constexpr std::chrono::seconds kGuard{60};

// Once the link's threads wait with nothing ready and the peer has taken and
// answered all it was sent; false when that did not come within the guard.
bool Idle(plat::ManualClock& clock, LoggerPeer& peer)
{
    return clock.waitUntilIdle(kGuard) && peer.WaitForIdle() && clock.waitUntilIdle(kGuard);
}

enum class Link { Tcp, Serial };

std::string linkName(const ::testing::TestParamInfo<Link>& info)
{
    return info.param == Link::Tcp ? "Tcp" : "Serial";
}

class LinkEndToEnd : public ::testing::TestWithParam<Link> {
protected:
    void SetUp() override
    {
        std::string tmpl = (fs::temp_directory_path() / "e2eXXXXXX").string();
        ASSERT_NE(nullptr, mkdtemp(tmpl.data()));
        dir = tmpl;
        setenv("BRACKWEN_DEV_ROOT", (dir / "dev").c_str(), 1);
        setenv("BRACKWEN_SYSFS_ROOT", (dir / "sys").c_str(), 1);
        setenv("BRACKWEN_SERIAL_PORT_MAP", (dir / "ports.conf").c_str(), 1);
        if (GetParam() == Link::Serial) {
            ASSERT_TRUE(peer.OpenPty());
            std::ofstream(dir / "ports.conf") << "COM7=" << peer.PtyPath() << "\n";
        } else {
            ASSERT_TRUE(peer.ListenTcp());
        }

        log.SetPrefix((dir / "Serial").string());
        useClock.emplace(clock);
        link = std::make_unique<CLinkManager>(log);
        link->SetEndian(1);
        link->SetRetryTime(1200);
        ASSERT_EQ(link->StartLink(false), 0);
        if (GetParam() == Link::Serial) {
            link->SetComPort(7);
        } else {
            link->SetCommType(1);
            link->SetNetworkServer("127.0.0.1", peer.TcpPort());
        }
        ASSERT_EQ(link->StartLink(true), 0);
        if (GetParam() == Link::Tcp) {
            ASSERT_TRUE(peer.WaitForConnection(1));
        }
    }
    void TearDown() override
    {
        link.reset();
        useClock.reset();
        fs::remove_all(dir);
    }

    // The next outcome posted to the test's window, the clock standing still.
    plat::Message next()
    {
        plat::Message m;
        EXPECT_TRUE(queue->get(m, 60000)) << "no outcome";  // only a guard against a hang
        return m;
    }
    // The next outcome, the clock moved to the link's next deadline each time
    // the link and the peer are idle.
    plat::Message nextOnTheClock()
    {
        plat::Message m;
        for (int i = 0; i < 1000; ++i) {
            if (!Idle(clock, peer))
                break;
            if (queue->get(m, 0))
                return m;
            if (!clock.advanceWhenIdle(kGuard))
                break;
        }
        ADD_FAILURE() << "no outcome";
        return m;
    }

    fs::path dir;
    LoggerPeer peer;
    CCommLog log;
    // Made before the clock is installed: the test's queue waits in real time.
    std::shared_ptr<plat::MessageQueue> queue = std::make_shared<plat::MessageQueue>();
    plat::QueueWindow window{queue, nullptr};
    plat::ManualClock clock;
    std::optional<plat::ScopedClock> useClock;
    std::unique_ptr<CLinkManager> link;
};

TEST_P(LinkEndToEnd, RequestArrivesByteExactAndItsReplyReachesTheWindow)
{
    const std::uint8_t payload[4] = {'P', 'P', 0x10, 0x02};
    ASSERT_EQ(link->SendRequest(TSM_PING, payload, sizeof payload, window.handle(), false, 0), 0);
    auto request = peer.WaitForRequestWithCode(TSM_PING);
    ASSERT_TRUE(request);
    // Big-endian word 0x0FE0, sequence 0, the 0x10 stuffed, no CRC.
    const loggersim::Bytes wire = {0x10, 0x02, 0x0F, 0xE0, 0x00, 0x00, 'P', 'P', 0x10, 0x14, 0x02, 0x10, 0x03};
    EXPECT_EQ(request->frame, wire);

    plat::Message m = next();
    ASSERT_EQ(m.message, static_cast<std::uint32_t>(WM_COMMS_REPLY));
    auto reply = m.take<CReplyMessage>();
    EXPECT_EQ(reply->m_MessageCode, TSM_PING);
    EXPECT_EQ(reply->m_SequenceNumber, 0);
}

TEST_P(LinkEndToEnd, UnansweredRequestIsSentFourTimesThenTimesOut)
{
    peer.SetReply(TSM_PING, Reply::Silent());
    link->SetRetryTime(100);
    ASSERT_EQ(link->SendRequest(TSM_PING, nullptr, 0, window.handle(), false, 0), 0);
    plat::Message m = nextOnTheClock();
    ASSERT_EQ(m.message, static_cast<std::uint32_t>(WM_COMMS_TIMEOUT));
    EXPECT_EQ(m.wParam, 0u);
    EXPECT_EQ(m.lParam, TSM_PING);

    auto fourth = peer.WaitForRequestWithCode(TSM_PING, 3);
    ASSERT_TRUE(fourth);
    EXPECT_EQ(fourth->attempt, 4);
    ASSERT_TRUE(Idle(clock, peer));
    EXPECT_EQ(peer.RequestCount(), 4u) << "no fifth";

    std::uint32_t received, sent, timeouts, errors, resent;
    link->GetStatistics(received, sent, timeouts, errors, resent);
    EXPECT_EQ(timeouts, 1u);
    EXPECT_EQ(resent, 3u);
}

TEST_P(LinkEndToEnd, CorruptRepliesAreCountedAndTheRetryIsAnswered)
{
    peer.CorruptNextCrc();
    ASSERT_EQ(link->SendRequest(TSM_PING, nullptr, 0, window.handle(), false, 0), 0);
    ASSERT_TRUE(peer.WaitForRequest(0));
    // The corrupt reply is dropped; the link sends the request again on its
    // second tick, once the link is idle, and the retry is answered.
    for (int tick = 0; tick < 2; ++tick)
        ASSERT_TRUE(Idle(clock, peer) && clock.advanceWhenIdle(kGuard));
    ASSERT_TRUE(peer.WaitForRequest(1));
    plat::Message m = next();
    ASSERT_EQ(m.message, static_cast<std::uint32_t>(WM_COMMS_REPLY));
    m.take<CReplyMessage>();

    // Noise on the line between frames is survived too.
    const std::uint8_t noise[] = {0x55, 0x10, 0x07, 0xAA};
    ASSERT_TRUE(peer.SendRaw(noise));
    ASSERT_EQ(link->SendRequest(TSM_PING, nullptr, 0, window.handle(), false, 0), 0);
    m = next();
    EXPECT_EQ(m.message, static_cast<std::uint32_t>(WM_COMMS_REPLY));
    m.take<CReplyMessage>();

    std::uint32_t received, sent, timeouts, errors, resent;
    link->GetStatistics(received, sent, timeouts, errors, resent);
    EXPECT_GE(errors, 2u);
    EXPECT_GE(resent, 1u);
    EXPECT_EQ(timeouts, 0u);
}

TEST_P(LinkEndToEnd, LoggerInitiatedMessagesReachTheCommsThread)
{
    plat::MessageQueue comms;
    link->SetCommsThreadId(comms.id());
    ASSERT_TRUE(peer.SendTraceText("net started"));
    plat::Message m;
    ASSERT_TRUE(comms.get(m, -1));  // on the manual clock: until it comes
    EXPECT_EQ(m.message, static_cast<std::uint32_t>(WM_COMMS_UNSOLICITED));
    auto trace = m.take<CReplyMessage>();
    EXPECT_EQ(trace->m_MessageCode, 0xE021);
    EXPECT_STREQ(reinterpret_cast<const char*>(trace->m_pData), "net started");
}

// Replies of odd length come padded with one zero byte, which the reply
// counts: every byte the logger sent reaches the window as it was sent (the
// remote icon list's first word turned to the host's order), 0x10 bytes and
// all, the pad after them.
TEST_P(LinkEndToEnd, OddLengthRepliesReachTheWindowWholeWithTheirPad)
{
    for (const std::size_t length : {1u, 3u, 7u, 119u}) {
        SCOPED_TRACE(length);
        loggersim::Bytes part(length);
        for (std::size_t i = 0; i < length; ++i)
            part[i] = i % 3 == 2 ? 0x10 : static_cast<std::uint8_t>(0xA0 + i);
        peer.QueueReply(TSM_ICPMSG, Reply::Data(part));
        const std::uint8_t request[8] = {0x01, 0x04};
        ASSERT_EQ(link->SendRequest(TSM_ICPMSG, request, sizeof request, window.handle(), false, 0), 0);
        plat::Message m = next();
        ASSERT_EQ(m.message, static_cast<std::uint32_t>(WM_COMMS_REPLY));
        auto reply = m.take<CReplyMessage>();
        // A copy: the packed field cannot be bound to a reference.
        const std::size_t size = reply->m_DataSize;
        ASSERT_EQ(size, length + 1);
        // The first word, pad and all for a single byte, is in host order.
        loggersim::Bytes came(reply->m_pData, reply->m_pData + reply->m_DataSize);
        std::swap(came[0], came[1]);
        loggersim::Bytes sent = part;
        sent.push_back(0);
        EXPECT_EQ(came, sent);
    }
    std::uint32_t received, sent, timeouts, errors, resent;
    link->GetStatistics(received, sent, timeouts, errors, resent);
    EXPECT_EQ(errors, 0u);
    EXPECT_EQ(resent, 0u) << "each reply was taken at once";
}

INSTANTIATE_TEST_SUITE_P(BothLinks, LinkEndToEnd, ::testing::Values(Link::Tcp, Link::Serial), linkName);

TEST(LinkEndToEndTcp, PeerThatGoesAwayAndComesBackIsReconnected)
{
    std::string tmpl = (fs::temp_directory_path() / "e2eXXXXXX").string();
    ASSERT_NE(nullptr, mkdtemp(tmpl.data()));
    const fs::path dir = tmpl;
    LoggerPeer peer;
    ASSERT_TRUE(peer.ListenTcp());
    // The test's queue waits in real time; the link runs on the clock.
    auto queue = std::make_shared<plat::MessageQueue>();
    plat::QueueWindow window(queue, nullptr);
    plat::ManualClock clock;
    {
        plat::ScopedClock useClock(clock);
        CCommLog log;
        log.SetPrefix((dir / "Serial").string());
        CLinkManager link(log);
        link.SetEndian(1);
        link.SetRetryTime(100);
        link.SetCommType(1);
        link.SetNetworkServer("127.0.0.1", peer.TcpPort());
        link.StartLink(false);
        link.StartLink(true);
        ASSERT_TRUE(peer.WaitForConnection(1));

        // The logger drops the connection and refuses it for three of the
        // link's attempts, each on the clock once the link is idle.
        peer.RefuseConnections(std::chrono::hours(1));
        peer.CutConnection();
        ASSERT_TRUE(peer.WaitForClosedConnection(1));
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(Idle(clock, peer) && clock.advanceWhenIdle(kGuard));
        peer.AcceptConnections();
        for (int i = 0; i < 1000 && peer.ConnectionCount() < 2; ++i)
            ASSERT_TRUE(Idle(clock, peer) && clock.advanceWhenIdle(kGuard));
        ASSERT_TRUE(peer.WaitForConnection(2));
        // The talker has taken the connection before the request goes.
        ASSERT_TRUE(Idle(clock, peer));

        ASSERT_EQ(link.SendRequest(TSM_PING, nullptr, 0, window.handle(), false, 0), 0);
        plat::Message m;
        ASSERT_TRUE(queue->get(m, 60000));  // only a guard against a hang
        EXPECT_EQ(m.message, static_cast<std::uint32_t>(WM_COMMS_REPLY));
        m.take<CReplyMessage>();

        auto request = peer.WaitForRequestWithCode(TSM_PING);
        ASSERT_TRUE(request);
        EXPECT_EQ(request->link, 2);
        // The reconnection is counted, so that a caller sees it happened.
        EXPECT_EQ(link.GetConnectCount(), 2u);
    }
    std::ifstream in(dir / "SerialA001.log");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("Network connection lost"), std::string::npos);
    EXPECT_NE(text.find("Reconnected to server"), std::string::npos);
    fs::remove_all(dir);
}

}  // namespace
