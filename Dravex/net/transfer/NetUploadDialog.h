#pragma once
// "Net Upload": sends the current program net and its custom web pages to
// the connected logger. A net whose web icons name pages it opened without
// asks first whether to go without them (the logger keeps none for them).
// After the user agrees that the logger's data will be erased, the dialog
// checks and compiles the net, halts the logger, erases its data, raises
// the link's retry time, sends "net.bin" in blocks of 1014 bytes at the
// offsets the logger answers with, sends the web bundle (not to a
// VU-Vaze), and initialises the new net, asking again every second while
// the logger says it is still initialising.
//
// Each step sends one request and goes on when its reply comes; the steps
// and the one-second waits are messages and window timers of the dialog's
// own handle, so nothing blocks and a test steps it on a manual clock. Any
// failure shows its text with the warning icon and turns the button into
// "Close". Closing restores the retry time and drops the web bundle.

#include "NetTransferDialog.h"

#include <cstdint>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

class CLoggerSession;
class CNetDoc;
class CWebUploader;
class QPlainTextEdit;

class CNetUploadDialog final : public CNetTransferDialog {
public:
    static constexpr int IDC_DETAILS = 1001;
    static constexpr int IDD = 509;
    static constexpr int kAnimationResource = 508;
    static constexpr int kNetBlockLength = 1014;
    static constexpr int kWebBlockLength = 1000;
    static constexpr std::uint32_t kRetryTimeRaise = 2000;
    static constexpr int kStepError = 10;

    // net and session: the net to send and the logger it goes to.
    CNetUploadDialog(CNetDoc* net, CLoggerSession& session, QWidget* parent = nullptr);
    ~CNetUploadDialog() override;

    int GetStep() const { return m_step; }
    bool IsRetryRaised() const { return m_retryRaised != 0; }
    // A one-second pause of the sequence is running.
    bool IsWaiting() const { return static_cast<bool>(m_AfterWait); }

    void done(int result) override;

protected:
    void OnCommsReply(const CReplyMessage& reply) override;
    void OnCommsTimeout(std::uint16_t sequence, std::uint16_t code) override;
    void OnWindowMessage(plat::Message& m) override;

private:
    void OnInitDialog() override;
    void OnNextStep();
    void OnSendNetBlock();
    void OnSendWebBlock();
    void CheckNet();
    void RaiseRetryTime();
    void RestoreRetryTime();
    void EndWithError();

    void OnRunReply(const CReplyMessage& reply);
    void OnEraseReply(const CReplyMessage& reply);
    void OnNetBlockReply(const CReplyMessage& reply);
    void OnNetInitReply(const CReplyMessage& reply);
    void OnWebReply(const CReplyMessage& reply, const char* failure);
    void Succeeded();

    // Runs then after ms on the program clock, events handled meanwhile.
    void After(int ms, std::function<void()> then);
    void CloseNetFile();

    CNetDoc* m_pNet;
    CLoggerSession& m_Session;

    QString m_details;
    bool m_webStarted = false;
    std::uint32_t m_lastBlockLength = 0;
    std::uint32_t m_totalLength = 0;
    std::uint32_t m_progress = 0;
    std::ifstream m_netFile;
    std::uint32_t m_nextOffset = 0;
    bool m_firstBlockSent = false;
    int m_retryRaised = 0;
    std::uint32_t m_savedRetryTime = 0;
    bool m_emptyBlockSent = false;
    int m_step = 0;
    std::unique_ptr<CWebUploader> m_webUploader;
    std::function<void()> m_AfterWait;

    QPlainTextEdit* m_DetailsEdit;
};
