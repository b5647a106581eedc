#pragma once
// "Scale": the scale of a gauge, thermometer or bar meter: where it shows,
// fixed or auto scaled, its range, ticks, label format and font, and for
// the bar meters the signal origin. It shapes itself by the kind code (the
// gauge kinds 0 to 3, 4 thermometer, 5 vertical and 6 horizontal bar
// meter) and reads nothing of the instrument but its orientation.

#include "ColorButton.h"
#include "GaugeSettings.h"
#include "PageFields.h"

#include <array>
#include <string>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace tsc {

class CInstrument;
class CSpinButton;

class CScalePage : public CSettingsPage, public CColorMessageTarget {
public:
    static constexpr int IDD = 2162;
    static constexpr int IDC_HIDDEN = 21932;  // 21932 to 21934: positions 0 to 2
    static constexpr int IDC_SHOW_SCALE = 2068;
    static constexpr int IDC_OFFSET_ENDS = 21948;
    static constexpr int IDC_OFFSET_ENDS_SPIN = 2171;
    static constexpr int IDC_OFFSET_ENDS_LABEL = 21955;
    static constexpr int IDC_OFFSET_BODY = 21962;
    static constexpr int IDC_OFFSET_BODY_SPIN = 2177;
    static constexpr int IDC_OFFSET_BODY_LABEL = 21961;
    static constexpr int IDC_AUTO = 21935;
    static constexpr int IDC_FIXED = 21936;
    static constexpr int IDC_MAX = 2082;
    static constexpr int IDC_MIN = 2081;
    static constexpr int IDC_MAX_LABEL = 2036;
    static constexpr int IDC_MIN_LABEL = 2035;
    static constexpr int IDC_TICK_1 = 21949;
    static constexpr int IDC_TICK_1_SPIN = 2172;
    static constexpr int IDC_TICK_1_LABEL = 21959;
    static constexpr int IDC_TICK_2 = 21950;
    static constexpr int IDC_TICK_2_SPIN = 2173;
    static constexpr int IDC_TICK_2_LABEL = 21960;
    static constexpr int IDC_MAJOR_COLOR = 21952;
    static constexpr int IDC_MINOR_COLOR = 21953;
    static constexpr int IDC_MAJOR_COLOR_LABEL = 21973;
    static constexpr int IDC_MINOR_COLOR_LABEL = 21972;
    static constexpr int IDC_REVERSE = 21941;
    static constexpr int IDC_FONT = 21942;
    static constexpr int IDC_SCIENTIFIC = 21954;
    static constexpr int IDC_DECIMALS = 21951;
    static constexpr int IDC_DECIMALS_SPIN = 2174;
    static constexpr int IDC_DECIMALS_LABEL = 21943;
    static constexpr int IDC_ORIGIN_LABEL = 21971;
    static constexpr int IDC_ORIGIN_MIN = 21937;
    static constexpr int IDC_ORIGIN_ABSOLUTE = 21938;
    static constexpr int IDC_ORIGIN = 2083;
    static constexpr int IDC_SCALE_GROUP = 21956;
    static constexpr int IDC_MODE_GROUP_ARC = 21957;
    static constexpr int IDC_MODE_GROUP = 21958;
    static constexpr int IDC_LABELS_GROUP = 21991;

    explicit CScalePage(CControlsApp& app, QWidget* parent = nullptr);

    void SetSettings(CInstrument* instrument, ScaleSettings* settings, int kind, int* nextId);
    // False, keeping the entries, when a check fails; outside edit mode it
    // stores nothing.
    bool StoreSettings();

    // Shows, hides, enables and labels the controls for the kind and the
    // entries; its four steps.
    void UpdateAll();
    void UpdateVisibility();
    void UpdateScaleMode();
    void UpdateLabels();
    bool ValidateRanges();
    bool CheckSignalOrigin();

    void OnSetActive() override;
    bool OnKillActive() override;
    void OnColorMessage(int message, COLORREF colour, int controlId) override;

    bool IsLoaded() const { return m_bLoaded; }

    int m_nPosition = 0;
    int m_bShowScale = 0;
    int m_nOriginMode = 0;  // 0 the minimum, 1 absolute
    double m_dOrigin = 0.0;
    int m_nOffsetBody = 10;
    int m_nScaleMode = 1;  // 0 auto, 1 fixed
    int m_bScientific = 0;
    int m_bReverse = 0;
    std::string m_strLabelFont;
    COLORREF m_crLabelColor = 0;
    int m_nOffsetEnds = 0;
    int m_nTick1 = 0;  // major, or the maximum under auto scale
    int m_nTick2 = 0;  // minor, or the desired under auto scale
    int m_nDecimals = 0;
    double m_dMax = 0.0;
    double m_dMin = 0.0;
    COLORREF m_crMajor = 0;
    COLORREF m_crMinor = 0;

private:
    struct SpinField {
        QLineEdit* edit;
        CSpinButton* spin;
        int* value;
        int maximum;
        const char* title;
    };
    // Major tick, minor tick, body offset, ends offset, decimals: the order
    // of the range checks.
    std::array<SpinField, 5> SpinFields();
    bool TakeControls(bool strict);
    void ShowFields();
    bool ScaleShown() const;
    bool Horizontal() const;
    void ReloadTicks();
    void OnPosition();
    void OnFont();

    CInstrument* m_pInstrument = nullptr;
    ScaleSettings* m_pSettings = nullptr;
    int m_nKind = 0;
    int* m_pNextId = nullptr;
    bool m_bLoaded = true;

    QRadioButton* m_positions[3];
    QCheckBox* m_pShowScale;
    QLineEdit* m_pOffsetEnds;
    CSpinButton* m_pOffsetEndsSpin;
    QLabel* m_pOffsetEndsLabel;
    QLineEdit* m_pOffsetBody;
    CSpinButton* m_pOffsetBodySpin;
    QLabel* m_pOffsetBodyLabel;
    QRadioButton* m_pAuto;
    QRadioButton* m_pFixed;
    QLineEdit* m_pMax;
    QLineEdit* m_pMin;
    QLabel* m_pMaxLabel;
    QLabel* m_pMinLabel;
    QLineEdit* m_pTick1;
    CSpinButton* m_pTick1Spin;
    QLabel* m_pTick1Label;
    QLineEdit* m_pTick2;
    CSpinButton* m_pTick2Spin;
    QLabel* m_pTick2Label;
    CColorButton* m_pMajorColor;
    CColorButton* m_pMinorColor;
    QLabel* m_pMajorColorLabel;
    QLabel* m_pMinorColorLabel;
    QCheckBox* m_pReverse;
    QPushButton* m_pFont;
    QCheckBox* m_pScientific;
    QLineEdit* m_pDecimals;
    CSpinButton* m_pDecimalsSpin;
    QLabel* m_pDecimalsLabel;
    QLabel* m_pOriginLabel;
    QRadioButton* m_pOriginMin;
    QRadioButton* m_pOriginAbsolute;
    QLineEdit* m_pOrigin;
    QGroupBox* m_pScaleGroup;
    QGroupBox* m_pModeGroupArc;
    QGroupBox* m_pModeGroup;
    QGroupBox* m_pLabelsGroup;
    QWidget* m_pModeControls;  // in whichever "Mode" group shows
};

}  // namespace tsc
