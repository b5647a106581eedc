#pragma once
// "LED Properties": a shaped LED's shape, background, HIGH and LOW colours,
// threshold and, for the arrow, its head, shank and orientation, edited in
// the control's appearance record; the rectangle LED opens it for its
// probe point alone.

#include "Leds.h"
#include "PropertyDialog.h"

#include <vector>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace tsc {

class CLedProperties : public CPropertyDialog {
public:
    static constexpr int IDD = 2028;
    static constexpr int IDC_ROUND = 2162;  // 2162 to 2164: shapes 0 to 2
    static constexpr int IDC_TRANSPARENT = 21944;
    static constexpr int IDC_BACKGROUND = 21945;
    static constexpr int IDC_BACK_COLOR = 2023;
    static constexpr int IDC_BORDER = 2068;
    static constexpr int IDC_HIGH_LABEL = 2112;
    static constexpr int IDC_HIGH_COLOR = 2121;
    static constexpr int IDC_LOW_LABEL = 2113;
    static constexpr int IDC_LOW_COLOR = 2122;
    static constexpr int IDC_AUTO_LOW = 21993;
    static constexpr int IDC_THRESHOLD = 2024;
    static constexpr int IDC_ARROW_GROUP = 21995;
    static constexpr int IDC_HEAD_SIZE = 2026;
    static constexpr int IDC_SHANK_LENGTH = 2027;
    static constexpr int IDC_ORIENTATION_LABEL = 21998;
    static constexpr int IDC_RIGHT = 21932;  // 21932 to 21937: orientations 0 to 5

    // Without an appearance record the dialog edits the probe point alone.
    CLedProperties(QWidget* parent, LedAppearance* appearance, CControlsApp& app);

    void OnOK() override;
    int HelpContext() const override;

    int m_nProbe = 0;
    double m_dThreshold = 0.0;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void OnInitDialog();
    int ShapeChosen() const;
    void EnableControls();

    LedAppearance* m_pAppearance;
    bool m_bInitialized = false;
    QButtonGroup* m_pShapes;
    QButtonGroup* m_pOrientations;
    QRadioButton* m_pTransparent;
    QRadioButton* m_pBackground;
    CColorButton* m_pBackColor;
    QCheckBox* m_pBorder;
    QLabel* m_pLowLabel;
    CColorButton* m_pHighColor;
    CColorButton* m_pLowColor;
    QCheckBox* m_pAutoLow;
    QLineEdit* m_pThreshold;
    QLineEdit* m_pHeadSize;
    QLineEdit* m_pShankLength;
    QGroupBox* m_pArrowGroup;
    std::vector<QWidget*> m_lookOnly;  // hidden for the probe point alone
};

// The property operations of the shaped LEDs and the rectangle LED.
int RunLedProperties(CShapedLed& led, QWidget* parent, CControlsApp& app);
int RunRectangleLedProperties(CRectangleLed& led, QWidget* parent, CControlsApp& app);

}  // namespace tsc
