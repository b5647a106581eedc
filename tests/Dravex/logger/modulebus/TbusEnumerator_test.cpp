// The module-bus poll against the logger peer over loopback TCP, through an
// in-process Comweave: what the poll asks, what it keeps, how each kind of
// ending reports itself, and that the wait cursor always comes down.

#include "TbusEnumerator.h"

#include "CommsThreadTestSupport.h"
#include "EventWait.h"
#include "PeerConnection.h"
#include "ShellTestSupport.h"

#include "LoggerSession.h"
#include "ShellMessages.h"
#include "StatusBar.h"

#include "loggersim/LoggerPeer.h"

#include "plat/Clock.h"
#include "plat/Window.h"
#include "plat/ui/ControlId.h"
#include "plat/ui/MessageBox.h"
#include "plat/ui/QtWindow.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using loggersim::Bytes;
using loggersim::LoggerPeer;
using loggersim::MakeModuleRecord;
using loggersim::ModuleRecord;
using loggersim::Reply;
using plat::ui::MessageBoxRecorder;

constexpr std::array<std::uint8_t, 3> kFirmware{1, 5, 2};
constexpr std::array<std::uint8_t, 3> kNoFirmware{0xFF, 0xFF, 0xFF};

// Keeps what the poll writes into the status bar.
class StatusFrameStandIn : public IStatusFrame {
public:
    QString statusText;
    bool animating = true;

    void SetMessagePaneText(const QString&) override {}
    void SetStatusPaneText(const QString& text) override { statusText = text; }
    void AnimateProgress(bool on) override { animating = on; }
    void SetProgressPos(int) override {}
    void SetProgressRange(int) override {}
};

bool WaitCursorUp()
{
    const QCursor* cursor = QGuiApplication::overrideCursor();
    return cursor && cursor->shape() == Qt::WaitCursor;
}

// Handles the GUI thread's events until done() holds, for at most ten
// seconds of real time (the peer answers in real time).
bool PumpUntil(const std::function<bool()>& done)
{
    return done() || processEventsUntil(done, std::chrono::seconds(60));
}

class TbusEnumeratorTest : public ::testing::Test, public IModulePollView {
protected:
    void SetUp() override
    {
        shellTestApp();
        SetStatusFrame(&m_StatusFrame);
        ASSERT_TRUE(m_Peer.ListenTcp());
        ASSERT_NO_FATAL_FAILURE(peertest::ConnectToPeer(m_Peer, m_Clock, {100, 1}));
        ASSERT_TRUE(m_Enumerator.Create());
    }

    void TearDown() override
    {
        SetStatusFrame(nullptr);
        // A running poll must not leave the cursor to the next test.
        while (QGuiApplication::overrideCursor())
            QGuiApplication::restoreOverrideCursor();
    }

    void OnModulePollDone() override
    {
        ++m_DoneCount;
        m_StageAtDone = m_Enumerator.GetStage();
        m_CursorUpAtDone = WaitCursorUp();
    }

    // A logger whose configuration item 2 says it has a module bus when it
    // holds modules; the session keeps that word as the connection does.
    void TakeHardwareOptionFromLogger() { m_Session.SetHardwareOption(m_Peer.Model().ConfigU16(2).value_or(0)); }

    // Starts a poll and handles events until it reports its end.
    void RunPoll()
    {
        const int before = m_DoneCount;
        ASSERT_EQ(m_Enumerator.Start(this), TS_COMM_OK);
        EXPECT_TRUE(WaitCursorUp());
        ASSERT_TRUE(PumpUntil([&] { return m_DoneCount > before; })) << "the poll never ended";
    }

    // Moves the clock on a tick at a time, each once the link has settled,
    // until the poll reports its end.
    void RunClockUntilDone()
    {
        const int before = m_DoneCount;
        ASSERT_TRUE(peertest::StepUntil(m_Peer, m_Clock, [&] { return m_DoneCount > before; }, 100, 2000))
            << "the poll never timed out";
    }

    // The poll's requests, without the test's own round trips.
    std::vector<std::uint16_t> RequestCodes() const
    {
        std::vector<std::uint16_t> codes;
        for (const auto& request : m_Peer.Requests())
            if (!peertest::IsRoundTrip(request))
                codes.push_back(request.code);
        return codes;
    }

    std::size_t RequestCount(std::uint16_t code) const
    {
        const auto codes = RequestCodes();
        return static_cast<std::size_t>(std::count(codes.begin(), codes.end(), code));
    }

    // Waits until the link is quiet, to catch a second call-back or a late request.
    void Settle() { EXPECT_TRUE(peertest::Quiet(m_Peer)); }

    void ExpectOneBox(const QString& title, const QString& text)
    {
        const auto boxes = m_Boxes.boxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].title, title);
        EXPECT_EQ(boxes[0].text, text);
        EXPECT_EQ(boxes[0].icon, plat::ui::Icon::Error);
    }

    plat::ManualClock m_Clock;
    plat::ScopedClock m_ClockScope{m_Clock};
    LoggerPeer m_Peer;  // big-endian, as a logger
    commstest::ComweaveInstance m_Comweave;
    CLoggerSession m_Session;
    FakeMainWindow m_MainWindow;
    MessageBoxRecorder m_Boxes;
    StatusFrameStandIn m_StatusFrame;
    CTbusEnumerator m_Enumerator{m_Session};

    int m_DoneCount = 0;
    int m_StageAtDone = 99;
    bool m_CursorUpAtDone = true;
};

TEST_F(TbusEnumeratorTest, FullPollAsksOnlyIsolatedInputsWithValidFirmware)
{
    m_Peer.WithModel([](loggersim::LoggerModel& m) {
        m.baseConfigWord = 0x0102;
        m.AddModule(3, kTbusIsolatedInput, kFirmware, 0x12345678, "Boiler inputs", 0x4A21);
        m.AddModule(5, kTbusDigitalIo, kFirmware, 22, "Pumps", 0x1111);
        m.AddModule(9, kTbusWireless, kFirmware, 33, "Mesh", 0x2222);
        m.AddModule(12, kTbusIsolatedInput, kNoFirmware, 44, "Unflashed", 0x3333);
        m.modules[0][0] = 0x5A;  // a byte the program does not use, kept all the same
    });
    TakeHardwareOptionFromLogger();
    RunPoll();
    Settle();

    EXPECT_EQ(m_DoneCount, 1);
    EXPECT_EQ(m_StageAtDone, CTbusEnumerator::kStageIdle);
    EXPECT_FALSE(m_CursorUpAtDone);
    EXPECT_FALSE(WaitCursorUp());
    EXPECT_TRUE(m_Enumerator.DidNotTimeOut());
    EXPECT_EQ(m_Enumerator.GetErrorFlags(), 0u);
    EXPECT_TRUE(m_Boxes.boxes().empty());
    EXPECT_EQ(m_Enumerator.GetModelWord(), 0x0102);
    EXPECT_EQ(m_Enumerator.GetPresentMask(), (1u << 3) | (1u << 5) | (1u << 9) | (1u << 12));

    // Base configuration, module list, then the one status worth asking.
    EXPECT_EQ(RequestCodes(), (std::vector<std::uint16_t>{TSM_BASECFG, TSM_TBENUM, TSM_TBTRAN}));
    const auto status = m_Peer.WaitForRequestWithCode(TSM_TBTRAN);
    ASSERT_TRUE(status);
    // Module, operation 17 and the zero byte after the (empty) data; the
    // frame pads the odd payload with one more zero.
    EXPECT_EQ(status->payload, (Bytes{3, 17, 0, 0}));

    // Each record as the logger sent it, in its slot.
    const loggersim::LoggerModel model = m_Peer.Model();
    for (const ModuleRecord& sent : model.modules) {
        const TbusModuleRecord& kept = m_Enumerator.GetSlotRecord(sent[1]);
        EXPECT_TRUE(std::equal(sent.begin(), sent.end(), kept.bytes.begin())) << "slot " << int{sent[1]};
    }
    const TbusModuleRecord& inputs = m_Enumerator.GetSlotRecord(3);
    EXPECT_EQ(inputs.Address(), 3);
    EXPECT_EQ(inputs.Type(), kTbusIsolatedInput);
    EXPECT_EQ(inputs.Firmware(), kFirmware);
    EXPECT_EQ(inputs.SerialNumber(), 0x12345678u);
    EXPECT_EQ(inputs.Name().Bytes(), "Boiler inputs");

    EXPECT_EQ(m_Enumerator.GetSlotStatus(3), 0x4A21);
    for (int slot : {5, 9, 12}) {
        EXPECT_TRUE(m_Enumerator.IsSlotPresent(slot)) << slot;
        EXPECT_EQ(m_Enumerator.GetSlotStatus(slot), 0) << slot;
    }
    EXPECT_TRUE(m_Enumerator.IsSlotFirmwareValid(3));
    EXPECT_FALSE(m_Enumerator.IsSlotFirmwareValid(12));
    EXPECT_FALSE(m_Enumerator.IsSlotPresent(4));
    for (int slot : {-1, 16}) {
        EXPECT_FALSE(m_Enumerator.IsSlotPresent(slot));
        EXPECT_FALSE(m_Enumerator.IsSlotFirmwareValid(slot));
        EXPECT_EQ(m_Enumerator.GetSlotStatus(slot), 0);
        EXPECT_EQ(m_Enumerator.GetSlotRecord(slot).Address(), 0xFF);
    }

    // Clearing keeps only byte 0 of each record.
    m_Enumerator.ClearSlots();
    EXPECT_EQ(m_Enumerator.GetPresentMask(), 0);
    EXPECT_EQ(m_Enumerator.GetModelWord(), 0);
    EXPECT_EQ(m_Enumerator.GetSlotStatus(3), 0);
    const TbusModuleRecord& cleared = m_Enumerator.GetSlotRecord(3);
    EXPECT_EQ(cleared.bytes[0], 0x5A);
    EXPECT_EQ(cleared.bytes[1], 0xFF);
    EXPECT_EQ(cleared.bytes[2], 0xFF);
    EXPECT_TRUE(std::all_of(cleared.bytes.begin() + 3, cleared.bytes.end(), [](std::uint8_t b) { return b == 0; }));
}

TEST_F(TbusEnumeratorTest, OnlyTheBusOptionWordsAskForTheModuleList)
{
    m_Peer.WithModel([](loggersim::LoggerModel& m) {
        m.AddModule(2, kTbusDigitalIo, kFirmware, 1, "Pumps");
        m.baseConfigWord = 0x0304;
    });
    const struct {
        std::uint16_t option;
        bool listAsked;
    } cases[] = {{0, false}, {256, false}, {257, true}, {258, true}, {259, true}, {260, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.option);
        m_Peer.ClearRequests();
        m_Enumerator.ClearSlots();
        m_Session.SetHardwareOption(c.option);
        RunPoll();
        EXPECT_EQ(m_StageAtDone, CTbusEnumerator::kStageIdle);
        EXPECT_EQ(m_Enumerator.GetModelWord(), 0x0304);
        EXPECT_EQ(RequestCount(TSM_TBENUM), c.listAsked ? 1u : 0u);
        EXPECT_EQ(m_Enumerator.GetPresentMask(), c.listAsked ? 1u << 2 : 0u);
        EXPECT_FALSE(WaitCursorUp());
    }
    Settle();
    EXPECT_EQ(m_DoneCount, 6);
    EXPECT_TRUE(m_Boxes.boxes().empty());
}

TEST_F(TbusEnumeratorTest, ModuleListWithoutAWholeRecordEndsWithAnEmptyMask)
{
    m_Peer.WithModel([](loggersim::LoggerModel& m) { m.AddModule(6, kTbusIsolatedInput, kFirmware, 1, "In"); });
    TakeHardwareOptionFromLogger();
    RunPoll();
    ASSERT_EQ(m_Enumerator.GetPresentMask(), 1u << 6);

    // 0 bytes, 40 bytes, and one byte (which the frame pads to two).
    for (std::size_t size : {0u, 40u, 1u}) {
        SCOPED_TRACE(size);
        m_Peer.ClearRequests();
        m_Peer.QueueReply(TSM_TBENUM, Reply::Data(Bytes(size, 6)));
        RunPoll();
        EXPECT_EQ(m_StageAtDone, CTbusEnumerator::kStageIdle);
        EXPECT_EQ(m_Enumerator.GetPresentMask(), 0);
        EXPECT_FALSE(m_Enumerator.IsSlotPresent(6));
        EXPECT_EQ(RequestCount(TSM_TBTRAN), 0u);
        EXPECT_EQ(m_Enumerator.GetErrorFlags(), 0u);
    }
    EXPECT_TRUE(m_Boxes.boxes().empty());
}

TEST_F(TbusEnumeratorTest, AtMostSixteenRecordsAreTaken)
{
    m_Peer.WithModel([](loggersim::LoggerModel& m) {
        for (std::uint8_t i = 0; i < 20; ++i) {
            // Records 16 to 19 would land on slots 0 to 3 again if taken.
            const std::uint8_t slot = i % 16;
            m.AddModule(slot, kTbusDigitalIo, kFirmware, i, (i < 16 ? "first " : "late ") + std::to_string(i));
        }
    });
    TakeHardwareOptionFromLogger();
    RunPoll();

    EXPECT_EQ(m_StageAtDone, CTbusEnumerator::kStageIdle);
    EXPECT_EQ(m_Enumerator.GetPresentMask(), 0xFFFF);
    for (int slot = 0; slot < 16; ++slot)
        EXPECT_EQ(m_Enumerator.GetSlotRecord(slot).Name().Bytes(), "first " + std::to_string(slot));
    EXPECT_EQ(RequestCount(TSM_TBTRAN), 0u);
}

TEST_F(TbusEnumeratorTest, RecordsArePlacedByTheirAddress)
{
    m_Peer.WithModel([](loggersim::LoggerModel& m) {
        m.AddModule(4, kTbusDigitalIo, kFirmware, 1, "earlier", 0x0101);
        m.AddModule(16, kTbusIsolatedInput, kFirmware, 2, "beyond the bus");
        m.AddModule(0xFF, kTbusIsolatedInput, kFirmware, 3, "no address");
        m.AddModule(4, kTbusIsolatedInput, kFirmware, 4, "later", 0x0404);
    });
    TakeHardwareOptionFromLogger();
    RunPoll();

    EXPECT_EQ(m_StageAtDone, CTbusEnumerator::kStageIdle);
    EXPECT_EQ(m_Enumerator.GetPresentMask(), 1u << 4);
    EXPECT_EQ(m_Enumerator.GetSlotRecord(4).Name().Bytes(), "later");
    EXPECT_EQ(m_Enumerator.GetSlotRecord(4).SerialNumber(), 4u);
    // The later record is an isolated input module, so its status is asked.
    EXPECT_EQ(m_Enumerator.GetSlotStatus(4), 0x0404);
    ASSERT_EQ(RequestCount(TSM_TBTRAN), 1u);
    EXPECT_EQ(m_Peer.WaitForRequestWithCode(TSM_TBTRAN)->payload[0], 4);
}

TEST_F(TbusEnumeratorTest, TimeOutOfTheThirdStatusEndsThePollAndKeepsTheStatusesStored)
{
    m_Peer.WithModel([](loggersim::LoggerModel& m) {
        m.AddModule(1, kTbusIsolatedInput, kFirmware, 1, "one", 0x1001);
        m.AddModule(7, kTbusIsolatedInput, kFirmware, 2, "two", 0x1007);
        m.AddModule(10, kTbusIsolatedInput, kFirmware, 3, "three", 0x100A);
        m.AddModule(14, kTbusIsolatedInput, kFirmware, 4, "four", 0x100E);
    });
    m_Peer.SetHandler(TSM_TBTRAN, [](const loggersim::ReceivedRequest& request, loggersim::ReplyContext& c) {
        const std::uint8_t slot = request.payload.at(0);
        if (slot == 10)
            return Reply::Silent();
        const std::uint16_t status = c.model.moduleStatus[slot];
        return Reply::Data({slot, request.payload.at(1), static_cast<std::uint8_t>(status >> 8),
                            static_cast<std::uint8_t>(status & 0xFF)});
    });
    TakeHardwareOptionFromLogger();
    ASSERT_EQ(m_Enumerator.Start(this), TS_COMM_OK);
    ASSERT_TRUE(PumpUntil([&] { return RequestCount(TSM_TBTRAN) == 3; }));
    EXPECT_EQ(m_DoneCount, 0);
    EXPECT_TRUE(WaitCursorUp());
    m_MainWindow.take();

    RunClockUntilDone();
    Settle();

    EXPECT_EQ(m_DoneCount, 1);
    EXPECT_EQ(m_StageAtDone, CTbusEnumerator::kStageTimedOut);
    EXPECT_FALSE(m_CursorUpAtDone);
    EXPECT_FALSE(m_Enumerator.DidNotTimeOut());
    EXPECT_EQ(m_Enumerator.GetSlotStatus(1), 0x1001);
    EXPECT_EQ(m_Enumerator.GetSlotStatus(7), 0x1007);
    EXPECT_EQ(m_Enumerator.GetSlotStatus(10), 0);
    EXPECT_EQ(m_Enumerator.GetSlotStatus(14), 0);
    EXPECT_EQ(m_Enumerator.GetPresentMask(), (1u << 1) | (1u << 7) | (1u << 10) | (1u << 14));
    EXPECT_EQ(RequestCount(TSM_TBTRAN), 3u);  // the fourth is never asked

    ExpectOneBox("Communications Error", "** TIMEOUT **");
    EXPECT_EQ(m_StatusFrame.statusText, "Timeout");
    EXPECT_FALSE(m_StatusFrame.animating);
    const auto posted = m_MainWindow.take();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].message, WM_SHOW_WORKSPACE);
    EXPECT_EQ(posted[0].lParam, kWorkspaceCommunications);
}

TEST_F(TbusEnumeratorTest, TimeOutTextsFollowTheRequest)
{
    m_Peer.WithModel([](loggersim::LoggerModel& m) { m.AddModule(0, kTbusIsolatedInput, kFirmware, 1, "In"); });
    TakeHardwareOptionFromLogger();
    const struct {
        std::uint16_t silent;
        const char* title;
        const char* text;
    } cases[] = {
        {TSM_BASECFG, "Communications Error", "** TIMEOUT **"},
        {TSM_TBENUM, "Timeout occurred", "Timed out getting TBEnum information from logger"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        m_Boxes.clear();
        m_MainWindow.take();
        m_Peer.ClearRequests();
        m_Peer.SetReply(c.silent, Reply::Silent());
        const int before = m_DoneCount;
        ASSERT_EQ(m_Enumerator.Start(this), TS_COMM_OK);
        ASSERT_TRUE(PumpUntil([&] { return RequestCount(c.silent) == 1; }));
        RunClockUntilDone();
        m_Peer.ResetReply(c.silent);

        EXPECT_EQ(m_DoneCount, before + 1);
        EXPECT_EQ(m_StageAtDone, CTbusEnumerator::kStageTimedOut);
        EXPECT_FALSE(m_Enumerator.DidNotTimeOut());
        EXPECT_FALSE(WaitCursorUp());
        ExpectOneBox(c.title, c.text);
        const auto posted = m_MainWindow.take();
        ASSERT_EQ(posted.size(), 1u);
        EXPECT_EQ(posted[0].message, WM_SHOW_WORKSPACE);
        EXPECT_EQ(posted[0].lParam, kWorkspaceCommunications);
    }

    // The next poll that is answered clears the time-out.
    RunPoll();
    EXPECT_TRUE(m_Enumerator.DidNotTimeOut());
    EXPECT_EQ(m_StageAtDone, CTbusEnumerator::kStageIdle);
}

TEST_F(TbusEnumeratorTest, ErrorReplyShowsTheCodeAsTheLoggerSentItAndEndsThePoll)
{
    m_Peer.WithModel([](loggersim::LoggerModel& m) {
        m.baseConfigWord = 0x0102;
        m.AddModule(8, kTbusIsolatedInput, kFirmware, 1, "In");
    });
    TakeHardwareOptionFromLogger();
    const struct {
        std::uint16_t refused;
        std::uint16_t modelWordAfter;  // the base configuration's refusal clears it
    } cases[] = {{TSM_BASECFG, 0}, {TSM_TBENUM, 0x0102}, {TSM_TBTRAN, 0x0102}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.refused);
        RunPoll();  // a good poll first: model word and flags as an answered poll leaves them
        ASSERT_EQ(m_Enumerator.GetModelWord(), 0x0102);
        ASSERT_EQ(m_Enumerator.GetErrorFlags(), 0u);
        m_Boxes.clear();
        m_Peer.ClearRequests();

        m_Peer.QueueReply(c.refused, Reply::Error(0x12A4, "Module bus busy"));
        RunPoll();
        EXPECT_EQ(m_StageAtDone, CTbusEnumerator::kStageIdle);
        EXPECT_EQ(m_Enumerator.GetErrorFlags() & CTbusEnumerator::kErrorReplyFlag, 1u);
        EXPECT_TRUE(m_Enumerator.DidNotTimeOut());
        EXPECT_EQ(m_Enumerator.GetModelWord(), c.modelWordAfter);
        EXPECT_FALSE(WaitCursorUp());
        // The logger sent 12 A4.
        ExpectOneBox("Communication Error", "Error (12A4) while processing request.\n\nModule bus busy");
        EXPECT_EQ(RequestCodes().back(), c.refused);  // nothing asked after the refusal
    }
}

// A reply too short to read ends the poll as an error, instead of leaving
// it waiting with the wait cursor up for an answer that has already come.
TEST_F(TbusEnumeratorTest, ShortReplyShowsItsBoxAndEndsThePoll)
{
    m_Peer.WithModel([](loggersim::LoggerModel& m) {
        m.AddModule(8, kTbusIsolatedInput, kFirmware, 1, "In", 0x0808);
        m.AddModule(9, kTbusIsolatedInput, kFirmware, 2, "In", 0x0909);
    });
    TakeHardwareOptionFromLogger();
    const struct {
        const char* name;
        std::uint16_t code;
        Bytes payload;
    } cases[] = {
        {"base configuration, empty", TSM_BASECFG, {}},
        {"status, empty", TSM_TBTRAN, {}},
        {"status, two bytes", TSM_TBTRAN, {8, 17}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_Enumerator.ClearSlots();
        m_Boxes.clear();
        m_Peer.ClearRequests();
        const int before = m_DoneCount;
        m_Peer.QueueReply(c.code, Reply::Data(c.payload));
        RunPoll();
        Settle();

        EXPECT_EQ(m_DoneCount, before + 1);
        EXPECT_EQ(m_StageAtDone, CTbusEnumerator::kStageIdle);
        EXPECT_FALSE(m_CursorUpAtDone);
        EXPECT_FALSE(WaitCursorUp());
        EXPECT_EQ(m_Enumerator.GetErrorFlags() & CTbusEnumerator::kErrorReplyFlag, 1u);
        EXPECT_TRUE(m_Enumerator.DidNotTimeOut());
        ExpectOneBox("Bad Reply From Logger", "Reply with insufficient data received");
        EXPECT_EQ(RequestCodes().back(), c.code);  // the poll went no further
        EXPECT_EQ(m_Enumerator.GetSlotStatus(8), 0);
        EXPECT_EQ(m_Enumerator.GetSlotStatus(9), 0);
    }
}

TEST_F(TbusEnumeratorTest, WaitCursorComesDownHoweverThePollIsLeft)
{
    // A second Start while the first poll runs: one cursor, one end.
    m_Session.SetHardwareOption(0);
    ASSERT_EQ(m_Enumerator.Start(this), TS_COMM_OK);
    RunPoll();
    Settle();
    EXPECT_EQ(m_DoneCount, 1);
    EXPECT_FALSE(WaitCursorUp());
    EXPECT_EQ(RequestCount(TSM_BASECFG), 2u);

    // A new window drops the running poll: its reply goes to the old window.
    m_Peer.ClearRequests();
    const plat::WindowHandle old = m_Enumerator.GetSafeHwnd();
    ASSERT_EQ(m_Enumerator.Start(this), TS_COMM_OK);
    ASSERT_TRUE(m_Enumerator.Create());
    EXPECT_FALSE(WaitCursorUp());
    EXPECT_EQ(m_Enumerator.GetStage(), CTbusEnumerator::kStageIdle);
    EXPECT_FALSE(plat::isWindow(old));
    EXPECT_NE(m_Enumerator.GetSafeHwnd(), old);
    ASSERT_TRUE(m_Peer.WaitForRequestWithCode(TSM_BASECFG));
    Settle();
    EXPECT_EQ(m_DoneCount, 1);

    // An enumerator destroyed mid-poll; its reply, held back until then,
    // arrives to no window.
    m_Peer.ClearRequests();
    m_Peer.HoldReplies(true);
    {
        CTbusEnumerator doomed(m_Session);
        ASSERT_TRUE(doomed.Create());
        ASSERT_EQ(doomed.Start(this), TS_COMM_OK);
        EXPECT_TRUE(WaitCursorUp());
    }
    EXPECT_FALSE(WaitCursorUp());
    ASSERT_TRUE(m_Peer.WaitForRequestWithCode(TSM_BASECFG));
    m_Peer.HoldReplies(false);
    Settle();
    EXPECT_EQ(m_DoneCount, 1);
}

TEST_F(TbusEnumeratorTest, TheHiddenWindowIsNamedPolling)
{
    const plat::ui::QtWindow* window = m_Enumerator.GetWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->objectName(), "Polling");
    EXPECT_EQ(plat::ui::controlId(window), CTbusEnumerator::kWindowId);
    EXPECT_EQ(m_Enumerator.GetSafeHwnd(), window->handle());
    EXPECT_TRUE(plat::isWindow(m_Enumerator.GetSafeHwnd()));
}

// Without a window or a link nothing goes out and no poll is left running.
TEST(TbusEnumerator, StartThatSendsNothingLeavesNoPollRunning)
{
    shellTestApp();
    commstest::ComweaveInstance comweave;
    CLoggerSession session;
    CTbusEnumerator enumerator(session);
    EXPECT_EQ(enumerator.GetStage(), CTbusEnumerator::kStageIdle);
    EXPECT_TRUE(enumerator.DidNotTimeOut());
    EXPECT_EQ(enumerator.GetSlotRecord(0).Address(), 0xFF);
    EXPECT_EQ(enumerator.GetSlotRecord(0).Type(), 0xFF);

    EXPECT_EQ(enumerator.Start(nullptr), TS_COMM_ERROR);
    EXPECT_FALSE(WaitCursorUp());

    ASSERT_EQ(CxInitComweave(), TS_COMM_OK);
    ASSERT_TRUE(enumerator.Create());
    EXPECT_EQ(enumerator.Start(nullptr), TS_COMM_UNINITIALIZED);
    EXPECT_FALSE(WaitCursorUp());
    EXPECT_EQ(enumerator.GetStage(), CTbusEnumerator::kStageIdle);
}

}  // namespace
