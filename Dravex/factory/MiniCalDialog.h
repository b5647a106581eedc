#pragma once
// "VU-Vaze Calibration": the small logger's 2.5 V reference, measured with
// the bench meter, and its three reference calibration values, sent to the
// logger as configuration items 15 and 43 and read back into the log. The
// values are read from the edits when a button is pressed, as every number
// field reads them (NumberEdit.h), and the meter's reading is shown as a
// number field shows it; the dialog may be used in any order while it is
// open. Its one other state: whether the
// reference's edit holds the 0 of a failed meter reading, which is never
// sent (a value typed over it is). A request that cannot go out (no link,
// or none since a serial boot road took it) is told at once, as Program
// Configuration tells it. The meter reads the reference only once the
// logger has acknowledged that it connected it; a refusal or time-out
// leaves the edit empty.

#include "CommsDialog.h"
#include "GpibMeter.h"
#include "HardwareTestRequest.h"

#include <array>
#include <functional>

class CLoggerSession;
class QLineEdit;
class QPlainTextEdit;

class CMiniCalDialog : public CCommsDialog {
public:
    enum {
        IDC_CLEAR_TRACE = 125,
        IDC_SHUNT_FIRST = 1002,    // to 1005
        IDC_DIVIDER_FIRST = 1006,  // to 1009
        IDC_CAL_REF_LOW = 1010,
        IDC_CAL_REF_MED = 1011,
        IDC_CAL_REF_HIGH = 1012,
        IDC_SEND_RESISTORS = 1040,
        IDC_SEND_DIVIDERS = 1044,
        IDC_SEND_REF_CAL = 1047,
        IDC_READ_LOGGER = 1048,
        IDC_REFERENCE = 1599,
        IDC_LOG = 1600,
        IDC_SEND_REFERENCE = 1601,
        IDC_READ_REFERENCE_METER = 1602,
        IDC_READ_SHUNT_METER_FIRST = 1603,    // to 1606
        IDC_READ_REF_CAL_METER_FIRST = 1607,  // to 1609
    };
    static constexpr int kTemplateId = 594;

    // session: the program's, null when there is none.
    explicit CMiniCalDialog(CLoggerSession* session, QWidget* parent = nullptr);

    void OnReadReferenceMeter();
    void OnSendReference();
    void OnSendReferenceCal();
    void OnReadLogger();
    void OnClearTrace();

protected:
    void OnCommsReply(const CReplyMessage& reply) override;
    void OnCommsTimeout(std::uint16_t sequence, std::uint16_t code) override;

private:
    // The reference on the meter's terminals: the reading into its edit.
    void ReadReference();
    void OnItemRead(const CReplyMessage& reply);
    void ShowReadError();
    void RefuseValue(const QString& text);
    // The box of a text the number fields refuse, naming the field.
    void RefuseText(const char* name, const QLineEdit* edit, const QString& refusal);
    bool Send(const std::function<int()>& request);

    CLoggerSession* m_pSession;
    CGpibMeter m_Meter;
    HardwareTestRequest m_Test;
    // The reference's edit holds the 0 of a failed reading.
    bool m_bReferenceFailed = false;
    // A box has said that the answer of a "Read Logger" press is unusable:
    // a press says so once.
    bool m_bReadErrorTold = false;
    QLineEdit* m_Reference;
    std::array<QLineEdit*, 3> m_RefCal{};
    QPlainTextEdit* m_Log;
};
