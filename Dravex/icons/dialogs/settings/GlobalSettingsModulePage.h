#pragma once
// A page of the global settings sheet for one input module on the module
// bus ("Module 00" to "Module 15"): the module's identity as the last poll
// found it and, for a TSIM-7 module, its CJC recalibration period. Follows
// the keep-flag pattern of the other global settings pages.

#include "GlobalIcon.h"
#include "GlobalSettingsPages.h"
#include "TbusModuleRecord.h"

#include <cstdint>

class QLabel;
class QLineEdit;

class CModulePage final : public CGlobalSettingsPage {
public:
    enum { IDD = 352 };
    // The captions are the strings 10100 + address.
    static constexpr int kCaptionBase = 10100;
    enum ControlId {
        IDC_MODULE_NAME = 1002,
        IDC_SERIAL_NUMBER = 1003,
        IDC_MODULE_TYPE = 1004,
        IDC_VERSION = 1012,
        IDC_CJC_PERIOD = 1215,
        IDC_MODULE_ADDRESS = 1220,
        IDC_CJC_LABEL = 1242,
        IDC_CJC_SECONDS = 1243,
    };
    static constexpr std::uint32_t kMaxCjcPeriod = 65535;

    // The caption of string id (10100 + address): "Module 00" to "Module 15".
    static QString CaptionOf(int stringId);
    // The module type's text.
    static QString ModuleTypeText(int kind);
    // "Reflash Needed", or the three version bytes as "01.02.10".
    static QString VersionText(const TbusModuleRecord& record);

    CModulePage();

    // The module at address, as the icon holds it.
    void SetModule(int address, const TbusModuleRecord& record, std::uint16_t status);
    void SetEntry(const ModuleSettingsEntry& entry);
    void SetCjcSettings(std::uint32_t period, bool shown);

    int GetAddress() const { return m_Address; }
    bool IsCjcShown() const { return m_CjcShown; }

    void OnSetActive() override;
    bool OnKillActive() override;
    // The period in 0..65535 under the name "CJC Recalibration on Module %d";
    // else the range message and false.
    bool ValidateCjcPeriod();
    // Writes the module's entry into the icon: by its kind, the length, the
    // period and the status word.
    void Store(CGlobalIcon& icon);

private:
    void FillModuleInfo();
    void UpdateData(bool saveAndValidate);

    int m_Address = 0;
    TbusModuleRecord m_ModuleRecord;
    std::uint16_t m_Status = 0;
    ModuleSettingsEntry m_Entry;
    std::uint32_t m_CjcPeriod = 0;
    bool m_CjcShown = false;
    QString m_TypeText;
    QString m_SerialText;
    QString m_VersionText;
    QString m_NameText;

    QLineEdit* m_Type;
    QLineEdit* m_AddressEdit;
    QLineEdit* m_Serial;
    QLineEdit* m_Version;
    QLineEdit* m_Name;
    QLineEdit* m_CjcEdit;
    QLabel* m_CjcLabel;
    QLabel* m_CjcSeconds;
};
