#pragma once
// "LED Bar Graph": a bar graph's form (straight or radial), background,
// range, up to three colour bands and the segments of its form, edited in
// the control's settings record. OK checks every range and the band end
// points before the record takes anything.

#include "Leds.h"
#include "PropertyDialog.h"

#include <array>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace tsc {

class CSpinButton;

class CLedSpiralBarProperties : public CPropertyDialog {
public:
    static constexpr int IDD = 2004;
    static constexpr int IDC_LINEAR = 2162;
    static constexpr int IDC_RADIAL = 2163;
    static constexpr int IDC_TRANSPARENT = 21944;
    static constexpr int IDC_BACKGROUND = 21945;
    static constexpr int IDC_BACK_COLOR = 2023;
    static constexpr int IDC_BORDER = 2068;
    static constexpr int IDC_MINIMUM = 2081;
    static constexpr int IDC_MAXIMUM = 2082;
    static constexpr int IDC_BANDS = 2031;
    static constexpr int IDC_BANDS_SPIN = 2176;
    static constexpr int IDC_BAND_LABEL_1 = 2112;  // 2112 to 2114
    static constexpr int IDC_BAND_COLOR_1 = 2121;  // 2121 to 2123
    static constexpr int IDC_END_LABEL_1 = 2110;   // 2110, 2111
    static constexpr int IDC_END_1 = 2085;         // 2085, 2086
    static constexpr int IDC_FORM_GROUP = 2098;
    static constexpr int IDC_DIRECTION_LABEL = 2105;
    static constexpr int IDC_UP = 2167;  // 2167 to 2170: up, down, right, left
    static constexpr int IDC_SHAPE_LABEL = 2104;
    static constexpr int IDC_RECTANGLE = 2164;  // 2164 to 2166: rectangle, round, triangle
    static constexpr int IDC_ARC_SIZE_LABEL = 2102;
    static constexpr int IDC_ARC_SIZE = 2090;
    static constexpr int IDC_ARC_SIZE_SPIN = 2174;
    static constexpr int IDC_ARC_START_LABEL = 2103;
    static constexpr int IDC_ARC_START = 2091;
    static constexpr int IDC_ARC_START_SPIN = 2175;
    static constexpr int IDC_QUANTITY_LABEL = 2101;
    static constexpr int IDC_QUANTITY = 2089;
    static constexpr int IDC_QUANTITY_SPIN = 2173;
    static constexpr int IDC_SEGMENT_1_LABEL = 2099;
    static constexpr int IDC_SEGMENT_1 = 2087;
    static constexpr int IDC_SEGMENT_1_SPIN = 2172;
    static constexpr int IDC_SEGMENT_2_LABEL = 2100;
    static constexpr int IDC_SEGMENT_2 = 2088;
    static constexpr int IDC_SEGMENT_2_SPIN = 2171;
    static constexpr int IDC_HIDE_OFF = 21992;

    CLedSpiralBarProperties(QWidget* parent, BarGraphSettings* settings, CControlsApp& app);

    void OnOK() override;
    int HelpContext() const override;
    // The range checks in their order, each failure with its message; the
    // fields show the corrected values. False when any failed.
    bool ValidateFields();

    int m_nProbe = 0;

protected:
    void showEvent(QShowEvent* event) override;

private:
    struct Spin {
        QLineEdit* edit;
        CSpinButton* spin;
        int* value;
        int minimum, maximum;
    };
    void OnInitDialog();
    // Fields into the working values; false (with the framework's message)
    // when a number field holds no number.
    bool TakeFields(bool strict);
    void ShowFields();
    void LayOut();
    void EnableBands();
    void EnableBackground();
    void ShowSegments();
    void StepSegment(int which, int delta);

    BarGraphSettings* m_pSettings;
    BarGraphSettings m_work;  // the fields' values
    bool m_bInitialized = false;
    int m_nLaidOut = 0;  // the form the segment fields show

    QButtonGroup* m_pForms;
    QButtonGroup* m_pDirections;
    QButtonGroup* m_pShapes;
    QRadioButton* m_pTransparent;
    QRadioButton* m_pBackground;
    CColorButton* m_pBackColor;
    QCheckBox* m_pBorder;
    QLineEdit* m_pMinimum;
    QLineEdit* m_pMaximum;
    std::array<Spin, 4> m_spins{};  // bands, arc size, arc start, quantity
    std::array<QLabel*, 3> m_pBandLabels{};
    std::array<CColorButton*, 3> m_pBandColors{};
    std::array<QLabel*, 2> m_pEndLabels{};
    std::array<QLineEdit*, 2> m_pEnds{};
    QGroupBox* m_pFormGroup;
    QLineEdit* m_pSegment[2];
    CSpinButton* m_pSegmentSpin[2];
    QLabel* m_pSegmentLabel[2];
    QCheckBox* m_pHideOff;
    std::vector<QWidget*> m_barOnly;
    std::vector<QWidget*> m_spiralOnly;
};

// The bar graph's property operation.
int RunLedSpiralBarProperties(CSpiralBarLed& bar, QWidget* parent, CControlsApp& app);

}  // namespace tsc
