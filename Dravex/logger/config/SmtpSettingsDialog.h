#pragma once
// "SMTP Settings": the logger's outgoing mail server, its port and the
// optional authentication with user name and password. The caller sets the
// members, runs the dialog and, after OK, takes them back.

#include "LoggerText.h"

#include <QDialog>

#include <cstdint>

class QCheckBox;
class QKeyEvent;
class QLabel;
class QLineEdit;

class CSmtpSettingsDialog final : public QDialog {
public:
    enum ControlId {
        IDC_OK = 1,
        IDC_CANCEL = 2,
        IDC_PASSWORD = 1002,
        IDC_PORT = 1003,
        IDC_USE_AUTHENTICATION = 1419,
        IDC_USER_NAME_LABEL = 1420,
        IDC_PASSWORD_LABEL = 1421,
        IDC_USER_NAME = 1423,
        IDC_SERVER = 1424,
        IDC_HELP = 57670,
    };
    static constexpr int kTemplateId = 468;

    explicit CSmtpSettingsDialog(QWidget* parent = nullptr);
    ~CSmtpSettingsDialog() override;

    // The logger's texts of item 23 and item 6.
    LoggerText m_Server;
    std::uint32_t m_Port = 25;
    bool m_Authentication = false;
    LoggerText m_UserName;
    LoggerText m_Password;

    int exec() override;
    void accept() override;

private:
    void FillControls();
    void UpdateAuthenticationControls();
    void OnHelp();

    QLineEdit* m_ServerEdit;
    QLineEdit* m_PortEdit;
    QCheckBox* m_AuthenticationBox;
    QLabel* m_UserNameLabel;
    QLineEdit* m_UserNameEdit;
    QLabel* m_PasswordLabel;
    QLineEdit* m_PasswordEdit;
};
