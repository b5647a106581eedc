#pragma once
// The factory's tests of the logger's digital inputs and of its lithium
// backup battery, opened modally from the function test page.
//
// "Frequency Test": the operator feeds 10 kHz into each input in turn; the
// logger reports the four frequencies it measures as trace text, and each
// channel's value is compared with the bench meter's reading. Without the
// logger's line for 30 s the test ends, failed; so it does when the logger
// does not take a channel's test command (nothing is read for it).
//
// "Lithium Test Dialog": polls the logger's state while it is open and
// shows whether the battery is good or low.

#include "CommsDialog.h"
#include "FactoryServices.h"
#include "GpibMeter.h"
#include "HardwareTestRequest.h"

#include <functional>
#include <string>

class QLineEdit;
class QPlainTextEdit;

namespace plat::ui {
class ClockTimer;
}

class CFrequencyTestDialog : public CCommsDialog {
public:
    enum { IDC_LOG = 1148 };
    static constexpr int kTemplateId = 538;
    enum TestState { kAskChannel = 1, kWaitFrequencies = 2, kWaitMeter = 3, kComplete = 4 };

    // setTraceWindow: the comms thread's trace forwarding, as the factory
    // services carry it; empty: no trace text comes. session as
    // SendFactoryRequest takes it.
    explicit CFrequencyTestDialog(std::function<void(plat::WindowHandle)> setTraceWindow, QWidget* parent = nullptr,
                                  const CLoggerSession* session = nullptr);

    int TestStateNow() const { return m_nState; }
    int Channel() const { return m_nChannel; }
    // Every channel was compared and passed.
    bool Passed() const;
    // The test waits for the logger's next trace line.
    bool AwaitsLine() const;

protected:
    void OnInitDialog() override;
    void OnCommsReply(const CReplyMessage& reply) override;
    void OnCommsTimeout(std::uint16_t sequence, std::uint16_t code) override;
    void OnWindowMessage(plat::Message& m) override;

private:
    void OnTraceLine(const std::string& line);
    void RunStep();
    void OnLineMissing();
    // The channel's test command was not taken: the test ends, failed.
    void OnTestNotTaken();

    std::function<void(plat::WindowHandle)> m_SetTraceWindow;
    CGpibMeter m_Meter;
    HardwareTestRequest m_Test;
    // The logger has taken the channel's command: its lines are the test's.
    bool m_bTestTaken = false;
    QPlainTextEdit* m_Log;
    plat::ui::ClockTimer* m_LineWait;
    int m_nState = 0;
    int m_nChannel = 0;
    int m_nChannelsPassed = 0;
    float m_fLoggerFrequency = 0;
    // A step is running: it may show a box, whose loop would otherwise run
    // the step again for a line that comes meanwhile.
    bool m_bInStep = false;
};

class CLithiumTestDialog : public CCommsDialog {
public:
    enum { IDC_STATE = 1001, IDC_HELP = 57670 };
    static constexpr int kTemplateId = 504;

    explicit CLithiumTestDialog(QWidget* parent = nullptr, const CLoggerSession* session = nullptr);

    bool IsPolling() const { return m_bPolling; }
    // The battery was last shown "Good".
    bool ShowsGood() const;

protected:
    void OnInitDialog() override;
    void OnCommsReply(const CReplyMessage& reply) override;
    void OnCommsTimeout(std::uint16_t sequence, std::uint16_t code) override;

private:
    void RequestState();

    const CLoggerSession* m_pSession;
    QLineEdit* m_State;
    bool m_bPolling = false;
};

// What the function test page calls: each dialog run modally over parent;
// whether the test passed (every input within its limit; the battery
// last shown good).
bool RunFrequencyTestDialog(const FactoryServices& services, QWidget* parent);
bool RunLithiumTestDialog(const CLoggerSession* session, QWidget* parent);
