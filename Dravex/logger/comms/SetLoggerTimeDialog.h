#pragma once
// "Set Logger Clock": reads the logger's clock when it opens and sets it to
// the date and time in the two pickers, or to the PC's time through "Get
// System Time". The pickers hold wall-clock fields, as the logger counts
// them (LoggerClock.h): what they show is what the logger gets, whatever
// the PC's time zone and summer time.
//
// The pickers stay disabled until the logger's clock has come; "Set Logger
// Time" waits until the pickers hold a time from the logger or the PC, so
// that the placeholder (1 January 1970) is never sent. The dialog closes
// only through OK or Cancel; replies after that are ignored.

#include "CommsDialog.h"

#include <cstdint>
#include <ctime>

class CLoggerSession;
class QDateEdit;
class QKeyEvent;
class QPushButton;
class QTimeEdit;

class CSetLoggerTimeDialog final : public CCommsDialog {
public:
    enum ControlId {
        IDC_STATIC_LINE = -1,
        IDC_OK = 1,
        IDC_CANCEL = 2,
        IDC_TIME_PICKER = 1003,
        IDC_SET_LOGGER_TIME = 1041,
        IDC_GET_SYSTEM_TIME = 1042,
        IDC_DATE_PICKER = 11015,
        IDC_HELP = 57670,
    };
    static constexpr int IDD = 265;

    explicit CSetLoggerTimeDialog(CLoggerSession& session, QWidget* parent = nullptr);

    // The PC time last put into the pickers (0 until then).
    std::int64_t GetTime() const { return m_Time; }

protected:
    void OnCommsReply(const CReplyMessage& reply) override;
    void OnCommsTimeout(std::uint16_t sequence, std::uint16_t code) override;

private:
    void OnInitDialog() override;
    void OnStateReply(const CReplyMessage& reply);
    void OnTimeSetReply(const CReplyMessage& reply);
    void OnSetLoggerTime();
    void OnGetSystemTime();
    void OnHelp();
    // Shows the wall-clock fields in both pickers; Set may send them from now on.
    void ShowWallTime(const std::tm& fields);
    void EnablePickers(bool enable);

    CLoggerSession& m_Session;
    std::int64_t m_Time = 0;

    QTimeEdit* m_TimePicker;
    QDateEdit* m_DatePicker;
    QPushButton* m_SetButton;
};
