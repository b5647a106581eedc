#pragma once
// What the three module property windows share: the module's identity
// fields (type, address, serial number, firmware version, name), renaming
// with "Change...", "Reflash..." shown by its rule, and for the isolated
// input module the calibration data. The window around it owns the message
// window that the module's answers come back to and hands them here; the
// differences between the windows are a ModuleWindowKind.

#include "ModuleReflash.h"
#include "TbusReplies.h"

#include "plat/Message.h"

#include <QString>
#include <QWidget>

#include <cstdint>
#include <optional>
#include <span>

class CFolderSettings;
class CReplyMessage;
class QLineEdit;
class QProgressBar;
class QPushButton;

// The table of differences between the module windows.
struct ModuleWindowKind {
    int templateId;
    // The module type a firmware file must be built for: 0 TSIM-7, 1 TSIM-2,
    // 2 TSIM-3.
    std::uint8_t moduleType;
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

class CModuleIdentityPanel final : public QWidget, private IModuleReflashHost {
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

    // folders: where the firmware file dialog starts and what it remembers.
    CModuleIdentityPanel(const ModuleWindowKind& kind, std::uint8_t address, plat::WindowHandle commsWindow,
                         CFolderSettings* folders, QWidget* parent);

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
    const CModuleReflash& Reflash() const { return m_Reflash; }
    // Whether the window may close now (not while firmware is being sent;
    // the user is told why); when it may, a reflash's polling stops.
    bool CloseWindow();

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

    // What the reflash shows in the window.
    QWidget* ReflashWindow() override { return this; }
    plat::WindowHandle ReflashCommsWindow() const override { return m_hCommsWindow; }
    std::uint8_t ReflashModuleAddress() const override { return m_nAddress; }
    std::uint8_t ReflashModuleType() const override { return m_Kind.moduleType; }
    void ShowReflashProgress(bool shown) override;
    void SetReflashProgressRange(int maximum) override;
    void SetReflashProgressValue(int value) override;
    int ReflashProgressValue() const override;
    void ShowFirmwareField(bool shown) override;
    void ShowReflashButton(bool shown) override;
    void ReadIdentityAgain() override;

    const ModuleWindowKind& m_Kind;
    plat::WindowHandle m_hCommsWindow;

    QString m_strName;
    QString m_strType;
    QString m_strSerial;
    std::uint8_t m_nAddress;
    QString m_strFirmware;
    LoggerText m_NewName;
    bool m_bNamePending = false;

    QLineEdit* m_pNameEdit;
    QPushButton* m_pChangeButton;
    QPushButton* m_pReflashButton;
    QLineEdit* m_pFirmwareEdit;
    QProgressBar* m_pProgress;

    std::optional<TbusModuleInfo> m_info;
    // The module's name the name field shows; none while it shows a word of
    // the program's ("???", the wait for a new name).
    std::optional<LoggerText> m_ShownName;
    std::optional<TbusModuleCalibration> m_calibration;
    QString m_strLastCalibration;
    QString m_strCalibrationDue;
    QString m_strComments;

    CModuleReflash m_Reflash;
};
