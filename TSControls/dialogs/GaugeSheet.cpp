/*
 * Joins four member pages into one tabbed sheet and passes loading and storing on to them. The
 * pages work on parts of one caller-owned record, which must stay alive while they use it.
 */
#include "GaugeSheet.h"

namespace tsc {

CGaugeSheet::CGaugeSheet(CControlsApp& app, QWidget* parent)
    : plat::ui::PropertySheet(parent), m_ColorBandsPage(app), m_GraphicsPage(app), m_MinMaxPage(app),
      m_ScalePage(app)
{
    // The order of these calls sets the order of the tabs, not that of the members.
    AddPage(&m_ScalePage);
    AddPage(&m_MinMaxPage);
    AddPage(&m_GraphicsPage);
    AddPage(&m_ColorBandsPage);
}

// The pages are members: they leave the tab widget before it would delete
// them.
CGaugeSheet::~CGaugeSheet()
{
    RemovePages();
}

void CGaugeSheet::SetSettings(CInstrument* instrument, GaugeSettings* settings)
{
    // Three pages share one control id counter through this pointer.
    m_ScalePage.SetSettings(instrument, &settings->Scale, settings->Kind, &settings->NextControlId);
    m_MinMaxPage.SetSettings(instrument, &settings->MinMax, settings->Kind);
    m_GraphicsPage.SetSettings(instrument, settings, &settings->NextControlId);
    m_ColorBandsPage.SetSettings(instrument, settings, &settings->NextControlId);
}

bool CGaugeSheet::StoreSettings()
{
    // After a refusal, whatever earlier pages stored stays in the record.
    return m_ScalePage.StoreSettings() && m_MinMaxPage.StoreSettings() && m_GraphicsPage.StoreSettings() &&
           m_ColorBandsPage.StoreSettings();
}

void CGaugeSheet::RemovePages()
{
    RemovePage(&m_ScalePage);
    RemovePage(&m_MinMaxPage);
    RemovePage(&m_GraphicsPage);
    RemovePage(&m_ColorBandsPage);
}

}  // namespace tsc
