#pragma once
// "CPU Board Analog Input": the property dialog of the logger board's
// analog inputs. It switches a channel between thermocouple and low-level
// voltage, chooses the range or the thermocouple type and units, the
// thermocouple range, the AC noise rejection, the settling time and the
// output scaling. It works on copies; OK stores them into the icon's
// picture, flags, gain and offset only after every check passed.

#include "IconDialog.h"

#include <array>
#include <cstdint>

class CEngInputsIcon;
class IconPropertyDialogs;
class QAbstractButton;
class QGroupBox;

class CEngInputsIconDialog final : public CIconDialog {
public:
    enum { IDD = 323 };
    enum ControlId {
        IDC_SETTLING = 825,
        IDC_FAHRENHEIT = 1044,
        IDC_CELSIUS = 1045,
        IDC_RANGE_0 = 1058,
        IDC_RANGE_2 = 1060,
        IDC_RANGE_3 = 1061,
        IDC_RANGE_4 = 1062,
        IDC_RANGE_5 = 1063,
        IDC_RANGE_6 = 1064,
        IDC_RANGE_7 = 1065,
        IDC_TYPE_GROUP = 1097,
        IDC_TC_PICTURE = 1104,
        IDC_VDC_PICTURE = 1105,
        IDC_EDIT_SCALING = 1113,
        IDC_FIXED_TEXT = 1128,
        IDC_NOISE_NONE = 1137,
        IDC_NOISE_50 = 1138,
        IDC_NOISE_60 = 1139,
        IDC_RANGE_1 = 1155,
        IDC_THERMOCOUPLE = 1351,
        IDC_VDC_LOW = 1352,
        IDC_SCALING = 1353,
        IDC_UNITS_LABEL = 1354,
        IDC_SETTLING_NOTE = 1355,
        IDC_INPUT_TYPE_GROUP = 1356,
        IDC_FILTER_GROUP = 1512,
        IDC_FULL_RANGE = 1513,
        IDC_LIMITED_RANGE = 1514,
        IDC_TC_RANGE_GROUP = 1515,
    };
    // The range and type radios, index 0 to 7.
    static constexpr std::array<int, 8> kRangeIds{IDC_RANGE_0, IDC_RANGE_1, IDC_RANGE_2, IDC_RANGE_3,
                                                  IDC_RANGE_4, IDC_RANGE_5, IDC_RANGE_6, IDC_RANGE_7};

    explicit CEngInputsIconDialog(CEngInputsIcon& icon, QWidget* parent = nullptr);

    int GetWorkingTypeId() const { return m_WorkingId; }
    int GetRangeIndex() const { return m_Range; }
    // The help topic of the input kind shown, on the connected board; 0 for none.
    int HelpTopic() const;
    // The radio of a range index.
    QAbstractButton* RangeRadio(int index) const { return m_RangeRadios[static_cast<std::size_t>(index)]; }

protected:
    void OnInitDialog() override;
    void DoDataExchange(bool saveAndValidate) override;
    bool ValidateEntries() override;
    void StoreEntries() override;

private:
    void UpdateControls();
    void UpdateThermocoupleLabels();
    void UpdateScalingText();
    void UpdateUnits();
    void SetInputType(int type);
    void OnScaling();
    void OnEditScaling();
    void OnUnitsChoice();
    void OnRangeRadio();
    void OnThermocoupleRange();
    void ShowTitle();
    void Show(int id, bool visible);
    void Enable(int id, bool enabled);
    bool Celsius() const { return m_Celsius == 1; }
    bool FixedRange() const;

    CEngInputsIcon& m_Icon;
    float m_Gain = 1.0f;
    float m_Offset = 0.0f;
    int m_WorkingId;
    int m_InputType = -1;  // 0 thermocouple, 1 Vdc low
    int m_Celsius = 1;     // 0 Fahrenheit, 1 Celsius
    int m_Range = 0;
    int m_Noise = 0;  // none, 50 Hz, 60 Hz
    int m_Settling = 0;
    bool m_Scaling = false;
    int m_Limited = 0;  // 0 full, 1 limited
    std::array<QAbstractButton*, 8> m_RangeRadios{};
    QGroupBox* m_InputTypeGroup;
    QGroupBox* m_TypeGroup;
    QGroupBox* m_RangeGroup;
};

// The dialog a double click on a board analog input opens.
void RegisterEngInputsIconDialog(IconPropertyDialogs& dialogs);
