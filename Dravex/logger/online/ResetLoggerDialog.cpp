#include "ResetLoggerDialog.h"

#include "LoggerSession.h"
#include "ReplyErrors.h"

#include "plat/Message.h"
#include "plat/ui/ControlId.h"
#include "plat/ui/DialogButtons.h"
#include "plat/ui/MessageBox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr std::uintptr_t kTickTimer = 1;
// The pause between the logger's answer to the reset and the first ping.
constexpr std::uintptr_t kSettleTimer = 2;
constexpr std::uint32_t kTickMs = 1000;
constexpr std::uint32_t kSettleMs = 500;

const char* const kPingText = "Reset Ping";

}  // namespace

CResetLoggerDialog::CResetLoggerDialog(CLoggerSession& session, QWidget* parent)
    : CCommsDialog(parent), m_Session(session)
{
    setWindowTitle(QStringLiteral("Resetting Logger"));
    m_StatusText = plat::ui::withControlId(new QLabel(this), IDC_STATUS_TEXT);
    m_StatusText->setMinimumWidth(280);
    m_Progress = plat::ui::withControlId(new QProgressBar(this), IDC_PROGRESS);
    m_Progress->setRange(0, kMaxTicks);
    m_Progress->setValue(0);
    m_Progress->setTextVisible(false);
    auto* ok = plat::ui::MakeDialogButton(this, plat::ui::OkButton(IDC_OK));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_StatusText);
    layout->addWidget(m_Progress);
    layout->addLayout(buttons);
}

CResetLoggerDialog::~CResetLoggerDialog()
{
    StopTimers();
}

void CResetLoggerDialog::done(int result)
{
    StopTimers();
    m_Session.SetSuppressLinkLost(false);
    CCommsDialog::done(result);
}

void CResetLoggerDialog::StopTimers()
{
    CommsWindow().killTimer(kTickTimer);
    CommsWindow().killTimer(kSettleTimer);
}

void CResetLoggerDialog::OnInitDialog()
{
    m_StatusText->setText(QStringLiteral("Resetting Logger - Please Wait..."));
    // Comweave sends at most the password's first 16 characters; the
    // session's own is sent, so that no copy of it is left behind.
    if (CxReset(GetCommsWindow(), 0, m_Session.GetResetPassword().Bytes().c_str()) != TS_COMM_OK) {
        plat::ui::messageBox(QStringLiteral("Unable to Reset Logger"), QStringLiteral("Communication Error"),
                             plat::ui::Buttons::Ok, plat::ui::Icon::Warning, this);
        reject();
        return;
    }
    // A logger that restarts may drop the connection: that is no lost link.
    m_Session.SetSuppressLinkLost(true);
    m_Step = 1;
    CommsWindow().setTimer(kTickTimer, kTickMs);
}

void CResetLoggerDialog::Ping()
{
    CxPing(GetCommsWindow(), kPingText);
}

void CResetLoggerDialog::OnCommsReply(const CReplyMessage& reply)
{
    if (IsEnded())
        return;
    switch (reply.m_MessageCode) {
    case TSM_RESET:
        OnResetReply(reply);
        break;
    case TSM_PING:
        OnPingReply();
        break;
    default:
        break;
    }
}

void CResetLoggerDialog::OnResetReply(const CReplyMessage& reply)
{
    if (reply.IsErrorReply()) {
        ShowReplyError(this, reply);
        return;
    }
    // Waited for on the clock, not in a sleep: ticks and replies go on.
    if (m_Step == 1 && !m_Answered)
        CommsWindow().setTimer(kSettleTimer, kSettleMs);
}

void CResetLoggerDialog::OnResetSettled()
{
    CommsWindow().killTimer(kSettleTimer);
    if (m_Answered)
        return;
    m_Step = 2;
    Ping();
}

void CResetLoggerDialog::OnPingReply()
{
    // Any answer, even a refusal, shows the logger is back.
    if (m_Answered)
        return;
    m_Answered = true;
    m_Progress->setValue(kMaxTicks);
    StopTimers();
    m_StatusText->setText(QStringLiteral("Logger Successfully Reset."));
    CxOobS(GetCommsWindow(), 1);
}

void CResetLoggerDialog::OnTick()
{
    m_Progress->setValue(std::min(m_Progress->value() + 1, kMaxTicks));
    ++m_TickCount;
    if (m_TickCount <= kMaxTicks)
        Ping();
    else
        m_StatusText->setText(QStringLiteral("Timeout - No response Received From Logger."));
}

void CResetLoggerDialog::OnWindowMessage(plat::Message& m)
{
    if (m.message != plat::WM_TIMER || IsEnded())
        return;
    if (m.wParam == kTickTimer)
        OnTick();
    else if (m.wParam == kSettleTimer)
        OnResetSettled();
}

void CResetLoggerDialog::OnCommsTimeout(std::uint16_t, std::uint16_t)
{
    // The logger is restarting: requests that go unanswered are expected.
}
