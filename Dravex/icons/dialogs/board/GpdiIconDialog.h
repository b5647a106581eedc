#pragma once
// "GPDI": the property dialog of a logger-board digital input. Mode (event,
// counter, frequency) by radio or picture, the event output's logic, the
// counter's edge and clearing, pull-up and debounce, and in frequency mode
// the minimum measurable frequency on a logarithmic slider with its
// worst-case sampling delay. OK refuses a mode whose output the wired input
// cannot take, and stores nothing until every check passed.

#include "IconDialog.h"

#include <cstdint>

class CConnector;
class CGpdiIcon;
class IconPropertyDialogs;
class QGroupBox;
class QSlider;

class CGpdiIconDialog final : public CIconDialog {
public:
    enum { IDD = 273 };
    enum ControlId {
        IDC_EVENT = 1023,
        IDC_COUNTER = 1024,
        IDC_FREQUENCY = 1025,
        IDC_RISING = 1031,
        IDC_FALLING = 1032,
        IDC_OUTPUT_HIGH = 1029,
        IDC_OUTPUT_LOW = 1030,
        IDC_OUTPUT_ON_DISABLE = 1089,
        IDC_CLEAR_ON_ENABLE = 1090,
        IDC_TITLE = 1096,
        IDC_EVENT_PICTURE = 1104,
        IDC_COUNTER_PICTURE = 1105,
        IDC_FREQUENCY_PICTURE = 1108,
        IDC_UNITS_LABEL = 1140,
        IDC_COUNTER_GROUP = 1300,
        IDC_EVENT_GROUP = 1301,
        IDC_SLIDER = 1578,
        IDC_MIN_FREQUENCY = 1579,
        IDC_MIN_FREQUENCY_LABEL = 1580,
        IDC_DELAY = 1581,
        IDC_DELAY_LABEL = 1582,
        IDC_DEBOUNCE = 11031,
        IDC_PULL_UP = 11032,
        IDC_CLEAR_AFTER_OUTPUT = 11062,
    };
    enum Mode { kEvent, kCounter, kFrequency };

    explicit CGpdiIconDialog(CGpdiIcon& icon, QWidget* parent = nullptr);

    int GetMode() const { return m_Mode; }
    // The help topic of the mode shown.
    int HelpTopic() const;

protected:
    void OnInitDialog() override;
    void DoDataExchange(bool saveAndValidate) override;
    bool ValidateEntries() override;
    void StoreEntries() override;

private:
    void UpdateModeControls(int previousMode);
    void OnModeRadio();
    void SelectMode(int mode);
    void OnSliderMoved(int position);
    void ShowFrequency(double hz, int decimals);
    // The first input wired to the output, with its icon and link index.
    CConnector* FirstConsumer(int* inputIndex = nullptr);
    std::uint32_t WantedSignalType() const { return m_Mode == kEvent ? 2u : 1u; }

    CGpdiIcon& m_Icon;
    int m_Mode = kEvent;
    int m_Edge = 1;   // 0 rising, 1 falling
    int m_Logic = 0;  // 0 high when high, 1 low when high
    bool m_PullUp = false;
    bool m_Debounce = false;
    bool m_OutputOnDisable = false;
    bool m_ClearOnEnable = false;
    bool m_ClearAfterOutput = false;
    float m_Frequency = 0.0f;
    bool m_SliderMoved = false;
    QGroupBox* m_CounterGroup;
    QGroupBox* m_EventGroup;
    QSlider* m_Slider;
};

// The dialog a double click on a board digital input opens.
void RegisterGpdiIconDialog(IconPropertyDialogs& dialogs);
