#pragma once
// The plotter's axis scale: minimum and maximum, as any text the user types
// (what is no number counts as 0.0); no relation between them is checked.

#include "PropertyDialog.h"

namespace tsc {

class CAxisProperties : public CPropertyDialog {
public:
    static constexpr int IDD = 2035;
    static constexpr int IDC_MINIMUM = 2053;
    static constexpr int IDC_MAXIMUM = 2054;

    // axis: 0 the X axis, otherwise the Y axis.
    CAxisProperties(QWidget* parent, int axis, CControlsApp& app);

    void OnOK() override;
    int Axis() const { return m_nAxis; }

    double m_dMinimum = 0.0;
    double m_dMaximum = 0.0;

protected:
    void showEvent(QShowEvent* event) override;

private:
    int m_nAxis;
    bool m_bInitialized = false;
};

}  // namespace tsc
