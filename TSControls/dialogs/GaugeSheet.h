#pragma once
// The gauge dialog's sheet: "Scale", "Min/Max", "Graphics" and "Color
// bands", each editing its part of the dialog's record.

#include "ColorBandsPage.h"
#include "GaugeGraphicsPage.h"
#include "GaugeSettings.h"
#include "MinMaxPage.h"
#include "ScalePage.h"

#include "plat/ui/PropertySheet.h"

namespace tsc {

class CControlsApp;
class CInstrument;

class CGaugeSheet : public plat::ui::PropertySheet {
public:
    explicit CGaugeSheet(CControlsApp& app, QWidget* parent = nullptr);
    ~CGaugeSheet() override;

    // Hands each page its part of the record, in the order of the tabs.
    void SetSettings(CInstrument* instrument, GaugeSettings* settings);
    // Stores the pages in the order of the tabs; false at the first page
    // that refuses, whose later pages store nothing.
    bool StoreSettings();
    void RemovePages();

    CScalePage& ScalePage() { return m_ScalePage; }
    CMinMaxPage& MinMaxPage() { return m_MinMaxPage; }
    CGaugeGraphicsPage& GraphicsPage() { return m_GraphicsPage; }
    CColorBandsPage& ColorBandsPage() { return m_ColorBandsPage; }

private:
    CColorBandsPage m_ColorBandsPage;
    CGaugeGraphicsPage m_GraphicsPage;
    CMinMaxPage m_MinMaxPage;
    CScalePage m_ScalePage;
};

}  // namespace tsc
