#pragma once
// "Page Size": the size of a display page, from four presets or custom
// width and height (whole numbers from 1 to 99999). The caller sets the
// width and height before exec() and reads them after OK.

#include "DialogChores.h"

#include <QDialog>

class QLineEdit;

class CPageSizeDialog final : public CInitOnceDialog {
public:
    enum ControlId {
        IDD = 386,
        IDC_OK = 1,
        IDC_CANCEL = 2,
        IDC_HEIGHT = 1002,
        IDC_WIDTH = 1003,
        IDC_SIZE_VGA = 1234,  // the radio group, in order
        IDC_SIZE_CUSTOM = 1238,
        IDC_HELP = 57670,
    };
    static constexpr int kMaxSize = 99999;

    explicit CPageSizeDialog(QWidget* parent = nullptr);

    int m_Width = 0;
    int m_Height = 0;
    int m_RadioIndex = 4;

private:
    void OnInitDialog() override;
    void OnRadio(int index);
    void OnOK();
    void EnableSizeEdits();

    QLineEdit* m_WidthEdit;
    QLineEdit* m_HeightEdit;
};
