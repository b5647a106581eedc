#pragma once
// The property sheet of the global settings icon: the "System", "Front
// Panel / LCD" and "Low-Power Mode" pages, then one page per input module
// present on the module bus, in address order. Every page loads its values
// from the icon when it is first shown and writes them back only when the
// sheet stores: Validate checks every page first, so that a refused entry
// stores nothing at all, and Store then writes every page.

#include "GlobalSettingsModulePage.h"
#include "GlobalSettingsPages.h"

#include <QTabWidget>

#include <array>
#include <cstdint>
#include <functional>

class CGlobalIcon;

class CGlobalSheet final : public QTabWidget {
public:
    // Hardware type id of the power management icon.
    static constexpr int kPowerManagementTypeId = 10098;
    // Adds the net's power management icon (mode above 0) or removes it (0).
    using PowerManagementHandler = std::function<void(int mode)>;

    explicit CGlobalSheet(QWidget* parent = nullptr);

    // Adds the page of the module at address when the icon's present-module
    // mask names it; nothing for an absent module.
    void AddModulePage(CGlobalIcon& icon, int address);
    // Takes the module pages out of the sheet again.
    void RemoveModulePages();
    // Hands the pages the icon; loggerType is the connected logger's type byte.
    void SetIconData(std::uint16_t presentMask, CGlobalIcon& icon, const QString& iconName,
                     std::uint8_t loggerType);
    // Activates every page once in page order and returns to the first, so
    // that every page has loaded its values.
    void ActivateAllPages();

    // Every page's checks, in page order of the stores; false after the
    // first refusal's message, with nothing stored.
    bool Validate();
    // Writes every page into the icon, then applies the low-power mode.
    void Store();
    // Validate, then Store.
    bool ValidateAndStore();

    void SetPowerManagementHandler(PowerManagementHandler handler) { m_PowerManagement = std::move(handler); }
    void ApplyPowerManagementIcon(int mode);

    CSystemPage& GetSystemPage() { return m_SystemPage; }
    CFrontPanelPage& GetFrontPanelPage() { return m_FrontPanelPage; }
    CLowPowerPage& GetLowPowerPage() { return m_LowPowerPage; }
    CModulePage& GetModulePage(int address) { return m_ModulePages[static_cast<std::size_t>(address & 15)]; }
    bool IsModulePageAdded(int address) const { return m_ModuleAdded[static_cast<std::size_t>(address & 15)]; }

private:
    void AddPage(CGlobalSettingsPage& page);
    CGlobalSettingsPage* PageAt(int index) const;
    void OnCurrentChanged(int index);

    CSystemPage m_SystemPage;
    CFrontPanelPage m_FrontPanelPage;
    CLowPowerPage m_LowPowerPage;
    std::array<CModulePage, CGlobalIcon::kModuleAddresses> m_ModulePages;
    std::array<bool, CGlobalIcon::kModuleAddresses> m_ModuleAdded{};
    std::uint16_t m_PresentMask = 0;
    CGlobalIcon* m_pIcon = nullptr;
    int m_Current = -1;
    bool m_Switching = false;
    PowerManagementHandler m_PowerManagement;
};
