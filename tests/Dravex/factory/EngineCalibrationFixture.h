#pragma once
// The engine calibration page's test fixture: the production sheet
// offscreen on its calibration page, the logger peer (over loopback TCP or
// a pseudo-terminal) with its comms thread for the trace text, the meter
// peer, the manual clock moved past the meter's waits (MeterClockDriver) and
// the page's own, and the operator's answers scripted.

#include "EngineCalibrationPage.h"

#include "CommsThread.h"
#include "MeterClockDriver.h"
#include "MeterTestSupport.h"
#include "PasswordDialogTestSupport.h"
#include "ProductionPropertySheet.h"
#include "RetryMessageBoxDialog.h"

#include "loggersim/MessageCodes.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <chrono>

namespace {

using namespace std::chrono_literals;
using Page = CEngineCalibrationPage;
using loggersim::LoggerModel;
using metersim::MeterFunction;
using plat::ui::kWizardBack;
using plat::ui::kWizardNext;

// The readings of a range: the meter reads 2 V on the source, the logger
// channel A a shorted input of 62.5 mV and a gain of 1 + range / 8, channel
// B -2.5 mV and a gain of 1.00125 (all exact in binary but the last).
constexpr float kShortedA = 0.0625f;
constexpr float kShortedB = -0.0025f;
constexpr float kFullScaleB = 2.0f;
float FullScaleA(int range)
{
    return 2.0625f + static_cast<float>(range) / 4;
}

class EngineCalibrationTest : public logintest::PasswordDialogTest {
protected:
    // Without connecting, the link is never started.
    explicit EngineCalibrationTest(bool overPty = false, bool connect = true) : m_OverPty(overPty), m_Connect(connect)
    {
    }

    void SetUp() override
    {
        PasswordDialogTest::SetUp();
        if (!m_Connect) {
        } else if (m_OverPty) {
            ASSERT_NO_FATAL_FAILURE(ConnectOverPty());
        } else {
            ASSERT_NO_FATAL_FAILURE(Connect());
        }
        ASSERT_TRUE(meter.ListenTcp());
        ASSERT_TRUE(meterFolder.UsePeerTcp(meter));
        meter.SetReading(MeterFunction::VoltsDc, 2.0);
        peer.WithModel([](LoggerModel& m) {
            for (std::uint8_t r = 0; r < 8; ++r) {
                m.calibratedReadings[{0, r}] = {kShortedA, FullScaleA(r)};
                m.calibratedReadings[{1, r}] = {kShortedB, kFullScaleB};
            }
        });
        m_Thread = CreateCommsThread(&session);
        ASSERT_EQ(CxSetCommsThreadID(m_Thread->threadId()), TS_COMM_OK);
        ASSERT_NO_FATAL_FAILURE(OpenSheet());
    }
    // A sheet of its own on its calibration page (a page's state, such as a
    // DAC driven, lives as long as the sheet).
    void OpenSheet()
    {
        // The meter peer takes the new sheet's connection in place of the
        // old one: what it has not yet read of the old one would be lost.
        if (m_Sheet) {
            ASSERT_TRUE(driver.AllHandled());
        }
        m_Sheet.reset();
        m_Sheet = std::make_unique<CProductionPropertySheet>(FactoryServices{&session, nullptr, SetTraceWindow()});
        m_Sheet->show();
        ASSERT_TRUE(m_Sheet->Next());
        ASSERT_TRUE(m_Sheet->Next());
        ASSERT_EQ(m_Sheet->Sheet()->ActivePage(), &Calibration());
        peer.ClearRequests();
    }
    void TearDown() override
    {
        m_Sheet.reset();
        if (m_Thread) {
            m_Thread->stop();
            CxSetCommsThreadID(0);
        }
        PasswordDialogTest::TearDown();
    }

    // The program's hook: the window to the comms thread, 0 to forget it;
    // each call is kept.
    std::function<void(plat::WindowHandle)> SetTraceWindow()
    {
        return [this](plat::WindowHandle window) {
            traceWindows.push_back(window);
            if (window != 0)
                m_Thread->postThreadMessage(WM_SET_TRACE_WINDOW, 0, static_cast<plat::LPARAM>(window));
            else
                m_Thread->postThreadMessage(WM_CLEAR_TRACE_WINDOW);
        };
    }

    Page& Calibration() { return *m_Sheet->EngineCalibration(); }
    template <class T = QWidget>
    T* Control(int id)
    {
        auto* c = qobject_cast<T*>(plat::ui::findControl(&Calibration(), id));
        EXPECT_NE(c, nullptr) << "control " << id;
        return c;
    }
    void Click(int id) { Control<QAbstractButton>(id)->click(); }
    QStringList LogLines() { return Control<QPlainTextEdit>(Page::IDC_LOG)->toPlainText().split(QLatin1Char('\n')); }
    int LogLinesStarting(const QString& start)
    {
        int n = 0;
        for (const QString& line : LogLines())
            n += line.startsWith(start) ? 1 : 0;
        return n;
    }

    // Events until done() holds, the page's timed waits passed on the clock
    // as they come.
    bool RunUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 60s)
    {
        return PumpUntil(
            [&] {
                if (Calibration().IsWaiting())
                    clock.advance(1000);
                return done();
            },
            limit);
    }
    // Presses a button and waits until what it sent has been answered and
    // handled: a step that goes on from the logger's acknowledgement of its
    // test command has then gone on.
    bool ClickTaken(int id)
    {
        Click(id);
        return peertest::Quiet(peer);
    }
    // Presses "Run Calibration" and runs until the page is idle again.
    bool RunCalibration()
    {
        Click(Page::IDC_RUN_CALIBRATION);
        return RunUntil([&] { return Calibration().Step() == Page::kStepIdle; });
    }

    // The writes of item 37 the peer received: the value as it came.
    std::vector<std::vector<std::uint8_t>> TableWrites() const
    {
        std::vector<std::vector<std::uint8_t>> writes;
        for (const auto& r : peer.Requests())
            if (r.code == loggersim::TSM_CFSET && r.attempt == 1 && r.payload.size() >= 2 && r.payload[1] == 37) {
                EXPECT_EQ(r.payload[0], 1) << "flag";
                writes.emplace_back(r.payload.begin() + 2, r.payload.end());
            }
        return writes;
    }
    // The requests of a code the peer received, each once: a request the
    // link sent again (the clock having passed its retry time while the
    // meter was read) is left out.
    std::vector<loggersim::ReceivedRequest> FirstSent(std::uint16_t code) const
    {
        std::vector<loggersim::ReceivedRequest> sent;
        for (const auto& r : peer.Requests())
            if (r.code == code && r.attempt == 1)
                sent.push_back(r);
        return sent;
    }
    // The channels and ranges of the readings asked for.
    std::vector<LoggerModel::ChannelRange> Readings() const
    {
        std::vector<LoggerModel::ChannelRange> readings;
        for (const auto& r : FirstSent(loggersim::TSM_READCAL))
            readings.emplace_back(r.payload.at(0), r.payload.at(1));
        return readings;
    }

    const bool m_OverPty;
    const bool m_Connect;
    std::unique_ptr<plat::MessageThread> m_Thread;
    std::vector<plat::WindowHandle> traceWindows;
    MeterSettingsFolder meterFolder;
    metersim::MeterPeer meter;
    MeterClockDriver driver{clock, meter};
    OperatorPromptRecorder prompts;
    std::unique_ptr<CProductionPropertySheet> m_Sheet;
};

}  // namespace
