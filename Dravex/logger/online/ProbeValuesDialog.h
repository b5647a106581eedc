#pragma once
// "Probe Point Values": the running net's probe points with their latest
// values, polled every half second until the dialog closes. The state is
// asked every other tick; values are asked once the list is read, and not
// while the user has paused the updates or the logger is stopped.

#include "CommsDialog.h"
#include "ProbeValueReplies.h"

#include <cstdint>
#include <vector>

class CProbeValueList;
class QLabel;
class QPushButton;

class CProbeValuesDialog final : public CCommsDialog {
public:
    enum ControlId {
        IDC_CLOSE = 2,
        IDC_LAST_POLLED = 1001,
        IDC_LIST = 1002,
        IDC_PAUSE = 1003,
        IDC_STOPPED_NOTE = 1004,
        IDC_STOPPED_ICON = 1005,
        IDC_PAUSED_NOTE = 1006,
        IDC_PAUSED_ICON = 1007,
        IDC_HELP = 57670,
    };
    static constexpr std::uint32_t kTickMs = 500;

    explicit CProbeValuesDialog(QWidget* parent = nullptr);
    ~CProbeValuesDialog() override;

    void done(int result) override;

    const std::vector<ProbeValueEntry>& Entries() const { return m_Entries; }
    bool IsPaused() const { return m_Paused; }
    bool IsLoggerStopped() const { return m_LoggerStopped; }

protected:
    void OnCommsReply(const CReplyMessage& reply) override;
    void OnCommsTimeout(std::uint16_t sequence, std::uint16_t code) override;
    void OnWindowMessage(plat::Message& m) override;

private:
    enum StatePoll { kStateAsk, kStateAsked, kStateAnswered };
    enum ValuePoll { kListAsk, kListAsked, kValuesReady, kValuesAsked, kValuesShown };

    void OnInitDialog() override;
    void OnTick();
    void PollState();
    void PollValues();
    void OnStateReply(const CReplyMessage& reply);
    void OnListReply(const CReplyMessage& reply);
    void OnValueReply(const CReplyMessage& reply);
    void RestartList();
    void ShowValues();
    void UpdateIndicators();
    void OnPause();
    void SetPaused(bool paused);
    // A failure's box shows for the first failure after a good reply only;
    // later ones while the logger stays silent or refusing just set the status.
    bool FirstFailure();
    void GoodReply() { m_FailureShown = false; }

    std::vector<ProbeValueEntry> m_Entries;
    bool m_Paused = false;
    bool m_LoggerStopped = false;
    bool m_Blink = false;
    std::size_t m_FillIndex = 0;
    std::size_t m_ReceivedCount = 0;
    StatePoll m_StatePoll = kStateAsk;
    ValuePoll m_ValuePoll = kListAsk;
    bool m_FailureShown = false;

    QLabel* m_LastPolled;
    CProbeValueList* m_List;
    QPushButton* m_Pause;
    QLabel* m_StoppedNote;
    QLabel* m_StoppedIcon;
    QLabel* m_PausedNote;
    QLabel* m_PausedIcon;
};
