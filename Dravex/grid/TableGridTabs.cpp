/*
 * Keeps up to 64 tabs in parallel arrays indexed by position and lays them out from one running
 * sum: the first tab starts at the bar's width minus the scroll offset, and the next starts where
 * the last one's width ends. Painting, hit testing and clicking repeat that sum, so a change to it
 * has to be made in all of them. Callers name tabs by id, which is looked up to an index first.
 * Mouse points are turned into logical pixels before use, so right-to-left layouts share the same
 * arithmetic. The grid and sheet have to be set before input arrives, because the handlers read
 * them directly.
 */
#include "TableGridTabs.h"

#include "ColorRef.h"
#include "DialogHelpers.h"
#include "TableGrid.h"
#include "TableGridInput.h"
#include "TableGridPaletteColors.h"

#include "plat/ui/ControlId.h"

#include <QFontMetrics>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>
#include <QStyle>

#include <algorithm>

// --- the strip's bar ---

CTableGridTabsBar::CTableGridTabsBar(CTableGridTabs* tabs) : CTableGridScrollBar(Qt::Horizontal, tabs), m_Tabs(tabs)
{
    Update();
}

// With a range of 0 to 2 and the thumb at 1, there is a step free on both sides, so neither arrow
// runs into an end.
void CTableGridTabsBar::Update()
{
    SetPagedRange(0, 2, 0);
    SetThumb(1);
}

// The position is ignored. Codes other than 0 and 1 scroll nothing in ScrollTabs, but the thumb is
// still put back.
void CTableGridTabsBar::OnScroll(int code, int)
{
    m_Tabs->ScrollTabs(code);
    // Back to the middle, so the next click of either arrow is a step again.
    SetThumb(1);
}

// --- the strip ---

CTableGridTabs::CTableGridTabs(QWidget* parent) : QWidget(parent)
{
    m_DefaultFont = QFont(QStringLiteral("Arial"));
    m_DefaultFont.setPixelSize(14);
    m_DefaultFont.setWeight(QFont::Medium);
    // The font is held by pointer, here to the strip's own member, so m_Font is never null and can
    // be measured with from the start.
    m_Font = &m_DefaultFont;
    // Two scroll bar extents wide: an extent of 17 gives a bar of 34 pixels.
    m_BarWidth = 2 * style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    m_Bar = new CTableGridTabsBar(this);
    plat::ui::setControlId(m_Bar, 100);
    m_Bar->setGeometry(0, 0, m_BarWidth, height());
    // Moves have to arrive with no button down, because a press starts a resize only if an earlier
    // move marked the edge as hot.
    setMouseTracking(true);
}

// The bar is a grid part of its own and needs the same grid and sheet as the strip.
void CTableGridTabs::SetGrid(CTableGrid* grid, CTableGridSheetInfo* sheet)
{
    CTableGridPart::SetGrid(grid, sheet);
    m_Bar->SetGrid(grid, sheet);
}

// The extra 10 pixels are the label's inset: an advance of 40 makes a tab 50 wide, and painting
// gives the label 50 - 10 = 40 again.
int CTableGridTabs::measure(const QString& label) const
{
    return QFontMetrics(*m_Font).horizontalAdvance(label) + 10;
}

// Answers the first match, so of two tabs with the same id only the one at the lower position can
// be reached by id.
int CTableGridTabs::findTab(int id) const
{
    for (int i = 0; i < m_TabCount; ++i)
        if (m_Ids[i] == id)
            return i;
    return -1;
}

void CTableGridTabs::recomputeMaxOffset()
{
    if (m_TabCount == 0)
        return;
    int total = 0;
    for (int i = 0; i < m_TabCount; ++i)
        total += m_Widths[i];
    const int visible = width() - m_BarWidth;
    // The extra 20 pixels leave space after the last tab. Tabs totalling 500 in 300 visible pixels
    // give 220; tabs that just fit give 0.
    m_MaxOffset = total > visible ? total - visible + 20 : 0;
}

int CTableGridTabs::AddTab(const QString& label, int id)
{
    if (m_TabCount >= kMaxTabs)
        return 1;
    const int i = m_TabCount++;
    m_Labels[i] = label;
    m_Widths[i] = measure(label);
    m_Ids[i] = id;
    m_TextColors[i] = GetTableGridSysColor(COLOR_WINDOWTEXT);
    m_BackColors[i] = GetTableGridSysColor(COLOR_BTNFACE);
    // The current tab starts as black on white, whatever the system colours are.
    m_CurrentTextColors[i] = 0;
    m_CurrentBackColors[i] = 0xFFFFFF;
    recomputeMaxOffset();
    return 0;
}

int CTableGridTabs::InsertTab(int position, const QString& label, int id)
{
    if (position < 0 || position > m_TabCount)
        return 1;
    if (position == m_TabCount)
        return AddTab(label, id);
    if (m_TabCount >= kMaxTabs)
        return 1;
    // The new tab goes last, then moves down to its place.
    AddTab(label, id);
    // With tabs A B C and a new D for position 1, rotating the range from 1 to the end gives A D B
    // C. The seven arrays have to be rotated alike, or a label would end up with another tab's id
    // or colours.
    const int last = m_TabCount - 1;
    const auto moveDown = [&](auto& table) {
        std::rotate(table.begin() + position, table.begin() + last, table.begin() + last + 1);
    };
    moveDown(m_Labels);
    moveDown(m_Widths);
    moveDown(m_Ids);
    moveDown(m_TextColors);
    moveDown(m_BackColors);
    moveDown(m_CurrentTextColors);
    moveDown(m_CurrentBackColors);
    // The current tab is kept as an index, so it shifts along with the tab it stands for.
    if (m_CurrentTab >= position)
        ++m_CurrentTab;
    recomputeMaxOffset();
    update();
    return 0;
}

int CTableGridTabs::DeleteTab(int id)
{
    const int index = findTab(id);
    if (index < 0)
        return 1;
    // Rotates the removed tab to the last used slot, which the smaller count then cuts off. The
    // lambda reads the count by reference, so the count may drop only after the last array has
    // moved.
    const auto moveUp = [&](auto& table) {
        std::rotate(table.begin() + index, table.begin() + index + 1, table.begin() + m_TabCount);
    };
    moveUp(m_Labels);
    moveUp(m_Widths);
    moveUp(m_Ids);
    moveUp(m_TextColors);
    moveUp(m_BackColors);
    moveUp(m_CurrentTextColors);
    moveUp(m_CurrentBackColors);
    --m_TabCount;
    m_Labels[m_TabCount].clear();
    // Deleting the current tab makes the first one current without telling the grid. With no tabs
    // left the index rests at 0, and painting checks it against the count.
    if (index == m_CurrentTab) {
        m_CurrentTab = 0;
        if (m_TabCount > 0)
            SetCurrentTab(m_Ids[0]);
    } else if (index < m_CurrentTab) {
        --m_CurrentTab;
    }
    recomputeMaxOffset();
    update();
    return 0;
}

int CTableGridTabs::SetTabLabel(int id, const QString& label)
{
    const int index = findTab(id);
    if (index < 0)
        return 1;
    m_Labels[index] = label;
    m_Widths[index] = measure(label);
    recomputeMaxOffset();
    repaint();
    return 0;
}

// An unknown id leaves the caller's label untouched.
int CTableGridTabs::GetTabLabel(int id, QString& label) const
{
    const int index = findTab(id);
    if (index < 0)
        return 1;
    label = m_Labels[index];
    return 0;
}

QString CTableGridTabs::GetTabLabelAt(int index) const
{
    return index >= 0 && index < m_TabCount ? m_Labels[index] : QString();
}

int CTableGridTabs::GetTabId(int index) const
{
    return index >= 0 && index < m_TabCount ? m_Ids[index] : -1;
}

int CTableGridTabs::GetTabIndex(int id) const
{
    return findTab(id);
}

int CTableGridTabs::SetCurrentTab(int id)
{
    const int index = findTab(id);
    if (index < 0)
        return 1;
    m_CurrentTab = index;
    // The target is 5 pixels before the tab, measured from the start of the tabs and not from the
    // window, so the bar's width is left out.
    int x = -5;
    for (int i = 0; i < index; ++i)
        x += m_Widths[i];
    x = std::max(0, x);
    if (x < m_Offset) {
        m_Offset = x;
    } else {
        const int stripWidth = m_Sheet != nullptr ? m_Sheet->m_TabWidth : width();
        // Scrolls forward only if the tab lies too far right. With 50-pixel tabs, index 6 gives x
        // = 295; a strip of 300 gives room = 190, so from offset 0 the offset becomes 105.
        const int room = stripWidth - 2 * m_Widths[index] - 10;
        if (x > m_Offset + room)
            m_Offset = x - room;
    }
    // A target beyond the farthest offset overrides the step above: if the maximum is 254, the
    // same x of 295 gives 254 and not 105.
    if (x > m_MaxOffset)
        m_Offset = m_MaxOffset;
    update();
    return 0;
}

// The colour setters only store the value. It shows at the next paint, so several can be set
// before one Refresh.
int CTableGridTabs::SetTabBackColor(int id, std::uint32_t color)
{
    const int index = findTab(id);
    if (index < 0)
        return 1;
    m_BackColors[index] = color;
    return 0;
}

int CTableGridTabs::SetTabTextColor(int id, std::uint32_t color)
{
    const int index = findTab(id);
    if (index < 0)
        return 1;
    m_TextColors[index] = color;
    return 0;
}

int CTableGridTabs::SetCurrentTabBackColor(int id, std::uint32_t color)
{
    const int index = findTab(id);
    if (index < 0)
        return 1;
    m_CurrentBackColors[index] = color;
    return 0;
}

int CTableGridTabs::SetCurrentTabTextColor(int id, std::uint32_t color)
{
    const int index = findTab(id);
    if (index < 0)
        return 1;
    m_CurrentTextColors[index] = color;
    return 0;
}

// Only the pointer is kept, so the font has to live as long as the strip uses it. The widths are
// cached per tab and have to be measured again.
int CTableGridTabs::SetFont(const QFont* font)
{
    if (font == nullptr)
        return 1;
    m_Font = font;
    for (int i = 0; i < m_TabCount; ++i)
        m_Widths[i] = measure(m_Labels[i]);
    recomputeMaxOffset();
    update();
    return 0;
}

int CTableGridTabs::SetStripWidth(int x)
{
    m_Sheet->m_TabWidth = std::max(40, x);
    // The flag is up only during this layout call and tells the grid that the strip is what
    // changes.
    m_Grid->m_TabStripSizing = 1;
    m_Grid->AdjustLayout();
    m_Grid->m_TabStripSizing = 0;
    return 0;
}

void CTableGridTabs::Refresh()
{
    repaint();
}

void CTableGridTabs::ScrollTabs(int code)
{
    if (code == 0 && m_Offset > 0) {
        m_Offset -= 5;
        update();
    } else if (code == 1 && m_Offset < m_MaxOffset - 5) {
        // Stops before the step would pass the maximum: with 220, an offset of 214 moves to 219
        // and then stays. A maximum of 0 allows no step.
        m_Offset += 5;
        update();
    }
}

// --- drawing ---

void CTableGridTabs::paintEvent(QPaintEvent*)
{
    if (m_Sheet == nullptr || m_Grid == nullptr || m_Grid->GetSheet()->m_DrawingEnabled == 0)
        return;
    // The tabs without their labels are drawn on an image: a mirrored
    // painter turns an image pixel for pixel, where it would round the
    // tabs' slanted edges its own way. The labels follow, reading normally.
    const qreal ratio = devicePixelRatioF();
    QImage shapes((QSizeF(size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    shapes.setDevicePixelRatio(ratio);
    QPainter canvas(&shapes);
    const QColor face = FromColorRef(GetTableGridSysColor(COLOR_BTNFACE));
    // A new image holds undefined pixels, so it has to be filled before the tabs are drawn.
    canvas.fillRect(rect(), face);
    const int bottom = height() - 1;
    // The shape is wide at the top and narrow at the bottom. A 50-pixel tab at 34 spans 34 to 93
    // along the top, while the next one starts at 84, so neighbours overlap and the current tab
    // has to be drawn last.
    const auto drawTab = [&](int i, int left, bool current) {
        const int right = left + m_Widths[i];
        const QPolygon shape({QPoint(left, 0), QPoint(left + 7, bottom), QPoint(right + 2, bottom),
                              QPoint(right + 9, 0)});
        const std::uint32_t back = current ? m_CurrentBackColors[i] : m_BackColors[i];
        canvas.setPen(Qt::black);
        canvas.setBrush(FromColorRef(back));
        canvas.drawPolygon(shape);
        if (current) {
            // The top outline goes, so the tab looks joined to the sheet above.
            canvas.setPen(FromColorRef(back));
            canvas.drawLine(left + 1, 0, right + 8, 0);
        }
    };
    std::array<int, kMaxTabs> lefts{};
    int x = m_BarWidth - m_Offset;
    for (int i = 0; i < m_TabCount; ++i) {
        lefts[i] = x;
        if (i != m_CurrentTab)
            drawTab(i, x, false);
        x += m_Widths[i];
    }
    if (m_CurrentTab < m_TabCount)
        drawTab(m_CurrentTab, lefts[m_CurrentTab], true);
    // Painting on the image has to end before the image itself is drawn.
    canvas.end();

    QPainter painter(this);
    mirror().Apply(painter);
    painter.drawImage(0, 0, shapes);
    painter.setFont(*m_Font);
    const QFontMetrics metrics(*m_Font);
    for (int i = 0; i < m_TabCount; ++i) {
        const bool current = i == m_CurrentTab;
        painter.setPen(FromColorRef(current ? m_CurrentTextColors[i] : m_TextColors[i]));
        CTableGridMirror::DrawText(painter, QPoint(lefts[i] + 10, 1 + metrics.ascent()), m_Widths[i] - 10,
                                   m_Labels[i]);
    }
    // The sizing edge and the line over the bar cover any label running
    // under them.
    const int w = width();
    // Six columns from the right edge inwards, the same six that mouseMoveEvent treats as the
    // sizing edge.
    const QColor edge[] = {Qt::black, FromColorRef(GetTableGridSysColor(COLOR_BTNSHADOW)), face, face, Qt::white,
                           face};
    for (int i = 0; i < 6; ++i) {
        painter.setPen(edge[i]);
        painter.drawLine(w - 1 - i, 0, w - 1 - i, bottom);
    }
    m_Bar->update();
    painter.setPen(Qt::black);
    painter.drawLine(0, 0, m_BarWidth, 0);
}

CTableGridMirror CTableGridTabs::mirror() const
{
    return m_Grid->MirrorOf(*this);
}

void CTableGridTabs::resizeEvent(QResizeEvent* event)
{
    // The bar sits at the strip's leading end, the right one right to left.
    const QRect bar(0, 0, m_BarWidth, height() + 1);
    // A resize can come before the grid is set, and the mirror needs the grid.
    m_Bar->setGeometry(m_Grid != nullptr ? mirror().ToWindow(bar) : bar);
    recomputeMaxOffset();
    QWidget::resizeEvent(event);
}

// --- input ---

int CTableGridTabs::TabAt(int x) const
{
    // Neighbours share pixels and the earlier tab wins: a tab from 34 to 84 also answers for 85
    // and 86, though the next begins at 84.
    int left = m_BarWidth - m_Offset;
    for (int i = 0; i < m_TabCount; ++i) {
        const int right = left + m_Widths[i];
        if (x >= left && x <= right + 2)
            return i;
        left = right;
    }
    return -1;
}

void CTableGridTabs::mousePressEvent(QMouseEvent* event)
{
    m_Grid->NoteInputModifiers(event->modifiers());
    const QPoint point = mirror().ToLogical(event->position().toPoint());
    if (event->button() == Qt::RightButton) {
        // A click beside the tabs still opens the menu, with -1 as the index.
        if (m_Sheet->m_MenuEnabled != 0)
            m_Grid->ShowPopupMenu(TabAt(point.x()), 0, event->globalPosition().toPoint(), GRIDSECTION_TABS);
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    if (m_EdgeHot != 0) {
        grabMouse();
        m_StripSizing = 1;
        return;
    }
    const int index = TabAt(point.x());
    if (index < 0)
        return;
    m_CurrentTab = index;
    int left = m_BarWidth - m_Offset;
    for (int i = 0; i < index; ++i)
        left += m_Widths[i];
    const int right = left + m_Widths[index];
    // Scrolls just enough to show the tab. With a bar of 34, a left of 20 lowers the offset by 19,
    // putting the tab 5 pixels past the bar.
    if (left - 5 < m_BarWidth)
        m_Offset = std::max(0, m_Offset - (m_BarWidth - (left - 5)));
    // Keeps 19 pixels free on the right, of which the slanted side takes 9 and the sizing edge 6.
    if (right + 19 > width())
        m_Offset = std::min(m_MaxOffset, m_Offset + (right + 19 - width()));
    update();
    // Comes last, so the grid's handler already finds the new current tab. Clicking the current
    // tab reports it again.
    m_Grid->OnTabSelected(m_Ids[index]);
}

void CTableGridTabs::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_StripSizing != 0)
        releaseMouse();
    m_StripSizing = 0;
    QWidget::mouseReleaseEvent(event);
}

void CTableGridTabs::mouseMoveEvent(QMouseEvent* event)
{
    const int x = mirror().ToLogical(event->position().toPoint()).x();
    if (m_StripSizing != 0) {
        // The strip starts at logical 0, so the pointer's position is the new width.
        SetStripWidth(x);
        return;
    }
    m_EdgeHot = x > width() - 7 ? 1 : 0;
    setCursor(m_EdgeHot != 0 ? m_Sheet->m_SizeWECursor : m_Sheet->m_ArrowCursor);
}

void CTableGridTabs::askHelp()
{
    const int id = m_Grid->OnGetHelpId(m_Sheet->m_CurrentCol, m_Sheet->m_CurrentRow, GRIDSECTION_TABS);
    // An id of 0 means there is no help to open.
    if (id != 0)
        OpenHelpFile(m_Grid, id, m_Grid->window()->windowTitle());
}

void CTableGridTabs::keyPressEvent(QKeyEvent* event)
{
    if (TableGridKeyOf(*event) == 112) {
        askHelp();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool CTableGridTabs::event(QEvent* event)
{
    // Answering the query tells Qt that the strip has help to offer; the request itself then opens
    // the same help as the key.
    if (event->type() == QEvent::QueryWhatsThis)
        return true;
    if (event->type() == QEvent::WhatsThis) {
        askHelp();
        return true;
    }
    return QWidget::event(event);
}
