// End to end: the logger peer's values over loopback TCP through the real
// Comweave, the comms thread, the comms window and the probe data store into
// a control of the real libTSControls in an attached window.

#include "CommsThread.h"
#include "ControlLibrary.h"
#include "LinkFixture.h"
#include "ProbeDataStore.h"

#include "Comweave.h"
#include "loggersim/Reply.h"

#include "QtTestApp.h"

#include <QWidget>

#include <functional>
#include <string>
#include <string_view>

namespace {

// Widgets need the application made before the link's fixture looks for one.
struct WidgetsApp {
    WidgetsApp() { qtTestApp(); }
};

class StreamToControls : public WidgetsApp, public linktest::LinkFixture {
protected:
    StreamToControls()
    {
        m_Widget.resize(400, 300);
        m_Widget.show();
        m_Context.binding = &m_Binding;
        m_Context.store = &m_Store;
        m_Store.SetLibrary(&m_Binding);
        m_Store.Start();
        m_Store.Release();
        m_Thread.SetCommsWindow(m_Comms->GetSafeHwnd());
        EXPECT_TRUE(m_Thread.start());
        EXPECT_EQ(CxSetCommsThreadID(m_Thread.threadId()), TS_COMM_OK);
    }
    ~StreamToControls() override
    {
        CxSetCommsThreadID(0);
        m_Thread.stop();
        m_Thread.SetCommsWindow(0);
        m_Store.ForgetLibrary(&m_Binding);
        // The library is the process's: leave it as it was found.
        m_Binding.DetachAllWindows();
        m_Binding.RemoveAllProbePoints();
    }

    bool TickUntil(int state)
    {
        Advance(CCommsWindow::kTickMs);
        return RunUntil([&] { return m_Comms->GetStreamState() == state; });
    }

    // Steps the clock until done holds: the comms thread hands on the
    // blocks that follow one another in batches, on the clock; each step
    // once the program has settled, never ahead of the stream's real time.
    bool StepUntil(const std::function<bool()>& done)
    {
        return ambreltest::StepWithStreamUntil(m_Peer, m_Web, m_Clock, done, CCommsThread::kBatchMs, 200);
    }

    void AddProbes(std::uint32_t first, std::uint32_t second)
    {
        m_Peer.WithModel([&](loggersim::LoggerModel& m) {
            for (const std::uint16_t id : {5, 6}) {
                loggersim::LoggerModel::ProbePoint p;
                p.id = id;
                p.name = "Probe";
                p.units = "l/s";
                p.dataType = 3;
                p.time = 1;
                p.value = id == 5 ? first : second;
                m.probes.push_back(p);
            }
            m.state.clock = 1'700'000'000;
            m.streamIntervalMs = 20;
        });
    }

    std::intptr_t Key() const { return reinterpret_cast<std::intptr_t>(&m_Widget); }

    std::string Settings(int index)
    {
        int length = 0;
        if (m_Binding.GetLengthOfWindowControlXmlString(Key(), index, &length) != 0 || length <= 0)
            return {};
        std::string text(static_cast<std::size_t>(length), '\0');
        if (m_Binding.GetWindowControlXmlSettingsString(Key(), index, text.data(), length) != 0)
            return {};
        return text.c_str();
    }

    int AddGauge(int probe)
    {
        int index = -1;
        const std::string settings = "<Control><X>10</X><Y>10</Y><Width>160</Width><Height>160</Height>"
                                     "<Settings>&lt;VALUES&gt;&lt;ProbePoint&gt;" +
                                     std::to_string(probe) +
                                     "&lt;/ProbePoint&gt;&lt;PositionMax&gt;200&lt;/PositionMax&gt;&lt;/VALUES&gt;"
                                     "</Settings></Control>";
        EXPECT_EQ(m_Binding.AddControlFromSettings(Key(), 1, settings, &index), 0);
        return index;
    }

    QWidget m_Widget;
    CControlLibrary m_Binding;
    CProbeDataStore m_Store;
    CCommsThread m_Thread;
};

TEST_F(StreamToControls, ThePeersStreamedValuesReachTheControls)
{
    ASSERT_EQ(m_Binding.Load(Key()), CControlLibrary::kBound);
    ASSERT_EQ(m_Binding.AttachWindow(Key(), 0x8007), 0);
    const int first = AddGauge(5);
    const int second = AddGauge(6);
    AddProbes(30, 40);
    ConnectToPeer();
    ASSERT_TRUE(TickUntil(CCommsWindow::STREAM_REQUEST_STATE_INFO));
    ASSERT_TRUE(TickUntil(CCommsWindow::STREAM_REQUEST_STREAMING));
    // The current values, pushed at once.
    EXPECT_NE(Settings(first).find("\n65 d 30\n"), std::string::npos) << Settings(first);
    EXPECT_NE(Settings(second).find("\n65 d 40\n"), std::string::npos) << Settings(second);
    // The stream's: each scan is pushed as the next one starts.
    m_Peer.WithModel([](loggersim::LoggerModel& m) {
        m.probes[0].value = 120;
        m.probes[1].value = 150;
    });
    EXPECT_TRUE(StepUntil([&] {
        return Settings(first).find("\n65 d 120\n") != std::string::npos &&
               Settings(second).find("\n65 d 150\n") != std::string::npos;
    })) << Settings(first) << Settings(second);
}

// A login anew, after the stream was stopped, shows the logger's current
// values: not those of the first block of the stream before, which the store
// still holds.
TEST_F(StreamToControls, ALoginAnewShowsTheCurrentValuesNotTheFirstBlockOfTheStreamBefore)
{
    ASSERT_EQ(m_Binding.Load(Key()), CControlLibrary::kBound);
    ASSERT_EQ(m_Binding.AttachWindow(Key(), 0x8007), 0);
    const int gauge = AddGauge(5);
    AddProbes(30, 40);
    ConnectToPeer();
    ASSERT_TRUE(TickUntil(CCommsWindow::STREAM_REQUEST_STATE_INFO));
    ASSERT_TRUE(TickUntil(CCommsWindow::STREAM_REQUEST_STREAMING));
    m_Peer.WithModel([](loggersim::LoggerModel& m) { m.probes[0].value = 120; });
    ASSERT_TRUE(StepUntil([&] { return Settings(gauge).find("\n65 d 120\n") != std::string::npos; }));

    // Stopped (a Reload), the logger's value moves on; the new stream is not
    // acknowledged, so the current values alone come.
    m_Peer.WithModel([](loggersim::LoggerModel& m) {
        m.probes[0].value = 170;
        m.state.clock += 60;
    });
    m_Peer.SetReply(TSM_RTSTREAMREQ, loggersim::Reply::Silent());
    ASSERT_TRUE(plat::postMessage(m_Comms->GetSafeHwnd(), WM_COMMS_STOP_STREAM, 0, 0));
    Settle();
    ASSERT_TRUE(TickUntil(CCommsWindow::STREAM_REQUEST_STATE_INFO));
    ASSERT_TRUE(TickUntil(CCommsWindow::STREAM_REQUEST_WAITING_STREAM_ACK));
    EXPECT_NE(Settings(gauge).find("\n65 d 170\n"), std::string::npos) << Settings(gauge);
}

// A logger that sends no CRC, behind a link that loses a run of bytes
// across two blocks: the first kept up to its first entry's probe id and
// one byte of its value, the rest of it and the start of the next lost, the
// remainder passed whole. Comweave takes the two for one block; the gauge
// never shows a value made of both, but the last the logger sent whole,
// until the next.
TEST_F(StreamToControls, TwoBlocksJoinedWhereBytesWereLostNeverReachTheControls)
{
    ASSERT_EQ(m_Binding.Load(Key()), CControlLibrary::kBound);
    ASSERT_EQ(m_Binding.AttachWindow(Key(), 0x8007), 0);
    const int gauge = AddGauge(5);
    AddProbes(30, 40);
    m_Peer.WithModel([](loggersim::LoggerModel& m) { m.streamIntervalMs = 0; });
    int handled = 0;
    m_Context.debugLog = [&](std::string_view line) { handled += line == "CCommsWindow::OnStreamData" ? 1 : 0; };
    ConnectToPeer();
    ASSERT_TRUE(TickUntil(CCommsWindow::STREAM_REQUEST_STATE_INFO));
    ASSERT_TRUE(TickUntil(CCommsWindow::STREAM_REQUEST_STREAMING));
    const auto send = [&](std::uint16_t number, std::uint32_t first, std::uint32_t second) {
        return m_Peer.SendStreamBlock(0, 1'700'000'000 + number, number,
                                      std::vector<loggersim::StreamEntry>{{5, first}, {6, second}});
    };
    const auto shows = [&](const char* value) {
        return Settings(gauge).find(std::string("\n65 d ") + value + "\n") != std::string::npos;
    };
    ASSERT_TRUE(send(1, 120, 150));
    ASSERT_TRUE(StepUntil([&] { return handled == 1 && shows("120"); })) << Settings(gauge);

    for (const std::size_t resumed : {2u, 9u, 14u}) {
        SCOPED_TRACE("resumed at " + std::to_string(resumed));
        const int before = handled;
        m_Peer.SpliceNextFrames(10 + 2 + 1, resumed);
        ASSERT_TRUE(send(2, 0x41A00000, 0x41A80000));
        ASSERT_TRUE(send(3, 170, 180));
        ASSERT_TRUE(StepUntil([&] { return handled == before + 1; }));
        EXPECT_TRUE(shows("120")) << Settings(gauge);
    }
    ASSERT_TRUE(send(4, 130, 160));
    EXPECT_TRUE(StepUntil([&] { return shows("130"); })) << Settings(gauge);
}

}  // namespace
