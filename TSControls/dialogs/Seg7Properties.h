#pragma once
// "Digital Readout": the probe point and the look of a seven-segment
// readout (colours, segment size and gap, digits, leading digits, sign).

#include "PropertyDialog.h"

#include <QString>

#include <array>

namespace tsc {

class CInstrument;
class CSpinButton;

class CSeg7Properties : public CPropertyDialog {
public:
    static constexpr int IDD = 2046;
    static constexpr int IDC_SEGMENT_COLOR = 2026;
    static constexpr int IDC_SIZE = 21980;
    static constexpr int IDC_GAP = 21985;
    static constexpr int IDC_BORDER = 2068;
    static constexpr int IDC_TRANSPARENT = 21944;
    static constexpr int IDC_BACKGROUND = 21945;
    static constexpr int IDC_BACK_COLOR = 2023;
    static constexpr int IDC_INTEGER = 21983;
    static constexpr int IDC_DECIMAL = 2036;
    static constexpr int IDC_SPACE = 21981;
    static constexpr int IDC_LEADING_HIDE = 21932;
    static constexpr int IDC_LEADING_ZEROS = 21933;
    static constexpr int IDC_LEADING_SPACES = 21934;
    static constexpr int IDC_SIGN = 21982;
    static constexpr int IDC_FIRST_SPIN = 2171;  // 2171 to 2175: Size, Gap, Integer, Decimal, Space

    CSeg7Properties(QWidget* parent, CInstrument* hostedDisplay, CControlsApp& app);

    void OnOK() override;
    void OnColorMessage(int message, COLORREF colour, int controlId) override;

    int m_nProbe = 0;
    QString m_strProbe;
    int m_b3DBorder = 1;
    int m_nBackgroundMode = 0;
    COLORREF m_crBackColor = 0;
    COLORREF m_crSegmentColor = 0;
    int m_nSize = 0;
    int m_nGap = 0;
    int m_nInteger = 0;
    int m_nDecimal = 0;
    int m_nSpace = 0;
    int m_nLeading = 0;
    int m_bShowSign = 0;

protected:
    void showEvent(QShowEvent* event) override;

private:
    struct NumberField {
        int id;
        int* value;
        unsigned minimum;
        unsigned maximum;
        const char* caption;
    };
    std::array<NumberField, 5> Fields();
    // Controls to members; a number field's text its range refuses leaves
    // its member as it was, for OK to tell.
    void Exchange();
    void ShowNumbers();
    void UpdateEnabling();
    long OnSpin(std::size_t field, int delta);

    CInstrument* m_pDisplay;
    std::array<CSpinButton*, 5> m_spins{};
    bool m_bInitialized = false;
};

}  // namespace tsc
