#pragma once
// "Odometer Properties": the probe point and the odometer's look (background,
// frame, digit colours and fonts, digit counts and width), written into the
// instrument on OK in edit mode once the three counts are in range.

#include "PropertyDialog.h"

#include <QString>

#include <array>
#include <string>

namespace tsc {

class CInstrument;
class CSpinButton;

class COdometerProperties : public CPropertyDialog {
public:
    static constexpr int IDD = 2044;
    static constexpr int IDC_TRANSPARENT = 21944;
    static constexpr int IDC_BACKGROUND = 21945;
    static constexpr int IDC_BACK_COLOR = 2023;
    static constexpr int IDC_BORDER_3D = 21988;
    static constexpr int IDC_DECIMAL_POINT = 21989;
    static constexpr int IDC_DIGIT_BORDERS = 21990;
    static constexpr int IDC_INTEGER_COLOR = 21987;
    static constexpr int IDC_DECIMAL_COLOR = 2067;
    static constexpr int IDC_BORDER_COLOR = 2072;
    static constexpr int IDC_INTEGER_FONT = 21986;
    static constexpr int IDC_DECIMAL_FONT = 2022;
    static constexpr int IDC_INTEGER = 21983;
    static constexpr int IDC_DECIMAL = 2036;
    static constexpr int IDC_DIGIT_WIDTH = 21980;
    static constexpr int IDC_FIRST_SPIN = 2171;  // 2171 to 2173: Integer, Decimal, Digit Width

    COdometerProperties(QWidget* parent, CInstrument* odometer, CControlsApp& app);

    void ReadInstrument();
    // Each count in its range; one out of range is reported, set to the
    // nearer bound and every field shown again. False when any was out.
    bool ValidateDigits();
    void ApplyToInstrument();
    void OnOK() override;

    int m_nProbe = 0;
    QString m_strProbe;
    int m_nBackgroundMode = 0;
    bool m_bBorder3D = false;
    bool m_bShowDecimalPoint = false;
    bool m_bShowDigitBorders = false;
    int m_nIntegerDigits = 1;
    int m_nDecimalDigits = 0;
    int m_nDigitWidth = 1;
    // The digits' fonts in the instrument's text form, with their colours.
    std::string m_strIntegerFont;
    std::string m_strDecimalFont;
    COLORREF m_crIntegerText = 0;
    COLORREF m_crDecimalText = 0;

protected:
    void showEvent(QShowEvent* event) override;

private:
    struct Count {
        int id;
        int* value;
        int minimum;
        int maximum;
        const char* title;
    };
    std::array<Count, 3> Counts();
    bool TakeFields();
    void ShowFields();
    void UpdateEnabling();

    CInstrument* m_pOdometer;
    std::array<CSpinButton*, 3> m_spins{};
    bool m_bInitialized = false;
};

}  // namespace tsc
