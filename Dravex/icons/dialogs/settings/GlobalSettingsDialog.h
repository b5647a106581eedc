#pragma once
// "Global System Settings": the global settings icon's property dialog. The
// net's name (the icon's name) above the global settings sheet. OK checks
// every page and the name before anything is stored; Cancel stores nothing.

#include "GlobalSettingsSheet.h"
#include "IconDialog.h"

class CGlobalIcon;
class IconPropertyDialogs;
class QFrame;

class CGlobalIconDialog final : public CIconDialog {
public:
    enum { IDD = 351 };
    enum { IDC_SHEET_PLACEHOLDER = 1212 };

    explicit CGlobalIconDialog(CGlobalIcon& icon, QWidget* parent = nullptr);

    CGlobalSheet& GetSheet() { return m_Sheet; }
    // What the OK does with the low-power mode: adds or removes the net's
    // power management icon.
    void SetPowerManagementHandler(CGlobalSheet::PowerManagementHandler handler);

protected:
    void OnInitDialog() override;
    bool ValidateEntries() override;
    void StoreEntries() override;
    void OnClosing() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    CGlobalIcon& m_Icon;
    QFrame* m_Placeholder;
    CGlobalSheet m_Sheet;
};

// Runs the dialog of icon modally over parent; true when OK stored the
// settings. applyPowerMode adds (mode above 0) or removes (0) the net's
// power management icon.
bool EditGlobalSettings(CGlobalIcon& icon, QWidget* parent = nullptr,
                        CGlobalSheet::PowerManagementHandler applyPowerMode = {});

// The dialog a double click on the global settings icon opens: "Global
// System Settings" over the view.
void RegisterGlobalIconDialog(IconPropertyDialogs& dialogs);
