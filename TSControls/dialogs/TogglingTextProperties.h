#pragma once
// "Toggling Text Properties": the probe point, the threshold, the 3D
// border, and each message with its font, font colour and background. The
// dialog works on copies of the control's settings, which the control takes
// back on OK.

#include "PropertyDialog.h"
#include "TogglingTextButton.h"

#include <string>

namespace tsc {

class CInstrument;

// Number times numerator over denominator, rounded to the nearest whole
// number, halves away from zero; -1 for a zero denominator or a result
// beyond 32 bits (as the Windows call the fonts' heights were made with).
int MulDiv(int number, int numerator, int denominator);

// A message's font as the font chooser takes it: the height in pixels at
// the screen's resolution (negative: the characters' height), the weight
// (400 normal, 700 bold) and the rest of a Windows font description.
struct FontDescription {
    int height = 0;
    int weight = 400;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    int charSet = 0;
    int pitchAndFamily = 0;
    std::string faceName;  // at most 31 bytes of UTF-8, in whole characters
    bool operator==(const FontDescription&) const = default;
};

FontDescription DescribeFont(const TogglingTextStyle& style, int pixelsPerInch);
// Face, character set, pitch and family, style (bold only at weight 700)
// and height in points back into the message's style.
void TakeFontDescription(const FontDescription& font, int pixelsPerInch, TogglingTextStyle& style);

class CTogglingTextProperties : public CPropertyDialog {
public:
    static constexpr int IDD = 2013;
    static constexpr int IDC_ABOVE_TEXT = 2004;
    static constexpr int IDC_ABOVE_FONT = 2005;
    static constexpr int IDC_BELOW_TEXT = 2020;
    static constexpr int IDC_BELOW_FONT = 2021;
    static constexpr int IDC_BELOW_COLOR = 2022;
    static constexpr int IDC_ABOVE_COLOR = 2023;
    static constexpr int IDC_THRESHOLD = 2024;
    static constexpr int IDC_BORDER = 22002;
    static constexpr int kMessageLimit = 80;

    CTogglingTextProperties(QWidget* parent, CInstrument* label, CControlsApp& app);

    void OnOK() override;
    void OnFont(bool above);
    // The screen's vertical resolution the font heights are counted in.
    int PixelsPerInch() const;

    TogglingTextSettings m_settings;
    FontDescription m_belowFont;
    FontDescription m_aboveFont;

protected:
    void showEvent(QShowEvent* event) override;

private:
    CInstrument* m_pLabel;
    bool m_bInitialized = false;
};

}  // namespace tsc
