#include "ColorPopup.h"

#include "ColorButton.h"
#include "SystemChoosers.h"

#include <QApplication>
#include <QCloseEvent>
#include <qdrawutil.h>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QToolTip>

namespace tsc {
namespace {

constexpr COLORREF rgb(int r, int g, int b)
{
    return static_cast<COLORREF>(r) | (static_cast<COLORREF>(g) << 8) | (static_cast<COLORREF>(b) << 16);
}

}  // namespace

const std::array<ColorTableEntry, kColorTableSize> ColorTable{{
    {rgb(0, 0, 0), "Black"},
    {rgb(165, 42, 0), "Brown"},
    {rgb(0, 64, 64), "Dark Olive Green"},
    {rgb(0, 85, 0), "Dark Green"},
    {rgb(0, 0, 94), "Dark Teal"},
    {rgb(0, 0, 139), "Dark blue"},
    {rgb(75, 0, 130), "Indigo"},
    {rgb(40, 40, 40), "Dark grey"},
    {rgb(139, 0, 0), "Dark red"},
    {rgb(255, 104, 32), "Orange"},
    {rgb(139, 139, 0), "Dark yellow"},
    {rgb(0, 147, 0), "Green"},
    {rgb(56, 142, 142), "Teal"},
    {rgb(0, 0, 255), "Blue"},
    {rgb(123, 123, 192), "Blue-grey"},
    {rgb(102, 102, 102), "Grey - 40"},
    {rgb(255, 0, 0), "Red"},
    {rgb(255, 173, 91), "Light orange"},
    {rgb(50, 205, 50), "Lime"},
    {rgb(60, 179, 113), "Sea green"},
    {rgb(127, 255, 212), "Aqua"},
    {rgb(125, 158, 192), "Light blue"},
    {rgb(128, 0, 128), "Violet"},
    {rgb(127, 127, 127), "Grey - 50"},
    {rgb(255, 192, 203), "Pink"},
    {rgb(255, 215, 0), "Gold"},
    {rgb(255, 255, 0), "Yellow"},
    {rgb(0, 255, 0), "Bright green"},
    {rgb(64, 224, 208), "Turquoise"},
    {rgb(192, 255, 255), "Skyblue"},
    {rgb(72, 0, 72), "Plum"},
    {rgb(192, 192, 192), "Light grey"},
    {rgb(255, 228, 225), "Rose"},
    {rgb(210, 180, 140), "Tan"},
    {rgb(255, 255, 224), "Light yellow"},
    {rgb(152, 251, 152), "Pale green "},
    {rgb(175, 238, 238), "Pale turquoise"},
    {rgb(104, 131, 139), "Pale blue"},
    {rgb(230, 230, 250), "Lavender"},
    {rgb(255, 255, 255), "White"},
}};

CColorPopup::CColorPopup() : QWidget(nullptr, Qt::Popup | Qt::FramelessWindowHint)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button);
    m_nMargin = std::max(1, style()->pixelMetric(QStyle::PM_DefaultFrameWidth));
    if (m_nBoxSize - 2 * m_nMargin - 2 < 5)
        m_nBoxSize = 2 * m_nMargin + 7;
    // The system message font for the two text cells.
    setFont(QApplication::font("QMessageBox"));
}

CColorPopup::~CColorPopup() = default;

bool CColorPopup::Create(QPoint at, COLORREF colour, CColorButton* owner, const QString& defaultText,
                         const QString& customText)
{
    if (!owner)
        return false;
    m_pParent = owner;
    m_crInitialColor = m_crColor = colour;
    m_strDefaultText = defaultText;
    m_strCustomText = customText;
    m_nNumRows = (m_nNumColors + m_nNumColumns - 1) / m_nNumColumns;
    LayOut(at);
    FindInitialCell();
    // Switching to another application cancels the choice.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state != Qt::ApplicationActive)
            FinishChoice(WM_COLOR_SELENDCANCEL);
    });
    show();
    setFocus(Qt::PopupFocusReason);
    return true;
}

void CColorPopup::LayOut(QPoint at)
{
    const int m = m_nMargin;
    int tx = 0;
    int ty = 0;
    if (!m_strDefaultText.isEmpty() || !m_strCustomText.isEmpty()) {
        const QFontMetrics metrics(font());
        if (!m_strCustomText.isEmpty()) {
            tx = metrics.horizontalAdvance(m_strCustomText);
            ty = metrics.height();
        }
        if (!m_strDefaultText.isEmpty()) {
            tx = std::max(tx, metrics.horizontalAdvance(m_strDefaultText));
            ty = std::max(ty, metrics.height());
        }
        tx += 2 * m;
        ty += 2 * m;
        ty += 2 * m + 2;
    }
    QRect window(at, QSize(m_nNumColumns * m_nBoxSize + 2 * m, m_nNumRows * m_nBoxSize + 2 * m));
    if (!m_strDefaultText.isEmpty()) {
        if (tx > window.width())
            window.setWidth(tx);
        const int w = window.width() - 2 * m;
        m_DefaultTextRect = QRect(QPoint(m, m), QPoint(m + w - 1, ty + 2 * m - 1));
        window.setHeight(window.height() + m_DefaultTextRect.height() + 2 * m);
    }
    if (!m_strCustomText.isEmpty()) {
        if (tx > window.width())
            window.setWidth(tx);
        const int w = window.width() - 2 * m;
        const int h = window.height();
        m_CustomTextRect = QRect(m, h, w, m + ty);
        window.setHeight(window.height() + m_CustomTextRect.height() + 2 * m);
    }
    QScreen* screen = m_pParent ? m_pParent->screen() : QGuiApplication::primaryScreen();
    if (screen)
        window = KeepOnScreen(window, screen->geometry(), m_pParent ? m_pParent->height() : 0);
    m_WindowRect = window;
    setGeometry(window);
    update();
}

QRect CColorPopup::KeepOnScreen(QRect window, const QRect& screen, int ownerHeight)
{
    if (window.right() > screen.right())
        window.moveLeft(window.left() - (window.right() - screen.right()));
    if (window.left() < screen.left())
        window.moveLeft(screen.left());
    if (window.bottom() > screen.bottom())
        window.translate(0, -(ownerHeight + window.height()));
    return window;
}

int CColorPopup::CellIndex(int row, int column) const
{
    if ((row == kCustomCell || column == kCustomCell) && !m_strCustomText.isEmpty())
        return kCustomCell;
    if ((row == kAutomaticCell || column == kAutomaticCell) && !m_strDefaultText.isEmpty())
        return kAutomaticCell;
    if (row < 0 || row >= m_nNumRows || column < 0 || column >= m_nNumColumns)
        return kNoCell;
    const int index = row * m_nNumColumns + column;
    return index < m_nNumColors ? index : kNoCell;
}

int CColorPopup::CellRow(int index) const
{
    if (index == kCustomCell && !m_strCustomText.isEmpty())
        return kCustomCell;
    if (index == kAutomaticCell && !m_strDefaultText.isEmpty())
        return kAutomaticCell;
    if (index < 0 || index >= m_nNumColors)
        return kNoCell;
    return index / m_nNumColumns;
}

int CColorPopup::CellColumn(int index) const
{
    if (index == kCustomCell && !m_strCustomText.isEmpty())
        return kCustomCell;
    if (index == kAutomaticCell && !m_strDefaultText.isEmpty())
        return kAutomaticCell;
    if (index < 0 || index >= m_nNumColors)
        return kNoCell;
    return index % m_nNumColumns;
}

QRect CColorPopup::CellRect(int index) const
{
    if (index == kCustomCell)
        return m_strCustomText.isEmpty() ? QRect() : m_CustomTextRect;
    if (index == kAutomaticCell)
        return m_strDefaultText.isEmpty() ? QRect() : m_DefaultTextRect;
    if (index < 0 || index >= m_nNumColors)
        return {};
    int top = CellRow(index) * m_nBoxSize + m_nMargin;
    if (!m_strDefaultText.isEmpty())
        top += m_DefaultTextRect.height() + m_nMargin;
    return QRect(CellColumn(index) * m_nBoxSize + m_nMargin, top, m_nBoxSize, m_nBoxSize);
}

void CColorPopup::FindInitialCell()
{
    m_nChosenColorSel = kNoCell;
    if (m_crInitialColor == CLR_DEFAULT && !m_strDefaultText.isEmpty()) {
        m_nChosenColorSel = kAutomaticCell;
        return;
    }
    for (int i = 0; i < m_nNumColors; ++i)
        if (ColorTable[static_cast<std::size_t>(i)].colour == m_crInitialColor) {
            m_nChosenColorSel = i;
            return;
        }
    if (!m_strCustomText.isEmpty())
        m_nChosenColorSel = kCustomCell;
}

int CColorPopup::CellAt(QPoint pos) const
{
    if (!m_strCustomText.isEmpty() && m_CustomTextRect.contains(pos))
        return kCustomCell;
    if (!m_strDefaultText.isEmpty() && m_DefaultTextRect.contains(pos))
        return kAutomaticCell;
    for (int i = 0; i < m_nNumColors; ++i)
        if (CellRect(i).contains(pos))
            return i;
    return kNoCell;
}

QString CColorPopup::ToolTipAt(QPoint pos) const
{
    const int cell = CellAt(pos);
    return cell >= 0 ? QString::fromLatin1(ColorTable[static_cast<std::size_t>(cell)].name) : QString();
}

void CColorPopup::Notify(int message, COLORREF colour)
{
    if (!m_pParent)
        return;
    switch (message) {
    case WM_COLOR_SELCHANGE:
        m_pParent->OnSelChange(colour);
        break;
    case WM_COLOR_SELENDOK:
        m_pParent->OnSelEndOK(colour);
        break;
    case WM_COLOR_SELENDCANCEL:
        m_pParent->OnSelEndCancel(colour);
        break;
    default:
        break;
    }
}

void CColorPopup::HighlightCell(int index)
{
    if (index > m_nNumColors)
        index = kCustomCell;
    if (m_nCurrentSel != kNoCell) {
        const int old = m_nCurrentSel;
        m_nCurrentSel = kNoCell;
        update(CellRect(old));
    }
    m_nCurrentSel = index;
    update(CellRect(index));
    if (index == kCustomCell) {
        Notify(WM_COLOR_SELCHANGE, m_crInitialColor);
    } else if (index == kAutomaticCell) {
        m_crColor = CLR_DEFAULT;
        Notify(WM_COLOR_SELCHANGE, CLR_DEFAULT);
    } else if (index >= 0 && index < m_nNumColors) {
        m_crColor = ColorTable[static_cast<std::size_t>(index)].colour;
        Notify(WM_COLOR_SELCHANGE, m_crColor);
    }
}

void CColorPopup::FinishChoice(int message)
{
    if (m_bFinished)
        return;
    if (m_bChildWindowVisible) {
        // The colour dialog is still open: tell the button, keep the popup;
        // the dialog's end finishes the choice.
        Notify(WM_COLOR_SELENDCANCEL, m_crInitialColor);
        return;
    }
    releaseMouse();
    if (message == WM_COLOR_SELENDOK && m_nCurrentSel == kCustomCell) {
        m_bChildWindowVisible = true;
        const std::optional<QColor> chosen = ChooseSystemColor(ColorFromColorRef(m_crInitialColor), this);
        m_bChildWindowVisible = false;
        if (chosen)
            m_crColor = ColorRefFromColor(*chosen);
        else
            message = WM_COLOR_SELENDCANCEL;
    }
    if (message == WM_COLOR_SELENDCANCEL)
        m_crColor = m_crInitialColor;
    m_bFinished = true;
    Notify(message, m_crColor);
    close();
}

int CColorPopup::KeyTarget(int key) const
{
    const bool hasAuto = !m_strDefaultText.isEmpty();
    const bool hasMore = !m_strCustomText.isEmpty();
    const int last = m_nNumColors - 1;
    const int cur = m_nCurrentSel;
    const int r = CellRow(cur);
    const int c = CellColumn(cur);
    const int noCellFallback = hasMore ? kCustomCell : hasAuto ? kAutomaticCell : 0;
    switch (key) {
    case Qt::Key_Down:
        if (cur == kAutomaticCell && hasAuto)
            return 0;
        if (cur == kCustomCell && hasMore)
            return hasAuto ? kAutomaticCell : 0;
        {
            const int next = CellIndex(r + 1, c);
            return next >= 0 ? next : noCellFallback;
        }
    case Qt::Key_Up:
        if (cur == kAutomaticCell && hasAuto)
            return hasMore ? kCustomCell : last;
        if (cur == kCustomCell && hasMore)
            return last;
        if (r > 0)
            return CellIndex(r - 1, c);
        return hasAuto ? kAutomaticCell : hasMore ? kCustomCell : last;
    case Qt::Key_Right:
        if (cur == kAutomaticCell && hasAuto)
            return 0;
        if (cur == kCustomCell && hasMore)
            return hasAuto ? kAutomaticCell : 0;
        {
            const int next = c + 1 < m_nNumColumns ? CellIndex(r, c + 1) : CellIndex(r + 1, 0);
            return next >= 0 ? next : noCellFallback;
        }
    case Qt::Key_Left:
        if (cur == kAutomaticCell && hasAuto)
            return hasMore ? kCustomCell : last;
        if (cur == kCustomCell && hasMore)
            return last;
        if (c > 0)
            return CellIndex(r, c - 1);
        if (r > 0)
            return CellIndex(r - 1, m_nNumColumns - 1);
        return hasAuto ? kAutomaticCell : hasMore ? kCustomCell : last;
    default:
        return kNoCell;
    }
}

void CColorPopup::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Down:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Left:
        HighlightCell(KeyTarget(event->key()));
        event->accept();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        FinishChoice(WM_COLOR_SELENDOK);
        return;
    case Qt::Key_Escape:
        m_crColor = m_crInitialColor;
        FinishChoice(WM_COLOR_SELENDCANCEL);
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void CColorPopup::mouseMoveEvent(QMouseEvent* event)
{
    const int target = CellAt(event->position().toPoint());
    if (target != kNoCell && target != m_nCurrentSel)
        HighlightCell(target);
}

void CColorPopup::mousePressEvent(QMouseEvent* event)
{
    // A press outside does not close the popup at once (Qt's way): the
    // release decides.
    event->accept();
}

void CColorPopup::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint global = event->globalPosition().toPoint();
    FinishChoice(geometry().contains(global) ? WM_COLOR_SELENDOK : WM_COLOR_SELENDCANCEL);
}

void CColorPopup::closeEvent(QCloseEvent* event)
{
    // Closed by the system (another popup, the window going): a cancel.
    if (!m_bFinished && !m_bChildWindowVisible) {
        m_crColor = m_crInitialColor;
        m_bFinished = true;
        Notify(WM_COLOR_SELENDCANCEL, m_crColor);
    }
    QWidget::closeEvent(event);
}

void CColorPopup::focusOutEvent(QFocusEvent* event)
{
    releaseMouse();
    QWidget::focusOutEvent(event);
}

bool CColorPopup::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QString tip = ToolTipAt(help->pos());
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), tip, this, CellRect(CellAt(help->pos())));
        return true;
    }
    return QWidget::event(event);
}

void CColorPopup::PaintCell(QPainter& painter, int index)
{
    const QRect cell = CellRect(index);
    if (cell.isEmpty())
        return;
    const QPalette& pal = palette();
    const bool current = index == m_nCurrentSel;
    const bool chosen = index == m_nChosenColorSel;
    const bool text = index < 0;
    QColor background = pal.color(QPalette::Button);
    if (chosen && !current)
        background = text ? pal.color(QPalette::Midlight) : pal.color(QPalette::Light);
    auto drawEdge = [&](const QRect& r) {
        if (current)
            qDrawShadeRect(&painter, r, pal, false, 1);
        else if (chosen)
            qDrawShadeRect(&painter, r, pal, true, 1);
    };
    const int m = m_nMargin;
    if (index == kAutomaticCell) {
        painter.fillRect(cell, pal.color(QPalette::Button));
        const QRect inner = cell.adjusted(1, 1, -1, -1);
        painter.fillRect(inner, background);
        painter.setPen(pal.color(QPalette::Dark));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(inner.adjusted(2 * m, 2 * m, -2 * m - 1, -2 * m - 1));
        drawEdge(inner);
        painter.setPen(pal.color(QPalette::ButtonText));
        painter.drawText(inner, Qt::AlignCenter | Qt::TextSingleLine, m_strDefaultText);
    } else if (index == kCustomCell) {
        const QRect moved = cell.adjusted(0, 2 * m, 0, 0);
        painter.fillRect(moved, pal.color(QPalette::Button));
        painter.setPen(pal.color(QPalette::Dark));
        painter.drawLine(cell.left() + 2 * m, cell.top(), cell.right() - 2 * m, cell.top());
        painter.setPen(pal.color(QPalette::Light));
        painter.drawLine(cell.left() + 2 * m, cell.top() + 1, cell.right() - 2 * m, cell.top() + 1);
        const QRect inner = moved.adjusted(1, 1, -1, -1);
        painter.fillRect(inner, background);
        drawEdge(inner);
        painter.setPen(pal.color(QPalette::ButtonText));
        painter.drawText(inner, Qt::AlignCenter | Qt::TextSingleLine, m_strCustomText);
    } else {
        painter.fillRect(cell, background);
        drawEdge(cell);
        const QRect swatch = cell.adjusted(m + 1, m + 1, -(m + 1), -(m + 1));
        painter.setPen(pal.color(QPalette::Dark));
        painter.setBrush(ColorFromColorRef(ColorTable[static_cast<std::size_t>(index)].colour));
        painter.drawRect(swatch.adjusted(0, 0, -1, -1));
    }
}

void CColorPopup::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (!m_strDefaultText.isEmpty())
        PaintCell(painter, kAutomaticCell);
    for (int i = 0; i < m_nNumColors; ++i)
        PaintCell(painter, i);
    if (!m_strCustomText.isEmpty())
        PaintCell(painter, kCustomCell);
    qDrawWinPanel(&painter, rect(), palette(), false);
}

}  // namespace tsc
