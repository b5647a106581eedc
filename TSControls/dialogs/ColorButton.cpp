#include "ColorButton.h"

#include "ColorPopup.h"

#include "plat/ui/ControlId.h"
#include "plat/ui/DataExchange.h"

#include <qdrawutil.h>
#include <QPainter>
#include <QPolygon>
#include <QStyle>
#include <QStyleOptionButton>

#include <memory>

namespace tsc {

CColorButton::CColorButton(QWidget* parent) : QPushButton(parent)
{
    // The workspace colour of the palette, as a multiple-document window's
    // empty background shows it.
    m_crDefaultColor = ColorRefFromColor(palette().color(QPalette::Dark));
    connect(this, &QPushButton::clicked, this, [this] { OnClicked(); });
}

CColorButton::~CColorButton()
{
    if (m_pPopup)
        delete m_pPopup.data();
}

CColorPopup* CColorButton::Popup() const
{
    return static_cast<CColorPopup*>(m_pPopup.data());
}

void CColorButton::SetColor(COLORREF colour)
{
    m_crColor = colour;
    if (isVisible())
        repaint();
}

void CColorButton::SetDefaultColor(COLORREF colour)
{
    m_crDefaultColor = colour;
    if (isVisible())
        repaint();
}

QSize CColorButton::sizeHint() const
{
    return {50, 22};
}

QSize CColorButton::minimumSizeHint() const
{
    return {30, 18};
}

CColorPopup* CColorButton::NewPopup()
{
    return new CColorPopup;
}

void CColorButton::OnClicked()
{
    if (m_bPopupOpen)
        return;
    m_bPopupOpen = true;
    std::unique_ptr<CColorPopup> popup(NewPopup());
    const QPoint bottomLeft = mapToGlobal(QPoint(0, height()));
    if (!popup || !popup->Create(bottomLeft, m_crColor, this, m_strDefaultText, m_strCustomText)) {
        // The button stays usable: no popup, nothing open.
        m_bPopupOpen = false;
        update();
        return;
    }
    m_pPopup = popup.release();  // deletes itself when the choice ends
    update();
    SendToParent(WM_COLOR_DROPDOWN, m_crColor);
}

void CColorButton::OnSelEndOK(COLORREF colour)
{
    m_bPopupOpen = false;
    const COLORREF old = m_crColor;
    SetColor(colour);
    SendToParent(WM_COLOR_CLOSEUP, colour);
    SendToParent(WM_COLOR_SELENDOK, colour);
    if (m_crColor != old)
        SendToParent(WM_COLOR_SELCHANGE, m_crColor);
}

void CColorButton::OnSelEndCancel(COLORREF colour)
{
    m_bPopupOpen = false;
    SetColor(colour);
    SendToParent(WM_COLOR_CLOSEUP, colour);
    SendToParent(WM_COLOR_SELENDCANCEL, colour);
}

void CColorButton::OnSelChange(COLORREF colour)
{
    if (m_bTrackSelection)
        SetColor(colour);
    SendToParent(WM_COLOR_SELCHANGE, colour);
}

void CColorButton::SendToParent(int message, COLORREF colour)
{
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* target = dynamic_cast<CColorMessageTarget*>(w)) {
            target->OnColorMessage(message, colour, plat::ui::controlId(this));
            return;
        }
}

void CColorButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QStyleOptionButton option;
    option.initFrom(this);
    const bool disabled = !isEnabled();
    const bool selected = isDown() || m_bPopupOpen;
    const bool focused = hasFocus() || m_bPopupOpen;
    option.state &= ~(QStyle::State_HasFocus | QStyle::State_Sunken | QStyle::State_Raised);
    option.state |= selected ? QStyle::State_Sunken : QStyle::State_Raised;
    style()->drawControl(QStyle::CE_PushButtonBevel, &option, &painter, this);

    const int edgeX = 2;
    const int edgeY = 2;
    QRect r = rect().adjusted(edgeX, edgeY, -edgeX, -edgeY);  // the button's inside
    if (selected)
        r.translate(1, 1);
    if (focused) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = QRect(QPoint(r.left(), r.top()), QPoint(r.right() - 1, r.bottom()));
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
    r.adjust(edgeX, edgeY, -edgeX, -edgeY);

    // The arrow: a triangle 4 wide pointing down, at the middle of the right side.
    const int arrowLeft = r.right() + 1 - 4 - edgeX / 2;
    const int middle = (r.top() + r.bottom() + 1) / 2;
    const QPolygon arrow({QPoint(arrowLeft, middle - 1), QPoint(arrowLeft + 4, middle - 1),
                          QPoint(arrowLeft + 2, middle + 1)});
    const QColor arrowColour = disabled ? palette().color(QPalette::Disabled, QPalette::WindowText) : Qt::black;
    painter.setPen(arrowColour);
    painter.setBrush(arrowColour);
    painter.drawPolygon(arrow, Qt::WindingFill);

    // The etched separator left of the arrow.
    r.setRight(arrowLeft - edgeX / 2 - 1);
    qDrawShadeLine(&painter, QPoint(r.right(), r.top()), QPoint(r.right(), r.bottom()), palette(), true, 1, 0);

    r.setRight(r.right() - (2 * edgeX + 1));
    if (!disabled && r.width() > 0 && r.height() > 0) {
        const COLORREF shown = m_crColor == CLR_DEFAULT ? m_crDefaultColor : m_crColor;
        painter.fillRect(r, ColorFromColorRef(shown));
        painter.setPen(Qt::black);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(r.adjusted(0, 0, -1, -1));
    }
}

bool DDX_ColorButton(plat::ui::DataExchange& dx, int id, COLORREF& value)
{
    auto* button = dynamic_cast<CColorButton*>(dx.prepareControl(id));
    if (!button)
        return false;
    if (dx.saving())
        value = button->GetColor();
    else
        button->SetColor(value);
    return true;
}

}  // namespace tsc
