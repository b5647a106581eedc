#pragma once
// "Smoothing Filter" (sliding average window or low-pass factor) and
// "Transient Reject Filter" (magnitude and step-change duration).

#include "IconDialog.h"

#include <cstdint>

class CFilterIcon;
class CSpikeBlockerIcon;
class IconPropertyDialogs;

class CFilterIconDialog final : public CIconDialog {
public:
    enum { IDD = 319 };
    enum ControlId {
        IDC_LOW_PASS = 1052,
        IDC_VALUE_LABEL = 1063,
        IDC_VALUE = 1082,
        IDC_SLIDING_AVERAGE = 1083,
        IDC_HINT = 1333,
    };

    explicit CFilterIconDialog(CFilterIcon& icon, QWidget* parent = nullptr);

protected:
    void OnInitDialog() override;
    void DoDataExchange(bool saveAndValidate) override;
    void StoreEntries() override;

private:
    void ShowModeTexts();

    CFilterIcon& m_Icon;
    int m_Mode = 0;  // 0 sliding average, 1 low pass
    std::uint32_t m_Value = 0;
};

class CSpikeBlockerIconDialog final : public CIconDialog {
public:
    enum { IDD = 554 };
    enum ControlId {
        IDC_MAGNITUDE = 1566,
        IDC_DURATION = IDC_SOURCE_3,
    };
    static constexpr int kHelpContext = 2291;

    explicit CSpikeBlockerIconDialog(CSpikeBlockerIcon& icon, QWidget* parent = nullptr);

protected:
    void OnInitDialog() override;
    void DoDataExchange(bool saveAndValidate) override;
    void StoreEntries() override;

private:
    CSpikeBlockerIcon& m_Icon;
    float m_Magnitude = 0.0f;
    std::uint32_t m_Duration = 0;
};

void RegisterFilterIconDialogs(IconPropertyDialogs& dialogs);
