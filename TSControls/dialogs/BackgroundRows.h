#pragma once
// The background rows the property dialogs share: "Transparent", then
// "Background Color:" with its colour button, then "Show 3D Border".

class QButtonGroup;
class QCheckBox;
class QGridLayout;
class QObject;
class QRadioButton;
class QWidget;

namespace tsc {

class CColorButton;

struct BackgroundRows {
    QRadioButton* transparent = nullptr;  // id 0 in choice
    QRadioButton* background = nullptr;   // id 1 in choice
    CColorButton* backColor = nullptr;
    QCheckBox* border = nullptr;  // none without a border id
    QButtonGroup* choice = nullptr;  // owned by the groupOwner given
};

// The rows go into rows firstRow to firstRow + 2 of box's grid, from
// column; the border check box carries borderId (it differs between the
// dialogs; 0: a dialog without the border row), and the first choice reads
// "Transparent" unless the dialog words it otherwise.
BackgroundRows AddBackgroundRows(QWidget* box, QGridLayout* grid, QObject* groupOwner, int borderId,
                                 const char* transparentText = "Transparent", int firstRow = 0, int column = 0);

}  // namespace tsc
