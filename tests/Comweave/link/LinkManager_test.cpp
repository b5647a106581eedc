#include "link/LinkManager.h"
#include "transport/LinkMessages.h"
#include "log/CommLog.h"

#include "LoopbackPeer.h"

#include "plat/Clock.h"
#include "plat/MessageQueue.h"
#include "plat/Window.h"

#include <gtest/gtest.h>


#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace comweave;

namespace {

using cxtest::LoopbackPeer;

class LinkManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string tmpl = (fs::temp_directory_path() / "linkmgrXXXXXX").string();
        ASSERT_NE(nullptr, mkdtemp(tmpl.data()));
        dir = tmpl;
        // An empty port map and no devices: no real serial port is touched.
        setenv("BRACKWEN_SERIAL_PORT_MAP", (dir / "ports.conf").c_str(), 1);
        setenv("BRACKWEN_DEV_ROOT", (dir / "dev").c_str(), 1);
        setenv("BRACKWEN_SYSFS_ROOT", (dir / "sys").c_str(), 1);
        log.SetPrefix((dir / "Serial").string());
        link = std::make_unique<CLinkManager>(log);
    }
    void TearDown() override
    {
        link.reset();
        fs::remove_all(dir);
    }
    std::string logText() const
    {
        std::ifstream in(log.GetFileName(), std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }

    fs::path dir;
    CCommLog log;
    // For the tests that install it: the link's threads keep it until they end.
    plat::ManualClock clock;
    std::unique_ptr<CLinkManager> link;
};

// Only a guard against a hang.
constexpr std::chrono::seconds kGuard{60};

TEST_F(LinkManagerTest, FreshLinkHasItsDefaults)
{
    EXPECT_EQ(link->GetStatus(), 1u);
    EXPECT_EQ(link->GetEndian(), 0);
    EXPECT_EQ(link->GetCrcFlag(), 0);
    EXPECT_EQ(link->GetRetryTime(), 1200);
    EXPECT_EQ(link->GetMaxRetries(), 4);
    EXPECT_EQ(link->GetConnectTimeout(), 2000u);
    EXPECT_EQ(link->GetNetworkServer(), "loopback");
    EXPECT_EQ(link->GetNetworkPort(), 4660u);
    EXPECT_EQ(link->GetCommType(), 0u);
    EXPECT_EQ(link->GetComPort(), 1);
    EXPECT_EQ(link->GetBaudRate(), 38400u);
    EXPECT_EQ(link->GetParity(), 'N');
    EXPECT_EQ(link->GetDataBits(), 8u);
    EXPECT_EQ(link->GetStopBits(), 1u);
    EXPECT_EQ(link->GetComPortCount(), 0u);
    EXPECT_EQ(link->GetComPort(std::size_t{0}), 0u);

    EXPECT_EQ(link->SetMaxRetries(0), 0);
    EXPECT_EQ(link->GetMaxRetries(), 0);
    EXPECT_EQ(link->SetCrcFlag(1), 0);
    EXPECT_EQ(link->SetCrcFlag(0), 1);
    link->SetCommType(7);
    EXPECT_EQ(link->GetCommType(), 1u);
    link->SetNetworkServer("10.1.2.3", 0x12345);
    EXPECT_EQ(link->GetNetworkPort(), 0x2345u);
}

TEST_F(LinkManagerTest, DcbSetsTheLineForTheNextOpen)
{
    plat::SerialDcb dcb;
    dcb.BaudRate = 9600;
    dcb.Parity = plat::kOddParity;
    dcb.StopBits = plat::kTwoStopBits;
    dcb.ByteSize = 7;
    EXPECT_EQ(link->SetSerialDcb(dcb), 0);
    EXPECT_EQ(link->GetBaudRate(), 9600u);
    EXPECT_EQ(link->GetParity(), 'O');
    EXPECT_EQ(link->GetStopBits(), 2u);
    EXPECT_EQ(link->GetDataBits(), 7u);
    for (auto [code, ch] : {std::pair{plat::kEvenParity, 'E'}, {plat::kMarkParity, 'M'}, {plat::kSpaceParity, 'S'},
                            {std::uint8_t{9}, 'N'}}) {
        dcb.Parity = code;
        link->SetSerialDcb(dcb);
        EXPECT_EQ(link->GetParity(), ch);
    }
}

TEST_F(LinkManagerTest, MissingSerialPortFailsTheStart)
{
    link->SetComPort(9);
    EXPECT_EQ(link->StartLink(true), 2);
    EXPECT_EQ(link->GetStatus(), 1u);
    EXPECT_NE(logText().find("Error Initializing Port"), std::string::npos);
    // A start without opening leaves the status as it was.
    EXPECT_EQ(link->StartLink(false), 0);
    EXPECT_EQ(link->GetStatus(), 1u);
}

TEST_F(LinkManagerTest, ModemModeBitSurvivesStatusChanges)
{
    link->SetModemMode(0, true);
    link->SetStatus(2);
    EXPECT_EQ(link->GetStatus(), 0x42u);
    link->SetStatus(8);
    EXPECT_EQ(link->GetStatus(), 0x48u);
    link->SetModemMode(0, false);
    EXPECT_EQ(link->GetStatus(), 8u);
}

TEST_F(LinkManagerTest, RequestsGoOutOverTcpAndTheReplyComesBack)
{
    // The window's queue waits in real time; the link's retries and ticks
    // run on the manual clock, which stands still until the end: nothing is
    // sent again behind the test's back, however slowly the machine runs.
    auto queue = std::make_shared<plat::MessageQueue>();
    plat::QueueWindow window(queue, nullptr);
    plat::ScopedClock useClock(clock);
    LoopbackPeer peer;
    link->SetCommType(1);
    link->SetNetworkServer("127.0.0.1", static_cast<std::uint32_t>(peer.port()));
    link->SetEndian(1);
    EXPECT_EQ(link->StartLink(false), 0);
    EXPECT_EQ(link->StartLink(true), 0);
    ASSERT_TRUE(peer.accept());

    const std::uint8_t abc[3] = {'a', 'b', 'c'};
    EXPECT_EQ(link->SendRequest(0x20, abc, 3, window.handle(), false, 0), 0);
    EXPECT_EQ(link->SendRequest(0x21, nullptr, 0, window.handle(), false, 0), 0);
    // Sequence numbers 0 and 1, big-endian, no CRC; the odd payload padded.
    const std::vector<std::uint8_t> expected = {0x10, 0x02, 0x00, 0x20, 0x00, 0x00, 'a', 'b', 'c', 0x00, 0x10, 0x03,
                                                0x10, 0x02, 0x00, 0x21, 0x00, 0x01, 0x10, 0x03};
    EXPECT_EQ(peer.read(expected.size()), expected);

    // A payload past 1024 bytes is refused and uses no sequence number.
    std::vector<std::uint8_t> big(1025, 1);
    EXPECT_EQ(link->SendRequest(0x22, big.data(), 1025, window.handle(), false, 0), 3);
    EXPECT_EQ(link->SendRequest(0x22, big.data(), 1024, window.handle(), false, 0), 0);
    const auto bigFrame = peer.read(6 + 1024 + 2);
    ASSERT_GE(bigFrame.size(), 6u);
    EXPECT_EQ(bigFrame[5], 0x02);

    // A retransmission keeps its number and does not use one.
    EXPECT_EQ(link->SendRequest(0x20, abc, 3, window.handle(), true, 0), 0);
    EXPECT_EQ(peer.read(12), std::vector<std::uint8_t>(expected.begin(), expected.begin() + 12));

    // The logger answers request 1; the reply reaches the window.
    peer.write({0x10, 0x02, 0x00, 0x21, 0x00, 0x01, 'o', 'k', 0x10, 0x03});
    plat::Message m;
    ASSERT_TRUE(queue->get(m, 60000));  // only a guard against a hang
    ASSERT_EQ(m.message, static_cast<std::uint32_t>(WM_COMMS_REPLY));
    auto reply = m.take<CReplyMessage>();
    EXPECT_EQ(reply->m_MessageCode, 0x21);
    EXPECT_EQ(reply->m_SequenceNumber, 1);
    EXPECT_STREQ(reinterpret_cast<const char*>(reply->m_pData), "ok");

    std::uint32_t received, sent, timeouts, errors, resent;
    link->GetStatistics(received, sent, timeouts, errors, resent);
    EXPECT_EQ(received, 10u);
    EXPECT_EQ(sent, expected.size() + bigFrame.size() + 12u);
    EXPECT_EQ(resent, 1u);
    EXPECT_EQ(link->ResetStatistics(), 0);
    link->GetStatistics(received, sent, timeouts, errors, resent);
    EXPECT_EQ(received + sent + timeouts + errors + resent, 0u);

    // The talker's state reaches the status word on the retry tick: the
    // clock goes from deadline to deadline of the link's threads, each time
    // once they wait with nothing else to do.
    link->SetRetryTime(50);
    for (int i = 0; i < 100; ++i) {
        ASSERT_TRUE(clock.waitUntilIdle(kGuard));
        if (link->GetStatus() == 4u)
            break;
        ASSERT_TRUE(clock.advanceWhenIdle(kGuard));
    }
    EXPECT_EQ(link->GetStatus(), 4u);
}

// "loopback", the server a link starts with, is no name the resolver knows:
// the link dials it as this machine, in any case, and keeps the name as it
// was given.
TEST_F(LinkManagerTest, TheServerLoopbackInAnyCaseIsThisMachine)
{
    auto queue = std::make_shared<plat::MessageQueue>();
    plat::QueueWindow window(queue, nullptr);
    plat::ScopedClock useClock(clock);
    link->SetCommType(1);
    link->SetEndian(1);
    for (const char* host : {"loopback", "LOOPBACK"}) {
        SCOPED_TRACE(host);
        LoopbackPeer peer;
        link->SetNetworkServer(host, static_cast<std::uint32_t>(peer.port()));
        EXPECT_EQ(link->StartLink(false), 0);
        EXPECT_EQ(link->StartLink(true), 0);
        ASSERT_TRUE(peer.accept());
        EXPECT_EQ(link->GetNetworkServer(), host);
        EXPECT_EQ(link->SendRequest(0x21, nullptr, 0, window.handle(), false, 0), 0);
        const std::vector<std::uint8_t> frame = peer.read(8);
        ASSERT_EQ(frame.size(), 8u);
        EXPECT_EQ(frame[3], 0x21);
    }
}

}  // namespace
