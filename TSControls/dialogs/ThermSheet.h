#pragma once
// The thermometer and bar meter dialog's sheet: "Scale", "Min/Max" and
// "Graphics", each editing its part of the dialog's record.

#include "MinMaxPage.h"
#include "ScalePage.h"
#include "ThermGraphicsPage.h"
#include "ThermSettings.h"

#include "plat/ui/PropertySheet.h"

namespace tsc {

class CControlsApp;
class CInstrument;

class CThermSheet : public plat::ui::PropertySheet {
public:
    explicit CThermSheet(CControlsApp& app, QWidget* parent = nullptr);
    ~CThermSheet() override;

    void SetSettings(CInstrument* instrument, ThermSettings* settings);
    // In the order of the tabs; false at the first page that refuses.
    bool StoreSettings();
    void RemovePages();

    CScalePage& ScalePage() { return m_ScalePage; }
    CMinMaxPage& MinMaxPage() { return m_MinMaxPage; }
    CThermGraphicsPage& GraphicsPage() { return m_GraphicsPage; }

private:
    CThermGraphicsPage m_GraphicsPage;
    CMinMaxPage m_MinMaxPage;
    CScalePage m_ScalePage;
};

}  // namespace tsc
