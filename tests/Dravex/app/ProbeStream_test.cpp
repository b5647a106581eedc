// Live values end to end: the logger peer streams blocks (message 71) over
// loopback TCP, the comms thread posts them to the main frame, the frame
// hands them to the application's store, and the store drives a real
// control of libTSControls.so in an attached window.

#include "AppTestSupport.h"

#include "ControlLibrary.h"
#include "EventWait.h"
#include "LoggerClock.h"
#include "ProbeDataStore.h"

#include "Comweave.h"
#include "loggersim/LoggerPeer.h"

#include <QWidget>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace {

class ProbeStreamTest : public AppTest {
protected:
    // The control's settings, with its instrument's properties ("65 d 120":
    // the position it shows).
    std::string Settings(CControlLibrary& library, std::intptr_t window, int index)
    {
        int length = 0;
        if (library.GetLengthOfWindowControlXmlString(window, index, &length) != 0 || length <= 0)
            return {};
        std::string text(static_cast<std::size_t>(length), '\0');
        library.GetWindowControlXmlSettingsString(window, index, text.data(), length);
        return text.c_str();
    }

    // Real time for the link: each block is taken as soon as the comms
    // thread posts it to the main frame.
    static bool WaitUntil(const std::function<bool()>& done)
    {
        return processEventsUntil(done, std::chrono::seconds(60));
    }
};

TEST_F(ProbeStreamTest, StreamedBlocksReachTheControlsThroughTheMainFrame)
{
    // The program with its own comms thread, which receives the logger's
    // unasked messages.
    m_app = std::make_unique<CDravexApp>();
    m_started = m_app->InitInstance({"-nosplash"});
    ASSERT_TRUE(m_started);
    pumpEvents();

    // The link runs on real time, as the logger outside does.
    m_scopedClock.reset();
    m_comweave.reset();
    m_comweave = std::make_unique<comweavetest::FreshComweave>();
    loggersim::LoggerPeer peer;
    ASSERT_TRUE(peer.ListenTcp());
    ASSERT_EQ(CxSetCommsThreadID(m_app->GetCommsThread()->threadId()), 0);
    ASSERT_EQ(CxSetEndian(1), 0);
    ASSERT_EQ(CxInitComweave(), 0);
    ASSERT_EQ(CxSetCommunicationType(1), 0);
    ASSERT_EQ(CxSetNetworkServer("127.0.0.1", peer.TcpPort()), 0);
    ASSERT_EQ(CxStartupComms(), 0);
    ASSERT_TRUE(peer.WaitForConnection(1));

    // A trending page: a window of the library with a gauge of probe 5.
    QWidget page;
    page.resize(300, 300);
    page.show();
    const auto window = reinterpret_cast<std::intptr_t>(&page);
    CControlLibrary library;
    ASSERT_EQ(library.Load(window), 0);
    // The library is the process's: a program that ran before in this
    // process (a shard of the sanitizer build) may have left its logger's
    // probe points registered.
    ASSERT_EQ(library.RemoveAllProbePoints(), 0);
    ASSERT_EQ(library.AttachWindow(window, 0x2003), 0);
    int gauge = -1;
    ASSERT_EQ(library.AddControlFromSettings(window, 1,
                                             "<Control><X>10</X><Y>10</Y><Width>160</Width><Height>160</Height>"
                                             "<Settings>&lt;VALUES&gt;&lt;ProbePoint&gt;5&lt;/ProbePoint&gt;"
                                             "&lt;PositionMax&gt;200&lt;/PositionMax&gt;&lt;/VALUES&gt;</Settings>"
                                             "</Control>",
                                             &gauge),
              0);
    ASSERT_EQ(library.AddProbePoint(5, "Flow", "l/s", 3, 0), 0);

    CProbeDataStore& store = *m_app->GetProbeDataStore();
    store.SetLibrary(&library);
    store.Start();
    store.Release();

    const std::vector<loggersim::StreamEntry> first = {{5, 50}, {6, 1}};
    const std::vector<loggersim::StreamEntry> second = {{5, 120}, {6, 2}};
    ASSERT_TRUE(peer.SendStreamBlock(0x0A0B0C0D, 1'700'000'000, 0, first));
    ASSERT_TRUE(peer.SendStreamBlock(0x0A0B0C0D, 1'700'000'001, 1, second));
    EXPECT_TRUE(WaitUntil([&] { return store.GetBlockCount() == 2; }));
    EXPECT_NE(Settings(library, window, gauge).find("\n65 d 120\n"), std::string::npos)
        << Settings(library, window, gauge);
    EXPECT_EQ(store.GetStreamStartTime(), LoggerClockToLocalTime(1'700'000'000));
    EXPECT_EQ(store.GetBlock(0)->GetCount(), 2);
    EXPECT_EQ(store.GetBlock(0)->GetEntry(0).value, 50u);

    // Trending stopped: the store lets the stream go and refuses values.
    store.Reset();
    EXPECT_EQ(store.GetBlockCount(), 0);
    EXPECT_TRUE(store.IsIdle());

    store.ForgetLibrary(&library);
    library.DetachAllWindows();
    library.RemoveAllProbePoints();
    m_app->ExitInstance();
    m_started = false;
}

}  // namespace
