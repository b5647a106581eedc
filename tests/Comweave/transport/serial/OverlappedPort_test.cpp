#include "transport/serial/OverlappedPort.h"

#include "transport/LinkMessages.h"

#include "../../../platform/serial/SerialTestSupport.h"

#include "ScopedLocale.h"

#include "plat/Clock.h"
#include "plat/ErrorText.h"
#include "plat/MessageQueue.h"
#include "plat/MessageThread.h"
#include "plat/serial/SerialPort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <iterator>
#include <mutex>
#include <poll.h>
#include <string>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using comweave::COverlappedPort;
using plat::LineControl;
using plat::SerialDcb;
using serialtest::Bytes;

constexpr unsigned kCom = 7;

// The log's line for a failed call: the system's text of the error, in the
// user's language as the library is run under, in UTF-8.
std::string failedLine(const char* call, int error)
{
    return std::string("WARNING: ") + call + " Failed with the following error: '" + plat::errorText(error) + "' (" +
           std::to_string(error) + ") Port:" + std::to_string(kCom);
}

Bytes pattern(std::size_t n, unsigned seed)
{
    Bytes b(n);
    for (std::size_t i = 0; i < n; ++i)
        b[i] = static_cast<std::uint8_t>(i * 31 + seed);
    return b;
}

class OverlappedPortTest : public ::testing::Test {
protected:
    // The pty's slave is COM7; the machine's own ports are kept out.
    serialtest::PseudoTerminal pty;
    serialtest::ScopedPortMap map{"COM7=" + pty.slavePath() + "\n"};
    plat::MessageQueue owner;

    std::mutex logMutex;
    std::condition_variable logChanged;
    std::vector<std::string> log;

    COverlappedPort port{[this](const char* text, int direction, int category) {
        EXPECT_EQ(direction, COverlappedPort::kLogEvent);
        EXPECT_EQ(category, COverlappedPort::kLogComms);
        std::lock_guard g(logMutex);
        log.push_back(text);
        logChanged.notify_all();
    }};

    int open(unsigned stopBits = 1, char parity = 'N', unsigned dataBits = 8, std::size_t bufferSize = 1512)
    {
        return port.InitPort(0, kCom, 38400, parity, dataBits, stopBits,
                             COverlappedPort::kEvRxChar | COverlappedPort::kEvCts, bufferSize);
    }

    void startMonitoring()
    {
        ASSERT_EQ(open(), 1);
        port.SetOwnerThread(owner.id());
        ASSERT_EQ(port.StartMonitoring(), 1);
    }

    // Bytes delivered to the owner thread; every message must be a received
    // byte from COM7. The real-time limit only stops a failing test.
    Bytes received(std::size_t count, std::uint32_t message = comweave::WM_SERIAL_RXCHAR)
    {
        Bytes out;
        plat::Message m;
        while (out.size() < count && owner.get(m, 10000)) {
            EXPECT_EQ(m.message, message);
            EXPECT_EQ(m.hwnd, 0u);
            EXPECT_EQ(m.lParam, plat::LPARAM(kCom));
            EXPECT_LE(m.wParam, 0xFFu);
            out.push_back(static_cast<std::uint8_t>(m.wParam));
        }
        return out;
    }

    std::vector<std::string> logLines()
    {
        std::lock_guard g(logMutex);
        return log;
    }

    // Waits until a log line contains text (10 s guard); answers how many do.
    std::size_t waitForLog(const std::string& text)
    {
        const auto count = [&] {
            return std::count_if(log.begin(), log.end(),
                                 [&](const std::string& l) { return l.find(text) != std::string::npos; });
        };
        std::unique_lock g(logMutex);
        logChanged.wait_for(g, std::chrono::seconds(60), [&] { return count() > 0; });
        return static_cast<std::size_t>(count());
    }
};

TEST_F(OverlappedPortTest, ReceivedBytesReachTheOwnerThreadInOrder)
{
    startMonitoring();
    Bytes all(256);
    for (unsigned i = 0; i < 256; ++i)
        all[i] = static_cast<std::uint8_t>(i);
    pty.write(all);
    EXPECT_EQ(received(all.size()), all);

    // The largest frame, written by the peer at once.
    const Bytes frame = pattern(COverlappedPort::kLargestFrame, 3);
    pty.write(frame);
    EXPECT_EQ(received(frame.size()), frame);
    EXPECT_EQ(owner.size(), 0u);
    EXPECT_TRUE(logLines().empty());
}

TEST_F(OverlappedPortTest, TheLargestFrameIsSentWhole)
{
    startMonitoring();
    const Bytes frame = pattern(COverlappedPort::kLargestFrame, 1);
    // The link's default buffer size is less than a frame; the port makes room.
    EXPECT_EQ(port.GetTxBufferSize(), COverlappedPort::kLargestFrame);
    EXPECT_TRUE(port.Write(frame.data(), frame.size()));
    EXPECT_EQ(pty.read(frame.size()), frame);
}

TEST_F(OverlappedPortTest, FramesFollowEachOtherUncut)
{
    startMonitoring();
    // Nothing is purged before a write: a frame still on its way is not cut
    // by the next one.
    const Bytes a = pattern(900, 5);
    const Bytes b = pattern(1100, 9);
    const Bytes c = pattern(64, 11);
    EXPECT_TRUE(port.Write(a.data(), a.size()));
    EXPECT_TRUE(port.Write(b.data(), b.size()));
    EXPECT_TRUE(port.Write(c.data(), c.size()));
    Bytes all = a;
    all.insert(all.end(), b.begin(), b.end());
    all.insert(all.end(), c.begin(), c.end());
    EXPECT_EQ(pty.read(all.size()), all);
}

TEST_F(OverlappedPortTest, AFrameThatDoesNotFitIsNotSentAtAll)
{
    ASSERT_EQ(open(), 1);
    // No writer yet, so the buffer fills.
    const Bytes first = pattern(1500, 2);
    const Bytes tooMuch = pattern(600, 4);
    const Bytes next = pattern(500, 6);
    EXPECT_TRUE(port.Write(first.data(), first.size()));
    EXPECT_FALSE(port.Write(tooMuch.data(), tooMuch.size()));
    EXPECT_TRUE(port.Write(next.data(), next.size()));
    EXPECT_EQ(logLines(), std::vector<std::string>{"WARNING: Transmit buffer full, 600 bytes not sent Port:7"});

    ASSERT_EQ(port.StartMonitoring(), 1);
    Bytes expected = first;
    expected.insert(expected.end(), next.begin(), next.end());
    EXPECT_EQ(pty.read(expected.size()), expected);

    // A frame longer than the whole buffer is refused as well, never cut.
    const Bytes huge = pattern(COverlappedPort::kLargestFrame + 1, 8);
    EXPECT_FALSE(port.Write(huge.data(), huge.size()));
    const Bytes after = pattern(10, 10);
    EXPECT_TRUE(port.Write(after.data(), after.size()));
    EXPECT_EQ(pty.read(after.size()), after);
}

TEST_F(OverlappedPortTest, AClosedPortSendsNothing)
{
    const Bytes early = pattern(20, 1);
    EXPECT_FALSE(port.Write(early.data(), early.size()));
    EXPECT_FALSE(port.IsOpen());
    EXPECT_EQ(port.GetTxBufferSize(), 0u);
    EXPECT_FALSE(port.SetDtr(true));

    startMonitoring();
    const Bytes frame = pattern(8, 2);
    EXPECT_TRUE(port.Write(frame.data(), frame.size()));
    EXPECT_EQ(pty.read(frame.size()), frame);  // only what came after the open

    port.ClosePort();
    EXPECT_FALSE(port.IsOpen());
    EXPECT_FALSE(port.Write(frame.data(), frame.size()));
    EXPECT_TRUE(logLines().empty());
}

TEST_F(OverlappedPortTest, AMissingOrBusyPortFailsWithoutALogLine)
{
    EXPECT_EQ(port.InitPort(0, 8, 38400, 'N', 8, 1, COverlappedPort::kEvRxChar, 1512), 0);  // not in the map
    EXPECT_FALSE(port.IsOpen());

    plat::SerialPort other;
    ASSERT_EQ(other.open(pty.slavePath()), 0);
    EXPECT_EQ(open(), 0);
    EXPECT_FALSE(port.IsOpen());
    other.close();
    EXPECT_EQ(open(), 1);
    EXPECT_TRUE(logLines().empty());
}

TEST_F(OverlappedPortTest, SettingsTheLineCannotTakeAreLogged)
{
    const struct {
        char parity;
        unsigned dataBits;
        unsigned stopBits;
        std::string line;
    } cases[] = {
        {'X', 8, 1, failedLine("BuildCommDCB()", EINVAL)},
        {'N', 9, 1, failedLine("BuildCommDCB()", EINVAL)},
        {'N', 8, 3, failedLine("BuildCommDCB()", EINVAL)},
        {'N', 4, 1, failedLine("SetCommState()", EINVAL)},
    };
    for (const auto& c : cases) {
        {
            std::lock_guard g(logMutex);
            log.clear();
        }
        EXPECT_EQ(open(c.stopBits, c.parity, c.dataBits), 0);
        EXPECT_EQ(logLines(), std::vector<std::string>{c.line});
        // Not left held open half set up.
        EXPECT_FALSE(port.IsOpen());
    }
}

// The log is UTF-8: the system's text of an error in the user's language,
// read in the locale's own character set, whole.
TEST_F(OverlappedPortTest, AFailureIsLoggedInUtf8UnderALocaleOfAnotherCharacterSet)
{
    const ScopedLocale latin1(kLatin1Locale);
    ASSERT_TRUE(latin1.IsSet()) << kMissingLatin1Locale;
    EXPECT_EQ(open(1, 'X', 8), 0);
    EXPECT_EQ(logLines(), std::vector<std::string>{"WARNING: BuildCommDCB() Failed with the following error: '" +
                                                   GermanErrorText(EINVAL) + "' (22) Port:7"});
}

TEST_F(OverlappedPortTest, TheLineSettingsReadBack)
{
    ASSERT_EQ(open(2), 1);
    SerialDcb d = port.GetDcb();
    EXPECT_EQ(d.BaudRate, 38400u);
    EXPECT_EQ(d.ByteSize, 8);
    EXPECT_EQ(d.Parity, plat::kNoParity);
    EXPECT_EQ(d.StopBits, plat::kTwoStopBits);
    EXPECT_TRUE(d.Binary);
    EXPECT_FALSE(d.OutX);
    EXPECT_FALSE(d.InX);
    // No handshake unless asked for.
    EXPECT_FALSE(plat::asksRtsCtsHandshake(d));
    EXPECT_FALSE(plat::asksDsrDtrHandshake(d));
    EXPECT_EQ(d.RtsControl, LineControl::Disable);
    EXPECT_EQ(d.DtrControl, LineControl::Disable);
    EXPECT_FALSE(d.DsrSensitivity);

    port.SetRtsCtsFlow(true);
    ASSERT_EQ(open(1), 1);
    d = port.GetDcb();
    EXPECT_EQ(d.StopBits, plat::kOneStopBit);
    EXPECT_TRUE(plat::asksRtsCtsHandshake(d));
    EXPECT_FALSE(plat::asksDsrDtrHandshake(d));

    port.SetRtsCtsFlow(false);
    port.SetDsrDtrFlow(true);
    ASSERT_EQ(open(1), 1);
    d = port.GetDcb();
    EXPECT_FALSE(plat::asksRtsCtsHandshake(d));
    EXPECT_TRUE(plat::asksDsrDtrHandshake(d));
    EXPECT_TRUE(d.DsrSensitivity);
    EXPECT_TRUE(d.OutxDsrFlow);
}

TEST_F(OverlappedPortTest, ReadingTheSettingsBackAndSettingThemAgainChangesNothing)
{
    for (int flags = 0; flags < 4; ++flags) {
        const bool rtsCts = flags & 1;
        const bool dsrDtr = flags & 2;
        port.SetRtsCtsFlow(rtsCts);
        port.SetDsrDtrFlow(dsrDtr);
        ASSERT_EQ(open(), 1);
        const SerialDcb d = port.GetDcb();
        port.SetDcb(d);
        EXPECT_EQ(port.GetRtsCtsFlow(), rtsCts) << flags;
        EXPECT_EQ(port.GetDsrDtrFlow(), dsrDtr) << flags;
        ASSERT_EQ(open(), 1);
        EXPECT_EQ(port.GetDcb(), d) << flags;
    }
}

TEST_F(OverlappedPortTest, ALineHeldHighOrLowIsNoHandshake)
{
    // The record a connect sequence builds for a modem: DTR held high, RTS low.
    SerialDcb modem;
    modem.BaudRate = 9600;
    modem.DtrControl = LineControl::Enable;
    modem.RtsControl = LineControl::Disable;
    port.SetRtsCtsFlow(true);
    port.SetDsrDtrFlow(true);
    port.SetDcb(modem);
    EXPECT_FALSE(port.GetRtsCtsFlow());
    EXPECT_FALSE(port.GetDsrDtrFlow());
    // Closed: the record comes back as it was given.
    EXPECT_EQ(port.GetDcb(), modem);

    SerialDcb flow;
    flow.RtsControl = LineControl::Handshake;
    flow.DtrControl = LineControl::Handshake;
    port.SetDcb(flow);
    EXPECT_TRUE(port.GetRtsCtsFlow());
    EXPECT_TRUE(port.GetDsrDtrFlow());

    SerialDcb outputFlowOnly;
    outputFlowOnly.OutxCtsFlow = true;
    outputFlowOnly.OutxDsrFlow = true;
    port.SetDcb(outputFlowOnly);
    EXPECT_TRUE(port.GetRtsCtsFlow());
    EXPECT_TRUE(port.GetDsrDtrFlow());
}

TEST_F(OverlappedPortTest, TheSettingsOfAClosedPort)
{
    const SerialDcb d = port.GetDcb();
    EXPECT_EQ(d.BaudRate, 19200u);
    EXPECT_EQ(d.ByteSize, 8);
    EXPECT_EQ(d.StopBits, plat::kOneStopBit);
    EXPECT_TRUE(d.Binary);
    EXPECT_FALSE(port.GetRtsCtsFlow());
    EXPECT_FALSE(port.GetDsrDtrFlow());
}

TEST_F(OverlappedPortTest, DummyBytesGoToTheOwnerThread)
{
    const Bytes bytes = {0x10, 0x02, 0xFF};
    port.PostDummyRx(bytes.data(), bytes.size());  // no owner yet: nothing
    EXPECT_EQ(owner.size(), 0u);

    ASSERT_EQ(open(), 1);
    port.SetOwnerThread(owner.id());
    port.PostDummyRx(bytes.data(), bytes.size());
    EXPECT_EQ(received(bytes.size()), bytes);
    port.PostDummyTx(bytes.data(), bytes.size());
    EXPECT_EQ(received(bytes.size(), comweave::WM_SERIAL_TXECHO), bytes);
    EXPECT_EQ(pty.readAvailable(), Bytes{});  // nothing went to the line
}

TEST_F(OverlappedPortTest, APeerThatGoesAwayIsReportedOnce)
{
    startMonitoring();
    pty.closeMaster();
    EXPECT_EQ(waitForLog(failedLine("ReadFile()", EIO)), 1u);

    const Bytes frame = pattern(16, 1);
    EXPECT_TRUE(port.Write(frame.data(), frame.size()));
    EXPECT_EQ(waitForLog(failedLine("WriteFile()", EIO)), 1u);

    port.ClosePort();
    EXPECT_EQ(waitForLog("ReadFile()"), 1u);
}

TEST_F(OverlappedPortTest, ThePortOpensAgainAfterClosing)
{
    startMonitoring();
    port.ClosePort();
    startMonitoring();  // the device is free again
    ASSERT_EQ(port.StartMonitoring(), 1);  // already running: nothing more
    const Bytes in = pattern(40, 7);
    pty.write(in);
    EXPECT_EQ(received(in.size()), in);
    const Bytes out = pattern(40, 9);
    EXPECT_TRUE(port.Write(out.data(), out.size()));
    EXPECT_EQ(pty.read(out.size()), out);
}

// The tasks of this process, by thread id.
std::vector<pid_t> processTasks()
{
    std::vector<pid_t> tasks;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task"))
        tasks.push_back(static_cast<pid_t>(std::stol(entry.path().filename().string())));
    std::sort(tasks.begin(), tasks.end());
    return tasks;
}

// Holds threads where they are: each given a signal whose handler blocks
// until released, so a thread in poll() stays there, whatever becomes ready.
class ThreadHold {
public:
    ThreadHold()
    {
        if (::pipe(s_gate) != 0)
            std::abort();
        struct sigaction hold {};
        hold.sa_handler = &ThreadHold::Held;
        sigemptyset(&hold.sa_mask);
        ::sigaction(SIGUSR2, &hold, &m_before);
    }
    ~ThreadHold()
    {
        Release();
        // Each held thread has gone on before the handler goes.
        while (s_held.load() > 0)
            std::this_thread::yield();
        ::sigaction(SIGUSR2, &m_before, nullptr);
        ::close(s_gate[0]);
        ::close(s_gate[1]);
    }
    ThreadHold(const ThreadHold&) = delete;
    ThreadHold& operator=(const ThreadHold&) = delete;

    // True once every one of the threads is held (a minute guards a hang).
    bool Hold(const std::vector<pid_t>& threads)
    {
        for (const pid_t t : threads) {
            if (::syscall(SYS_tgkill, ::getpid(), t, SIGUSR2) != 0)
                return false;
            ++m_count;
        }
        const auto guard = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (s_held.load() < static_cast<int>(m_count))
            if (std::chrono::steady_clock::now() > guard)
                return false;
        return true;
    }
    void Release()
    {
        for (; m_count > 0; --m_count)
            [[maybe_unused]] const ssize_t n = ::write(s_gate[1], "x", 1);
    }

private:
    static void Held(int)
    {
        const int saved = errno;
        ++s_held;
        char c;
        while (::read(s_gate[0], &c, 1) < 0 && errno == EINTR) {
        }
        --s_held;
        errno = saved;
    }

    static inline int s_gate[2] = {-1, -1};
    static inline std::atomic<int> s_held{0};
    struct sigaction m_before {};
    std::size_t m_count = 0;
};

TEST_F(OverlappedPortTest, AnAnswerInTheDeviceComesBeforeTheOwnersRetryTick)
{
    // The owner gives up on the peer's answer at its retry tick, 500. The
    // answer waits in the device while the port's threads are held: the
    // reader has not taken it. The clock does not move then, and the answer
    // reaches the owner before the tick.
    plat::ManualClock clock;
    plat::ScopedClock use(clock);
    constexpr std::chrono::minutes kGuard{1};  // only a guard against a hang
    struct Link : plat::MessageThread {
        plat::ManualClock* clock = nullptr;
        std::mutex mutex;
        std::condition_variable changed;
        std::vector<std::pair<char, std::int64_t>> seen;  // 'b' a byte, 't' the tick
        ~Link() override { stop(); }
        void Saw(char what)
        {
            {
                std::lock_guard g(mutex);
                seen.emplace_back(what, clock->nowMs());
            }
            changed.notify_all();
        }
        void onMessage(plat::Message& m) override
        {
            if (m.message == comweave::WM_SERIAL_RXCHAR)
                Saw('b');
        }
        void onTimer(std::uintptr_t id) override
        {
            killTimer(id);
            Saw('t');
        }
    } link;
    link.clock = &clock;
    link.setTimer(1, 500);
    ASSERT_TRUE(link.start());

    // A look at the device's input of the test's own, made before the port
    // takes the device for itself.
    const int watch = ::open(pty.slavePath().c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(watch, 0);
    COverlappedPort clocked;
    ASSERT_EQ(clocked.InitPort(0, kCom, 38400, 'N', 8, 1, COverlappedPort::kEvRxChar, 1512), 1);
    clocked.SetOwnerThread(link.threadId());
    const std::vector<pid_t> before = processTasks();
    ASSERT_EQ(clocked.StartMonitoring(), 1);
    ASSERT_TRUE(clock.waitUntilIdle(kGuard));
    std::vector<pid_t> portThreads;
    std::ranges::set_difference(processTasks(), before, std::back_inserter(portThreads));
    ASSERT_EQ(portThreads.size(), 2u);

    {
        ThreadHold hold;
        ASSERT_TRUE(hold.Hold(portThreads));
        pty.write({0x10, 0x02});
        pollfd input{watch, POLLIN, 0};
        ASSERT_EQ(::poll(&input, 1, 60000), 1);
        EXPECT_FALSE(clock.advanceToNextWait(std::chrono::milliseconds(0)))
            << "the clock moved with the answer in the device";
        EXPECT_EQ(clock.nowMs(), 0);
    }
    // Once the answer is handled, the clock moves to the tick (unless it
    // has passed it already: then the failure shows without a hang).
    if (clock.nowMs() == 0) {
        ASSERT_TRUE(clock.advanceToNextWait(kGuard));
    }
    {
        std::unique_lock g(link.mutex);
        ASSERT_TRUE(link.changed.wait_for(g, kGuard, [&] { return link.seen.size() == 3; }));
        EXPECT_EQ(link.seen, (std::vector<std::pair<char, std::int64_t>>{{'b', 0}, {'b', 0}, {'t', 500}}));
    }
    clocked.ClosePort();
    ::close(watch);
}

}  // namespace
