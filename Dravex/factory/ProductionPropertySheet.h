#pragma once
// "Wizard": the factory's production sheet. A newly built logger is taken
// through its pages in order: the power-supply check, programming, then
// the engine's calibration, its accuracy test and the remaining hardware
// tests. Each page lets the operator go on only once its boxes are checked;
// the sheet is left with Cancel.

#include "FactoryServices.h"

#include "plat/ui/PropertySheet.h"

class CEngineAccuracyTestPage;
class CEngineCalibrationPage;
class CEngineMiscTestPage;
class CProductionPropertyPage1;
class CProductionPropertyPage2;
class QWidget;

class CProductionPropertySheet final : public plat::ui::WizardDialog {
public:
    CProductionPropertySheet(FactoryServices services, QWidget* parent = nullptr);

    // What the sheet was given, for its pages.
    const FactoryServices& Services() const { return m_Services; }
    CProductionPropertyPage1* Page1() const { return m_Page1; }
    CProductionPropertyPage2* Page2() const { return m_Page2; }
    CEngineCalibrationPage* EngineCalibration() const { return m_EngineCalibration; }
    CEngineAccuracyTestPage* EngineAccuracy() const { return m_EngineAccuracy; }
    CEngineMiscTestPage* EngineMiscTestPage() const { return m_EngineMisc; }

private:
    FactoryServices m_Services;
    // Children of the sheet: they live exactly as long as it does.
    CProductionPropertyPage1* m_Page1;
    CProductionPropertyPage2* m_Page2;
    CEngineCalibrationPage* m_EngineCalibration;
    CEngineAccuracyTestPage* m_EngineAccuracy;
    CEngineMiscTestPage* m_EngineMisc;
};

// Runs the production sheet modally over parent (the communications
// window); answers when the operator has left it.
void RunProductionSheet(QWidget* parent, const FactoryServices& services);
