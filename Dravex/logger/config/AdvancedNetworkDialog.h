#pragma once
// "Advanced Network Settings": the logger's TCP port, its web server's HTTP
// port and whether the web server runs. The caller sets the members, runs
// the dialog and, after OK, takes them back.

#include <QDialog>

#include <cstdint>

class QCheckBox;
class QLabel;
class QLineEdit;

class CAdvancedNetworkDialog final : public QDialog {
public:
    enum ControlId {
        IDC_OK = 1,
        IDC_CANCEL = 2,
        IDC_HTTP_PORT = 1201,
        IDC_RESET_DEFAULTS = 1284,
        IDC_TCP_PORT = 1417,
        IDC_HTTP_PORT_LABEL = 1418,
        IDC_ENABLE_HTTP = 1446,
    };
    static constexpr int kTemplateId = 461;
    static constexpr std::uint32_t kDefaultTcpPort = 4660;
    static constexpr std::uint32_t kDefaultHttpPort = 80;

    explicit CAdvancedNetworkDialog(QWidget* parent = nullptr);

    std::uint32_t m_HttpPort = kDefaultHttpPort;
    std::uint32_t m_TcpPort = kDefaultTcpPort;
    bool m_EnableHttpServer = false;

    int exec() override;
    void accept() override;

private:
    void FillControls();
    void OnEnableHttp();
    void OnResetDefaults();

    QLineEdit* m_HttpPortEdit;
    QLabel* m_HttpPortLabel;
    QLineEdit* m_TcpPortEdit;
    QCheckBox* m_EnableHttpBox;
};
