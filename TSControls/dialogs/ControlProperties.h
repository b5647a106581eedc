#pragma once
// "Control Properties" of the switch LED: its probe point, and the way into
// the switch instrument's own property editor.

#include "PropertyDialog.h"

#include <QString>

namespace tsc {

class CInstrument;

class CControlProperties : public CPropertyDialog {
public:
    static constexpr int IDD = 2025;
    static constexpr int IDC_EXTENDED = 2026;
    // The switch instrument's method that opens its own property editor.
    static constexpr int kShowPropertyEditor = 13;

    CControlProperties(QWidget* parent, CInstrument* hostedSwitch, CControlsApp& app);

    void OnOK() override;
    void OnExtended();

    int m_nProbe = 0;
    QString m_strProbe;  // at most 16 characters

protected:
    void showEvent(QShowEvent* event) override;

private:
    CInstrument* m_pSwitch;
    bool m_bInitialized = false;
};

}  // namespace tsc
