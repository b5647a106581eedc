#pragma once
// The property dialogs of a digital I/O module's channels: the excitation
// output's logic, the event/counter input (and discrete output on channels
// I to P) with its options, the frequency input's debounce, and the
// frequency or discrete output. A mode whose output or input type the
// wired icon cannot take is refused; every check runs before anything is
// stored, so a refusal or Cancel changes neither the icon nor the net.

#include "IconDialog.h"

#include <cstdint>

class CTSIM_2Icon;
class CTSIM2EventCountTTLIcon;
class CTSIM2FreqInIcon;
class CTSIM2FreqOutIcon;
class CTSIM25VoltIcon;
class IconPropertyDialogs;

// "This output type does not match what you are connected to." over dialog.
void RefuseTsim2TypeMismatch(QWidget* dialog);

class CTSIM25VoltIconDialog final : public CIconDialog {
public:
    enum { IDD = 547, kHelpTopic = 12365 };
    enum ControlId { IDC_OUTPUT_HIGH = 1029, IDC_OUTPUT_LOW = 1030, IDC_LOGIC_GROUP = 1301 };

    explicit CTSIM25VoltIconDialog(CTSIM25VoltIcon& icon, QWidget* parent = nullptr);

protected:
    void OnInitDialog() override;
    void StoreEntries() override;

private:
    CTSIM25VoltIcon& m_Icon;
};

class CTSIM2EventCountTTLIconDialog final : public CIconDialog {
public:
    enum { IDD = 544 };
    enum ControlId {
        IDC_EVENT = 1023,
        IDC_COUNTER = 1024,
        IDC_OUTPUT_HIGH = 1029,
        IDC_OUTPUT_LOW = 1030,
        IDC_OUTPUT_ON_DISABLE = 1089,
        IDC_CLEAR_ON_ENABLE = 1090,
        IDC_EVENT_PICTURE = 1104,
        IDC_COUNTER_PICTURE = 1105,
        IDC_OUTPUT_PICTURE = 1108,
        IDC_UNITS_LABEL = 1140,
        IDC_SPECIAL = 1174,
        IDC_DISCRETE_OUT = 1529,
        IDC_LOGIC_GROUP = 1581,
        IDC_DEBOUNCE = 11031,
        IDC_CLEAR_AFTER_OUTPUT = 11062,
    };
    enum Mode { kEvent, kCounter, kDiscreteOut };

    explicit CTSIM2EventCountTTLIconDialog(CTSIM2EventCountTTLIcon& icon, QWidget* parent = nullptr);
    int GetMode() const { return m_Mode; }
    // 0 for none (a discrete output on channels A to H has no topic).
    int HelpTopic() const;

protected:
    void OnInitDialog() override;
    void DoDataExchange(bool saveAndValidate) override;
    bool ValidateEntries() override;
    void StoreEntries() override;

private:
    void ShowMode(int previousMode);
    void ChooseMode(int mode);

    CTSIM2EventCountTTLIcon& m_Icon;
    int m_Mode = kEvent;
    int m_OpeningMode = kEvent;
    int m_Logic = 0;
    bool m_Debounce = false;
    bool m_OutputOnDisable = false;
    bool m_ClearOnEnable = false;
    bool m_ClearAfterOutput = false;
};

class CTSIM2FreqInIconDialog final : public CIconDialog {
public:
    enum { IDD = 545, kHelpTopic = 12335 };
    enum ControlId { IDC_SPECIAL = 1302, IDC_DEBOUNCE = 11031 };

    explicit CTSIM2FreqInIconDialog(CTSIM2FreqInIcon& icon, QWidget* parent = nullptr);

protected:
    void OnInitDialog() override;
    void StoreEntries() override;

private:
    CTSIM2FreqInIcon& m_Icon;
};

class CTSIM2FreqOutIconDialog final : public CIconDialog {
public:
    enum { IDD = 546 };
    enum ControlId {
        IDC_DISCRETE_PICTURE = 1104,
        IDC_FREQUENCY_PICTURE = 1105,
        IDC_DISCRETE = 1531,
        IDC_FREQUENCY = 1532,
        IDC_PULL_UP = 1534,
        IDC_NOTE = 1584,
    };
    enum Mode { kDiscrete, kFrequency };

    explicit CTSIM2FreqOutIconDialog(CTSIM2FreqOutIcon& icon, QWidget* parent = nullptr);
    int GetMode() const { return m_Mode; }
    int HelpTopic() const { return m_Mode == kFrequency ? 12355 : 12345; }

protected:
    void OnInitDialog() override;
    void DoDataExchange(bool saveAndValidate) override;
    bool ValidateEntries() override;
    void StoreEntries() override;

private:
    void ShowMode();
    void ChooseMode(int mode);

    CTSIM2FreqOutIcon& m_Icon;
    int m_Mode = kDiscrete;
    bool m_PullUp = false;
};

void RegisterTsim2IconDialogs(IconPropertyDialogs& dialogs);
