#pragma once
// One channel of the plotter: its name, its probe point and its trace colour.

#include "PropertyDialog.h"

#include <QString>

namespace tsc {

class CChannelProperties : public CPropertyDialog {
public:
    static constexpr int IDD = 2033;
    static constexpr int IDC_NAME = 2026;
    static constexpr int IDC_HEADING = 2045;
    static constexpr int IDC_COLOR = 2047;
    // The name's characters at most.
    static constexpr int kNameLimit = 16;

    CChannelProperties(QWidget* parent, CControlsApp& app);

    void OnOK() override;

    int m_nChannel = 0;  // from 1
    QString m_strName;
    int m_nProbe = 0;
    COLORREF m_crColor = 0;
    QString m_strProbe;

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool m_bInitialized = false;
};

}  // namespace tsc
