#pragma once
// "Page Properties...": the shown page's name, background picture and size.
// The caller fills the three texts before exec(); nothing is read back.

#include "plat/ui/InitOnceDialog.h"

#include <QDialog>
#include <QString>

class QTabBar;

class CPagePropertiesDialog final : public plat::ui::InitOnceDialog {
public:
    enum ControlId {
        IDD = 142,
        IDC_CLOSE = 1,  // "Close", the OK button
        IDC_DIMENSIONS = 1000,
        IDC_BACKGROUND = 1001,
        IDC_TAB = 1002,
        IDC_PAGE_NAME = 1003,
    };
    // The help topic of the "Page Properties..." command.
    static constexpr int kHelpContext = 0x18017;

    explicit CPagePropertiesDialog(QWidget* parent = nullptr);

    QString m_Background;
    QString m_Dimensions;
    QString m_PageName;

private:
    // The texts as the caller left them, before the dialog is placed.
    void OnInitDialog() override;

    QTabBar* m_Tab;
};
