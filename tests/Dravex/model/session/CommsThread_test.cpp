// The comms thread against logger-initiated messages posted as Comweave
// posts them, pumped on the test's thread one step at a time.

#include "CommsThreadTestSupport.h"

#include "LoggerSession.h"
#include "LoggerTextCases.h"

#include "Cp1252.h"

#include <gtest/gtest.h>

#include <optional>

using namespace commstest;

namespace {

class CommsThreadTest : public ::testing::Test {
protected:
    void SetUp() override { g_repliesDeleted = 0; }

    // Posts a logger-initiated message to the thread and runs it; answers
    // whether the thread deleted it by the time it was done.
    bool Deliver(std::uint16_t code, const Bytes& payload)
    {
        const int before = g_repliesDeleted;
        EXPECT_TRUE(thread.postThreadMessage(WM_COMMS_UNSOLICITED, 0,
                                             reinterpret_cast<plat::LPARAM>(new CountedReply(code, payload)),
                                             &plat::deleteObject<CReplyMessage>));
        thread.pumpPending();
        return g_repliesDeleted == before + 1;
    }

    static Bytes StreamPayload(std::size_t entries, std::size_t extraBytes = 0)
    {
        PayloadWriter w;
        w.U32(0xA1B2C3D4).U32(1'700'000'000).U16(0x0102);
        for (std::size_t i = 0; i < entries; ++i)
            w.U16(static_cast<std::uint16_t>(100 + i)).U32(static_cast<std::uint32_t>(0x10000000 + i));
        for (std::size_t i = 0; i < extraBytes; ++i)
            w.Raw("\x5A", 1);
        return w.Take();
    }

    ComweaveInstance comweave;
    MainWindowStandIn mainWindow;
    CLoggerSession session;
    CCommsThread thread{&session};
};

TEST_F(CommsThreadTest, StreamBlocksReachTheMainWindowAsProbeValues)
{
    const struct {
        std::size_t payloadEntries;
        std::size_t extra;
        std::size_t expectEntries;
    } table[] = {
        {0, 0, 0},      // the header alone: no entries
        {1, 0, 1},
        {169, 0, 169},  // a full block
        {200, 0, 169},  // more than a block holds: the first 169 go
    };
    for (const auto& c : table) {
        SCOPED_TRACE(c.payloadEntries);
        const Bytes payload = StreamPayload(c.payloadEntries, c.extra);
        ASSERT_TRUE(Deliver(TSM_RTSTREAMDATA, payload));
        const auto got = mainWindow.Take();
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].message, WM_PROBE_VALUES);
        EXPECT_EQ(got[0].wParam, c.expectEntries);
        EXPECT_TRUE(got[0].blockFreeable);
        const std::uint8_t* block = got[0].block.data();
        const ProbeStreamHeader h = ReadProbeHeader(block);
        EXPECT_EQ(h.streamId, 0xA1B2C3D4u);
        EXPECT_EQ(h.blockTime, 1'700'000'000u);
        EXPECT_EQ(h.blockNumber, 0x0102);
        for (std::size_t i = 0; i < c.expectEntries; ++i) {
            const ProbeEntry e = ReadProbeEntry(block, i);
            ASSERT_EQ(e.probe, 100 + i);
            ASSERT_EQ(e.value, 0x10000000 + i);
        }
        // Nothing past the entries: the tail of the block is zero.
        const std::size_t used = kProbeHeaderSize + c.expectEntries * kProbeEntrySize;
        EXPECT_TRUE(std::all_of(got[0].block.begin() + static_cast<std::ptrdiff_t>(used), got[0].block.end(),
                                [](std::uint8_t b) { return b == 0; }));
    }
    const auto events = comweave.Events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0], "Stream block of 200 entries cut to 169");
}

// Bytes after the whole entries: the message is not what the logger sent
// (a link without CRCs joins two messages where it loses bytes), and none of
// its values goes on.
TEST_F(CommsThreadTest, AStreamBlockWithAPartEntryIsRefusedWholeAndLogged)
{
    std::vector<std::string> told;
    for (std::size_t extra = 1; extra < kProbeEntrySize; ++extra) {
        SCOPED_TRACE(extra);
        ASSERT_TRUE(Deliver(TSM_RTSTREAMDATA, StreamPayload(3, extra)));
        EXPECT_TRUE(mainWindow.Take().empty());
        told.push_back("Stream block refused: " + std::to_string(28 + extra) + " bytes are no header and whole entries");
    }
    EXPECT_EQ(comweave.Events(), told);
}

TEST_F(CommsThreadTest, StreamBlockShorterThanItsHeaderIsDroppedWithoutTrace)
{
    for (std::size_t size : {0u, 1u, 9u}) {
        const Bytes payload = Bytes(size, 0x11);
        EXPECT_TRUE(Deliver(TSM_RTSTREAMDATA, payload));
    }
    EXPECT_TRUE(mainWindow.Take().empty());
    EXPECT_TRUE(comweave.Events().empty());
}

TEST_F(CommsThreadTest, FatalExceptionsAreLoggedAndTwoCodesShownToTheUser)
{
    const struct {
        std::uint16_t code;
        bool shown;
    } table[] = {{255, false}, {256, true}, {257, false}, {258, true}, {259, false}};
    for (const auto& c : table) {
        SCOPED_TRACE(c.code);
        ASSERT_TRUE(Deliver(TSM_FATALEXCEPTION, ExceptionRecordBytes(c.code, "Stack overflow")));
        const auto got = mainWindow.Take();
        if (c.shown) {
            ASSERT_EQ(got.size(), 1u);
            EXPECT_EQ(got[0].message, WM_SHOW_NOTICE);
            EXPECT_EQ(got[0].wParam, kNoticeWarning);
            EXPECT_EQ(got[0].notice, "Fatal runtime exception: Stack overflow");
        } else {
            EXPECT_TRUE(got.empty());
        }
    }
    EXPECT_EQ(comweave.Events(), std::vector<std::string>(5, "Fatal runtime exception: Stack overflow"));
}

TEST_F(CommsThreadTest, ErrorExceptionIsLogged)
{
    ASSERT_TRUE(Deliver(TSM_ERROREXCEPTION, ExceptionRecordBytes(12, "Divide by zero")));
    EXPECT_TRUE(mainWindow.Take().empty());
    EXPECT_EQ(comweave.Events(), std::vector<std::string>{"Runtime error exception: Divide by zero"});
}

TEST_F(CommsThreadTest, EnabledAndHaltedWarningsSetTheSessionFlag)
{
    const struct {
        bool flagBefore;
        std::uint16_t code;
        const char* logged;
        bool flagAfter;
        std::optional<plat::WPARAM> runState;  // WM_LOGGER_RUN_STATE posted
    } table[] = {
        {false, 777, "Status: Logger enabled", true, 1},
        {true, 777, "Status: Logger enabled", true, std::nullopt},
        {true, 778, "Status: Logger halted", false, 0},
        {false, 778, "Status: Logger halted", false, std::nullopt},
        {true, 900, "Runtime warning exception: Low battery", true, std::nullopt},
        {false, 900, "Runtime warning exception: Low battery", false, std::nullopt},
    };
    for (const auto& c : table) {
        SCOPED_TRACE(testing::Message() << c.code << " from " << c.flagBefore);
        session.SetLoggerEnabled(c.flagBefore);
        mainWindow.Take();
        const std::size_t logged = comweave.Events().size();

        ASSERT_TRUE(Deliver(TSM_WARNINGEXCEPTION, ExceptionRecordBytes(c.code, "Low battery")));
        EXPECT_EQ(session.IsLoggerEnabled(), c.flagAfter);
        const auto got = mainWindow.Take();
        if (c.runState) {
            ASSERT_EQ(got.size(), 1u);
            EXPECT_EQ(got[0].message, WM_LOGGER_RUN_STATE);
            EXPECT_EQ(got[0].wParam, *c.runState);
        } else {
            EXPECT_TRUE(got.empty());
        }
        const auto events = comweave.Events();
        ASSERT_EQ(events.size(), logged + 1);
        EXPECT_EQ(events.back(), c.logged);
    }
}

TEST_F(CommsThreadTest, WarningWithoutSessionIsDroppedUnread)
{
    CCommsThread alone;
    g_repliesDeleted = 0;
    alone.postThreadMessage(WM_COMMS_UNSOLICITED, 0,
                            reinterpret_cast<plat::LPARAM>(new CountedReply(TSM_WARNINGEXCEPTION,
                                                                            ExceptionRecordBytes(777, ""))),
                            &plat::deleteObject<CReplyMessage>);
    alone.pumpPending();
    EXPECT_EQ(g_repliesDeleted, 1);
    EXPECT_TRUE(mainWindow.Take().empty());
    EXPECT_TRUE(comweave.Events().empty());
}

TEST_F(CommsThreadTest, ExceptionTextIsReadWithinItsTwentyTwoBytes)
{
    // The first record's text fills its 22 bytes without a zero; the second
    // record, the payload's end and the pad byte must not show through.
    const std::string full(22, 'X');
    ASSERT_TRUE(Deliver(TSM_FATALEXCEPTION,
                        Cat({ExceptionRecordBytes(258, full), ExceptionRecordBytes(256, "SECOND RECORD")})));
    ASSERT_TRUE(Deliver(TSM_ERROREXCEPTION, ExceptionRecordBytes(1, full)));
    ASSERT_TRUE(Deliver(TSM_WARNINGEXCEPTION, ExceptionRecordBytes(1, full)));
    // A record whose text field is all zeros gives an empty text.
    ASSERT_TRUE(Deliver(TSM_ERROREXCEPTION, ExceptionRecordBytes(1, "")));

    const auto got = mainWindow.Take();
    ASSERT_EQ(got.size(), 1u);  // only the first record counts: one notice
    EXPECT_EQ(got[0].notice, "Fatal runtime exception: " + full);
    EXPECT_EQ(comweave.Events(), (std::vector<std::string>{"Fatal runtime exception: " + full,
                                                           "Runtime error exception: " + full,
                                                           "Runtime warning exception: " + full,
                                                           "Runtime error exception: "}));
}

// An exception's text is the logger's (Windows-1252): the notice and the
// communication log, texts for people in UTF-8, take it converted.
TEST_F(CommsThreadTest, ExceptionTextsReachTheNoticeAndTheLogAsTheLoggerKeepsThem)
{
    std::vector<std::string> expected;
    for (const loggertext::TextCase& c : loggertext::kKeptTexts) {
        SCOPED_TRACE(c.name);
        const std::string bytes(c.bytes);
        const std::string utf8(c.utf8);
        ASSERT_TRUE(Deliver(TSM_FATALEXCEPTION, ExceptionRecordBytes(258, bytes)));
        ASSERT_TRUE(Deliver(TSM_ERROREXCEPTION, ExceptionRecordBytes(12, bytes)));
        ASSERT_TRUE(Deliver(TSM_WARNINGEXCEPTION, ExceptionRecordBytes(5, bytes)));
        const auto got = mainWindow.Take();
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].notice, "Fatal runtime exception: " + utf8);
        expected.insert(expected.end(), {"Fatal runtime exception: " + utf8, "Runtime error exception: " + utf8,
                                         "Runtime warning exception: " + utf8});
    }
    // Every byte of a record's 22 shows as the logger keeps it.
    const std::string high = loggertext::HighBytes().substr(0x60, 22);
    ASSERT_TRUE(Deliver(TSM_ERROREXCEPTION, ExceptionRecordBytes(12, high)));
    expected.push_back("Runtime error exception: " + Cp1252ToUtf8(high));
    EXPECT_EQ(comweave.Events(), expected);
}

TEST_F(CommsThreadTest, ExceptionShorterThanARecordIsDroppedUnread)
{
    const Bytes record = ExceptionRecordBytes(258, "Short");
    for (std::uint16_t code : {TSM_FATALEXCEPTION, TSM_ERROREXCEPTION, TSM_WARNINGEXCEPTION}) {
        for (std::size_t size : {0u, 3u, 10u, 31u}) {
            SCOPED_TRACE(testing::Message() << code << " of " << size);
            ASSERT_TRUE(Deliver(code, Bytes(record.begin(), record.begin() + static_cast<std::ptrdiff_t>(size))));
        }
    }
    EXPECT_TRUE(mainWindow.Take().empty());
    EXPECT_TRUE(comweave.Events().empty());
    EXPECT_FALSE(session.IsLoggerEnabled());
}

TEST_F(CommsThreadTest, TraceTextGoesToTheRegisteredWindowWhichOwnsIt)
{
    auto traceQueue = std::make_shared<plat::MessageQueue>();
    std::vector<std::string> texts;
    int deletedInHandler = 0;
    auto traceWindow = std::make_unique<plat::QueueWindow>(traceQueue, [&](plat::Message& m) {
        ASSERT_EQ(m.message, WM_TRACE_TEXT);
        EXPECT_EQ(m.wParam, 0u);
        auto reply = m.take<CReplyMessage>();
        const std::size_t size = reply->m_DataSize;  // a packed field: read by value
        texts.emplace_back(reinterpret_cast<const char*>(reply->m_pData), size);
        const int before = g_repliesDeleted;
        reply.reset();
        deletedInHandler += g_repliesDeleted - before;
    });
    const Bytes text = {'b', 'o', 'o', 't', ' ', 'o', 'k'};

    // No trace window yet: dropped.
    EXPECT_TRUE(Deliver(TSM_TRACETEXT, text));

    thread.postThreadMessage(WM_SET_TRACE_WINDOW, 0, static_cast<plat::LPARAM>(traceWindow->handle()));
    thread.pumpPending();
    EXPECT_EQ(thread.GetTraceWindow(), traceWindow->handle());
    EXPECT_FALSE(Deliver(TSM_TRACETEXT, text));  // handed on, not deleted here
    plat::Message m;
    ASSERT_TRUE(traceQueue->get(m, 0));
    plat::dispatchMessage(m);
    EXPECT_EQ(texts, std::vector<std::string>{"boot ok"});
    EXPECT_EQ(deletedInHandler, 1);

    // Cleared: dropped again.
    thread.postThreadMessage(WM_CLEAR_TRACE_WINDOW);
    thread.pumpPending();
    EXPECT_EQ(thread.GetTraceWindow(), 0u);
    EXPECT_TRUE(Deliver(TSM_TRACETEXT, text));

    // A window that has gone is forgotten at the next trace text.
    thread.postThreadMessage(WM_SET_TRACE_WINDOW, 0, static_cast<plat::LPARAM>(traceWindow->handle()));
    thread.pumpPending();
    traceWindow.reset();
    EXPECT_TRUE(Deliver(TSM_TRACETEXT, text));
    EXPECT_EQ(thread.GetTraceWindow(), 0u);
    EXPECT_FALSE(traceQueue->get(m, 0));
    EXPECT_TRUE(mainWindow.Take().empty());
}

TEST_F(CommsThreadTest, OtherMessagesAreDeletedUnused)
{
    EXPECT_TRUE(Deliver(TSM_NOTIFYVALUE, PayloadWriter().U32(42).Take()));
    EXPECT_TRUE(Deliver(TSM_PING, Bytes{'P', 'P'}));
    EXPECT_TRUE(Deliver(0xE0FF, Bytes(40, 1)));

    // A null record, a no-op and an unknown thread message with a record.
    thread.postThreadMessage(WM_COMMS_UNSOLICITED, 0, 0);
    thread.postThreadMessage(WM_COMMS_NOP);
    const int before = g_repliesDeleted;
    thread.postThreadMessage(0x7777, 0, reinterpret_cast<plat::LPARAM>(new CountedReply(1, {})),
                             &plat::deleteObject<CReplyMessage>);
    thread.pumpPending();
    EXPECT_EQ(g_repliesDeleted, before + 1);
    EXPECT_TRUE(mainWindow.Take().empty());
    EXPECT_TRUE(comweave.Events().empty());
}

TEST_F(CommsThreadTest, WithoutAMainWindowNothingIsKept)
{
    SetMainWindowHandle(0);
    EXPECT_TRUE(Deliver(TSM_RTSTREAMDATA, StreamPayload(5)));
    EXPECT_TRUE(Deliver(TSM_FATALEXCEPTION, ExceptionRecordBytes(258, "Lost")));
    // The notice could not go; the log still has the line.
    EXPECT_EQ(comweave.Events(), std::vector<std::string>{"Fatal runtime exception: Lost"});
    SetMainWindowHandle(mainWindow.handle());
}

TEST_F(CommsThreadTest, CreatedThreadRunsOnItsOwnAndStopsOnQuit)
{
    std::unique_ptr<plat::MessageThread> running = CreateCommsThread(&session);
    ASSERT_TRUE(running->isRunning());
    ASSERT_EQ(CxSetCommsThreadID(running->threadId()), TS_COMM_OK);
    ASSERT_TRUE(plat::postThreadMessage(running->threadId(), WM_COMMS_UNSOLICITED, 0,
                                        reinterpret_cast<plat::LPARAM>(new CountedReply(
                                            TSM_WARNINGEXCEPTION, ExceptionRecordBytes(777, ""))),
                                        &plat::deleteObject<CReplyMessage>));
    const auto got = mainWindow.WaitFor(1);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].message, WM_LOGGER_RUN_STATE);
    EXPECT_EQ(got[0].wParam, 1u);
    EXPECT_TRUE(session.IsLoggerEnabled());
    EXPECT_TRUE(running->stop(60000));
    EXPECT_FALSE(running->isRunning());
    CxSetCommsThreadID(0);
}

}  // namespace
