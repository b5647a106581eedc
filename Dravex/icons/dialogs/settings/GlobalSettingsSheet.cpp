/*
 * Runs the tab sheet that edits one global icon: fixed pages sit at indexes 0 to 2, and pages for
 * bus modules follow by ascending address. Tab changes pass through OnCurrentChanged, which lets
 * the page being left refuse before the next one is activated. SetIconData must come before
 * Validate and Store, since both pick module pages by the mask it keeps. m_Switching mutes the tab
 * handler while the sheet moves between tabs itself.
 */
#include "GlobalSettingsSheet.h"

#include "GlobalIcon.h"

#include <QSignalBlocker>

CGlobalSheet::CGlobalSheet(QWidget* parent) : QTabWidget(parent)
{
    AddPage(m_SystemPage);
    AddPage(m_FrontPanelPage);
    AddPage(m_LowPowerPage);
    m_Current = 0;
    // Connected last, because adding the first tab already emits currentChanged and would activate
    // a page that has no icon yet.
    connect(this, &QTabWidget::currentChanged, this, [this](int index) { OnCurrentChanged(index); });
}

void CGlobalSheet::AddPage(CGlobalSettingsPage& page)
{
    addTab(&page, page.GetCaption());
}

CGlobalSettingsPage* CGlobalSheet::PageAt(int index) const
{
    return dynamic_cast<CGlobalSettingsPage*>(widget(index));
}

void CGlobalSheet::OnCurrentChanged(int index)
{
    if (m_Switching)
        return;
    CGlobalSettingsPage* leaving = PageAt(m_Current);
    // Pages are compared, not indexes, so a page that merely moved to another index is not asked
    // to close.
    if (leaving && leaving != PageAt(index) && !leaving->OnKillActive()) {
        // The page keeps the user: back to it.
        m_Switching = true;
        setCurrentIndex(m_Current);
        m_Switching = false;
        return;
    }
    m_Current = index;
    if (CGlobalSettingsPage* page = PageAt(index))
        page->OnSetActive();
}

void CGlobalSheet::AddModulePage(CGlobalIcon& icon, int address)
{
    // Bit n of the mask stands for address n: address 3 tests 0x0008.
    if (address < 0 || address >= CGlobalIcon::kModuleAddresses || !(icon.GetPresentModuleMask() >> address & 1))
        return;
    const auto slot = static_cast<std::size_t>(address);
    CModulePage& page = m_ModulePages[slot];
    const TbusModuleRecord& record = icon.GetModuleRecord(address);
    const ModuleSettingsEntry& entry = icon.GetModuleSettings(address);
    page.SetModule(address, record, entry.status);
    if (!m_ModuleAdded[slot]) {
        // After the fixed pages and the module pages of lower addresses.
        int at = 3;
        // With modules 1 and 4 already added, address 2 goes in at 3 + 1 = 4, between them.
        for (int lower = 0; lower < address; ++lower)
            at += m_ModuleAdded[static_cast<std::size_t>(lower)] ? 1 : 0;
        const QSignalBlocker blocker(this);
        insertTab(at, &page, page.GetCaption());
        m_ModuleAdded[slot] = true;
    }
    if (record.Type() == kTbusIsolatedInput)
        page.SetCjcSettings(entry.cjcPeriod, true);
    else
        page.SetCjcSettings(0, false);
}

void CGlobalSheet::RemoveModulePages()
{
    const QSignalBlocker blocker(this);
    for (std::size_t slot = 0; slot < m_ModulePages.size(); ++slot) {
        if (!m_ModuleAdded[slot])
            continue;
        // removeTab does not delete the page, and it must not be deleted: it is a member of the
        // sheet, so it is only detached.
        removeTab(indexOf(&m_ModulePages[slot]));
        m_ModulePages[slot].setParent(nullptr);
        m_ModuleAdded[slot] = false;
    }
    // Three fixed tabs remain, so an index of 3 or more belonged to a module page that is now
    // gone.
    if (m_Current >= count())
        m_Current = currentIndex();
}

void CGlobalSheet::SetIconData(std::uint16_t presentMask, CGlobalIcon& icon, const QString& iconName,
                               std::uint8_t loggerType)
{
    m_PresentMask = presentMask;
    m_pIcon = &icon;
    m_SystemPage.SetRecord(&icon);
    m_SystemPage.SetIconName(iconName);
    m_FrontPanelPage.SetRecord(&icon);
    m_LowPowerPage.SetRecord(&icon, loggerType);
    for (int address = 0; address < CGlobalIcon::kModuleAddresses; ++address)
        m_ModulePages[static_cast<std::size_t>(address)].SetEntry(icon.GetModuleSettings(address));
}

void CGlobalSheet::ActivateAllPages()
{
    // With the handler muted, the loop alone activates and leaves each page; a refusal from
    // OnKillActive is ignored here.
    m_Switching = true;
    for (int i = 0; i < count(); ++i) {
        setCurrentIndex(i);
        if (CGlobalSettingsPage* page = PageAt(i)) {
            page->OnSetActive();
            page->OnKillActive();
        }
    }
    setCurrentIndex(0);
    m_Current = 0;
    m_Switching = false;
    if (CGlobalSettingsPage* page = PageAt(0))
        page->OnSetActive();
}

bool CGlobalSheet::Validate()
{
    for (int address = 0; address < CGlobalIcon::kModuleAddresses; ++address) {
        const auto slot = static_cast<std::size_t>(address);
        if ((m_PresentMask >> address & 1) && m_ModuleAdded[slot] && !m_ModulePages[slot].ValidateCjcPeriod())
            return false;
    }
    // The messages name their fields; the sheet stays on the page the user is on.
    return m_SystemPage.ValidateRotaryPercent() && m_FrontPanelPage.ValidateDwellTimes();
}

void CGlobalSheet::Store()
{
    if (m_pIcon)
        for (int address = 0; address < CGlobalIcon::kModuleAddresses; ++address) {
            const auto slot = static_cast<std::size_t>(address);
            if ((m_PresentMask >> address & 1) && m_ModuleAdded[slot])
                m_ModulePages[slot].Store(*m_pIcon);
        }
    m_SystemPage.Store();
    m_FrontPanelPage.Store();
    m_LowPowerPage.Store();
    ApplyPowerManagementIcon(m_LowPowerPage.GetMode());
}

bool CGlobalSheet::ValidateAndStore()
{
    if (!Validate())
        return false;
    Store();
    return true;
}

void CGlobalSheet::ApplyPowerManagementIcon(int mode)
{
    // The handler is optional, and calling an empty std::function would throw.
    if (m_PowerManagement)
        m_PowerManagement(mode);
}
