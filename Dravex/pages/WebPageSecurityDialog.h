#pragma once
// "Web Page Security": the security level of a web page, 0 none to 3 high.

#include "DialogChores.h"

#include <QDialog>

class CWebPageSecurityDialog final : public CInitOnceDialog {
public:
    enum ControlId { IDD = 388, IDC_OK = 1, IDC_CANCEL = 2, IDC_LEVEL_NONE = 1234, IDC_HELP = 57670 };

    explicit CWebPageSecurityDialog(QWidget* parent = nullptr);

    int m_Level = 0;

protected:
    void OnInitDialog() override;

private:
    void OnOK();
};
