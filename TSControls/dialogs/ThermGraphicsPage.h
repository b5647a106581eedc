/*
 * Declares a sheet page that holds its settings twice: in public fields with plain values, and in
 * the controls that show them. The record behind them belongs to the caller and is reached through
 * a pointer. SetSettings must come before the page has anything to load, and StoreSettings is the
 * one step that writes to the record.
 */
#pragma once
// "Graphics" of the thermometer and bar meter sheet: the background, the
// body's width (thermometer only) and colour, the signal colour and the
// alternate colour above a threshold.

#include "ColorButton.h"
#include "PageFields.h"
#include "ThermSettings.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace tsc {

class CInstrument;
class CSpinButton;

class CThermGraphicsPage : public CSettingsPage, public CColorMessageTarget {
public:
    static constexpr int IDD = 2163;
    static constexpr int IDC_TRANSPARENT = 21944;
    static constexpr int IDC_BACKGROUND = 21945;
    static constexpr int IDC_BACK_COLOR = 2023;
    static constexpr int IDC_BORDER = 2068;
    static constexpr int IDC_WIDTH = 21963;
    static constexpr int IDC_WIDTH_SPIN = 2171;
    static constexpr int IDC_WIDTH_LABEL = 21969;
    static constexpr int IDC_GLASS_COLOR = 21961;
    static constexpr int IDC_GLASS_LABEL = 21970;
    static constexpr int IDC_SIGNAL_COLOR = 21962;
    static constexpr int IDC_SIGNAL_LABEL = 21966;
    static constexpr int IDC_USE_ALTERNATE = 21964;
    static constexpr int IDC_THRESHOLD = 2082;
    static constexpr int IDC_ALTERNATE_COLOR = 21922;
    static constexpr int IDC_ALTERNATE_LABEL = 21965;
    static constexpr int IDC_BODY_GROUP = 21967;

    explicit CThermGraphicsPage(CControlsApp& app, QWidget* parent = nullptr);

    // The instrument is not needed.
    void SetSettings(CInstrument* instrument, ThermSettings* settings, int* nextId);
    // Returns false when input is refused; the record is then unchanged.
    bool StoreSettings();
    // The width held to 1 to 100 with the range message, while it shows.
    bool ValidateWidth();
    // Fits the captions and the width controls to the record's kind.
    void UpdateBodyLabels();

    void OnSetActive() override;
    bool OnKillActive() override;
    void OnColorMessage(int message, COLORREF colour, int controlId) override;

    int m_nBackground = 1;  // 0 transparent, 1 the colour
    int m_b3DBorder = 0;
    // The defaults here show only until a record is loaded.
    int m_nWidth = 6;
    int m_bUseAlternate = 0;
    double m_dThreshold = 0.0;
    COLORREF m_crBackground = 0;
    COLORREF m_crGlass = 0;
    COLORREF m_crSignal = 0;
    COLORREF m_crAlternate = 0;

private:
    // With strict false, unreadable input is not held against the user while the page is still
    // being edited.
    bool TakeControls(bool strict);
    void ShowFields();
    void EnableControls();

    // Not owned; null until SetSettings, and loading does nothing while it is null.
    ThermSettings* m_pSettings = nullptr;
    int* m_pNextId = nullptr;
    // Starts true so that an activation before SetSettings loads nothing; SetSettings and
    // StoreSettings clear it.
    bool m_bLoaded = true;
    QRadioButton* m_pTransparent;
    QRadioButton* m_pBackground;
    CColorButton* m_pBackColor;
    QCheckBox* m_pBorder;
    QLabel* m_pWidthLabel;
    QLineEdit* m_pWidth;
    CSpinButton* m_pWidthSpin;
    QLabel* m_pGlassLabel;
    CColorButton* m_pGlassColor;
    CColorButton* m_pSignalColor;
    QCheckBox* m_pUseAlternate;
    QLineEdit* m_pThreshold;
    QLabel* m_pAlternateLabel;
    CColorButton* m_pAlternateColor;
    QGroupBox* m_pBodyGroup;
};

}  // namespace tsc
