#pragma once
// Fixture of the factory dialog tests: the logger peer over loopback TCP or
// a pseudo-terminal with the comms thread that forwards its trace text, the
// meter peer over loopback TCP as "BKW.ini" names it, the manual clock, and
// the log and box helpers.

#include "MeterTestSupport.h"
#include "PasswordDialogTestSupport.h"

#include "CommsThread.h"

#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace factorytest {

enum class LoggerRoad { Tcp, Pty };

// Moves the manual clock on a thread of its own, a few milliseconds for
// each millisecond of real time, while the GUI thread blocks in a meter call
// (its settling waits and its answer wait are on the clock).
class MeterClockMover {
public:
    explicit MeterClockMover(plat::ManualClock& clock)
        : m_Thread([this, &clock] {
              std::unique_lock lock(m_Mutex);
              while (!m_Stop) {
                  lock.unlock();
                  clock.advance(2);
                  lock.lock();
                  m_Changed.wait_for(lock, std::chrono::milliseconds(1), [this] { return m_Stop; });
              }
          })
    {
    }
    ~MeterClockMover()
    {
        {
            const std::lock_guard lock(m_Mutex);
            m_Stop = true;
        }
        m_Changed.notify_all();
        m_Thread.join();
    }
    MeterClockMover(const MeterClockMover&) = delete;
    MeterClockMover& operator=(const MeterClockMover&) = delete;

private:
    std::mutex m_Mutex;
    std::condition_variable m_Changed;
    bool m_Stop = false;
    std::thread m_Thread;
};

class FactoryDialogTest : public logintest::PasswordDialogTest {
protected:
    void StartLogger(LoggerRoad road)
    {
        if (road == LoggerRoad::Tcp) {
            ASSERT_NO_FATAL_FAILURE(Connect());
        } else {
            ASSERT_NO_FATAL_FAILURE(ConnectOverPty());
        }
        m_Thread = CreateCommsThread(&session);
        ASSERT_EQ(CxSetCommsThreadID(m_Thread->threadId()), TS_COMM_OK);
        peer.ClearRequests();
    }
    void SetUp() override
    {
        PasswordDialogTest::SetUp();
        ASSERT_TRUE(meter.ListenTcp());
        ASSERT_TRUE(meterFolder.UsePeerTcp(meter));
    }
    void TearDown() override
    {
        if (m_Thread) {
            m_Thread->stop();
            CxSetCommsThreadID(0);
        }
        PasswordDialogTest::TearDown();
    }

    // The program's hook: the window to the comms thread, 0 to forget it.
    std::function<void(plat::WindowHandle)> SetTraceWindow()
    {
        return [thread = m_Thread.get()](plat::WindowHandle window) {
            if (window != 0)
                thread->postThreadMessage(WM_SET_TRACE_WINDOW, 0, static_cast<plat::LPARAM>(window));
            else
                thread->postThreadMessage(WM_CLEAR_TRACE_WINDOW);
        };
    }

    // The lines of a step log, empty ones left out.
    static QStringList LogLines(QDialog& dialog, int id)
    {
        auto* log = Control<QPlainTextEdit>(dialog, id);
        return log ? log->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts) : QStringList();
    }

    // The clock moved on until a box comes: a request's time-out.
    bool AdvanceUntilBoxCount(std::size_t count)
    {
        for (int i = 0; i < 2000; ++i) {
            clock.advance(1200);
            if (PumpUntil([&] { return boxes.boxes().size() >= count; }, std::chrono::milliseconds(5)))
                return true;
        }
        return false;
    }

    metersim::MeterPeer meter;
    MeterSettingsFolder meterFolder;
    std::unique_ptr<plat::MessageThread> m_Thread;
};

}  // namespace factorytest
