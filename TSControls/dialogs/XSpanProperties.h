#pragma once
// "Set Plotter X Span": the plotter's X span as a whole number of seconds,
// minutes, hours or days. A value below 1, or one whose seconds do not fit
// 32 bits, is refused and the dialog stays open.

#include "PropertyDialog.h"

namespace tsc {

class CXSpanProperties : public CPropertyDialog {
public:
    static constexpr int IDD = 2167;
    static constexpr int IDC_VALUE = 21999;
    static constexpr int IDC_UNIT = 21998;

    CXSpanProperties(QWidget* parent, CControlsApp& app);

    void OnOK() override;

    // In and out: the span's value and its unit (0 seconds to 3 days).
    int m_nValue = 1;
    int m_nUnit = 1;

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool m_bInitialized = false;
};

// The unit's name, empty for a unit outside 0 to 3.
QString XSpanUnitName(int unit);

}  // namespace tsc
