/*
 * Draws a two-arrow spin and steps a number held in a line edit. Clicks on the widget and Up or
 * Down keys caught in the buddy field both end in Step, which starts from the field's text, asks
 * OnDeltaPos, and then moves the position and rewrites the text. SetupSpinButton makes or renews
 * such a spin for a value.
 */
#include "SpinButton.h"

#include "NumberEdit.h"

#include "plat/ui/ControlId.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

#include <algorithm>
#include <cstdint>
#include <optional>

namespace tsc {

CSpinButton::CSpinButton(QWidget* parent) : QWidget(parent)
{
    // A click on an arrow leaves the keyboard focus in the field.
    setFocusPolicy(Qt::NoFocus);
}

void CSpinButton::SetRange(int lower, int upper)
{
    // The 16-bit cast wraps larger numbers: 40000 would become -25536. The bounds may come in
    // either order, as Step sorts them.
    m_nLower = static_cast<std::int16_t>(lower);
    m_nUpper = static_cast<std::int16_t>(upper);
}

void CSpinButton::SetPos(int pos)
{
    m_nPos = static_cast<std::int16_t>(pos);
    update();
}

void CSpinButton::SetBuddy(QLineEdit* buddy)
{
    if (m_pBuddy)
        m_pBuddy->removeEventFilter(this);
    m_pBuddy = buddy;
    if (m_pBuddy)
        m_pBuddy->installEventFilter(this);
}

void CSpinButton::Step(int delta)
{
    const int lo = std::min(m_nLower, m_nUpper);
    const int hi = std::max(m_nLower, m_nUpper);
    // Like a spin whose buddy holds a number, it steps from what the field
    // shows.
    if (m_pBuddy) {
        // With a range of 1 to 30, a typed 45 counts as 30, so a step of -1 gives 29. Text that
        // yields no number leaves the last position as the start.
        if (const std::optional<std::int64_t> shown = ReadWholeText(m_pBuddy->text()))
            m_nPos = static_cast<int>(std::clamp<std::int64_t>(*shown, lo, hi));
    }
    // A nonzero answer ends the step here, with the text as the handler left it.
    if (OnDeltaPos && OnDeltaPos(delta) != 0)
        return;
    m_nPos = std::clamp(m_nPos + delta, lo, hi);
    if (m_pBuddy)
        m_pBuddy->setText(QString::number(m_nPos));
    update();
}

void CSpinButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const int half = height() / 2;
    const QRect halves[2] = {QRect(0, 0, width(), half), QRect(0, half, width(), height() - half)};
    const QStyle::PrimitiveElement arrows[2] = {QStyle::PE_IndicatorArrowUp, QStyle::PE_IndicatorArrowDown};
    for (int i = 0; i < 2; ++i) {
        QStyleOptionButton button;
        button.initFrom(this);
        button.rect = halves[i];
        button.state |= QStyle::State_Raised;
        style()->drawPrimitive(QStyle::PE_PanelButtonBevel, &button, &painter, this);
        QStyleOption arrow;
        arrow.initFrom(this);
        arrow.rect = halves[i].adjusted(3, 2, -3, -2);
        style()->drawPrimitive(arrows[i], &arrow, &painter, this);
    }
}

void CSpinButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !isEnabled())
        return;
    // Splits at the same height as paintEvent.
    Step(event->position().y() < height() / 2 ? m_nAcceleration : -m_nAcceleration);
}

bool CSpinButton::eventFilter(QObject* watched, QEvent* event)
{
    // The arrow keys in the field step the spin.
    if (watched == m_pBuddy && event->type() == QEvent::KeyPress && isEnabled()) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            Step(key == Qt::Key_Up ? m_nAcceleration : -m_nAcceleration);
            // Returning true keeps the key from the field itself.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void SetupSpinButton(QWidget* parent, int* nextId, unsigned* value, CSpinButton*& spin, unsigned minimum,
                     unsigned maximum, QLineEdit* buddy)
{
    *value = std::clamp(*value, minimum, maximum);
    if (!spin) {
        spin = new CSpinButton(parent);
        spin->setGeometry(0, 0, 11, 14);
        plat::ui::setControlId(spin, *nextId);
        ++*nextId;
        // Qt does not show a child added to a parent that is already visible.
        if (parent && parent->isVisible())
            spin->show();
    }
    spin->SetBuddy(buddy);
    spin->SetRange(static_cast<int>(minimum), static_cast<int>(maximum));
    spin->SetPos(static_cast<int>(*value));
    spin->SetAcceleration(1);
}

}  // namespace tsc
