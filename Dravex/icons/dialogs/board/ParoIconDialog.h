#pragma once
// "Paroscientific": the pressure sensor's type, resolution (with the
// integration time of one sample), pressure units and bit rate.

#include "IconDialog.h"

class CParoIcon;
class QComboBox;
class IconPropertyDialogs;

class CParoIconDialog final : public CIconDialog {
public:
    enum { IDD = 532 };
    enum ControlId {
        IDC_UNITS_LIST = 1059,
        IDC_RESOLUTION = 1300,
        IDC_BIT_RATE = 1301,
        IDC_INTEGRATION_TIME = 1494,
        IDC_FIRMWARE_S = 1498,
        IDC_FIRMWARE_R = 1499,
        IDC_DRUCK = 1508,
        IDC_INTEGRATION_LABEL = 1509,
        IDC_RESOLUTION_LABEL = 1510,
    };

    explicit CParoIconDialog(CParoIcon& icon, QWidget* parent = nullptr);

protected:
    void OnInitDialog() override;
    void StoreEntries() override;

private:
    void ApplySensorType();
    void ShowIntegrationTime();

    CParoIcon& m_Icon;
    // The units list shares its id with the base's units edit: found by pointer.
    QComboBox* m_Resolution;
    QComboBox* m_UnitsList;
    QComboBox* m_BitRate;
};

void RegisterParoIconDialog(IconPropertyDialogs& dialogs);
