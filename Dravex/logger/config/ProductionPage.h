#pragma once
// "Production ONLY!": what is set when a logger is built: the reset
// confirmation password (item 20) and the hardware options, bits of the
// session's hardware table that go to the logger as item 3. The bits change
// in the session's table at each commit, so what the page shows is what the
// next send carries.

#include "ConfigPage.h"

#include <utility>
#include <vector>

class QCheckBox;
class QLineEdit;

class CProductionPage final : public CConfigPage {
public:
    enum ControlId {
        IDC_RESET_PASSWORD = 1004,
        IDC_REV_E_PCB = 1508,
        IDC_POWER_HOLDUP = 1537,
    };

    explicit CProductionPage(CConfigSheet& sheet);

    void LoadFromImage() override;
    bool OnOK() override;
    std::optional<ConfigSection> Section() const override { return ConfigSection::Production; }
    QString WriteErrorTitle() const override { return QStringLiteral("Production Configuration"); }
    std::vector<PasswordField> PasswordFields() const override
    {
        return {{kItemPasswordToReset, m_Password, QStringLiteral("Reset Password")}};
    }

private:
    QLineEdit* m_Password;
    std::vector<std::pair<QCheckBox*, int>> m_Boxes;  // box, bit
};
