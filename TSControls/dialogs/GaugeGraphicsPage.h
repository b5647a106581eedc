#pragma once
// "Graphics": a gauge's pointer style and colour, its background, and for
// the angular kinds the pointer's pivot and the arc (start point, sweep,
// direction).

#include "ColorButton.h"
#include "GaugeSettings.h"
#include "PageFields.h"

#include <array>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace tsc {

class CInstrument;
class CSpinButton;

class CGaugeGraphicsPage : public CSettingsPage, public CColorMessageTarget {
public:
    static constexpr int IDD = 2159;
    static constexpr int IDC_PIVOT_SIZE = 2033;
    static constexpr int IDC_SWEEP = 21924;
    static constexpr int IDC_RADIUS = 2031;
    static constexpr int IDC_X_OFFSET = 2034;
    static constexpr int IDC_Y_OFFSET = 2035;
    static constexpr int IDC_STYLE_1 = 21932;  // 21932 to 21935
    static constexpr int IDC_COUNTER_CLOCKWISE = 21938;
    static constexpr int IDC_CLOCKWISE = 21939;
    static constexpr int IDC_TRANSPARENT = 21944;
    static constexpr int IDC_BACKGROUND = 21945;
    static constexpr int IDC_BACK_COLOR = 2023;
    static constexpr int IDC_PIVOT_COLOR = 21921;
    static constexpr int IDC_POINTER_COLOR = 2024;
    static constexpr int IDC_BORDER = 2068;
    static constexpr int IDC_SHOW_PIVOT = 2070;
    static constexpr int IDC_START_LIST = 2059;
    static constexpr int IDC_START_LABEL = 21918;
    // Spins: pivot size, radius, sweep, x offset, y offset.
    static constexpr int IDC_PIVOT_SPIN = 2171;
    static constexpr int IDC_RADIUS_SPIN = 2172;
    static constexpr int IDC_SWEEP_SPIN = 2173;
    static constexpr int IDC_X_SPIN = 2174;
    static constexpr int IDC_Y_SPIN = 2175;

    explicit CGaugeGraphicsPage(CControlsApp& app, QWidget* parent = nullptr);

    // The instrument is not needed.
    void SetSettings(CInstrument* instrument, GaugeSettings* settings, int* nextId);
    bool StoreSettings();
    // Every visible spin's value held to its range, with the range message.
    bool CheckRanges();
    void ShowControlsForKind(int kind);

    void OnSetActive() override;
    bool OnKillActive() override;
    void OnColorMessage(int message, COLORREF colour, int controlId) override;

    int m_nPivotSize = 0;
    int m_nSweep = 0;
    int m_nRadius = 80;
    int m_nXOffset = 0;
    int m_nYOffset = 0;
    int m_nPointerStyle = 0;
    int m_nDirection = 0;   // 0 counter-clockwise, 1 clockwise
    int m_nBackground = 0;  // 0 transparent, 1 the colour
    COLORREF m_crPointer = 0;
    COLORREF m_crBackground = 0;
    COLORREF m_crPivot = 0;
    int m_b3DBorder = 0;
    int m_bShowPivot = 0;
    int m_nStartPoint = 0;

private:
    struct NumberField {
        QLineEdit* edit;
        CSpinButton* spin;
        int* value;
        int minimum, maximum;
        const char* title;
    };
    std::array<NumberField, 5> Fields();
    // The fields into the values: a whole number is told in its range's words
    // (CheckRanges).
    void TakeControls();
    void ShowFields();
    void EnableBackground();
    void EnablePivot();
    void UpdateStartLabel();

    GaugeSettings* m_pSettings = nullptr;
    int* m_pNextId = nullptr;
    bool m_bEdited = true;
    QRadioButton* m_styles[4];
    QRadioButton* m_pCounterClockwise;
    QRadioButton* m_pClockwise;
    QRadioButton* m_pTransparent;
    QRadioButton* m_pBackground;
    CColorButton* m_pBackColor;
    CColorButton* m_pPivotColor;
    CColorButton* m_pPointerColor;
    QCheckBox* m_pBorder;
    QCheckBox* m_pShowPivot;
    QComboBox* m_pStartList;
    QLabel* m_pStartLabel;
    QLineEdit* m_pPivotSize;
    QLineEdit* m_pSweep;
    QLineEdit* m_pRadius;
    QLineEdit* m_pXOffset;
    QLineEdit* m_pYOffset;
    CSpinButton* m_pPivotSpin;
    CSpinButton* m_pSweepSpin;
    CSpinButton* m_pRadiusSpin;
    CSpinButton* m_pXSpin;
    CSpinButton* m_pYSpin;
    QLabel* m_pPivotColorLabel;
    QLabel* m_pPivotSizeLabel;
    QLabel* m_pRadiusLabel;
    QLabel* m_pXLabel;
    QLabel* m_pYLabel;
    // Shown for the angular kinds only.
    std::vector<QWidget*> m_angularOnly;
};

}  // namespace tsc
