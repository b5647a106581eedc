#pragma once
// "Color bands": one to five coloured bands along a gauge's scale, each
// ending where the next begins.

#include "ColorButton.h"
#include "GaugeSettings.h"
#include "PageFields.h"

class QLabel;
class QLineEdit;

namespace tsc {

class CInstrument;
class CSpinButton;

class CColorBandsPage : public CSettingsPage, public CColorMessageTarget {
public:
    static constexpr int IDD = 2161;
    static constexpr int IDC_END_1 = 2085;    // 2085 to 2088
    static constexpr int IDC_COUNT = 2083;
    static constexpr int IDC_COLOR_1 = 2121;  // 2121 to 2125
    static constexpr int IDC_COUNT_SPIN = 2176;

    explicit CColorBandsPage(CControlsApp& app, QWidget* parent = nullptr);

    // The instrument is not needed.
    void SetSettings(CInstrument* instrument, GaugeSettings* settings, int* nextId);
    bool StoreSettings();
    // The count held to 1 to 5 with the range message ("Color Bands").
    bool CheckBandCount();
    void EnableBandControls();

    void OnSetActive() override;
    bool OnKillActive() override;
    void OnColorMessage(int message, COLORREF colour, int controlId) override;

    double m_dEnd[4] = {};
    COLORREF m_crColor[5] = {};
    int m_nCount = 1;

private:
    bool TakeControls(bool strict);
    void ShowFields();

    GaugeSettings* m_pSettings = nullptr;
    int* m_pNextId = nullptr;
    bool m_bEdited = true;
    QLineEdit* m_pEnd[4];
    QLabel* m_pEndLabel[4];
    CColorButton* m_pColor[5];
    QLabel* m_pColorLabel[5];
    QLineEdit* m_pCount;
    CSpinButton* m_pSpin;
};

}  // namespace tsc
