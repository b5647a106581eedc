// The grid's scroll bars and the hint beside a dragged thumb. Qt's slider
// actions arrive as the scroll codes the grid's sheets are written for; the
// bars keep the sheet's last values they saw, so an update with nothing
// changed touches no range.

#include "ColorRef.h"
#include "DialogHelpers.h"
#include "TableGrid.h"
#include "TableGridInput.h"
#include "TableGridParts.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

CTableGridScrollBar::CTableGridScrollBar(Qt::Orientation orientation, QWidget* parent) : QScrollBar(orientation, parent)
{
    // The grid moves when the codes say so; the value follows the grid.
    setTracking(false);
    setContextMenuPolicy(Qt::PreventContextMenu);
    // The signals all end in scrollCode: steps, pages and ends go through sliderAction as 0 to 3,
    // 6 and 7, a drag arrives as 5 and its release as 4.
    connect(this, &QAbstractSlider::actionTriggered, this, [this](int action) { sliderAction(action); });
    connect(this, &QAbstractSlider::sliderMoved, this, [this](int position) { scrollCode(5, position); });
    connect(this, &QAbstractSlider::sliderReleased, this, [this] { scrollCode(4, sliderPosition()); });
}

void CTableGridScrollBar::SetPagedRange(int minimum, int maximum, int page)
{
    // The old flag is restored rather than cleared, so a nested call does not end the guard of an
    // outer one. While it is set, scrollCode ignores the signals these changes raise.
    const bool setting = m_Setting;
    m_Setting = true;
    // The caller's maximum includes the last page, while Qt's is the last position of the thumb:
    // 109 with a page of 10 becomes 100.
    const int last = page > 0 ? maximum - page + 1 : maximum;
    setRange(minimum, std::max(minimum, last));
    setPageStep(std::max(0, page));
    m_Setting = setting;
}

void CTableGridScrollBar::SetThumb(int position)
{
    const bool setting = m_Setting;
    m_Setting = true;
    setSliderPosition(position);
    // With tracking off, moving the slider does not change the value, so both are set.
    setValue(position);
    m_Setting = setting;
}

void CTableGridScrollBar::sliderAction(int action)
{
    // When this arrives, Qt has moved the slider position but not yet the value. The SetThumb that
    // closes OnScroll replaces that position with the one the grid really took.
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub: scrollCode(0, sliderPosition()); break;
    case QAbstractSlider::SliderSingleStepAdd: scrollCode(1, sliderPosition()); break;
    case QAbstractSlider::SliderPageStepSub: scrollCode(2, sliderPosition()); break;
    case QAbstractSlider::SliderPageStepAdd: scrollCode(3, sliderPosition()); break;
    case QAbstractSlider::SliderToMinimum: scrollCode(6, sliderPosition()); break;
    case QAbstractSlider::SliderToMaximum: scrollCode(7, sliderPosition()); break;
    default: break;  // the thumb's moves come through sliderMoved and sliderReleased
    }
}

void CTableGridScrollBar::scrollCode(int code, int position)
{
    if (m_Setting || m_Grid == nullptr)
        return;
    QWidget* area = m_Grid->GetCellArea();
    // Using a bar gives the cell area the focus, so the next keys go to the cells.
    if (!area->hasFocus())
        area->setFocus(Qt::OtherFocusReason);
    m_Sheet->m_LastInputAction = 4;
    OnScroll(code, position);
}

void CTableGridScrollBar::mousePressEvent(QMouseEvent* event)
{
    // Stored before the base handler runs, because that handler may raise the signals that reach
    // OnScroll, which places the hint from this position.
    m_MessagePos = m_Grid->MirrorOf(*m_Grid).ToLogical(mapTo(m_Grid, event->position().toPoint()));
    if (event->button() == Qt::RightButton && m_Sheet->m_MenuEnabled != 0)
        m_Grid->ShowPopupMenu(0, 0, event->globalPosition().toPoint(), Section());
    QScrollBar::mousePressEvent(event);
}

void CTableGridScrollBar::mouseMoveEvent(QMouseEvent* event)
{
    m_MessagePos = m_Grid->MirrorOf(*m_Grid).ToLogical(mapTo(m_Grid, event->position().toPoint()));
    QScrollBar::mouseMoveEvent(event);
}

void CTableGridScrollBar::askHelp()
{
    const int id = m_Grid->OnGetHelpId(m_Sheet->m_CurrentCol, m_Sheet->m_CurrentRow, Section());
    if (id != 0)
        OpenHelpFile(m_Grid, id, m_Grid->window()->windowTitle());
}

void CTableGridScrollBar::keyPressEvent(QKeyEvent* event)
{
    if (TableGridKeyOf(*event) == 112) {
        askHelp();
        return;
    }
    QScrollBar::keyPressEvent(event);
}

bool CTableGridScrollBar::event(QEvent* event)
{
    if (event->type() == QEvent::QueryWhatsThis)
        return true;
    if (event->type() == QEvent::WhatsThis) {
        askHelp();
        return true;
    }
    return QScrollBar::event(event);
}

// --- horizontal ---

void CTableGridHScrollBar::Update()
{
    CTableGridSheetInfo& s = *m_Sheet;
    // While drawing is off the remembered values stay old too, so the first update afterwards
    // still sees the change.
    if (s.m_DrawingEnabled == 0)
        return;
    bool rangeSet = false;
    if (s.m_LastLeftCol != m_LastLeftCol || s.m_LockedCols != m_LastLockedCols) {
        m_LastLeftCol = s.m_LastLeftCol;
        m_LastLockedCols = s.m_LockedCols;
        // The page counts columns of default width in the unlocked part: (800 - 50) / 75 is 10.
        // Bar position 0 is the first unlocked column. With a last left column of 40 and one
        // locked column the maximum is 48, which SetPagedRange turns into 39, and 39 + 1 is column
        // 40 again.
        const int page = (s.m_AreaWidth - s.m_LockedColsWidth) / std::max(1, s.m_DefaultColWidth);
        SetPagedRange(0, s.m_LastLeftCol + page - s.m_LockedCols - 1, page);
        rangeSet = true;
        if (s.m_Rects[GRIDRECT_HSCROLL].height() <= 0)
            m_Grid->AdjustLayout();
    }
    if (s.m_LeftCol != s.m_PrevLeftCol) {
        SetThumb(s.m_LeftCol - s.m_LockedCols);
        m_Grid->OnViewScrolled(GRIDSECTION_HSCROLL, s.m_PrevLeftCol, s.m_LeftCol);
    } else if (rangeSet) {
        // A new range may have shifted the thumb, so it is placed again, but without
        // OnViewScrolled, as the view did not move.
        SetThumb(s.m_LeftCol - s.m_LockedCols);
    }
}

void CTableGridHScrollBar::OnScroll(int code, int position)
{
    CTableGridSheetInfo& s = *m_Sheet;
    CTableGrid& grid = *m_Grid;
    auto* hint = static_cast<CTableGridHint*>(grid.GetHintWindow());
    switch (code) {
    case 0:
    case 1:
    case 2:
    // The step codes are passed on as they are; the two ends, 6 and 7, become MoveLeftCol's 4 and
    // 5.
    case 3: grid.MoveLeftCol(code); break;
    case 4:
        if (s.m_HScrollHints != 0)
            hint->Hide();
        grid.SetLeftCol(position + s.m_LockedCols);
        break;
    case 5:
        if (s.m_HScrollMode == 1)
            grid.SetLeftCol(position + s.m_LockedCols);
        m_TrackedCol = position + s.m_LockedCols;
        if (s.m_HScrollHints != 0) {
            QString text;
            grid.OnGetHScrollHint(m_TrackedCol, text);
            // Text and alignment come first, since MoveHint measures the one and reads the other.
            hint->SetText(text, 0);
            hint->SetAlign(HINTALIGN_HCENTER | HINTALIGN_BOTTOM);
            hint->MoveHint(m_MessagePos.x(), geometry().top() - 1, 20);
            hint->Show();
        }
        // Returning skips SetThumb, which would pull the thumb from under the pointer while the
        // drag lasts.
        return;
    case 6: grid.MoveLeftCol(4); break;
    case 7: grid.MoveLeftCol(5); break;
    default: return;
    }
    SetThumb(s.m_LeftCol - s.m_LockedCols);
}

// --- vertical ---

void CTableGridVScrollBar::Update()
{
    CTableGridSheetInfo& s = *m_Sheet;
    if (s.m_DrawingEnabled == 0)
        return;
    bool rangeSet = false;
    if (s.m_LastTopRow != m_LastTopRow || s.m_VScrollMode != m_LastMode || s.m_LockedRows != m_LastLockedRows) {
        m_LastTopRow = s.m_LastTopRow;
        m_LastMode = s.m_VScrollMode;
        m_LastLockedRows = s.m_LockedRows;
        // Beyond 1000 the bar has a fixed scale of 0 to 1000. With a last top row of 5000 the
        // factors are 0.2 and 5: row 2500 puts the thumb at 500, and position 500 leads back to
        // row 2500.
        if (s.m_LastTopRow > 1000) {
            m_ScaleToBar = 1000.0 / s.m_LastTopRow;
            m_ScaleFromBar = s.m_LastTopRow / 1000.0;
            if (s.m_VScrollMode == 2) {
                // With the thumb held at 1 in a range of 0 to 2, there is a step left on both
                // sides wherever the grid stands.
                SetPagedRange(0, 2, 0);
                m_ScaleToBar = 1.0;
                m_ScaleFromBar = 1.0;
            } else {
                SetPagedRange(0, 1000, 1);
            }
        } else {
            if (s.m_VScrollMode == 2) {
                SetPagedRange(0, 2, 0);
                SetThumb(1);
            } else {
                if (s.m_DefaultRowHeight < 1)
                    s.m_DefaultRowHeight = 1;
                // An area of 400 pixels with rows of 20 makes a page of 20. One locked row and a
                // last top row of 90 then give a maximum of 109, and the thumb runs from 1 to 90,
                // one position for each row.
                const int page = s.m_AreaHeight / s.m_DefaultRowHeight;
                SetPagedRange(s.m_LockedRows, s.m_LastTopRow + page - 1, page);
            }
            update();
            m_ScaleToBar = 1.0;
            m_ScaleFromBar = 1.0;
        }
        rangeSet = true;
    }
    if (s.m_TopRow != s.m_PrevTopRow || rangeSet) {
        SetThumb(s.m_VScrollMode == 2 ? 1 : static_cast<int>(s.m_TopRow * m_ScaleToBar));
        // Unlike the horizontal bar, this one also reports after a mere range change, so the hook
        // may get two equal rows.
        m_Grid->OnViewScrolled(GRIDSECTION_VSCROLL, s.m_PrevTopRow, s.m_TopRow);
    }
}

void CTableGridVScrollBar::OnScroll(int code, int position)
{
    CTableGridSheetInfo& s = *m_Sheet;
    CTableGrid& grid = *m_Grid;
    auto* hint = static_cast<CTableGridHint*>(grid.GetHintWindow());
    const int row = static_cast<int>(position * m_ScaleFromBar);
    switch (code) {
    case 0:
    case 1:
    case 2:
    case 3: grid.MoveTopRow(code); break;
    case 4:
        if (s.m_VScrollHints != 0)
            hint->Hide();
        grid.SetTopRow(row);
        break;
    case 5:
        if (s.m_VScrollMode == 1)
            grid.SetTopRow(row);
        m_TrackedRow = row + s.m_LockedRows;
        if (s.m_VScrollHints != 0) {
            QString text;
            grid.OnGetVScrollHint(m_TrackedRow, text);
            hint->SetText(text, 0);
            hint->SetAlign(HINTALIGN_RIGHT | HINTALIGN_VCENTER);
            hint->MoveHint(m_Grid->MirrorOf(*m_Grid).ToLogical(geometry()).left() - 1, m_MessagePos.y(), 40);
            hint->Show();
        }
        break;
    case 6: grid.MoveTopRow(4); break;
    case 7: grid.MoveTopRow(5); break;
    default: return;
    }
    // A drag leaves the thumb to the user but still gets to the heading's repaint below.
    if (code != 5)
        SetThumb(s.m_VScrollMode == 2 ? 1 : static_cast<int>(s.m_TopRow * m_ScaleToBar));
    grid.GetSideHeading()->update();
}

// --- the hint ---

CTableGridHint::CTableGridHint(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    m_LineHeight = QFontMetrics(font()).size(Qt::TextSingleLine, QStringLiteral("X")).height();
}

int CTableGridHint::SetFont(const QFont* font)
{
    // Just the pointer is kept, so the font must outlive the hint's use of it. Null means the
    // widget's own font.
    m_Font = font;
    const QFontMetrics metrics(font != nullptr ? *font : this->font());
    m_LineHeight = metrics.size(Qt::TextSingleLine, QStringLiteral("Xy")).height() + 3;
    return 0;
}

int CTableGridHint::SetText(const QString& text, int redraw)
{
    m_Text = text;
    if (redraw != 0)
        update();
    return 0;
}

int CTableGridHint::MoveHint(int x, int y, int minimumWidth)
{
    const QFontMetrics metrics(m_Font != nullptr ? *m_Font : font());
    const int width = std::max(minimumWidth, metrics.horizontalAdvance(m_Text) + 4);
    const int height = m_LineHeight;
    // Without alignment bits, x and y are the top left corner. At x 100 and width 40, centring
    // gives 80 and right alignment 60.
    int left = x;
    if ((m_Align & HINTALIGN_HCENTER) != 0)
        left = x - width / 2;
    else if ((m_Align & HINTALIGN_RIGHT) != 0)
        left = x - width;
    int top = y;
    if ((m_Align & HINTALIGN_VCENTER) != 0)
        top = y - height / 2;
    else if ((m_Align & HINTALIGN_BOTTOM) != 0)
        top = y - height;
    QWidget* grid = parentWidget();
    if (left < 0)
        left = 0;
    if (top < 0)
        top = 0;
    // A hint that would cross the right or lower edge is pushed back: at 280 with width 40 in a
    // grid of 300 it goes to 260.
    if (left + width > grid->width())
        left = grid->width() - width;
    if (top + height > grid->height())
        top = grid->height() - height;
    // Placed in the grid's logical pixels, shown where they are.
    const QRect box = m_Grid->MirrorOf(*grid).ToWindow(QRect(left, top, width, height));
    hide();
    // The hint is a window of its own, so its place in the grid has to become a screen position.
    setGeometry(QRect(grid->mapToGlobal(box.topLeft()), box.size()));
    show();
    update();
    return 0;
}

int CTableGridHint::Hide()
{
    hide();
    return 0;
}

int CTableGridHint::Show()
{
    if (!isVisible())
        show();
    return 0;
}

void CTableGridHint::paintEvent(QPaintEvent*)
{
    if (m_Sheet == nullptr || m_Sheet->m_DrawingEnabled == 0)
        return;
    QPainter painter(this);
    painter.fillRect(rect(), FromColorRef(m_BackColor));
    painter.setPen(Qt::black);
    // With a one-pixel pen drawRect covers one pixel more than the rectangle's size, so the frame
    // is made one smaller to stay inside the widget.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    if (m_Font != nullptr)
        painter.setFont(*m_Font);
    painter.setPen(FromColorRef(m_TextColor));
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, m_Text);
}
