#pragma once
// "Change Module Name": one box for a module's name, at most 32 characters
// of the logger's text (the box refuses a character the module cannot keep,
// naming it). The caller sets the name, runs the dialog and, when it ends
// with OK, takes the edited name; Cancel leaves the name as it was. Help
// (button or F1) opens the help topic of the dialog.

#include "LoggerText.h"

#include <QDialog>

class QKeyEvent;
class QLineEdit;

class CChangeModuleName final : public QDialog {
public:
    enum ControlId {
        IDC_OK = 1,
        IDC_CANCEL = 2,
        IDC_PROMPT = 1021,
        IDC_MODULE_NAME = 1022,
        IDC_HELP = 57670,
    };
    static constexpr int kHelpTopic = 2161;
    static constexpr int kMaxNameLength = 32;

    explicit CChangeModuleName(QWidget* parent = nullptr);

    // Also fills the box; a longer name is cut to 32 characters there.
    void SetModuleName(const LoggerText& name);
    const LoggerText& GetModuleName() const { return m_ModuleName; }

    void accept() override;

private:
    void OnHelp();

    LoggerText m_ModuleName;
    QLineEdit* m_NameBox;
};
