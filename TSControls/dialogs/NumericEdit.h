#pragma once
// An edit box for numbers: it holds what it takes to the rule of every
// number field (common/edits/NumberEdit.h), a number of either sign with
// the decimal point, a decimal comma under a locale that writes one, and an
// exponent; every other character it refuses by name in a box, never
// dropped. Backspace does nothing when the selection starts at the
// beginning. Keys that type nothing (moving, the clipboard) work as in any
// edit box.

#include <QLineEdit>

namespace tsc {

class CNumericEdit : public QLineEdit {
public:
    explicit CNumericEdit(QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace tsc
