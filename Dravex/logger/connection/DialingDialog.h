#pragma once
// "Dialing...": initialises the modem of a Telephone Modem entry, dials its
// number and waits for the call, with a countdown of 120 seconds. The link is
// already open on the modem's port; the dialog talks to the modem in
// Comweave's modem line mode through a message window of its own, whose
// handle receives each modem line (WM_COMMS_MODEMLINE) and the 2-second
// timer. The sequence itself is ModemDialer's.
//
// Result: Accepted once the modem has connected; Rejected when the user
// cancels, the only other way out (after a failed or timed-out call the
// dialog waits for Cancel). Runs with exec() or opened with open(); a
// finished handler may delete it with deleteLater. One dialling per dialog
// object: the message window goes when the dialog ends, so later modem lines
// are freed undelivered. Modem line mode stays on; the caller turns it off.

#include "LoggerDirectory.h"
#include "ModemResponse.h"

#include "plat/Message.h"
#include "plat/ui/QtWindow.h"

#include <QDialog>

class QLabel;
class QPushButton;

class CDialingDialog final : public QDialog, private ModemDialerHost {
public:
    enum { IDD = 452 };
    enum ControlId {
        IDC_CANCEL = 2,
        IDC_PHONE_NUMBER = 1386,  // the dial command sent
        IDC_COUNTDOWN = 1387,     // seconds left
        IDC_CALL_STATUS = 1389,
        IDC_MODEM_RESPONSE = 1390,  // the last modem line, or a verdict
    };

    static constexpr char kTitle[] = "Dialing...";
    static constexpr char kModemErrorTitle[] = "Modem Error";

    explicit CDialingDialog(const LoggerDirectoryEntry& entry, QWidget* parent = nullptr);
    ~CDialingDialog() override;

    // The window that modem lines and replies reach; 0 once the dialog has ended.
    plat::WindowHandle GetModemWindow() const { return m_ModemWindow.handle(); }

    // The first showing opens the dialog (its first step runs).
    void setVisible(bool visible) override;
    void done(int result) override;

private:
    void OnInitDialog();
    void WindowProc(plat::Message& m);
    void OnModemLine(plat::Message& m);

    // ModemDialerHost
    void ShowCountdown(const std::string& text) override;
    void ShowPhoneNumber(const std::string& text) override;
    void ShowCallStatus(const std::string& text) override;
    void ShowModemResponse(const std::string& text) override;
    void ShowFailure(const std::string& text, FailureBox box) override;
    void SetStatusText(const std::string& text) override;
    void StopStatusProgress() override;
    void StartTimer(std::uintptr_t id, std::uint32_t periodMs) override;
    void KillTimer(std::uintptr_t id) override;
    int SetModemMode() override;
    int SendModemString(const std::string& text) override;
    int StartupComms() override;
    void EndDialogOk() override;

    const LoggerDirectoryEntry m_Entry;
    ModemDialer m_Dialer;
    bool m_Opened = false;
    bool m_Ended = false;

    QLabel* m_PhoneNumber;
    QLabel* m_Countdown;
    QLabel* m_CallStatus;
    QLabel* m_ModemResponse;
    QPushButton* m_Cancel;

    plat::ui::QtWindow m_ModemWindow;
};
