#pragma once
// An edit box for numbers: of the typed characters it takes only digits,
// "-" (anywhere, any number of times), one "." in a box that is not empty,
// and backspace when there is something before the selection to remove.
// Keys that type nothing (moving, the clipboard) work as in any edit box.

#include <QLineEdit>

namespace tsc {

class CNumericEdit : public QLineEdit {
public:
    explicit CNumericEdit(QWidget* parent = nullptr);

    // Whether the typed character ch would be taken.
    bool AcceptsChar(QChar ch) const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace tsc
