#pragma once
// One column of the scrolling chart: a probe point or one of the two pseudo
// columns (date and time, elapsed time), and the column's width.

#include "PropertyDialog.h"

#include <QString>

namespace tsc {

class CChartColumnProperties : public CPropertyDialog {
public:
    static constexpr int IDD = 2158;
    static constexpr int IDC_WIDTH = 2030;

    CChartColumnProperties(QWidget* parent, CControlsApp& app);

    void OnOK() override;

    int m_nProbe = 0;
    int m_nDataType = 0;
    QString m_strName;
    QString m_strUnits;
    int m_nColumnWidth = 14;
    QString m_strProbe;

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool m_bInitialized = false;
};

}  // namespace tsc
