// Exports over a serial link: a pseudo-terminal mapped as COM7, the test
// playing the logger on its master side. The clock is a manual one that the
// tests never move, so no request is resent behind their back.

#include "ExportTestSupport.h"

#include "plat/Clock.h"
#include "plat/Window.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace {

using cxtest::Bytes;

class SerialExports : public cxtest::ExportTest {
protected:
    ~SerialExports() override { unload(); }

    void start()
    {
        ASSERT_EQ(CxSetComPort(7), TS_COMM_OK);
        ASSERT_EQ(CxInitComweave(), TS_COMM_OK);
        ASSERT_EQ(CxStartupComms(), TS_COMM_OK);
        ASSERT_EQ(CxGetCommsStatus() & ~TS_LINK_MODEM_MODE, TS_LINK_SERIAL_OPEN);
    }

    std::uint32_t bytesSent()
    {
        std::uint32_t c[5];
        EXPECT_EQ(CxGetStatistics(&c[0], &c[1], &c[2], &c[3], &c[4]), TS_COMM_OK);
        return c[1];
    }

    plat::WindowHandle window() const { return m_window.handle(); }

    plat::ManualClock m_clock;
    plat::ScopedClock m_clockScope{m_clock};
    serialtest::PseudoTerminal m_pty;
    serialtest::ScopedPortMap m_map{"COM7=" + m_pty.slavePath() + "\n"};
    std::shared_ptr<plat::MessageQueue> m_queue = std::make_shared<plat::MessageQueue>();
    plat::QueueWindow m_window{m_queue, nullptr};
};

// Every request export, with arguments it would accept on an open link.
std::vector<std::pair<const char*, std::function<int(std::uintptr_t)>>> EveryRequest()
{
    static const std::uint8_t bytes[64] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    static const std::uint32_t u32 = 7;
    return {
        {"CxStateGet", [](std::uintptr_t w) { return CxStateGet(w); }},
        {"CxTimeSet", [](std::uintptr_t w) { return CxTimeSet(w, 1); }},
        {"CxSFlagClr", [](std::uintptr_t w) { return CxSFlagClr(w, 1); }},
        {"CxPassWd", [](std::uintptr_t w) { return CxPassWd(w, "a", "b", "c"); }},
        {"CxPassMan", [](std::uintptr_t w) { return CxPassMan(w, 1, 0, "a", "b", 1, 2); }},
        {"CxPanelGet", [](std::uintptr_t w) { return CxPanelGet(w); }},
        {"CxPanelSet", [](std::uintptr_t w) { return CxPanelSet(w, 1, 2, "x"); }},
        {"CxRun", [](std::uintptr_t w) { return CxRun(w, 1); }},
        {"CxBaseCfg", [](std::uintptr_t w) { return CxBaseCfg(w); }},
        {"CxCfGet", [](std::uintptr_t w) { return CxCfGet(w, 0); }},
        {"CxCfSet", [](std::uintptr_t w) { return CxCfSet(w, 0, 0, &u32, 4); }},
        {"CxCfEnum", [](std::uintptr_t w) { return CxCfEnum(w); }},
        {"CxPwStatus", [](std::uintptr_t w) { return CxPwStatus(w); }},
        {"CxHttPass", [](std::uintptr_t w) { return CxHttPass(w, 1, 2); }},
        {"CxHTest", [](std::uintptr_t w) { return CxHTest(w, 1); }},
        {"CxReset", [](std::uintptr_t w) { return CxReset(w, 1, "x"); }},
        {"CxRtExGet", [](std::uintptr_t w) { return CxRtExGet(w); }},
        {"CxOobS", [](std::uintptr_t w) { return CxOobS(w, 1); }},
        {"CxBRate", [](std::uintptr_t w) { return CxBRate(w, 1); }},
        {"CxDisco", [](std::uintptr_t w) { return CxDisco(w); }},
        {"CxUTest", [](std::uintptr_t w) { return CxUTest(w, bytes, 4); }},
        {"CxPing", [](std::uintptr_t w) { return CxPing(w, "ping"); }},
        {"CxGenError", [](std::uintptr_t w) { return CxGenError(w, 1); }},
        {"CxNetGet", [](std::uintptr_t w) { return CxNetGet(w, 0); }},
        {"CxNetSet", [](std::uintptr_t w) { return CxNetSet(w, 0, bytes, 4); }},
        {"CxNetParm", [](std::uintptr_t w) { return CxNetParm(w); }},
        {"CxNetInit", [](std::uintptr_t w) { return CxNetInit(w); }},
        {"CxIoPiGet", [](std::uintptr_t w) { return CxIoPiGet(w, 1, 2, bytes, 4); }},
        {"CxIoPiSet", [](std::uintptr_t w) { return CxIoPiSet(w, 1, bytes, 6); }},
        {"CxRttId", [](std::uintptr_t w) { return CxRttId(w, 0); }},
        {"CxRtGet", [](std::uintptr_t w) { return CxRtGet(w, 0); }},
        {"CxRtStreamReq", [](std::uintptr_t w) { return CxRtStreamReq(w, 1); }},
        {"CxIcpMsg", [](std::uintptr_t w) { return CxIcpMsg(w, 1, bytes, 4); }},
        {"CxIconMsg", [](std::uintptr_t w) { return CxIconMsg(w, 1, 2, bytes, 4); }},
        {"CxIconStruct", [](std::uintptr_t w) { return CxIconStruct(w, 1, 2, 3); }},
        {"CxRtfGet", [](std::uintptr_t w) { return CxRtfGet(w); }},
        {"CxRteGet", [](std::uintptr_t w) { return CxRteGet(w); }},
        {"CxRtwGet", [](std::uintptr_t w) { return CxRtwGet(w); }},
        {"CxListSessions", [](std::uintptr_t w) { return CxListSessions(w, bytes); }},
        {"CxListFiles", [](std::uintptr_t w) { return CxListFiles(w, bytes, bytes); }},
        {"CxListSequential", [](std::uintptr_t w) { return CxListSequential(w, bytes, bytes); }},
        {"CxListSpecialIcon", [](std::uintptr_t w) { return CxListSpecialIcon(w, bytes, bytes); }},
        {"CxLogCurrentData", [](std::uintptr_t w) { return CxLogCurrentData(w); }},
        {"CxFileGet", [](std::uintptr_t w) { return CxFileGet(w, 0, bytes, bytes); }},
        {"CxEraseAll", [](std::uintptr_t w) { return CxEraseAll(w); }},
        {"CxEraseSession", [](std::uintptr_t w) { return CxEraseSession(w, bytes); }},
        {"CxEraseFile", [](std::uintptr_t w) { return CxEraseFile(w, bytes, bytes); }},
        {"CxFullPathFileGet", [](std::uintptr_t w) { return CxFullPathFileGet(w, 0, "/a"); }},
        {"CxFileSizeGet", [](std::uintptr_t w) { return CxFileSizeGet(w, "/a"); }},
        {"CxDbmSet", [](std::uintptr_t w) { return CxDbmSet(w, 1); }},
        {"CxMemRead", [](std::uintptr_t w) { return CxMemRead(w, 0, 4); }},
        {"CxMemWrite", [](std::uintptr_t w) { return CxMemWrite(w, 0, bytes, 4); }},
        {"CxFlashInit", [](std::uintptr_t w) { return CxFlashInit(w, 1, 2); }},
        {"CxFlashData", [](std::uintptr_t w) { return CxFlashData(w, 0, bytes, 4); }},
        {"CxFlashExec", [](std::uintptr_t w) { return CxFlashExec(w, 1, 2); }},
        {"CxFlashVerify", [](std::uintptr_t w) { return CxFlashVerify(w); }},
        {"CxVfsInit", [](std::uintptr_t w) { return CxVfsInit(w, 1, bytes); }},
        {"CxVfsData", [](std::uintptr_t w) { return CxVfsData(w, 1, 0, bytes, 4); }},
        {"CxVfsVerify", [](std::uintptr_t w) { return CxVfsVerify(w, 1, 2, 3); }},
        {"CxDbFGet", [](std::uintptr_t w) { return CxDbFGet(w, 0); }},
        {"CxDbFCtl", [](std::uintptr_t w) { return CxDbFCtl(w, 1, 2); }},
        {"CxTBEnum", [](std::uintptr_t w) { return CxTBEnum(w); }},
        {"CxTbTran", [](std::uintptr_t w) { return CxTbTran(w, 1, 2, bytes, 4); }},
        {"CxTbFlash", [](std::uintptr_t w) { return CxTbFlash(w, 1, 2, bytes, 4); }},
        {"CxReadCal", [](std::uintptr_t w) { return CxReadCal(w, 1, 2); }},
        {"CxMbTran", [](std::uintptr_t w) { return CxMbTran(w, 1, 2, 3, bytes, 4); }},
    };
}

TEST_F(SerialExports, RequestsBeforeStartupAnswerOneAndWriteNothing)
{
    const auto requests = EveryRequest();
    ASSERT_EQ(requests.size(), 66u);
    const std::uint8_t raw[2] = {'A', 'T'};
    const auto refuseAll = [&] {
        for (const auto& [name, call] : requests) {
            SCOPED_TRACE(name);
            EXPECT_EQ(call(window()), TS_COMM_UNINITIALIZED);
        }
        EXPECT_EQ(CxWriteRawData(raw, 2), TS_COMM_UNINITIALIZED);
        EXPECT_EQ(CxSendModemString("AT"), TS_COMM_UNINITIALIZED);
        EXPECT_EQ(CxSendDummyRxData(raw, 2), TS_COMM_UNINITIALIZED);
        EXPECT_EQ(CxSendDummyTxData(raw, 2), TS_COMM_UNINITIALIZED);
    };
    refuseAll();
    // A configuration value over 1018 bytes is refused before the status.
    static const std::uint8_t big[1019] = {};
    EXPECT_EQ(CxCfSet(window(), 0, 5, big, 1019), TS_COMM_BAD_PARAMETER);

    // Set up but not started: still nothing goes out.
    ASSERT_EQ(CxSetComPort(7), TS_COMM_OK);
    ASSERT_EQ(CxInitComweave(), TS_COMM_OK);
    EXPECT_EQ(CxGetCommsStatus(), TS_LINK_NOT_STARTED);
    refuseAll();

    ASSERT_EQ(CxStartupComms(), TS_COMM_OK);
    EXPECT_EQ(CxGetCommsStatus(), TS_LINK_SERIAL_OPEN);
    EXPECT_EQ(bytesSent(), 0u);
    EXPECT_EQ(m_pty.readAvailable(), Bytes{});

    // No sequence number was used: the first request sent is number 0
    // (host order, no CRC).
    EXPECT_EQ(CxStateGet(window()), TS_COMM_OK);
    EXPECT_EQ(m_pty.read(8), (Bytes{0x10, 0x02, 0x00, 0x00, 0x00, 0x00, 0x10, 0x03}));
    plat::Message m;
    EXPECT_FALSE(m_queue->get(m, 0));  // a request not sent posts nothing later
}

TEST_F(SerialExports, EveryRequestGoesOutOnAnOpenLink)
{
    start();
    for (const auto& [name, call] : EveryRequest()) {
        SCOPED_TRACE(name);
        EXPECT_EQ(call(window()), TS_COMM_OK);
    }
    // 66 frames, numbered 0 to 65, the last of them CxMbTran's.
    const Bytes all = m_pty.read(bytesSent());
    ASSERT_EQ(all.size(), bytesSent());
    const Bytes last = {0x10, 0x02, 0xF7, 0x0F, 0x41, 0x00, 1, 0, 0, 0, 2, 3, 1, 2, 3, 4, 0x10, 0x03};
    ASSERT_GE(all.size(), last.size());
    EXPECT_EQ(Bytes(all.end() - static_cast<std::ptrdiff_t>(last.size()), all.end()), last);
}

TEST_F(SerialExports, ModemModeOnAnOpenPortAnswers0x42)
{
    start();
    EXPECT_EQ(CxSetModemMode(window(), 1), TS_COMM_OK);
    EXPECT_EQ(CxGetCommsStatus(), 0x42);

    // Received text lines go to the target window.
    m_pty.write({'O', 'K', '\r'});
    plat::Message m;
    ASSERT_TRUE(cxtest::WaitMessage(*m_queue, m));
    ASSERT_EQ(m.message, static_cast<std::uint32_t>(WM_COMMS_MODEMLINE));
    std::unique_ptr<char[]> line(reinterpret_cast<char*>(m.release()));
    EXPECT_STREQ(line.get(), "OK\r");

    EXPECT_EQ(CxSetModemEndOfLineChar('\n'), TS_COMM_OK);
    m_pty.write({'A', '\r', 'B', '\n'});
    ASSERT_TRUE(cxtest::WaitMessage(*m_queue, m));
    line.reset(reinterpret_cast<char*>(m.release()));
    EXPECT_STREQ(line.get(), "A\rB\n");

    EXPECT_EQ(CxSetModemMode(window(), 0), TS_COMM_OK);
    EXPECT_EQ(CxGetCommsStatus(), TS_LINK_SERIAL_OPEN);
}

TEST_F(SerialExports, ModemModeChosenBeforeTheStartStaysOn)
{
    EXPECT_EQ(CxSetModemMode(window(), 1), TS_COMM_OK);
    EXPECT_EQ(CxGetCommsStatus(), 0x41);
    EXPECT_EQ(CxStateGet(window()), TS_COMM_UNINITIALIZED);
    start();
    EXPECT_EQ(CxGetCommsStatus(), 0x42);
}

TEST_F(SerialExports, RawOutputGoesOutUnframed)
{
    start();
    const std::uint8_t raw[3] = {0x10, 0x02, 'x'};
    EXPECT_EQ(CxWriteRawData(raw, 3), TS_COMM_OK);
    EXPECT_EQ(CxSendModemString("ATZ\r"), TS_COMM_OK);
    EXPECT_EQ(m_pty.read(7), (Bytes{0x10, 0x02, 'x', 'A', 'T', 'Z', '\r'}));
    EXPECT_EQ(bytesSent(), 7u);

    EXPECT_EQ(CxWriteRawData(raw, -1), TS_COMM_BAD_PARAMETER);
    EXPECT_EQ(CxWriteRawData(nullptr, 3), TS_COMM_BAD_PARAMETER);
    EXPECT_EQ(CxSendModemString(nullptr), TS_COMM_BAD_PARAMETER);
    EXPECT_EQ(CxWriteRawData(nullptr, 0), TS_COMM_OK);
    EXPECT_EQ(bytesSent(), 7u);
}

TEST_F(SerialExports, DummyReceivedBytesAreParsedAsIfTheyHadArrived)
{
    // The receive side reads big-endian until the order is first chosen;
    // callers choose it right after the set-up, here host order.
    ASSERT_EQ(CxSetEndian(0), TS_COMM_OK);
    start();
    plat::MessageQueue commsThread;
    EXPECT_EQ(CxSetCommsThreadID(commsThread.id()), TS_COMM_OK);

    // A notification value (code 0xE020), host order: reaches the comms thread.
    const std::uint8_t notify[] = {0x10, 0x02, 0x20, 0xE0, 0x05, 0x00, 0x04, 0x03, 0x02, 0x01, 0x10, 0x03};
    EXPECT_EQ(CxSendDummyRxData(notify, sizeof notify), TS_COMM_OK);
    plat::Message m;
    ASSERT_TRUE(cxtest::WaitMessage(commsThread, m)) << logText();
    ASSERT_EQ(m.message, static_cast<std::uint32_t>(WM_COMMS_UNSOLICITED));
    auto reply = m.take<CReplyMessage>();
    EXPECT_EQ(CxReplyCode(reply.get()), TSM_NOTIFYVALUE);
    EXPECT_EQ(CxReplySequence(reply.get()), 5);
    ASSERT_EQ(CxReplyDataSize(reply.get()), 4u);
    std::uint32_t value;
    std::memcpy(&value, CxReplyData(reply.get()), 4);
    EXPECT_EQ(value, 0x01020304u);

    // The reply to a pending request reaches its window; transmit echoes are
    // ignored. Nothing of this goes out on the port.
    EXPECT_EQ(CxPing(window(), "hi"), TS_COMM_OK);
    EXPECT_EQ(m_pty.read(10), (Bytes{0x10, 0x02, 0xE0, 0x0F, 0x00, 0x00, 'h', 'i', 0x10, 0x03}));
    EXPECT_EQ(CxSendDummyTxData(notify, sizeof notify), TS_COMM_OK);
    const std::uint8_t pong[] = {0x10, 0x02, 0xE0, 0x0F, 0x00, 0x00, 'h', 'i', 0x10, 0x03};
    EXPECT_EQ(CxSendDummyRxData(pong, sizeof pong), TS_COMM_OK);
    ASSERT_TRUE(cxtest::WaitMessage(*m_queue, m));
    ASSERT_EQ(m.message, static_cast<std::uint32_t>(WM_COMMS_REPLY));
    reply = m.take<CReplyMessage>();
    EXPECT_EQ(CxReplyWord(reply.get()), TSM_PING);
    EXPECT_STREQ(reinterpret_cast<const char*>(CxReplyData(reply.get())), "hi");
    EXPECT_FALSE(commsThread.get(m, 0));
    EXPECT_EQ(m_pty.readAvailable(), Bytes{});
}

TEST_F(SerialExports, TheDeviceControlBlockIsReadFromTheOpenPort)
{
    start();
    CxDcb dcb;
    std::memset(&dcb, 0xFF, sizeof dcb);
    EXPECT_EQ(CxGetSerialDCB(&dcb), TS_COMM_OK);
    EXPECT_EQ(dcb.DCBlength, 28u);
    EXPECT_EQ(dcb.BaudRate, 38400u);
    EXPECT_EQ(dcb.ByteSize, 8);
    EXPECT_EQ(dcb.Parity, 0);
    EXPECT_EQ(dcb.StopBits, 0);
}

TEST_F(SerialExports, APortThatCannotBeOpenedLeavesTheLinkUnstarted)
{
    ASSERT_EQ(CxSetComPort(9), TS_COMM_OK);  // not in the map
    ASSERT_EQ(CxInitComweave(), TS_COMM_OK);
    EXPECT_EQ(CxStartupComms(), TS_COMM_ERROR);
    EXPECT_EQ(CxGetCommsStatus(), TS_LINK_NOT_STARTED);
    EXPECT_EQ(CxStateGet(window()), TS_COMM_UNINITIALIZED);
    EXPECT_NE(logText().find("Error Initializing Port"), std::string::npos);

    // The stubs answer the same whatever the link's state.
    EXPECT_EQ(CxIoPhGet(0), 1);
    EXPECT_EQ(CxIoPhSet(0), 1);
    EXPECT_EQ(CxNameSet(0, 0), 0);
    start();
    EXPECT_EQ(CxIoPhGet(0), 1);
    EXPECT_EQ(CxIoPhSet(0), 1);
    EXPECT_EQ(CxNameSet(0, 0), 0);
}

}  // namespace
