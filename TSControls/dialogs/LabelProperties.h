#pragma once
// "Label Properties": the label's text, its font and colour, a transparent
// or coloured background and a 3D border, put into the label instrument.
// The label control itself keeps nothing of it.

#include "LabelLook.h"
#include "PropertyDialog.h"

#include <QString>

namespace tsc {

class CInstrument;

class CLabelProperties : public CPropertyDialog {
public:
    static constexpr int IDD = 2012;
    static constexpr int IDC_TEXT = 2001;
    static constexpr int IDC_FONT = 2003;
    static constexpr int IDC_TRANSPARENT = 21944;
    static constexpr int IDC_BACKGROUND = 21945;
    static constexpr int IDC_BACK_COLOR = 2023;
    static constexpr int IDC_BORDER = 22001;
    static constexpr BackgroundControls kBackground{IDC_TRANSPARENT, IDC_BACKGROUND, IDC_BACK_COLOR, IDC_BORDER};

    CLabelProperties(QWidget* parent, CInstrument* label, CControlsApp& app);

    void OnOK() override;
    void OnFont();

    LabelLook m_look;

protected:
    void showEvent(QShowEvent* event) override;

private:
    CInstrument* m_pLabel;
    bool m_bInitialized = false;
};

}  // namespace tsc
