#pragma once
// "Dravex Settings": the Compact Flash card reader's drive letter and output
// file size limit and the communication trace (settings file "BKW.ini"),
// and the message and socket time-outs (Software\Brackwen\Dravex). OK
// checks every entry first: a limit that is not a whole number, or a
// time-out outside 1 to 60 seconds, shows a message and keeps the dialog
// open with nothing stored. Then everything is stored and the trace switch
// is applied to Comweave's log at once; the message time-out is the
// session's from then on, and the link's at once while one is up.

#include <QDialog>

class CLoggerSession;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

class CSettingsDialog final : public QDialog {
public:
    enum { IDD = 472 };
    enum ControlId {
        IDC_OK = 1,
        IDC_CANCEL = 2,
        IDC_MESSAGE_TIMEOUT = 1189,
        IDC_SOCKET_TIMEOUT = 1190,
        IDC_DRIVE_LETTER = 1428,
        IDC_LIMIT_FILE_SIZE = 1430,
        IDC_FILE_SIZE_LIMIT = 1431,
        IDC_LIMIT_LABEL = 1432,
        IDC_KB_LABEL = 1433,
        IDC_COMMS_TRACE = 1441,
        IDC_HELP = 57670,
    };

    // Time-outs the dialog accepts, in seconds.
    static constexpr int kMinTimeout = 1;
    static constexpr int kMaxTimeout = 60;

    // session: the logger session whose retry time the message time-out is.
    explicit CSettingsDialog(CLoggerSession& session, QWidget* parent = nullptr);

    void accept() override;

private:
    void OnInitDialog();
    // The limit edit and its labels follow the limit check box.
    void OnLimitFileSize();
    void OnHelp();

    // A whole number in 1..60 from the edit, or a message, the focus on
    // the edit and false.
    bool ReadTimeout(QLineEdit* edit, int& seconds);
    void StoreSettings(int messageTimeout, int socketTimeout);

    CLoggerSession& m_Session;
    int m_Limit = 0;
    int m_TraceFlag = 0;

    QComboBox* m_DriveLetter;
    QCheckBox* m_LimitFileSize;
    QLineEdit* m_FileSizeLimit;
    QLabel* m_LimitLabel;
    QLabel* m_KbLabel;
    QCheckBox* m_CommsTrace;
    QLineEdit* m_MessageTimeout;
    QLineEdit* m_SocketTimeout;
};
