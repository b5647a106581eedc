#pragma once
// The pages of the global settings sheet that edit the global icon's own
// fields: "System" (the net's description and memory utilization mode),
// "Front Panel / LCD" (dwell times, front panel permissions, the markers)
// and "Low-Power Mode".
//
// Every page keeps its own copies of what it edits and a keep flag, set at
// construction and cleared when the icon is attached. Activating the page
// while the flag is clear loads the copies from the icon; leaving it reads
// the controls into the copies and sets the flag, so a page shown again
// keeps the user's edits (the System and module pages their controls as
// left, a number not read included); Store writes the copies into the icon
// and clears the flag. Nothing reaches the icon before Store.

#include "LoggerText.h"
#include "NumberEdit.h"

#include <QString>
#include <QWidget>

#include <array>
#include <cstdint>

class CGlobalIcon;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;

class CGlobalSettingsPage : public QWidget {
public:
    CGlobalSettingsPage(int templateId, const QString& caption);

    int GetTemplateId() const { return m_TemplateId; }
    const QString& GetCaption() const { return m_Caption; }
    bool IsKeeping() const { return m_Keep; }

    virtual void OnSetActive() = 0;
    // False keeps the user on the page.
    virtual bool OnKillActive() = 0;

    // The number of a field from least to greatest into value; false, after
    // the refusal's box, with the field focused and its text selected. A
    // field hidden, or still showing stored (what the record holds), gives
    // stored, never refused (KeepsGivenWhole).
    bool ReadField(QLineEdit* edit, std::uint32_t& value, std::uint32_t stored, std::uint32_t least,
                   std::uint32_t greatest, const WholeRefusal& refusal);

protected:
    void SetCaption(const QString& caption);

    bool m_Keep = true;

private:
    int m_TemplateId;
    QString m_Caption;
};

class CSystemPage final : public CGlobalSettingsPage {
public:
    enum { IDD = 139 };
    enum ControlId {
        IDC_DESCRIPTION = 131,
        IDC_ROTARY = 1019,
        IDC_LOG_TO_FULL_AND_STOP = 1020,
        IDC_LOG_TO_FULL_AND_CONTINUE = 1021,
        IDC_ROTARY_PERCENT = 1224,
        IDC_NET_NAME = 1357,
    };
    // Memory utilization modes.
    enum { kRotary = 0, kLogToFullAndStop = 1, kLogToFullAndContinue = 2 };
    static constexpr int kMaxDescriptionChars = 20;

    CSystemPage();

    // Attaches the icon and loads the page from it at once.
    void SetRecord(CGlobalIcon* record);
    // The "Program Net Name:" text follows the dialog's name edit.
    void SetIconName(const QString& name);

    void OnSetActive() override;
    bool OnKillActive() override;
    // In rotary mode the percentage must lie in 1..100; else the message and false.
    bool ValidateRotaryPercent();
    void Store();

    void EnableRotaryPercent();

    std::uint16_t GetPresentModuleMask() const { return m_Mask; }

private:
    void UpdateData(bool saveAndValidate);

    CGlobalIcon* m_pRecord = nullptr;
    QString m_NetName;
    LoggerText m_Description;
    int m_Mode = kRotary;
    std::uint32_t m_Percent = 100;
    std::uint16_t m_Mask = 0;

    QLabel* m_NetNameText;
    QLineEdit* m_DescriptionEdit;
    std::array<QRadioButton*, 3> m_Modes;
    QLineEdit* m_PercentEdit;
};

class CFrontPanelPage final : public CGlobalSettingsPage {
public:
    enum { IDD = 393 };
    enum ControlId {
        IDC_DWELL_1 = 1002,
        IDC_DWELL_2 = 1003,
        IDC_DWELL_3 = 1004,
        IDC_DWELL_4 = 1005,
        IDC_MESSAGE_DWELL = 1006,
        IDC_ALLOW_DATA_ERASURE = 1036,
        IDC_MARKERS = 1299,
        IDC_ALLOW_ALARM_CHANGES = 1375,
        IDC_ENABLE_CARD_FORMATTING = 1376,
        IDC_PROBE_POINTS = 1377,
        IDC_ACTIVE_MESSAGES = 1378,
        IDC_SYSTEM_MESSAGES = 1379,
    };
    // A dwell time is a byte of seconds in the record.
    static constexpr std::uint32_t kMinDwell = 1;
    static constexpr std::uint32_t kMaxDwell = 255;

    CFrontPanelPage();

    void SetRecord(CGlobalIcon* record);

    void OnSetActive() override;
    bool OnKillActive() override;
    // Each dwell time in 1..255; else the range message and false.
    bool ValidateDwellTimes();
    void Store();

    // "Include System Messages" is offered only with "Active Messages".
    void OnActiveMessagesClicked();

private:
    void UpdateData(bool saveAndValidate);
    void AddMarker(const QString& text);

    CGlobalIcon* m_pRecord = nullptr;
    bool m_Attached = false;
    bool m_ListPrepared = false;
    // Stands for a new marker in the list; never stored.
    QString m_BlankMarker;
    std::array<std::uint32_t, 4> m_Dwell{};
    std::uint32_t m_MessageDwell = 0;
    bool m_ProbePoints = false;
    bool m_ActiveMessages = false;
    bool m_SystemMessages = false;
    bool m_AllowErasure = false;
    bool m_AllowAlarmChanges = false;
    bool m_AllowCardFormatting = false;

    std::array<QLineEdit*, 4> m_DwellEdits;
    QLineEdit* m_MessageDwellEdit;
    QCheckBox* m_ProbePointsCheck;
    QCheckBox* m_ActiveMessagesCheck;
    QCheckBox* m_SystemMessagesCheck;
    QCheckBox* m_AllowErasureCheck;
    QCheckBox* m_AllowAlarmChangesCheck;
    QCheckBox* m_AllowCardFormattingCheck;
    QComboBox* m_Markers;
};

class CLowPowerPage final : public CGlobalSettingsPage {
public:
    enum { IDD = 543 };
    enum ControlId {
        IDC_ALWAYS_ON = 1526,
        IDC_LOW_POWER = 1528,
        IDC_LOW_POWER_LCD_ON = 1529,
    };
    // Low-power modes: flags 0x0040 / 0x0010 clear/clear, set/set, set/clear.
    enum { kAlwaysOn = 0, kLowPowerLcdOn = 1, kLowPower = 2 };

    CLowPowerPage();

    // loggerType: the connected logger's type byte (0 none or the VE
    // family; any other a VU-Vaze, which is not offered the third mode).
    void SetRecord(CGlobalIcon* record, std::uint8_t loggerType);

    void OnSetActive() override;
    bool OnKillActive() override;
    void Store();

    int GetMode() const { return m_Mode; }

private:
    void UpdateData(bool saveAndValidate);

    CGlobalIcon* m_pRecord = nullptr;
    std::uint8_t m_LoggerType = 0;
    int m_Mode = kAlwaysOn;
    std::array<QRadioButton*, 3> m_Modes;
};
