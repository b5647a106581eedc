/*
 * Puts three member pages into one tabbed sheet and passes calls on to them: SetSettings hands
 * each page its part of one record, and StoreSettings has them store in turn.
 */
#include "ThermSheet.h"

namespace tsc {

CThermSheet::CThermSheet(CControlsApp& app, QWidget* parent)
    : plat::ui::PropertySheet(parent), m_GraphicsPage(app), m_MinMaxPage(app), m_ScalePage(app)
{
    AddPage(&m_ScalePage);
    AddPage(&m_MinMaxPage);
    AddPage(&m_GraphicsPage);
}

// The pages are members: they leave the tab widget before it would delete
// them.
CThermSheet::~CThermSheet()
{
    RemovePages();
}

void CThermSheet::SetSettings(CInstrument* instrument, ThermSettings* settings)
{
    // The scale and graphics pages get the same NextControlId, so a change made by one is seen by
    // the other.
    m_ScalePage.SetSettings(instrument, &settings->Scale, settings->Kind, &settings->NextControlId);
    m_MinMaxPage.SetSettings(instrument, &settings->MinMax, settings->Kind);
    m_GraphicsPage.SetSettings(instrument, settings, &settings->NextControlId);
}

bool CThermSheet::StoreSettings()
{
    // Pages ahead of a refusing one have already stored.
    return m_ScalePage.StoreSettings() && m_MinMaxPage.StoreSettings() && m_GraphicsPage.StoreSettings();
}

void CThermSheet::RemovePages()
{
    RemovePage(&m_ScalePage);
    RemovePage(&m_MinMaxPage);
    RemovePage(&m_GraphicsPage);
}

}  // namespace tsc
