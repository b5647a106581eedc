#include "link/CommControlThread.h"
#include "transport/LinkMessages.h"
#include "transport/tcp/TalkerThread.h"
#include "log/CommLog.h"
#include "protocol/FrameBuilder.h"

#include "plat/Clock.h"
#include "plat/Window.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace comweave;

namespace {

struct SentRequest {
    std::uint16_t code;
    std::uint16_t sequence;
    bool resend;
    plat::WindowHandle window;
};

class FakeLinkHost final : public CLinkHost {
public:
    plat::ThreadId GetCommsThreadId() const override { return commsThread; }
    bool IsNetworkSelected() const override { return network; }
    plat::ThreadId GetTalkerThreadId() const override { return talker; }
    int SendRequest(std::uint16_t code, const std::uint8_t*, std::uint32_t, plat::WindowHandle window, bool resend,
                    std::uint16_t sequence) override
    {
        sent.push_back({code, sequence, resend, window});
        return 0;
    }
    void SetStatus(std::uint32_t s) override { status = s; }
    std::uint16_t GetCrcFlag() const override { return crcFlag; }
    void AddBytesReceived(std::uint32_t n) override { bytesReceived += n; }
    void AddReceiveErrors(std::uint32_t n) override { receiveErrors += n; }
    void AddTimeouts(std::uint32_t n) override { timeouts += n; }
    void AddConnection() override { ++connections; }
    std::uint32_t GetConnectedLoggerVersion() const override { return loggerVersion; }
    void SetConnectedLoggerVersion(std::uint32_t v) override { loggerVersion = v; }

    plat::ThreadId commsThread = 0;
    bool network = false;
    plat::ThreadId talker = 0;
    std::uint16_t crcFlag = 0;
    std::vector<SentRequest> sent;
    std::uint32_t status = 1;
    std::uint32_t bytesReceived = 0, receiveErrors = 0, timeouts = 0, loggerVersion = 0, connections = 0;
};

// A window of the test: everything posted to it lands in its own queue.
struct TestWindow {
    std::shared_ptr<plat::MessageQueue> queue = std::make_shared<plat::MessageQueue>();
    std::unique_ptr<plat::QueueWindow> window = std::make_unique<plat::QueueWindow>(queue, nullptr);
    plat::WindowHandle hwnd() const { return window->handle(); }

    std::vector<plat::Message> drain()
    {
        std::vector<plat::Message> out;
        plat::Message m;
        while (queue->get(m, 0))
            out.push_back(std::move(m));
        return out;
    }
};

std::vector<std::uint8_t> frame(std::uint16_t word, std::uint16_t sequence, std::vector<std::uint8_t> payload,
                                bool bigEndian = true, bool crc = false)
{
    std::array<std::uint8_t, kSendBufferSize> buf{};
    auto built = buildFrame(buf, word, sequence, payload.data(), payload.size(), bigEndian, crc);
    EXPECT_TRUE(built);
    std::vector<std::uint8_t> bytes(buf.begin(), buf.begin() + static_cast<std::ptrdiff_t>(built->frameLength));
    // The builder masks the error bit, as a sender must; a logger's error
    // reply sets it, so put it back for those fixtures, stuffed as the
    // logger stuffs a word byte that is 0x10.
    if (word & TS_ERROR_REPLY_BIT) {
        const std::size_t high = bigEndian ? 2 : 3;
        bytes[high] |= 0x10;
        if (bytes[high] == 0x10)
            bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(high) + 1, 0x14);
    }
    return bytes;
}

class ControlThreadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string tmpl = (fs::temp_directory_path() / "ctlthreadXXXXXX").string();
        ASSERT_NE(nullptr, mkdtemp(tmpl.data()));
        dir = tmpl;
        log.SetPrefix((dir / "Serial").string());
        thread = std::make_unique<CCommControlThread>(host, log, 1200);
        send(WM_LINK_SETENDIAN, 0, 1);
    }
    void TearDown() override
    {
        thread.reset();
        fs::remove_all(dir);
    }

    void send(std::uint32_t msg, plat::WPARAM w = 0, plat::LPARAM l = 0)
    {
        thread->postThreadMessage(msg, w, l);
        thread->pumpPending();
    }
    void addRequest(std::uint16_t code, std::uint16_t sequence, plat::WindowHandle window, int maxRetries = 4)
    {
        const std::uint8_t payload[2] = {1, 2};
        auto* req = new CPendingRequest(code, payload, 2, 2, window, sequence, maxRetries + 1);
        thread->postThreadMessage(WM_LINK_ADDREQUEST, 0, reinterpret_cast<plat::LPARAM>(req),
                                  &plat::deleteObject<CPendingRequest>);
        thread->pumpPending();
    }
    void receive(const std::vector<std::uint8_t>& bytes)
    {
        for (std::uint8_t b : bytes)
            thread->postThreadMessage(WM_SERIAL_RXCHAR, b, 1);
        thread->pumpPending();
    }
    void tick()
    {
        clock.advance(1200);
        thread->pumpPending();
    }
    std::string logText() const
    {
        std::ifstream in(log.GetFileName(), std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static int count(const std::string& text, const std::string& what)
    {
        int n = 0;
        for (auto pos = text.find(what); pos != std::string::npos; pos = text.find(what, pos + 1))
            ++n;
        return n;
    }

    plat::ManualClock clock;
    plat::ScopedClock useClock{clock};
    fs::path dir;
    CCommLog log;
    FakeLinkHost host;
    std::unique_ptr<CCommControlThread> thread;
    TestWindow win;
};

TEST_F(ControlThreadTest, RetriesAndTimeOutTickByTick)
{
    // Maximum retries → transmissions in all (the first goes out before the list).
    struct Case {
        int maxRetries;
        int resends;
        int timeoutTick;
    };
    for (const Case c : {Case{4, 3, 5}, Case{2, 1, 3}, Case{1, 0, 2}, Case{0, 0, 1}}) {
        SCOPED_TRACE(c.maxRetries);
        host.sent.clear();
        host.timeouts = 0;
        win.drain();
        addRequest(0x20, 77, win.hwnd(), c.maxRetries);
        for (int t = 1; t <= c.timeoutTick; ++t) {
            const std::size_t before = host.sent.size();
            tick();
            const bool expectResend = t >= 2 && t < c.timeoutTick;
            EXPECT_EQ(host.sent.size() - before, expectResend ? 1u : 0u) << "tick " << t;
            auto posted = win.drain();
            if (t < c.timeoutTick) {
                EXPECT_TRUE(posted.empty()) << "tick " << t;
                continue;
            }
            ASSERT_EQ(posted.size(), 1u);
            EXPECT_EQ(posted[0].message, static_cast<std::uint32_t>(WM_COMMS_TIMEOUT));
            EXPECT_EQ(posted[0].wParam, 77u);
            EXPECT_EQ(posted[0].lParam, 0x20);
        }
        EXPECT_EQ(host.sent.size(), static_cast<std::size_t>(c.resends));
        for (const SentRequest& s : host.sent) {
            EXPECT_TRUE(s.resend);
            EXPECT_EQ(s.sequence, 77);
            EXPECT_EQ(s.code, 0x20);
        }
        EXPECT_EQ(host.timeouts, 1u);
        EXPECT_EQ(thread->GetPendingCount(), 0u);
    }
    EXPECT_EQ(count(logText(), "    Timeout\r\n"), 4);
}

TEST_F(ControlThreadTest, ReplyGoesToTheRequesterMatchedBySequenceOnly)
{
    addRequest(0x20, 5, win.hwnd());
    receive(frame(0x33, 5, {'o', 'k', '!'}));  // another code, same sequence number
    auto posted = win.drain();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].message, static_cast<std::uint32_t>(WM_COMMS_REPLY));
    auto reply = posted[0].take<CReplyMessage>();
    EXPECT_EQ(reply->m_MessageCode, 0x33);
    EXPECT_EQ(reply->m_SequenceNumber, 5);
    EXPECT_EQ(std::uint32_t{reply->m_DataSize}, 4u);  // the pad byte counts; packed: read by value
    EXPECT_STREQ(reinterpret_cast<const char*>(reply->m_pData), "ok!");
    EXPECT_EQ(thread->GetPendingCount(), 0u);

    // Arriving after its request timed out, a reply is dropped silently.
    addRequest(0x20, 6, win.hwnd(), 0);
    tick();
    win.drain();
    receive(frame(0x20, 6, {}));
    EXPECT_TRUE(win.drain().empty());
}

TEST_F(ControlThreadTest, NewestPendingRequestWinsASharedSequenceNumber)
{
    TestWindow older;
    addRequest(0x20, 9, older.hwnd());
    addRequest(0x21, 9, win.hwnd());
    receive(frame(0x21, 9, {}));
    EXPECT_EQ(win.drain().size(), 1u);
    EXPECT_TRUE(older.drain().empty());
    EXPECT_EQ(thread->GetPendingCount(), 1u);
}

TEST_F(ControlThreadTest, ReplyForAClosedWindowIsDroppedAndTheRequestRemoved)
{
    auto gone = std::make_unique<TestWindow>();
    addRequest(0x20, 3, gone->hwnd());
    gone.reset();
    receive(frame(0x20, 3, {1, 2, 3, 4}));
    EXPECT_EQ(thread->GetPendingCount(), 0u);
    // The record was freed (the sanitizer build would report a leak otherwise).
}

TEST_F(ControlThreadTest, StrayBytesAreReportedSixTimesThenTheNextFrameParses)
{
    addRequest(0x20, 1, win.hwnd());
    receive({1, 2, 3, 4, 5, 6, 7});
    EXPECT_EQ(host.receiveErrors, 6u);
    receive(frame(0x20, 1, {}));
    EXPECT_EQ(win.drain().size(), 1u);
    const std::string text = logText();
    EXPECT_EQ(count(text, "...Bad starting DLE"), 6);

    // The count starts afresh after a frame.
    receive({9});
    EXPECT_EQ(host.receiveErrors, 7u);
    EXPECT_EQ(host.bytesReceived, 7u + frame(0x20, 1, {}).size() + 1u);
}

TEST_F(ControlThreadTest, BadStartAndBadCrcAreCountedAndTheRequestIsResent)
{
    addRequest(0x20, 4, win.hwnd());
    receive({0x10, 0x05});
    EXPECT_EQ(host.receiveErrors, 1u);
    EXPECT_EQ(count(logText(), "...Bad start of packet"), 1);

    auto bad = frame(0x20, 4, {0xAA, 0xBB}, true, true);
    bad[bad.size() - 3] ^= 0xFF;  // the CRC's low byte
    receive(bad);
    EXPECT_EQ(host.receiveErrors, 2u);
    EXPECT_EQ(count(logText(), "...Invalid CRC"), 1);
    EXPECT_TRUE(win.drain().empty());

    tick();  // first tick: nothing
    EXPECT_TRUE(host.sent.empty());
    tick();
    ASSERT_EQ(host.sent.size(), 1u);
    EXPECT_EQ(host.sent[0].sequence, 4);

    // Either trailer is accepted whatever this side sends with.
    receive(frame(0x20, 4, {0xAA, 0xBB}, true, true));
    EXPECT_EQ(win.drain().size(), 1u);
    addRequest(0x20, 8, win.hwnd());
    receive(frame(0x20, 8, {}, true, false));
    EXPECT_EQ(win.drain().size(), 1u);
}

// A frame cut part way and one with an unstuffed 0x10 are receive errors,
// logged and counted; the frame after the cut one is delivered.
TEST_F(ControlThreadTest, ACutFrameAndABadDlePairAreReceiveErrors)
{
    addRequest(0x20, 5, win.hwnd());
    const auto whole = frame(0x20, 5, {0xAA, 0xBB});
    receive(std::vector<std::uint8_t>(whole.begin(), whole.begin() + 7));
    receive(whole);
    EXPECT_EQ(host.receiveErrors, 1u);
    EXPECT_EQ(count(logText(), "...Packet cut short"), 1);
    auto posted = win.drain();
    ASSERT_EQ(posted.size(), 1u);
    auto reply = posted[0].take<CReplyMessage>();
    ASSERT_EQ(std::uint32_t{reply->m_DataSize}, 2u);  // packed: read by value
    EXPECT_EQ(reply->m_pData[0], 0xAA);

    addRequest(0x20, 6, win.hwnd());
    receive({0x10, 0x02, 0x00, 0x20, 0x00, 0x06, 0x10, 0x41, 0x10, 0x03});
    EXPECT_EQ(host.receiveErrors, 3u) << "the pair, then 10 03 as a bad start";
    EXPECT_EQ(count(logText(), "...Bad DLE sequence"), 1);
    EXPECT_TRUE(win.drain().empty());
}

// This side sends CRCs (the link manager's flag): once the logger has sent
// a frame with one, a frame without is refused until a new connection. A
// logger that never sends a CRC is answered as before.
TEST_F(ControlThreadTest, WithCrcOnBothSidesAFrameWithoutIsRefusedUntilANewConnection)
{
    host.crcFlag = 1;
    addRequest(0x20, 1, win.hwnd());
    receive(frame(0x20, 1, {1, 2}, true, false));
    EXPECT_EQ(win.drain().size(), 1u) << "a logger that never sends a CRC";
    addRequest(0x20, 2, win.hwnd());
    receive(frame(0x20, 2, {1, 2}, true, true));
    EXPECT_EQ(win.drain().size(), 1u);

    addRequest(0x20, 3, win.hwnd());
    receive(frame(0x20, 3, {1, 2}, true, false));
    EXPECT_TRUE(win.drain().empty());
    EXPECT_EQ(host.receiveErrors, 1u);
    EXPECT_EQ(count(logText(), "...Missing CRC"), 1);

    // A new connection may reach another logger; so may a new start.
    for (const std::uint32_t renewal : {std::uint32_t{WM_TALKER_STATE}, std::uint32_t{WM_LINK_NEWLINK}}) {
        SCOPED_TRACE(renewal);
        receive(frame(0x20, 3, {1, 2}, true, true));
        EXPECT_EQ(win.drain().size(), 1u);
        send(renewal, CTalkerThread::kToldUnasked, 1);
        addRequest(0x20, 3, win.hwnd());
        receive(frame(0x20, 3, {1, 2}, true, false));
        EXPECT_EQ(win.drain().size(), 1u);
        addRequest(0x20, 3, win.hwnd());
    }
    // Without CRCs of its own this side takes either.
    host.crcFlag = 0;
    receive(frame(0x20, 3, {1, 2}, true, false));
    EXPECT_EQ(win.drain().size(), 1u);
}

TEST_F(ControlThreadTest, ShortFrameIsAReceiveErrorAndNeverDelivered)
{
    addRequest(0x20, 0x1002, win.hwnd());
    receive({0x10, 0x02, 0x10, 0x14, 0x10, 0x03});
    receive({0x10, 0x02, 0x00, 0x20, 0x10, 0x14, 0x02, 0x10, 0x13});
    EXPECT_EQ(host.receiveErrors, 2u);
    EXPECT_TRUE(win.drain().empty());
    EXPECT_EQ(thread->GetPendingCount(), 1u);
}

TEST_F(ControlThreadTest, LoggerInitiatedMessagesNeedTheirMinimumSize)
{
    plat::MessageQueue comms;
    host.commsThread = comms.id();
    addRequest(0x20, 12, win.hwnd());

    struct Case {
        std::uint16_t code;
        std::size_t size;
        bool unsolicited;
    };
    for (const Case c : {Case{71, 10, true}, Case{0xE000, 32, true}, Case{0xE001, 32, true},
                         Case{0xE002, 32, true}, Case{0xE020, 4, true}, Case{0xE021, 0, true},
                         Case{0xE000, 30, false}, Case{0xE020, 2, false}}) {
        SCOPED_TRACE(c.code);
        receive(frame(c.code, 99, std::vector<std::uint8_t>(c.size, 0x41)));
        plat::Message m;
        EXPECT_EQ(comms.get(m, 0), c.unsolicited);
        if (c.unsolicited) {
            EXPECT_EQ(m.message, static_cast<std::uint32_t>(WM_COMMS_UNSOLICITED));
            EXPECT_EQ(m.take<CReplyMessage>()->m_MessageCode, c.code);
        }
    }

    // A stream block below its minimum is a reply: it answers request 12.
    receive(frame(71, 12, {1, 2, 3, 4}));
    plat::Message m;
    EXPECT_FALSE(comms.get(m, 0));
    EXPECT_EQ(win.drain().size(), 1u);

    // Without a registered thread they are dropped.
    host.commsThread = 0;
    receive(frame(0xE021, 1, {'h', 'i'}));
    EXPECT_FALSE(comms.get(m, 0));
}

TEST_F(ControlThreadTest, ErrorReplyCodeArrivesInHostOrder)
{
    for (int endian : {1, 0}) {
        SCOPED_TRACE(endian);
        send(WM_LINK_SETENDIAN, 0, endian);
        addRequest(0x20, 40, win.hwnd());
        // The logger's error 0x1234 and its text, in the link's byte order.
        std::vector<std::uint8_t> payload = endian ? std::vector<std::uint8_t>{0x12, 0x34, 'B', 'a', 'd', 0}
                                                   : std::vector<std::uint8_t>{0x34, 0x12, 'B', 'a', 'd', 0};
        receive(frame(0x20 | TS_ERROR_REPLY_BIT, 40, payload, endian == 1));
        auto posted = win.drain();
        ASSERT_EQ(posted.size(), 1u);
        auto reply = posted[0].take<CReplyMessage>();
        EXPECT_TRUE(reply->IsErrorReply());
        EXPECT_EQ(reply->m_MessageCode, 0x20);
        std::uint16_t code;
        std::memcpy(&code, reply->m_pData, 2);
        EXPECT_EQ(code, 0x1234);
        EXPECT_STREQ(reinterpret_cast<const char*>(reply->m_pData + 2), "Bad");
    }
}

TEST_F(ControlThreadTest, ModemLinesAndNoResendInModemMode)
{
    send(WM_LINK_SETMODEMMODE, win.hwnd(), 1);
    addRequest(0x20, 50, win.hwnd());
    tick();
    tick();
    tick();
    EXPECT_TRUE(host.sent.empty());

    receive({'O', 'K', '\r'});
    auto posted = win.drain();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].message, static_cast<std::uint32_t>(WM_COMMS_MODEMLINE));
    EXPECT_STREQ(reinterpret_cast<const char*>(posted[0].lParam), "OK\r");

    send(WM_LINK_SETMODEMEOL, 0, '\n');
    receive({'C', 'O', 'N', '\r', '\n'});
    posted = win.drain();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_STREQ(reinterpret_cast<const char*>(posted[0].lParam), "CON\r\n");

    tick();
    tick();  // the fifth tick: the request still times out
    posted = win.drain();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].message, static_cast<std::uint32_t>(WM_COMMS_TIMEOUT));
}

TEST_F(ControlThreadTest, PasswordFramesAreMaskedInTheLog)
{
    addRequest(4, 60, win.hwnd());
    std::vector<std::uint8_t> payload(72, 0);
    std::memcpy(payload.data(), "admin", 5);
    std::memcpy(payload.data() + 24, "Zq9secret", 9);
    receive(frame(4, 60, payload, true, true));
    EXPECT_EQ(win.drain().size(), 1u);
    const std::string text = logText();
    EXPECT_EQ(text.find("Zq9secret"), std::string::npos);
    EXPECT_EQ(text.find("5A 71 39"), std::string::npos);
    EXPECT_EQ(text.find("admin"), std::string::npos);
    EXPECT_NE(text.find("2A 2A 2A"), std::string::npos);

    // A password item read back (little-endian: item 20 is 14 00) after a
    // sequence number that ends in a DLE: the 10 14 pair is data, not stuffing.
    send(WM_LINK_SETENDIAN, 0, 0);
    addRequest(TSM_CFGET, 0x1000, win.hwnd());
    receive(frame(TSM_CFGET, 0x1000, {0x14, 0x00, 'p', 'w', '1', '2', 0, 0}, false, true));
    EXPECT_EQ(win.drain().size(), 1u);
    EXPECT_EQ(logText().find("pw12"), std::string::npos);
    EXPECT_EQ(logText().find("70 77 31 32"), std::string::npos);

    // Other frames are shown as they are.
    addRequest(0x20, 61, win.hwnd());
    receive(frame(0x20, 61, {'p', 'l', 'a', 'i', 'n', 0}));
    EXPECT_NE(logText().find("plain"), std::string::npos);
}

TEST_F(ControlThreadTest, TalkerBlocksStateAndRetryTime)
{
    addRequest(0x20, 70, win.hwnd());
    const auto bytes = frame(0x20, 70, {'x', 'y'});
    auto* block = new std::uint8_t[bytes.size() + 1];
    std::memcpy(block, bytes.data(), bytes.size());
    thread->postThreadMessage(WM_TALKER_RECEIVED, bytes.size(), reinterpret_cast<plat::LPARAM>(block),
                              &plat::deleteArray<std::uint8_t>);
    thread->pumpPending();
    EXPECT_EQ(win.drain().size(), 1u);
    EXPECT_EQ(host.bytesReceived, bytes.size());

    send(WM_TALKER_STATE, 0, 1);
    EXPECT_EQ(host.status, 4u);
    send(WM_TALKER_STATE, 0, 0);
    EXPECT_EQ(host.status, 8u);

    // A connection the talker tells of unasked counts, each time; an answer
    // to a state query repeats one already counted, and a loss counts none.
    const struct {
        std::uintptr_t told;
        plat::LPARAM connected;
        std::uint32_t connections;
    } states[] = {{CTalkerThread::kToldUnasked, 1, 1}, {0, 1, 1},
                  {CTalkerThread::kToldUnasked, 0, 1}, {CTalkerThread::kToldUnasked, 1, 2}};
    for (const auto& row : states) {
        send(WM_TALKER_STATE, row.told, row.connected);
        EXPECT_EQ(host.connections, row.connections) << row.told << " " << row.connected;
    }

    // Each tick asks the talker for its state when the network is selected.
    plat::MessageQueue talker;
    host.network = true;
    host.talker = talker.id();
    tick();
    plat::Message m;
    ASSERT_TRUE(talker.get(m, 0));
    EXPECT_EQ(m.message, static_cast<std::uint32_t>(WM_TALKER_QUERYSTATE));

    // A new retry time restarts the tick from now.
    send(WM_LINK_SETRETRYTIME, 0, 300);
    clock.advance(299);
    thread->pumpPending();
    EXPECT_FALSE(talker.get(m, 0));
    clock.advance(1);
    thread->pumpPending();
    EXPECT_TRUE(talker.get(m, 0));
}

}  // namespace
