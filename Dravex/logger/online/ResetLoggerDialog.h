#pragma once
// "Resetting Logger": resets the logger with the reset password the
// configuration last read, then pings it once a second until it answers,
// for at most 30 seconds, with a bar of the seconds gone. "OK" closes it at
// any time.

#include "CommsDialog.h"

#include <cstdint>

class CLoggerSession;
class QLabel;
class QProgressBar;

class CResetLoggerDialog final : public CCommsDialog {
public:
    enum ControlId {
        IDC_OK = 1,
        IDC_STATUS_TEXT = 1001,
        IDC_PROGRESS = 1002,
    };
    // Ticks of the one-second timer before the wait gives up.
    static constexpr int kMaxTicks = 30;

    explicit CResetLoggerDialog(CLoggerSession& session, QWidget* parent = nullptr);
    ~CResetLoggerDialog() override;

    void done(int result) override;

protected:
    void OnCommsReply(const CReplyMessage& reply) override;
    void OnCommsTimeout(std::uint16_t sequence, std::uint16_t code) override;
    void OnWindowMessage(plat::Message& m) override;

private:
    void OnInitDialog() override;
    void OnResetReply(const CReplyMessage& reply);
    void OnPingReply();
    void OnTick();
    void OnResetSettled();
    void StopTimers();
    void Ping();

    CLoggerSession& m_Session;
    int m_Step = 0;  // 1 reset sent, 2 reset answered and pinging
    int m_TickCount = 0;
    bool m_Answered = false;
    QLabel* m_StatusText;
    QProgressBar* m_Progress;
};
