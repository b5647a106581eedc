// Request exports over a network link to a loopback peer, big-endian as the
// programs use the library: the frames on the wire, the limits that refuse a
// request without using a sequence number, and replies coming back.

#include "ExportTestSupport.h"

#include "plat/Clock.h"
#include "plat/Window.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <thread>

namespace {

using cxtest::BigEndianFrame;
using cxtest::Bytes;

class RequestExports : public cxtest::ExportTest {
protected:
    void SetUp() override
    {
        ASSERT_EQ(CxSetCommunicationType(1), TS_COMM_OK);
        ASSERT_EQ(CxSetNetworkServer("127.0.0.1", m_peer.port()), TS_COMM_OK);
        ASSERT_EQ(CxInitComweave(), TS_COMM_OK);
        ASSERT_EQ(CxSetEndian(1), TS_COMM_OK);
        // The talker's connect time-out runs on the manual clock too: the
        // steps below must not run it out before the talker has seen its
        // connection complete.
        ASSERT_EQ(CxSetSocketConnectTimeout(65535), TS_COMM_OK);
        ASSERT_EQ(CxSetRetryTime(100), TS_COMM_OK);
        ASSERT_EQ(CxStateGet(window()), TS_COMM_UNINITIALIZED);
        ASSERT_EQ(CxStartupComms(), TS_COMM_OK);
        ASSERT_TRUE(m_peer.accept());
        // The status follows the talker's state on the retry tick: the clock
        // goes from deadline to deadline of the link's threads, each time once
        // they all wait with nothing ready (the talker has taken the
        // connection the peer accepted).
        for (int i = 0; i < 600; ++i) {
            ASSERT_TRUE(m_clock.waitUntilIdle(cxtest::kGuard));  // what the last move set off is done
            if (CxGetCommsStatus() == TS_LINK_NET_CONNECTED)
                break;
            ASSERT_TRUE(m_clock.advanceWhenIdle(cxtest::kGuard));
        }
        ASSERT_EQ(CxGetCommsStatus(), TS_LINK_NET_CONNECTED);
    }
    ~RequestExports() override { unload(); }

    plat::WindowHandle window() const { return m_window.handle(); }

    // From here on the clock stands still: nothing is resent or timed out.
    plat::ManualClock m_clock;
    plat::ScopedClock m_clockScope{m_clock};
    cxtest::LoopbackPeer m_peer;
    std::shared_ptr<plat::MessageQueue> m_queue = std::make_shared<plat::MessageQueue>();
    plat::QueueWindow m_window{m_queue, nullptr};
};

struct WireCase {
    const char* name;
    std::function<int(std::uintptr_t)> call;
    int result;
    std::uint16_t code;  // when sent
    Bytes payload;
};

Bytes Repeat(std::size_t n, std::uint8_t b)
{
    return Bytes(n, b);
}

TEST_F(RequestExports, FramesOnTheWireAndRefusedRequests)
{
    static const std::uint32_t u32Value = 0x01020304;  // host order in memory
    static const Bytes big(1100, 0x55);
    // Three 6-byte records {byte, byte, u32 host order} and two stray bytes.
    static const Bytes records = [] {
        Bytes r;
        for (std::uint8_t i = 1; i <= 3; ++i) {
            r.push_back(i);
            r.push_back(static_cast<std::uint8_t>(i + 0x20));
            const std::uint32_t v = 0x0A0B0C00u + i;
            r.insert(r.end(), reinterpret_cast<const std::uint8_t*>(&v), reinterpret_cast<const std::uint8_t*>(&v) + 4);
        }
        r.push_back(0xEE);
        r.push_back(0xEE);
        return r;
    }();

    const std::vector<WireCase> cases = {
        // State, control, passwords, configuration.
        {"CxStateGet", [](std::uintptr_t w) { return CxStateGet(w); }, 0, 0x0000, {}},
        {"CxTimeSet", [](std::uintptr_t w) { return CxTimeSet(w, 0x11223344); }, 0, 0x0002, {0x11, 0x22, 0x33, 0x44}},
        {"CxPassMan function 3",
         [](std::uintptr_t w) { return CxPassMan(w, 3, 2, "ab", "cd", 1, 2); }, 0, 0x0005,
         cxtest::Cat({{0x00, 0x00, 0x03, 0x02, 'a', 'b'}, Repeat(22, 0)})},
        {"CxCfSet item 0", [](std::uintptr_t w) { return CxCfSet(w, 1, 0, &u32Value, 4); }, 0, 0x000C,
         {0x01, 0x00, 0x01, 0x02, 0x03, 0x04}},
        {"CxCfSet item 0, 2 bytes", [](std::uintptr_t w) { return CxCfSet(w, 1, 0, &u32Value, 2); }, 3, 0, {}},
        {"CxCfSet item 19, empty", [](std::uintptr_t w) { return CxCfSet(w, 0, 19, nullptr, 0); }, 0, 0x000C,
         {0x00, 0x13}},
        {"CxCfSet 1019 bytes", [](std::uintptr_t w) { return CxCfSet(w, 0, 5, big.data(), 1019); }, 3, 0, {}},
        {"CxHttPass", [](std::uintptr_t w) { return CxHttPass(w, 0x0102, 0x0A0B0C0D); }, 0, 0x0012,
         {0x01, 0x02, 0x0A, 0x0B, 0x0C, 0x0D}},
        {"CxBRate", [](std::uintptr_t w) { return CxBRate(w, 0x1000); }, 0, 0x001E, {0x10, 0x00}},
        {"CxPing", [](std::uintptr_t w) { return CxPing(w, "hi!"); }, 0, 0x0FE0, {'h', 'i', '!'}},
        {"CxGenError", [](std::uintptr_t w) { return CxGenError(w, 0x1234); }, 0, 0x0FE4, {0x12, 0x34}},
        // Net image, I/O points, icons, real-time values.
        {"CxNetSet, odd", [](std::uintptr_t w) { return CxNetSet(w, 0x100, "abc", 3); }, 0, 0x0021,
         {0x00, 0x00, 0x01, 0x00, 'a', 'b', 'c', 0x00}},
        {"CxNetSet 1015 bytes", [](std::uintptr_t w) { return CxNetSet(w, 0, big.data(), 1015); }, 3, 0, {}},
        {"CxIoPiSet 20 bytes", [](std::uintptr_t w) { return CxIoPiSet(w, 7, records.data(), 20); }, 0, 0x0041,
         {0x00, 0x07, 1, 0x21, 0x0A, 0x0B, 0x0C, 0x01, 2, 0x22, 0x0A, 0x0B, 0x0C, 0x02, 3, 0x23, 0x0A, 0x0B, 0x0C,
          0x03}},
        {"CxIconStruct", [](std::uintptr_t w) { return CxIconStruct(w, 1, 2, 3); }, 0, 0x0082,
         {0x00, 0x01, 0x00, 0x02, 0x00, 0x00, 0x00, 0x03}},
        {"CxRtStreamReq", [](std::uintptr_t w) { return CxRtStreamReq(w, 1); }, 0, 0x0046, {0x00, 0x01}},
        {"CxRteGet", [](std::uintptr_t w) { return CxRteGet(w); }, 0, 0x00C1, {}},
        // Sessions and files, firmware, file system, module bus.
        {"CxFileGet", [](std::uintptr_t w) { return CxFileGet(w, 0x200, "SESSION1", "FILE0001.TSD"); }, 0, 0x0065,
         cxtest::Cat({{0x00, 0x00, 0x02, 0x00}, Bytes{'S', 'E', 'S', 'S', 'I', 'O', 'N', '1'},
                      Bytes{'F', 'I', 'L', 'E', '0', '0', '0', '1', '.', 'T', 'S', 'D'}})},
        {"CxFileGet, no session", [](std::uintptr_t w) { return CxFileGet(w, 0, nullptr, "FILE0001.TSD"); }, 3, 0,
         {}},
        {"CxMemRead", [](std::uintptr_t w) { return CxMemRead(w, 0xA0000000, 0x40); }, 0, 0x0FE2,
         {0xA0, 0x00, 0x00, 0x00, 0x00, 0x40}},
        {"CxFlashInit", [](std::uintptr_t w) { return CxFlashInit(w, 0xCAFEBABE, 0x12345678); }, 0, 0x0FE5,
         {0xCA, 0xFE, 0xBA, 0xBE, 0x12, 0x34, 0x56, 0x78}},
        {"CxFlashData 1017 bytes", [](std::uintptr_t w) { return CxFlashData(w, 0, big.data(), 1017); }, 2, 0, {}},
        {"CxVfsData 1015 bytes", [](std::uintptr_t w) { return CxVfsData(w, 1, 0, big.data(), 1015); }, 3, 0, {}},
        {"CxVfsVerify", [](std::uintptr_t w) { return CxVfsVerify(w, 5, 0x1000, 0xDEADBEEF); }, 0, 0x0FED,
         {0x00, 0x05, 0x00, 0x00, 0x10, 0x00, 0xDE, 0xAD, 0xBE, 0xEF}},
        {"CxTbTran 3 bytes", [](std::uintptr_t w) { return CxTbTran(w, 3, 4, "xyz", 3); }, 0, 0x0FF1,
         {0x03, 0x04, 'x', 'y', 'z', 0x00}},
        {"CxTbFlash 1023 bytes", [](std::uintptr_t w) { return CxTbFlash(w, 1, 2, big.data(), 1023); }, 3, 0, {}},
        {"CxMbTran", [](std::uintptr_t w) { return CxMbTran(w, 0x01020304, 5, 6, "\x07", 1); }, 0, 0x0FF7,
         {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07}},
    };

    // One frame written out byte by byte: the sequence number, the code and
    // the stuffed 0x10 of the payload, big-endian.
    EXPECT_EQ(BigEndianFrame(0x001E, 0x0007, {0x10, 0x00}),
              (Bytes{0x10, 0x02, 0x00, 0x1E, 0x00, 0x07, 0x10, 0x14, 0x00, 0x10, 0x03}));

    std::uint16_t sequence = 0;  // refused requests use none
    for (const WireCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(c.call(window()), c.result);
        if (c.result != TS_COMM_OK)
            continue;
        const Bytes expected = BigEndianFrame(c.code, sequence++, c.payload);
        EXPECT_EQ(m_peer.read(expected.size()), expected);
    }
    EXPECT_EQ(m_peer.readAvailable(), Bytes{});
}

TEST_F(RequestExports, TheLoggerStateComesBackInHostOrder)
{
    ASSERT_EQ(CxStateGet(window()), TS_COMM_OK);
    ASSERT_EQ(m_peer.read(8), (Bytes{0x10, 0x02, 0x00, 0x00, 0x00, 0x00, 0x10, 0x03}));

    Bytes state(120, 0);
    const Bytes version = {0x03, 0x02, 0x01, 0x00};
    std::copy(version.begin(), version.end(), state.begin() + 44);
    state[52] = 0x65;  // 0x6553F100: 2023-11-14 22:13:20
    state[53] = 0x53;
    state[54] = 0xF1;
    m_peer.write(BigEndianFrame(TSM_STATEGET, 0, state));

    plat::Message m;
    ASSERT_TRUE(cxtest::WaitMessage(*m_queue, m));
    ASSERT_EQ(m.message, static_cast<std::uint32_t>(WM_COMMS_REPLY));
    auto reply = m.take<CReplyMessage>();
    EXPECT_EQ(CxReplyWord(reply.get()), 0);
    EXPECT_EQ(CxReplyCode(reply.get()), TSM_STATEGET);
    EXPECT_EQ(CxReplySequence(reply.get()), 0);
    ASSERT_EQ(CxReplyDataSize(reply.get()), 120u);
    std::uint32_t field;
    std::memcpy(&field, CxReplyData(reply.get()) + 44, 4);
    EXPECT_EQ(field, 0x03020100u);
    std::memcpy(&field, CxReplyData(reply.get()) + 52, 4);
    EXPECT_EQ(field, 0x6553F100u);
    EXPECT_EQ(CxReplyData(reply.get())[120], 0);  // the terminator after the payload

    std::uint32_t loggerVersion = 0;
    EXPECT_EQ(CxGetConnectedLoggerVersion(&loggerVersion), TS_COMM_OK);
    EXPECT_EQ(loggerVersion, 0x03020100u);

    std::uint32_t c[5];
    ASSERT_EQ(CxGetStatistics(&c[0], &c[1], &c[2], &c[3], &c[4]), TS_COMM_OK);
    EXPECT_EQ(c[0], BigEndianFrame(TSM_STATEGET, 0, state).size());
    EXPECT_EQ(c[1], 8u);
    EXPECT_EQ(CxResetStatistics(), TS_COMM_OK);
    ASSERT_EQ(CxGetStatistics(&c[0], &c[1], &c[2], &c[3], &c[4]), TS_COMM_OK);
    EXPECT_EQ(c[0] + c[1] + c[2] + c[3] + c[4], 0u);
}

TEST_F(RequestExports, AnErrorReplysCodeArrivesInHostOrder)
{
    ASSERT_EQ(CxCfGet(window(), 7), TS_COMM_OK);
    ASSERT_EQ(m_peer.read(10), BigEndianFrame(TSM_CFGET, 0, {0x00, 0x07}));
    // Error bit on the word, the logger's code 0x0203 big-endian, then a text.
    m_peer.write(BigEndianFrame(TSM_CFGET | TS_ERROR_REPLY_BIT, 0, {0x02, 0x03, 'n', 'o'}));

    plat::Message m;
    ASSERT_TRUE(cxtest::WaitMessage(*m_queue, m));
    ASSERT_EQ(m.message, static_cast<std::uint32_t>(WM_COMMS_REPLY));
    auto reply = m.take<CReplyMessage>();
    EXPECT_EQ(CxReplyWord(reply.get()), TSM_CFGET | TS_ERROR_REPLY_BIT);
    EXPECT_EQ(CxReplyCode(reply.get()), TSM_CFGET);
    std::uint16_t code;
    std::memcpy(&code, CxReplyData(reply.get()), 2);
    EXPECT_EQ(code, 0x0203);
    EXPECT_STREQ(reinterpret_cast<const char*>(CxReplyData(reply.get()) + 2), "no");
}

TEST_F(RequestExports, NoRetriesMeansOneTransmissionAndThenTheTimeOut)
{
    ASSERT_EQ(CxSetMaxRetries(0), TS_COMM_OK);
    ASSERT_EQ(CxRtfGet(window()), TS_COMM_OK);
    const Bytes frame = BigEndianFrame(TSM_RTFGET, 0, {});
    ASSERT_EQ(m_peer.read(frame.size()), frame);

    // Deadline by deadline of the link's threads until the time-out is
    // posted; the peer never answers.
    plat::Message m;
    for (int i = 0; i < 10000; ++i) {
        ASSERT_TRUE(m_clock.waitUntilIdle(cxtest::kGuard));
        if (m_queue->get(m, 0))
            break;
        ASSERT_TRUE(m_clock.advanceWhenIdle(cxtest::kGuard));
    }
    ASSERT_EQ(m.message, static_cast<std::uint32_t>(WM_COMMS_TIMEOUT));
    EXPECT_EQ(m.wParam, 0u);                                   // sequence number
    EXPECT_EQ(m.lParam, static_cast<plat::LPARAM>(TSM_RTFGET));  // message code
    EXPECT_EQ(m_peer.readAvailable(), Bytes{});                // never resent

    std::uint32_t c[5];
    ASSERT_EQ(CxGetStatistics(&c[0], &c[1], &c[2], &c[3], &c[4]), TS_COMM_OK);
    EXPECT_EQ(c[2], 1u);  // time-outs
    EXPECT_EQ(c[4], 0u);  // retransmissions
}

TEST_F(RequestExports, ReplyAccessorsAcceptNoRecord)
{
    EXPECT_EQ(CxReplyWord(nullptr), 0);
    EXPECT_EQ(CxReplyCode(nullptr), 0);
    EXPECT_EQ(CxReplySequence(nullptr), 0);
    EXPECT_EQ(CxReplyDataSize(nullptr), 0u);
    EXPECT_EQ(CxReplyData(nullptr), nullptr);
    CxFreeReply(nullptr);
    CxFreeReply(new CReplyMessage(1, 2, reinterpret_cast<const std::uint8_t*>("ab"), 2));
}

}  // namespace
