#include "DialingDialog.h"

#include "AppSettings.h"
#include "LoggerString.h"
#include "StatusBar.h"

#include "Comweave.h"

#include "plat/ui/ControlId.h"
#include "plat/ui/DialogButtons.h"
#include "plat/ui/MessageBox.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

namespace {

// The dialer's texts carry the directory's number and string and the
// modem's answers: 8-bit text in the logger's code page.
QString toQString(const std::string& text)
{
    return FromLoggerText(LoggerText::FromLoggersOwnBytes(text));
}

}  // namespace

CDialingDialog::CDialingDialog(const LoggerDirectoryEntry& entry, QWidget* parent)
    : QDialog(parent),
      m_Entry(entry),
      m_Dialer(*this, FixedStringText(m_Entry.ModemInit).Bytes(), FixedStringText(m_Entry.PhoneNumber).Bytes()),
      m_ModemWindow([this](plat::Message& m) { WindowProc(m); })
{
    setWindowTitle(QString::fromLatin1(kTitle));

    m_PhoneNumber = plat::ui::withControlId(new QLabel(this), IDC_PHONE_NUMBER);
    m_Countdown = plat::ui::withControlId(new QLabel(this), IDC_COUNTDOWN);
    m_CallStatus = plat::ui::withControlId(new QLabel(this), IDC_CALL_STATUS);
    m_ModemResponse = plat::ui::withControlId(new QLabel(this), IDC_MODEM_RESPONSE);
    for (QLabel* value : {m_PhoneNumber, m_Countdown, m_CallStatus, m_ModemResponse})
        value->setTextFormat(Qt::PlainText);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(8);
    grid->setColumnStretch(1, 1);
    const std::pair<const char*, QLabel*> rows[] = {
        {"Phone Number:", m_PhoneNumber},
        {"Countdown:", m_Countdown},
        {"Call Status:", m_CallStatus},
        {"Modem Response:", m_ModemResponse},
    };
    int row = 0;
    for (const auto& [label, value] : rows) {
        grid->addWidget(new QLabel(QString::fromLatin1(label), this), row, 0);
        grid->addWidget(value, row, 1);
        ++row;
    }

    // The only button, and the default one: Enter cancels, never connects.
    m_Cancel = plat::ui::MakeDialogButton(this, plat::ui::CancelButton(IDC_CANCEL).Default());
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_Cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addStretch();
    layout->addLayout(buttons);

    // 297 x 121 dialog units.
    resize(446, 197);
}

CDialingDialog::~CDialingDialog()
{
    // No line may reach a dialog that is half destroyed.
    m_ModemWindow.destroyWindow();
}

void CDialingDialog::setVisible(bool visible)
{
    QDialog::setVisible(visible);
    if (visible && !m_Opened) {
        m_Opened = true;
        OnInitDialog();
    }
}

void CDialingDialog::done(int result)
{
    // As a dialog window that is destroyed: the timer stops, and lines still
    // coming are freed undelivered.
    m_Ended = true;
    m_ModemWindow.destroyWindow();
    QDialog::done(result);
}

void CDialingDialog::OnInitDialog()
{
    m_Dialer.Start();
}

void CDialingDialog::WindowProc(plat::Message& m)
{
    switch (m.message) {
    case WM_COMMS_MODEMLINE:
        OnModemLine(m);
        break;
    case WM_COMMS_REPLY:
        // Nothing is asked of the logger here: a reply is deleted unread.
        m.take<CReplyMessage>();
        break;
    case plat::WM_TIMER:
        if (m.wParam == ModemDialer::kTimerId)
            m_Dialer.OnTimer();
        break;
    default:
        break;
    }
}

void CDialingDialog::OnModemLine(plat::Message& m)
{
    // Comweave's heap copy, with its terminating zero; ours to free.
    const std::unique_ptr<char[]> line(reinterpret_cast<char*>(m.release()));
    if (line)
        m_Dialer.OnModemLine(line.get());
}

void CDialingDialog::ShowCountdown(const std::string& text)
{
    m_Countdown->setText(toQString(text));
}

void CDialingDialog::ShowPhoneNumber(const std::string& text)
{
    // The dial command as sent, without its CR LF.
    m_PhoneNumber->setText(toQString(ModemLineText(text)));
}

void CDialingDialog::ShowCallStatus(const std::string& text)
{
    m_CallStatus->setText(toQString(text));
}

void CDialingDialog::ShowModemResponse(const std::string& text)
{
    m_ModemResponse->setText(toQString(text));
}

void CDialingDialog::ShowFailure(const std::string& text, FailureBox box)
{
    if (box == FailureBox::Application)
        plat::ui::messageBox(toQString(text), QString::fromLatin1(kDravexAppTitle), plat::ui::Buttons::Ok,
                             plat::ui::Icon::None, this);
    else
        plat::ui::messageBox(toQString(text), QString::fromLatin1(kModemErrorTitle), plat::ui::Buttons::Ok,
                             plat::ui::Icon::Error, this);
}

void CDialingDialog::SetStatusText(const std::string& text)
{
    ::SetStatusText(toQString(text));
}

void CDialingDialog::StopStatusProgress()
{
    SetStatusProgressPos(false);
    ShowStatusProgress(0);
}

void CDialingDialog::StartTimer(std::uintptr_t id, std::uint32_t periodMs)
{
    m_ModemWindow.setTimer(id, periodMs);
}

void CDialingDialog::KillTimer(std::uintptr_t id)
{
    m_ModemWindow.killTimer(id);
}

int CDialingDialog::SetModemMode()
{
    return CxSetModemMode(m_ModemWindow.handle(), 1);
}

int CDialingDialog::SendModemString(const std::string& text)
{
    return CxSendModemString(text.c_str());
}

int CDialingDialog::StartupComms()
{
    return CxStartupComms();
}

void CDialingDialog::EndDialogOk()
{
    // After the tick has returned, so that a finished handler that deletes
    // the dialog does not pull the running step from under it.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (!m_Ended)
                accept();
        },
        Qt::QueuedConnection);
}
