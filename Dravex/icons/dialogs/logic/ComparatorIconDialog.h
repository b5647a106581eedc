#pragma once
// The comparators' property dialogs. "Comparator": the two inputs (which
// "Swap   Inputs  " exchanges), the comparison they make and the optional
// hysteresis below the threshold. "Window Comparator": the three inputs,
// the output state while the signal lies between the thresholds, and the
// optional hysteresis. A hysteresis value that is no number is refused and
// the dialog stays open; nothing, the swap included, is stored before OK
// passed every check.

#include "TwoInputIconDialog.h"

#include <cstdint>

class CComparatorIcon;
class IconPropertyDialogs;
class QLabel;

class CComparatorIconDialog final : public CTwoInputIconDialog {
public:
    enum { IDD = 307 };
    enum ControlId {
        IDC_SWAP = 1076,
        IDC_LATCH = 1093,
        IDC_HYSTERESIS = 1094,
        IDC_LOW_LABEL = 1150,
        IDC_VALUE = 1252,
        IDC_CLOSE = 1253,
        IDC_HIGH_TEXT = 1254,
    };

    explicit CComparatorIconDialog(CComparatorIcon& icon, QWidget* parent = nullptr);

protected:
    void OnInitDialog() override;
    void DoDataExchange(bool saveAndValidate) override;
    bool ValidateEntries() override;
    void StoreEntries() override;

private:
    void OnSwap();
    void ShowTexts();

    CComparatorIcon& m_Icon;
    bool m_Swapped = false;
    bool m_Hysteresis = false;
    bool m_Latch = false;
    float m_Value = 0.0f;
    bool m_ValueRead = true;
};

class CWindowComparatorDialog final : public CTwoInputIconDialog {
public:
    enum { IDD = 322 };
    enum ControlId {
        IDC_HYSTERESIS = 1094,
        IDC_HIGH = 1234,
        IDC_LOW = 1235,
        IDC_VALUE = 1252,
        IDC_OPERATION = 1342,
        IDC_HIGH_THRESHOLD_TEXT = 1343,
        IDC_LESS_1 = 1344,
        IDC_LESS_2 = 1345,
        IDC_SIGNAL_TEXT = 1346,
    };

    explicit CWindowComparatorDialog(CComparatorIcon& icon, QWidget* parent = nullptr);

protected:
    void OnInitDialog() override;
    void DoDataExchange(bool saveAndValidate) override;
    bool ValidateEntries() override;
    void StoreEntries() override;

private:
    void ShowTexts();
    void ShowHysteresis();

    CComparatorIcon& m_Icon;
    int m_State = 0;  // HIGH, LOW
    bool m_Hysteresis = false;
    float m_Value = 0.0f;
    bool m_ValueRead = true;
};

// The dialogs a double click on a comparator or a window comparator opens.
void RegisterComparatorIconDialogs(IconPropertyDialogs& dialogs);
