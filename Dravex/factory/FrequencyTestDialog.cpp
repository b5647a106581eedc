/*
 * Runs two modal checks on a logger: its digital input frequencies against a bench meter, and its
 * backup battery. The first is a state machine that RunStep moves on: prompt for a channel, send
 * the test command, take the logger's value from a trace line, read the meter when the next line
 * comes. Trace text arrives as window messages and goes to OnTraceLine, while m_bInStep turns away
 * lines that come in during a step. The second check sends a new state request after each usable
 * reply, until one fails or the dialog ends.
 */
#include "FrequencyTestDialog.h"

#include "CommsThread.h"
#include "DialogHelpers.h"
#include "FactoryLog.h"
#include "FactoryPageWindow.h"
#include "FrequencyTest.h"
#include "TraceLine.h"

#include "plat/ui/ClockTimer.h"
#include "plat/ui/ControlId.h"
#include "plat/ui/DialogButtons.h"
#include "plat/ui/MessageBox.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>
#include <memory>
#include <span>

namespace {

// The logger reports the frequencies of its digital inputs as trace text.
constexpr std::uint16_t kFrequencyTraceTest = 0x1300;
constexpr int kFrequencyTestIdOk = 1;
constexpr int kFrequencyTestIdCancel = 2;

// OK and Cancel at the bottom right, both closing the dialog.
QHBoxLayout* FrequencyLithiumButtons(QDialog* dialog)
{
    auto* row = new QHBoxLayout;
    row->addStretch();
    const auto [ok, cancel] = plat::ui::MakeDialogButtons(
        dialog, {plat::ui::OkButton(kFrequencyTestIdOk).Default(false),
                 plat::ui::CancelButton(kFrequencyTestIdCancel).AutoDefault(false)});
    row->addWidget(ok);
    row->addWidget(cancel);
    return row;
}

QChar FrequencyChannelLetter(int channel)
{
    return QLatin1Char(static_cast<char>('A' + channel));
}

}  // namespace

CFrequencyTestDialog::CFrequencyTestDialog(std::function<void(plat::WindowHandle)> setTraceWindow, QWidget* parent,
                                           const CLoggerSession* session)
    : CCommsDialog(parent),
      m_SetTraceWindow(std::move(setTraceWindow)),
      m_Test(session, this),
      m_Log(CreateFactoryLog(IDC_LOG)),
      m_LineWait(new plat::ui::ClockTimer(this))
{
    setWindowTitle(QStringLiteral("Frequency Test"));
    m_Meter.SetOwner(this);
    m_LineWait->setSingleShot(true);
    connect(m_LineWait, &plat::ui::ClockTimer::timeout, this, [this] { OnLineMissing(); });
    // The first prompt stands in front of the dialog, not before it.
    InitWhenRunning();
    m_Log->setParent(this);
    m_Log->setMinimumSize(460, 260);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_Log);
    layout->addLayout(FrequencyLithiumButtons(this));
}

void CFrequencyTestDialog::OnInitDialog()
{
    m_Meter.ConfigureFrequency();
    AppendLogLine(m_Log, QStringLiteral("Starting Test"));
    // The subscription is not ended when the dialog closes: the comms
    // thread drops the forwarding once the window is gone.
    if (CxDbmSet(GetCommsWindow(), 0xFFFFFFFFu) == TS_COMM_OK && m_SetTraceWindow)
        m_SetTraceWindow(GetCommsWindow());
    m_nState = kAskChannel;
    m_nChannel = 0;
    m_nChannelsPassed = 0;
    RunStep();
}

// An early end sets kComplete too, so the count decides: three passes of four channels give false,
// whether the fourth was off or never compared.
bool CFrequencyTestDialog::Passed() const
{
    return m_nState == kComplete && m_nChannelsPassed == kFrequencyChannels;
}

bool CFrequencyTestDialog::AwaitsLine() const
{
    // In kWaitFrequencies the line must carry the channel's value; in kWaitMeter any trace line
    // will do, as it only sets off the meter reading.
    return m_nState == kWaitFrequencies || m_nState == kWaitMeter;
}

void CFrequencyTestDialog::OnLineMissing()
{
    if (IsEnded() || m_bInStep || !AwaitsLine())
        return;
    AppendLogLine(m_Log, QStringLiteral("Channel %1: no answer from the logger").arg(FrequencyChannelLetter(m_nChannel)));
    AppendLogLine(m_Log, QStringLiteral("***********FAILED**********"));
    // Set before the box opens, so that a line arriving under it finds the test over and is
    // ignored.
    m_nState = kComplete;
    ReportNoTraceAnswer(windowTitle(), this);
}

// Reached from m_Test's callback, or straight from RunStep when Send refuses. Outside
// kWaitFrequencies it does nothing, so a refusal that comes after the channel's value was read
// does not end the test.
void CFrequencyTestDialog::OnTestNotTaken()
{
    if (IsEnded() || m_nState != kWaitFrequencies)
        return;
    m_LineWait->stop();
    AppendLogLine(m_Log, QStringLiteral("Channel %1: the logger did not take the test command")
                             .arg(FrequencyChannelLetter(m_nChannel)));
    AppendLogLine(m_Log, QStringLiteral("***********FAILED**********"));
    m_nState = kComplete;
}

// Does the work of kAskChannel and kWaitMeter. After a channel that is not the last it calls
// itself, so the next prompt follows at once: with channel 0 compared, m_nChannel becomes 1, the
// state kAskChannel, and the nested call asks for 'B'.
void CFrequencyTestDialog::RunStep()
{
    // The operator's boxes take their time: the wait for a line starts
    // once the step is done.
    m_LineWait->stop();
    m_bInStep = true;
    if (m_nState == kAskChannel) {
        plat::ui::messageBox(QStringLiteral("Set frequency generator to 10K and channel to %1")
                                 .arg(FrequencyChannelLetter(m_nChannel)),
                             QGuiApplication::applicationDisplayName(), plat::ui::Buttons::Ok, plat::ui::Icon::None,
                             this);
        // State and flag are set before Send because the callbacks work on them: OnTestNotTaken
        // would return at once in any state but kWaitFrequencies.
        m_nState = kWaitFrequencies;
        m_bTestTaken = false;
        if (!m_Test.Send(
                GetCommsWindow(), kFrequencyTraceTest, [this] { m_bTestTaken = true; }, [this] { OnTestNotTaken(); })) {
            m_bInStep = false;
            OnTestNotTaken();
            return;
        }
    } else if (m_nState == kWaitMeter) {
        const double meter =
            m_Meter.ReadMeter(QStringLiteral("Frequency Test, channel %1").arg(FrequencyChannelLetter(m_nChannel)));
        // The dialog was closed during the reading: nothing is compared or logged, and no new wait
        // starts.
        if (m_Meter.GivenUp()) {
            m_bInStep = false;
            return;
        }
        // A reading that failed otherwise is 0 and is compared like a real one.
        const double error = FrequencyErrorPercent(m_fLoggerFrequency, meter);
        AppendLogLine(m_Log, QString::asprintf("Meter = %f Logger = %f Error= %f%%", meter,
                                               double{m_fLoggerFrequency}, error));
        const bool passed = FrequencyErrorPasses(error);
        m_nChannelsPassed += passed ? 1 : 0;
        AppendLogLine(m_Log, passed ? QStringLiteral("*******Passed*********")
                                    : QStringLiteral("***********FAILED**********"));
        if (m_nChannel == kFrequencyChannels - 1) {
            m_nState = kComplete;
            m_nChannel = 0;
            AppendLogLine(m_Log, QStringLiteral("Frequency Test Complete"));
        } else {
            m_nState = kAskChannel;
            ++m_nChannel;
            m_bInStep = false;
            RunStep();
        }
    }
    m_bInStep = false;
    // After a nested RunStep the wait for the next channel is already running; the isActive check
    // keeps the outer call from starting it over.
    if (AwaitsLine() && !m_LineWait->isActive())
        m_LineWait->start(kTraceLineTimeoutMs);
}

// A line that comes during a step is dropped, not kept for later. Two lines carry a channel
// through: the first one with its frequency fills m_fLoggerFrequency, the next one starts the
// comparison in RunStep.
void CFrequencyTestDialog::OnTraceLine(const std::string& line)
{
    if (m_bInStep || IsEnded())
        return;
    if (m_nState == kWaitFrequencies) {
        // Until the reply has come, a line may still stem from the previous channel's command.
        if (!m_bTestTaken)
            return;
        // A line without this channel's frequency does not restart the timer, so other trace text
        // cannot prolong the wait.
        const std::optional<float> frequency = ReadChannelFrequency(line, m_nChannel);
        if (!frequency)
            return;
        m_fLoggerFrequency = *frequency;
        m_nState = kWaitMeter;
        m_LineWait->start(kTraceLineTimeoutMs);
    } else if (m_nState == kWaitMeter) {
        RunStep();
    }
}

void CFrequencyTestDialog::OnCommsReply(const CReplyMessage& reply)
{
    // The test reads the logger's trace text; of its requests' replies only
    // the test command's says something.
    if (!IsEnded())
        m_Test.OnReply(reply);
}

void CFrequencyTestDialog::OnCommsTimeout(std::uint16_t, std::uint16_t code)
{
    if (IsEnded())
        return;
    ReportCommsTimeout(code, TimeoutReport::Box, this);
    m_Test.OnTimeout(code);
}

void CFrequencyTestDialog::OnWindowMessage(plat::Message& m)
{
    if (m.message != WM_TRACE_TEXT)
        return;
    const std::unique_ptr<CReplyMessage> trace = m.take<CReplyMessage>();
    if (trace)
        OnTraceLine(ReadTraceLine(std::span<const std::uint8_t>(trace->m_pData, trace->m_DataSize)));
}

CLithiumTestDialog::CLithiumTestDialog(QWidget* parent, const CLoggerSession* session)
    : CCommsDialog(parent), m_pSession(session)
{
    setWindowTitle(QStringLiteral("Lithium Test Dialog"));
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Lithium Battery State:"), this));
    m_State = new QLineEdit(this);
    m_State->setReadOnly(true);
    plat::ui::setControlId(m_State, IDC_STATE);
    row->addWidget(m_State);

    QHBoxLayout* buttons = FrequencyLithiumButtons(this);
    buttons->addWidget(plat::ui::MakeDialogButton(this, plat::ui::HelpButton(IDC_HELP, [this] {
        OpenHelpFile(this, kDialogHelpContextBase + kTemplateId, windowTitle());
    })));

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addSpacing(12);
    layout->addLayout(buttons);
}

// The text field is the only record of the result. It is empty until the first usable reply, which
// gives false, and keeps its last text when polling stops.
bool CLithiumTestDialog::ShowsGood() const
{
    return m_State->text() == QStringLiteral("Good");
}

void CLithiumTestDialog::OnInitDialog()
{
    // Set first, since RequestState clears it when the request cannot be sent.
    m_bPolling = true;
    RequestState();
}

void CLithiumTestDialog::RequestState()
{
    if (!SendFactoryRequest(m_pSession, this, [this] { return CxStateGet(GetCommsWindow()); }))
        m_bPolling = false;
}

void CLithiumTestDialog::OnCommsReply(const CReplyMessage& reply)
{
    if (IsEnded() || !m_bPolling || reply.m_MessageCode != TSM_STATEGET)
        return;
    const std::optional<bool> low = ReadLithiumLow(std::span<const std::uint8_t>(reply.m_pData, reply.m_DataSize));
    if (!low) {
        m_bPolling = false;
        plat::ui::messageBox(QStringLiteral("Reply with insufficient data received"),
                             QStringLiteral("Bad Reply From Logger"), plat::ui::Buttons::Ok, plat::ui::Icon::Error,
                             this);
        return;
    }
    m_State->setText(*low ? QStringLiteral("Low") : QStringLiteral("Good"));
    // The next request goes out only after a reply, so the dialog has no more than one state
    // request open.
    RequestState();
}

void CLithiumTestDialog::OnCommsTimeout(std::uint16_t, std::uint16_t code)
{
    if (IsEnded())
        return;
    m_bPolling = false;
    ReportCommsTimeout(code, TimeoutReport::Box, this);
}

bool RunFrequencyTestDialog(const FactoryServices& services, QWidget* parent)
{
    CFrequencyTestDialog dialog(services.setTraceWindow, parent, services.session);
    dialog.exec();
    // The verdict comes from the dialog's state, not from exec: OK and Cancel give the same
    // answer.
    return dialog.Passed();
}

bool RunLithiumTestDialog(const CLoggerSession* session, QWidget* parent)
{
    CLithiumTestDialog dialog(parent, session);
    dialog.exec();
    return dialog.ShowsGood();
}
