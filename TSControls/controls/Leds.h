#pragma once
// The LEDs: the standard LED in three shapes, the rectangle LED and the LED
// bar graph in its straight and spiral forms.

#include "InstrumentControl.h"

#include <cstdint>

namespace tsc {

using LedColor = std::uint32_t;  // 0x00BBGGRR

// The standard LED's forms (its rows' form), as LedAppearance::Shape.
constexpr int kRoundLed = 0, kDiamondLed = 1, kArrowLed = 2;
// The LED bar graph's forms, as BarGraphSettings::LinearSpiral.
constexpr int kStraightBarGraph = 0, kSpiralBarGraph = 1;

// A shaped LED's look, which its dialog edits in place.
struct LedAppearance {
    int Shape = 0;  // 0 round, 1 diamond, 2 arrow
    int Show3DBorder = 1;
    int Transparent = 0;
    double Threshold = 0.5;
    LedColor BackgroundColor = 0x00FFFFFF;
    LedColor HighColor = 0x0000FF00;
    LedColor LowColor = 0x00009600;
    int AutoLowColor = 0;
    int HeadSize = 20;
    int ShankLength = 30;
    int Orientation = 0;  // 0 right, 1 left, 2 up, 3 down, 4 left/right, 5 up/down
};

class CShapedLed : public CInstrumentControl {
public:
    // In the shape of the type's form.
    explicit CShapedLed(int type);

    int Create(std::intptr_t parent, unsigned childId) override;

    // The look into the instrument shown, and back from it into the record.
    void ApplyAppearance();
    void ReadAppearance();
    // After the dialog changed the record: the instrument of its shape, made
    // anew at the window's place and size.
    int RecreateInstrument();
    // The shape of the instrument now shown; -1 without one.
    int InstrumentShape() const;

    LedAppearance m_Appearance;
    double m_ThresholdValue = 0.5;

protected:
    int CurrentType() const override;
    const char* InstrumentName() const override;
    const char* CaptionText() const override;
    void PutCreationDefaults() override;
    void ApplySettings() override;
    bool LoadExtendedSettings(const std::string& text) override;

private:
    unsigned m_nChildId = 0;
};

class CRectangleLed : public CInstrumentControl {
public:
    CRectangleLed();

    double m_ThresholdValue = 0.5;

protected:
    void PutCreationDefaults() override;
};

// A bar graph's settings, which its dialog edits in place.
struct BarGraphSettings {
    int LinearSpiral = 0;  // 0 straight bar, 1 spiral
    int BarRect[4] = {1, 1, 40, 180};  // left, top, right, bottom
    int SpiralRect[4] = {1, 1, 50, 50};
    int X = 1;
    int Y = 1;
    double Minimum = 1.0;
    double Maximum = 100.0;
    int Show3D = 1;
    int Quantity = 32;
    int Transparent = 0;
    LedColor BkgrndColor = 0x00FFFFFF;
    int NumBands = 1;
    LedColor Color1 = 0x000000FF;
    LedColor Color2 = 0x0000FF00;
    LedColor Color3 = 0x00FF0000;
    double Border1_2 = 25.0;
    double Border2_3 = 50.0;
    int Lshape = 0;   // 0 rectangle, 1 round, 2 triangle
    int LdirIncr = 0;  // 0 up, 1 down, 2 right, 3 left
    int Lbetween = 4;
    int LsegSize = 9;
    int HideOff = 0;
    int SarcSize = 270;
    int SarcStart = 180;
    int Swidth = 5;
    int Sheight = 10;
};

class CSpiralBarLed : public CInstrumentControl {
public:
    // Type 13 the straight bar, 14 the spiral.
    explicit CSpiralBarLed(int type);

    int Create(std::intptr_t parent, unsigned childId) override;
    int LoadFromSettings(const char* text) override;

    // Puts the value into the instrument of the current form.
    void SetValue(double value);

    // The record into the instrument of its form, placed at X, Y with the
    // form's rectangle; and back from the instrument.
    void ApplyBar();
    void ApplySpiral();
    void ReadBar();
    void ReadSpiral();
    // Before the dialog opens: the window's place and size and the
    // instrument's settings into the record.
    void PrepareForDialog();
    // After the dialog's OK: the bar turned tall, the instrument of the
    // record's form made anew.
    int TakeDialogResult();
    // The form of the instrument now shown: 0 bar, 1 spiral, -1 none.
    int InstrumentForm() const;

    BarGraphSettings m_Settings;

protected:
    int CurrentType() const override { return m_Settings.LinearSpiral ? 14 : 13; }
    const char* InstrumentName() const override;
    const char* CaptionText() const override;
    bool LoadExtendedSettings(const std::string& text) override;

private:
    // The record applied to the instrument of its form, made first when the
    // instrument shown is of the other form.
    void ApplyCurrentForm();
    void Place(const int rect[4]);

    unsigned m_nChildId = 0;
};

// The puts that give a new shaped LED of the shape (0 round, 1 diamond, 2
// arrow) and a new rectangle LED their look, in order, before the
// appearance.
std::vector<std::pair<int, InstrumentValue>> ShapedLedCreationPuts(int shape);
std::vector<std::pair<int, InstrumentValue>> RectangleLedCreationPuts();

}  // namespace tsc
