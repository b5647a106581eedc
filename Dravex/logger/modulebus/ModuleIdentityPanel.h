#pragma once
// What the three module property windows share: the module's identity
// fields (type, address, serial number, firmware version, name), renaming
// with "Change...", "Reflash..." shown by its rule, and for the isolated
// input module the calibration data. The window around it owns the message
// window that the module's answers come back to and hands them here; the
// differences between the windows are a ModuleWindowKind.

#include "TbusReplies.h"

#include "plat/Message.h"

#include <QString>
#include <QWidget>

#include <cstdint>
#include <optional>
#include <span>

class CReplyMessage;
class QLineEdit;
class QProgressBar;
class QPushButton;

// The table of differences between the module windows.
struct ModuleWindowKind {
    int templateId;
    int changeId;
    int reflashId;
    // "Reflash..." only from firmware 1.5.2 on (else always).
    bool reflashFromVersion;
    // The new name goes padded with zero bytes to 32 (else its characters only).
    bool padsName;
    // The calibration data is shown (read with every identity).
    bool showsCalibration;
    // The identity is forgotten before it is read again.
    bool clearsInfoBeforeRead;
    // The type text by module type 0, 1, 2; null: "Unknown Module Type".
    const char* typeTexts[3];
};

class CModuleIdentityPanel final : public QWidget {
public:
    enum ControlId {
        IDC_MODULE_NAME = 1002,
        IDC_SERIAL_NUMBER = 1003,
        IDC_MODULE_TYPE = 1004,
        IDC_MODULE_ADDRESS = 1220,
        IDC_REFLASH_PROGRESS = 1496,
        IDC_FIRMWARE_VERSION = 1497,
        IDC_CALIBRATION_COMMENTS = 11064,
        IDC_CALIBRATION_DUE = 11065,
        IDC_LAST_CALIBRATION = 11066,
    };

    CModuleIdentityPanel(const ModuleWindowKind& kind, std::uint8_t address, plat::WindowHandle commsWindow,
                         QWidget* parent);

    // Asks the module for its identity (the calibration follows its answer).
    void ReadIdentity();
    // Sends a module transaction to this module; false when it did not go out.
    bool SendModuleCommand(std::uint8_t operation, std::span<const std::uint8_t> data = {});

    void HandleReply(const CReplyMessage& reply);
    void HandleTimeout(std::uint16_t code);

    QPushButton* ChangeButton() const { return m_pChangeButton; }
    QPushButton* ReflashButton() const { return m_pReflashButton; }
    std::uint8_t Address() const { return m_nAddress; }
    bool IsNamePending() const { return m_bNamePending; }

private:
    void OnChange();
    void OnReflash();
    void OnModuleReply(const CReplyMessage& reply);
    void OnIdentity(std::span<const std::uint8_t> payload);
    void OnCalibration(std::span<const std::uint8_t> payload);
    void NameNotChanged();
    QString TypeText(std::uint8_t type) const;
    bool ReflashOffered() const;
    void UpdateControls();

    const ModuleWindowKind& m_Kind;
    plat::WindowHandle m_hCommsWindow;

    QString m_strName;
    QString m_strType;
    QString m_strSerial;
    std::uint8_t m_nAddress;
    QString m_strFirmware;
    QString m_strNewName;
    bool m_bNamePending = false;

    QLineEdit* m_pNameEdit;
    QPushButton* m_pChangeButton;
    QPushButton* m_pReflashButton;
    QLineEdit* m_pFirmwareEdit;
    QProgressBar* m_pProgress;

    std::optional<TbusModuleInfo> m_info;
    std::optional<TbusModuleCalibration> m_calibration;
    QString m_strLastCalibration;
    QString m_strCalibrationDue;
    QString m_strComments;
};
