#pragma once
// The pages of the factory sheet: the manual power-supply check, logger
// programming, and the pages still to come. Each page says which wizard
// buttons it offers when it becomes active and whenever one of its boxes
// is clicked: Next only when every box of the page is checked.

#include "FactoryServices.h"

#include "plat/ui/PropertySheet.h"

#include <QString>

#include <cstdint>

class QCheckBox;
class QProcess;

// A page of the factory wizard: Next reports the step, then moves on.
class CFactoryWizardPage : public plat::ui::PropertyPage {
public:
    using PropertyPage::PropertyPage;

    // The buttons the page offers now (kWizardBack, kWizardNext).
    virtual int WizardFlags() const = 0;
    void UpdateWizardButtons() { SetWizardButtons(WizardFlags()); }

    void OnSetActive() override { UpdateWizardButtons(); }

protected:
    // The page's boxes into the values its buttons follow.
    virtual void ReadBoxes() = 0;
    // A box checked or cleared by the page, and the wizard buttons after it.
    void SetBox(QCheckBox* box, bool checked);
};

class CProductionPropertyPage1 final : public CFactoryWizardPage {
public:
    enum ControlId { IDC_SUPPLIES_TESTED = 1453 };
    static constexpr int kTemplateId = 127;

    CProductionPropertyPage1();
    int WizardFlags() const override;

    int m_bSuppliesTested = 1;

private:
    void ReadBoxes() override;

    QCheckBox* m_SuppliesTested;
};

class CProductionPropertyPage2 final : public CFactoryWizardPage {
public:
    enum ControlId {
        IDC_FLASH_LOGGER = 1036,
        IDC_PROGRAM_USB = 1256,
        IDC_PROGRAM_CPLD = 1257,
        IDC_PROGRAM_CONFIG = 1258,
        IDC_LOGGER_FLASHED = 1454,
        IDC_USB_PROGRAMMED = 1455,
        IDC_CPLD_PROGRAMMED = 1456,
        IDC_CONFIG_PROGRAMMED = 1457,
        IDC_MINI = 1602,
    };
    static constexpr int kTemplateId = 128;

    explicit CProductionPropertyPage2(FactoryServices services);
    ~CProductionPropertyPage2() override;
    int WizardFlags() const override;

    void OnProgramCpld();
    void OnFlashLogger();
    void OnProgramUsb();
    void OnProgramConfig();
    void OnMini();
    // The factory script is running.
    bool IsProgrammingCpld() const { return m_Script != nullptr; }

    int m_bLoggerFlashed = 1;
    int m_bUsbProgrammed = 1;
    int m_bCpldProgrammed = 1;
    int m_bConfigProgrammed = 1;
    std::uint32_t m_nSerialNumber = 0;

private:
    // The boxes into the ints, and back.
    void ReadBoxes() override;
    void ShowBoxes();
    void OnScriptEnded(bool started, int exitCode);
    void SetProgramming(bool busy);

    FactoryServices m_Services;
    QCheckBox* m_LoggerFlashed;
    QCheckBox* m_UsbProgrammed;
    QCheckBox* m_CpldProgrammed;
    QCheckBox* m_ConfigProgrammed;
    QProcess* m_Script = nullptr;
};
