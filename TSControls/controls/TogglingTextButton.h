#pragma once
// The toggling text: one of two messages, each with its own font and
// colours, by whether its probe point's value lies above a threshold. The
// value update asks for a state; the style step shows it, once per change.

#include "InstrumentControl.h"

#include <string>

namespace tsc {

// One message and its look. Colours are 0x00BBGGRR, the height is in
// points, the style a bit set (1 bold, 2 italic, 4 underline, 8
// strikethrough); the pitch and family only travel with the font.
struct TogglingTextStyle {
    std::string message;
    int backgroundColor = 0x00FFFFFF;
    int fontColor = 0;
    std::string faceName = "Ariel";
    int pitchAndFamily = 0;
    int style = 0;
    int height = 10;
    int charSet = 0;
    bool operator==(const TogglingTextStyle&) const = default;
};

// What the property dialog edits and hands back.
struct TogglingTextSettings {
    TogglingTextStyle below;
    TogglingTextStyle above;
    double threshold = 0.5;
    int probe = 0;
    bool border = false;
    bool operator==(const TogglingTextSettings&) const = default;
};

class CTogglingTextButton : public CInstrumentControl {
public:
    static constexpr const char* kBelowMessage = "Below threshold";
    static constexpr const char* kAboveMessage = "Above Threshold";

    CTogglingTextButton();

    // Its window repaints itself whenever the instrument changes.
    int Repaint() override;

    // 1 above the threshold, 0 below: runs the style step when the shown
    // state differs, else nothing.
    void SetState(int above);
    // Shows the requested state's message, font and colours between the
    // instrument's style brackets; the shown state is the requested one
    // after it, whatever failed on the way.
    void ApplyStyle();
    int RequestedState() const { return m_nRequestedState; }
    // The state shown.
    int State() const { return m_nAppliedState; }

    TogglingTextSettings GetSettings() const;
    // The dialog's result: the fields, then the style step.
    void TakeSettings(const TogglingTextSettings& settings);

    TogglingTextStyle m_Below;
    TogglingTextStyle m_Above;
    double m_ThresholdValue = 0.5;
    bool m_bBorder = false;
    bool m_bLastValidValue = false;

protected:
    void PutCreationDefaults() override;
    int SizeProperty(bool width) const override;
    void ControlElementRead(bool) override { ApplyStyle(); }

private:
    void addStyleSettings(const char* const (&names)[8], TogglingTextStyle& style);

    int m_nRequestedState = 0;
    int m_nAppliedState = 0;
};

}  // namespace tsc
