#pragma once
// "Data Buffer": whether the buffer carries numbers or on/off states. A
// change of type removes every wire of the icon, after the user agreed;
// answering No keeps the dialog open and the wires as they are.

#include "IconDialog.h"

class CDataBufferIcon;
class IconPropertyDialogs;

class CDataBufferDialog final : public CIconDialog {
public:
    enum { IDD = 539 };
    enum ControlId { IDC_DATA = 1205, IDC_LOGIC = 1062 };
    static constexpr int kHelpTopic = 2171;

    explicit CDataBufferDialog(CDataBufferIcon& icon, QWidget* parent = nullptr);

protected:
    void OnInitDialog() override;
    void DoDataExchange(bool saveAndValidate) override;
    bool ValidateEntries() override;
    void StoreEntries() override;

private:
    CDataBufferIcon& m_Icon;
    int m_Type = 0;  // 0 data, 1 logic
};

// The dialog a double click on a data buffer opens.
void RegisterDataBufferDialog(IconPropertyDialogs& dialogs);
