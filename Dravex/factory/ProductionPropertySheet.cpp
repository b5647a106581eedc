/*
 * Builds the wizard from five pages sharing one set of services, and runs it modally as a local
 * object of the calling function.
 */
#include "ProductionPropertySheet.h"

#include "EngineAccuracyTestPage.h"
#include "EngineCalibrationPage.h"
#include "EngineMiscTestPage.h"
#include "ProductionPages.h"

// The pages are built from m_Services, not from the parameter, which has been moved from by then.
// This relies on m_Services being declared before the page pointers.
CProductionPropertySheet::CProductionPropertySheet(FactoryServices services, QWidget* parent)
    : plat::ui::WizardDialog(QStringLiteral("Wizard"), parent),
      m_Services(std::move(services)),
      m_Page1(new CProductionPropertyPage1),
      m_Page2(new CProductionPropertyPage2(m_Services)),
      m_EngineCalibration(new CEngineCalibrationPage(m_Services)),
      m_EngineAccuracy(new CEngineAccuracyTestPage(m_Services)),
      m_EngineMisc(new CEngineMiscTestPage(m_Services))
{
    AddPage(m_Page1);
    AddPage(m_Page2);
    AddPage(m_EngineCalibration);
    AddPage(m_EngineAccuracy);
    AddPage(m_EngineMisc);
    resize(520, 400);
}

void RunProductionSheet(QWidget* parent, const FactoryServices& services)
{
    CProductionPropertySheet sheet(services, parent);
    sheet.exec();
}
