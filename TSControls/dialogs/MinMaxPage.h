#pragma once
// "Min/Max": the minimum and maximum markers of a gauge or thermometer,
// none, tracking the levels reached, or static at given values, with their
// colours and a reset of the levels reached.

#include "ColorButton.h"
#include "GaugeSettings.h"
#include "PageFields.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace tsc {

class CInstrument;

class CMinMaxPage : public CSettingsPage, public CColorMessageTarget {
public:
    static constexpr int IDD = 2160;
    static constexpr int IDC_MODE_NONE = 21932;  // 21932 to 21934: modes 0 to 2
    static constexpr int IDC_SHOW_MAX = 2068;
    static constexpr int IDC_SHOW_MIN = 2069;
    static constexpr int IDC_MAX_VALUE = 2030;
    static constexpr int IDC_MIN_VALUE = 2031;
    static constexpr int IDC_RESET = 21947;
    static constexpr int IDC_MAX_COLOR = 21945;
    static constexpr int IDC_MIN_COLOR = 21946;
    static constexpr int IDC_MAX_COLOR_LABEL = 2112;
    static constexpr int IDC_MIN_COLOR_LABEL = 2111;

    explicit CMinMaxPage(CControlsApp& app, QWidget* parent = nullptr);

    // The sheets hand every page the instrument and the kind code; this page
    // needs neither.
    void SetSettings(CInstrument* instrument, MinMaxSettings* settings, int kind);
    // Answers true; outside edit mode it stores nothing.
    bool StoreSettings();

    void OnSetActive() override;
    bool OnKillActive() override;
    void OnColorMessage(int message, COLORREF colour, int controlId) override;

    bool IsLoaded() const { return m_bLoaded; }

    int m_nMode = 0;
    int m_bShowMax = 1;
    int m_bShowMin = 1;
    double m_dMaxValue = 100.0;
    double m_dMinValue = 0.0;
    COLORREF m_crMaxColor = 255;
    COLORREF m_crMinColor = 0xFF0000;

private:
    void TakeControls(bool strict, bool* ok = nullptr);
    void ShowFields();
    void UpdateControls();
    void OnMode(int mode);

    MinMaxSettings* m_pSettings = nullptr;
    bool m_bLoaded = true;
    QRadioButton* m_modes[3] = {};
    QCheckBox* m_pShowMax;
    QCheckBox* m_pShowMin;
    QLineEdit* m_pMaxValue;
    QLineEdit* m_pMinValue;
    QPushButton* m_pReset;
    CColorButton* m_pMaxColor;
    CColorButton* m_pMinColor;
    QLabel* m_pMaxColorLabel;
    QLabel* m_pMinColorLabel;
};

}  // namespace tsc
