#pragma once
// Fixture of the factory dialog tests: the logger peer over loopback TCP or
// a pseudo-terminal with the comms thread that forwards its trace text, the
// meter peer over loopback TCP as "BKW.ini" names it, the manual clock moved
// past the meter's waits (MeterClockDriver), and the log and box helpers.

#include "MeterClockDriver.h"
#include "MeterTestSupport.h"
#include "PasswordDialogTestSupport.h"

#include "CommsThread.h"

#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>

namespace factorytest {

enum class LoggerRoad { Tcp, Pty };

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

    // The link gives a request up on its first retry tick without an answer:
    // for a test of a time-out, before the request goes out.
    static void GiveUpOnFirstTick() { ASSERT_EQ(CxSetMaxRetries(0), TS_COMM_OK); }
    // The request that the peer leaves unanswered, timed out: once the peer
    // has everything sent so far and nothing more is on its way, the clock
    // moves one retry tick on, and the link gives the request up; its box
    // is the count-th. Nothing else on the clock comes due meanwhile.
    bool TimeOutRequest(std::size_t count)
    {
        return peertest::TimeOutUnanswered(peer, clock, [&] { return boxes.boxes().size() >= count; });
    }

    metersim::MeterPeer meter;
    MeterClockDriver meterClock{clock, meter};
    MeterSettingsFolder meterFolder;
    std::unique_ptr<plat::MessageThread> m_Thread;
};

}  // namespace factorytest
