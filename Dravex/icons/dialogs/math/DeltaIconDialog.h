#pragma once
// "Delta Output": the least change that passes a value, whether a value
// also passes every so many samples, and what the icon does while disabled.

#include "IconDialog.h"

#include <cstdint>

class CDeltaIcon;
class IconPropertyDialogs;

class CDeltaIconDialog final : public CIconDialog {
public:
    enum { IDD = 291 };
    enum ControlId {
        IDC_SAMPLE_COUNT = 1063,
        IDC_QUIET_WHEN_DISABLED = 1326,
        IDC_PASS_WHEN_DISABLED = 1327,
        IDC_TRIGGER_SOURCE = 11057,
        IDC_CHANGE = 11061,
        IDC_EVERY = 11062,
    };

    explicit CDeltaIconDialog(CDeltaIcon& icon, QWidget* parent = nullptr);

protected:
    void OnInitDialog() override;
    void DoDataExchange(bool saveAndValidate) override;
    bool ValidateEntries() override;
    void StoreEntries() override;

private:
    void OnEvery();

    CDeltaIcon& m_Icon;
    // False after an entry the exchange refused (its box shown).
    bool m_EntriesRead = true;
    float m_Change = 0.0f;
    std::uint32_t m_SampleCount = 0;
    bool m_Every = false;
    int m_Disabled = 0;  // 0 quiet, 1 every value passes
};

void RegisterDeltaIconDialog(IconPropertyDialogs& dialogs);
