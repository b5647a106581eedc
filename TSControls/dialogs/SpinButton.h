#pragma once
// A spin button beside a dialog's number field, and the helper that sets
// one up for a value. The field stays a plain text field, so a typed value
// outside the range reaches the dialog's checks and their messages.

#include <QWidget>

#include <functional>

class QLineEdit;

namespace tsc {

class CSpinButton : public QWidget {
public:
    explicit CSpinButton(QWidget* parent = nullptr);

    // 16-bit, as the spin buttons carry them.
    void SetRange(int lower, int upper);
    int Lower() const { return m_nLower; }
    int Upper() const { return m_nUpper; }
    void SetPos(int pos);
    int Pos() const { return m_nPos; }
    // The field the spin steps; its text shows the position after each step.
    void SetBuddy(QLineEdit* buddy);
    QLineEdit* Buddy() const { return m_pBuddy; }

    // Told of a step before the spin moves (the delta, plus or minus the
    // acceleration); the answer 0 lets the spin go on with its own step.
    std::function<long(int delta)> OnDeltaPos;

    // One step up or down by delta, as a click on an arrow does by the
    // acceleration.
    void Step(int delta);
    // How far a click or an arrow key steps; 1 unless set.
    void SetAcceleration(int step) { m_nAcceleration = step; }
    int Acceleration() const { return m_nAcceleration; }

    QSize sizeHint() const override { return {16, 20}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int m_nLower = 0;
    int m_nUpper = 100;
    int m_nPos = 0;
    int m_nAcceleration = 1;
    QLineEdit* m_pBuddy = nullptr;
};

// Clamps *value into minimum to maximum; makes the spin button (as a child
// of parent, control id *nextId, then *nextId + 1) when spin is null;
// gives it the range and the value as its position, and buddy as its field.
void SetupSpinButton(QWidget* parent, int* nextId, unsigned* value, CSpinButton*& spin, unsigned minimum,
                     unsigned maximum, QLineEdit* buddy);

}  // namespace tsc
