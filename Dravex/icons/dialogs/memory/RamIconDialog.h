#pragma once
// "Data Logger Memory": the memory icon's property dialog, and the base of
// the probe icon's ("Probe Point", ProbeIconDialog.h). It names the icon
// feeding the input and, for a numeric source only, offers the decimal or
// whole number format. OK stores the format and retypes the input by its
// source: a number, an on/off state, or adaptive while unwired.

#include "IconDialog.h"

#include <cstdint>

class CRamIcon;
class CRamIconBase;
class IconPropertyDialogs;
class QGroupBox;

class CRamIconDialog : public CIconDialog {
public:
    enum { IDD = 151 };
    enum ControlId {
        IDC_SPECIAL = 1174,
        IDC_DECIMAL = 1328,
        IDC_WHOLE_NUMBER = 1329,
        IDC_DECIMAL_NOTE = 1348,
        IDC_WHOLE_NUMBER_NOTE = 1349,
    };

    explicit CRamIconDialog(CRamIcon& icon, QWidget* parent = nullptr);

    // 0 decimal, 1 whole number.
    int GetFormat() const { return m_Format; }

protected:
    CRamIconDialog(CRamIconBase& icon, int templateId, const char* caption, QWidget* parent);
    void OnInitDialog() override;
    void DoDataExchange(bool saveAndValidate) override;
    void StoreEntries() override;

private:
    // The source's output carries a number; false for an on/off one or none.
    bool NumericSource(bool& wired) const;

    CRamIconBase& m_Icon;
    const char* m_Caption;
    int m_Format = 0;
    QGroupBox* m_Special;
};

// The dialog a double click on a memory icon opens.
void RegisterRamIconDialog(IconPropertyDialogs& dialogs);
