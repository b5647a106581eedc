#pragma once
// The property dialogs of an isolated analog module's channels: current,
// high-level voltage, low-level voltage or thermocouple, and the cold
// junction. The three measuring dialogs share the range buttons, the
// sampling setup (speed slider or 50/60 Hz noise rejection, with the
// resolution and speed that result), excitation and output scaling. Each
// works on copies: OK stores the configuration word, gain, offset, units
// and (for the low-level dialog) the picture, and nothing before it.

#include "IconDialog.h"

#include <array>
#include <cstdint>
#include <functional>

class CTSM_7inputsIcon;
class IconPropertyDialogs;
class QAbstractButton;
class QGroupBox;
class QSlider;
class QVBoxLayout;

class CTsim7ChannelDialog : public CIconDialog {
public:
    enum ControlId {
        IDC_SETTLING = 825,
        IDC_EXCITATION = 826,
        IDC_RANGE_0 = 1058,
        IDC_RANGE_2 = 1060,
        IDC_RANGE_3 = 1061,
        IDC_RANGE_4 = 1062,
        IDC_RANGE_5 = 1063,
        IDC_RANGE_6 = 1064,
        IDC_RANGE_7 = 1065,
        IDC_SLIDER = 1109,
        IDC_EDIT_SCALING = 1113,
        IDC_NOISE_REJECT = 1126,
        IDC_RESOLUTION = 1128,
        IDC_SPEED = 1129,
        IDC_RANGE_1 = 1155,
        IDC_SCALING = 1353,
    };
    static constexpr std::array<int, 8> kRangeIds{IDC_RANGE_0, IDC_RANGE_1, IDC_RANGE_2, IDC_RANGE_3,
                                                  IDC_RANGE_4, IDC_RANGE_5, IDC_RANGE_6, IDC_RANGE_7};

    int GetRange() const { return m_Range; }
    int GetSpeed() const { return m_Speed; }
    QAbstractButton* RangeButton(int index) const { return m_RangeButtons[static_cast<std::size_t>(index)]; }

protected:
    CTsim7ChannelDialog(CTSM_7inputsIcon& icon, int templateId, QWidget* parent);

    void OnInitDialog() override;
    void DoDataExchange(bool saveAndValidate) override;
    // The word's sampling, excitation and scaling bits, and gain and offset
    // into the icon (scaling off: 1 and 0).
    std::uint16_t StoreSampling();
    // Range texts index 0 to 7; an empty text hides its button.
    void SetRangeTexts(const std::array<const char*, 8>& texts);
    void SelectRange(int index);
    void UpdateSampling();
    void UpdateScalingText();
    void SetCaption(const char* format);
    // Lays the dialog out once its own rows are in m_Body; helpTopic
    // answers the topic Help opens at that moment.
    void LayOutChannelDialog(std::function<int()> helpTopic);
    // A range button was chosen (the range already taken).
    virtual void OnRangeChosen() {}
    QWidget* Control(int id) const;

    CTSM_7inputsIcon& m_Icon;
    int m_Range = 0;
    int m_Speed = 3;
    bool m_NoiseReject = false;
    bool m_Excitation = false;
    bool m_Scaling = false;
    float m_Gain = 1.0f;
    float m_Offset = 0.0f;
    // The samples a second the speed text last showed; 0 while disabled.
    int m_ShownSamples = 0;
    std::array<QAbstractButton*, 8> m_RangeButtons{};
    QGroupBox* m_RangeGroup;
    QGroupBox* m_SamplingGroup;
    QSlider* m_Slider;
    QWidget* m_ExtraRow;  // below the range buttons, for a dialog's own controls
    // The rows under the name, where a dialog adds its own last before
    // LayOutChannelDialog puts them between the name and the buttons.
    QVBoxLayout* m_Body;

private:
    void OnNoiseReject();
    void OnEditScaling();
};

// "Isolated ADC": a current input.
class CModuleMaInputDialog final : public CTsim7ChannelDialog {
public:
    enum { IDD = 327 };
    explicit CModuleMaInputDialog(CTSM_7inputsIcon& icon, QWidget* parent = nullptr);

protected:
    void OnInitDialog() override;
    void StoreEntries() override;
};

// "Isolated High VDC": a high-level voltage input. The three highest
// ranges show only in the diagnostic mode ("Over40V" = "T" in "Hidden" of
// the settings file), and only after the user confirmed the warning.
class CModuleVdcHighDialog final : public CTsim7ChannelDialog {
public:
    enum { IDD = 328 };
    explicit CModuleVdcHighDialog(CTSM_7inputsIcon& icon, QWidget* parent = nullptr);
    bool IsDiagnosticMode() const { return m_Diagnostic; }

protected:
    void OnInitDialog() override;
    void StoreEntries() override;
    void OnRangeChosen() override;

private:
    bool m_Diagnostic = false;
};

// A low-level voltage input or a thermocouple, switched between them here.
class CModuleVdcLowDialog final : public CTsim7ChannelDialog {
public:
    enum { IDD = 326 };
    enum ControlId {
        IDC_FAHRENHEIT = 1044,
        IDC_CELSIUS = 1045,
        IDC_TC_PICTURE = 1104,
        IDC_VDC_PICTURE = 1105,
        IDC_THERMOCOUPLE = 1351,
        IDC_VDC_LOW = 1352,
        IDC_UNITS_LABEL = 1354,
        IDC_FULL_RANGE = 1358,
        IDC_LIMITED_RANGE = 1359,
        IDC_TC_GROUP = 1360,
        IDC_USE = 1361,
    };
    enum InputType { kThermocouple, kVdcLow };

    explicit CModuleVdcLowDialog(CTSM_7inputsIcon& icon, QWidget* parent = nullptr);
    // The picture OK gives the icon: 409 or 411.
    int GetWorkingTypeId() const { return m_InputType == kThermocouple ? 411 : 409; }
    int GetInputType() const { return m_InputType; }
    int HelpTopic() const { return m_InputType == kThermocouple ? 1521 : 1501; }

protected:
    void OnInitDialog() override;
    void DoDataExchange(bool saveAndValidate) override;
    void StoreEntries() override;
    void OnRangeChosen() override;

private:
    void ChooseInputType(int type);
    void ApplyInputType(int previousType);
    void UpdateRangeTexts();
    void UpdateThermocoupleControls();

    int m_InputType = kVdcLow;
    bool m_Celsius = true;
    bool m_Limited = false;
    int m_Settling = 0;
};

// "CJC for TSM-7 ": the cold junction's units.
class CModuleCjcDialog final : public CIconDialog {
public:
    enum { IDD = 356 };
    enum ControlId { IDC_FAHRENHEIT = 1044, IDC_CELSIUS = 1045, IDC_ADDRESS = 1096 };

    explicit CModuleCjcDialog(CTSM_7inputsIcon& icon, QWidget* parent = nullptr);

protected:
    void OnInitDialog() override;
    void StoreEntries() override;

private:
    CTSM_7inputsIcon& m_Icon;
};

// The dialogs a double click on a module analog channel opens, by its picture.
void RegisterTsim7InputDialogs(IconPropertyDialogs& dialogs);
