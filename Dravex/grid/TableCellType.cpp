/*
 * Draws a table cell from its properties and supplies the defaults that other cell types build on.
 * OnDraw takes one of two paths: the cell's own border and text, or, for an empty cell, the text
 * of a filled cell on its left that GetOverflowOrigin finds running into it. DrawText fills the
 * background, then adds the bitmap and the text, shifted by a negative offset when the text began
 * further left. OnPrint goes through the same OnDraw with a scaled font and m_Printing set, which
 * keeps overflow out. Drawing also works without a grid, on fixed fallback values.
 */
#include "TableCellType.h"

#include "TableGrid.h"

#include "ColorRef.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <cmath>

CTableCellType::~CTableCellType() = default;

namespace {

constexpr std::uint32_t kDisabledTextColor = 0x8C8C8C;

// The cell's own font wins over the sheet's default, which wins over the fallback. The result is a
// reference, so the fallback must outlive its use.
const QFont& cellFont(CTableGrid* grid, const CTableCell& cell, const QFont& fallback)
{
    if (const QFont* font = cell.GetFont())
        return *font;
    if (grid != nullptr && grid->GetSheet()->m_DefaultFont != nullptr)
        return *grid->GetSheet()->m_DefaultFont;
    return fallback;
}

int cellExtra(const CTableCell& cell)
{
    return cell.IsPropertySet(CELLPROP_CELLTYPEEX) ? cell.GetCellTypeEx() : 0;
}

}  // namespace

// The left bit must be set outright: a cell without an alignment is drawn at the left too, but its
// text does not overflow. Cells with extra bits or joined cells keep their text to themselves.
int CTableCellType::CanOverflow(const CTableCell& cell) const
{
    if (cell.IsPropertySet(CELLPROP_CELLTYPEEX) || cell.IsPropertySet(CELLPROP_JOIN))
        return 0;
    if (!cell.IsPropertySet(CELLPROP_ALIGNMENT) || (cell.GetAlignment() & CELLALIGN_LEFT) == 0)
        return 0;
    return m_CanOverflow;
}

// Returns the width used, margins included, so that DrawText can move the text past the bitmap. A
// bitmap too high is shrunk in proportion: in a rectangle 20 high the room is 16, so 32 x 64
// becomes 8 x 16 and 12 is returned. A smaller one keeps its size and is centred vertically.
int CTableCellType::DrawBitmap(QPainter& painter, const QPixmap& bitmap, const QRect& rect, std::uint32_t color)
{
    const int margin = 2;
    const int room = rect.height() - 2 * margin;
    QSize size = bitmap.size();
    const bool scaled = size.height() > room && size.height() > 0;
    if (scaled)
        size = QSize(size.width() * std::max(0, room) / size.height(), std::max(0, room));
    const int width = std::max(0, std::min(size.width(), rect.width() - 2 * margin));
    DrawBackground(painter, QRect(rect.left(), rect.top(), width + 2 * margin, rect.height()), color, 0, 0, nullptr,
                   0, 0);
    if (scaled) {
        // When the rectangle is too narrow the source is cut, not squeezed: if 4 of 8 scaled
        // pixels fit, the left 16 of the bitmap's 32 columns are drawn.
        painter.drawPixmap(QRect(rect.left() + margin, rect.top() + margin, width, size.height()), bitmap,
                           QRect(0, 0, bitmap.width() * width / std::max(1, size.width()), bitmap.height()));
    } else {
        const int top = rect.top() + (rect.height() - size.height()) / 2;
        painter.drawPixmap(QPoint(rect.left() + margin, top), bitmap, QRect(0, 0, width, size.height()));
    }
    return width + 2 * margin;
}

// Each hex digit of the border value holds the sides left, top, right and bottom as bits 1, 2, 4
// and 8. The lowest digit means 1 pixel, the next 2, the third 3, and 0x1000 or 0x2000 asks for a
// sunken or raised edge. inner gets what is left of rect after the widest line on each side.
int CTableCellType::DrawBorder(QPainter& painter, const QRect& rect, QRect& inner, CTableCell& cell)
{
    const CTableGridSheetInfo* sheet = m_Grid != nullptr ? m_Grid->GetSheet() : nullptr;
    bool gridLines = sheet != nullptr && sheet->m_GridLines != 0;
    const bool bordered = cell.IsPropertySet(CELLPROP_BORDER);
    inner = rect;
    if (!bordered && !gridLines)
        return 0;
    const int border = bordered ? cell.GetBorder() : 0;
    const QPen gridPen = sheet != nullptr ? sheet->m_GridLinePen : QPen(QColor(220, 220, 220));
    const QColor lineColor = cell.GetBorderPen() != nullptr ? cell.GetBorderPen()->color() : gridPen.color();
    // A sunken or raised edge takes the place of the grid lines.
    if (border & 0x3000)
        gridLines = false;

    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    // Shifting the left bit gives the other three sides. For border 0x21 the call with 0x1 sets
    // left to 1 and the call with 0x10 finds 0x20 and sets top to 2.
    const auto sides = [&](int thin, int width) {
        if (border & thin)
            left = std::max(left, width);
        if (border & (thin << 1))
            top = std::max(top, width);
        if (border & (thin << 2))
            right = std::max(right, width);
        if (border & (thin << 3))
            bottom = std::max(bottom, width);
    };
    sides(0x1, 1);
    sides(0x10, 2);
    sides(0x100, 3);
    const int l = rect.left();
    const int t = rect.top();
    const int w = rect.width();
    const int h = rect.height();
    // Grid lines run along the right and bottom sides, so two neighbouring cells share one line
    // instead of drawing a double one. A side with a border of its own gets no grid line, but the
    // line's pixel is taken off inner in either case.
    if (gridLines) {
        if (right == 0)
            painter.fillRect(QRect(l + w - 1, t, 1, h), gridPen.color());
        if (bottom == 0)
            painter.fillRect(QRect(l, t + h - 1, w, 1), gridPen.color());
        right = std::max(right, 1);
        bottom = std::max(bottom, 1);
    }
    if ((border & 0xF) || (border & 0xFF0)) {
        // The mask 0x111 is the left bit of all three digits, and left already holds the widest of
        // them.
        if (border & 0x111)
            painter.fillRect(QRect(l, t, left, h), lineColor);
        if (border & 0x222)
            painter.fillRect(QRect(l, t, w, top), lineColor);
        if (border & 0x444)
            painter.fillRect(QRect(l + w - right, t, right, h), lineColor);
        if (border & 0x888)
            painter.fillRect(QRect(l, t + h - bottom, w, bottom), lineColor);
    }
    if (border & 0x3000) {
        const int depth = sheet != nullptr ? sheet->m_BorderDepth : 1;
        const bool sunken = (border & 0x1000) != 0;
        const QColor light = m_Grid != nullptr ? m_Grid->GetHighlightPen().color() : QColor(Qt::white);
        const QColor dark = m_Grid != nullptr ? m_Grid->GetShadowPen().color() : QColor(Qt::gray);
        const QColor upper = sunken ? dark : light;
        const QColor lower = sunken ? light : dark;
        // Each turn draws a ring one pixel further in. The lower colour is drawn after the upper
        // one and so takes the two corners where they meet.
        for (int n = 0; n < depth; ++n) {
            painter.fillRect(QRect(l + n, t + n, w - 2 * n, 1), upper);
            painter.fillRect(QRect(l + n, t + n, 1, h - 2 * n), upper);
            painter.fillRect(QRect(l + n, t + h - 1 - n, w - 2 * n, 1), lower);
            painter.fillRect(QRect(l + w - 1 - n, t + n, 1, h - 2 * n), lower);
        }
        left = std::max(left, depth);
        top = std::max(top, depth);
        right = std::max(right, depth);
        bottom = std::max(bottom, depth);
    }
    // In a very small cell the width or height can come out zero or negative, which QRect treats
    // as empty.
    inner = QRect(l + left, t + top, w - left - right, h - top - bottom);
    return 0;
}

// Row, column, cell and state are handed in for overriding types; the plain fill needs the colour
// alone.
int CTableCellType::DrawBackground(QPainter& painter, const QRect& rect, std::uint32_t color, int, int,
                                   CTableCell*, int, int)
{
    painter.fillRect(rect, FromColorRef(color));
    return 0;
}

// With offset 0 the text belongs to this cell. A negative offset is the distance back to the cell
// where the text begins: at rect.left() 150, offset -100 and margin 4 the text starts at x 54, and
// the clip leaves just the part over this cell visible.
int CTableCellType::DrawText(QPainter& painter, const QRect& rectIn, int offset, int column, int row,
                             CTableCell& cell, int selected, int current)
{
    QRect rect = rectIn;
    QRect inner = rect.adjusted(offset, offset, -offset, -offset);
    const int extra = cellExtra(cell);
    QString text;
    if (m_DrawLabel == 0 && (extra & CELLTYPEEX_LABEL) == 0) {
        if (const QString* shown = cell.GetDisplayText())
            text = *shown;
    } else if (const QString* label = cell.GetLabelText()) {
        text = *label;
    }
    const int alignment = cell.IsPropertySet(CELLPROP_ALIGNMENT) ? cell.GetAlignment() : 0;
    // Font, pen and clip are changed below; the restore at the end gives the caller its painter
    // back as it was.
    painter.save();
    painter.setFont(cellFont(m_Grid, cell, painter.font()));

    const CTableGridSheetInfo* sheet = m_Grid != nullptr ? m_Grid->GetSheet() : nullptr;
    std::uint32_t textColor = cell.GetTextColor();
    std::uint32_t backColor = cell.GetBackColor();
    // Disabled comes before highlighted, so a disabled cell keeps its own back colour even when
    // selected.
    if (extra & CELLTYPEEX_DISABLED) {
        textColor = kDisabledTextColor;
    } else if (selected != 0 || (current != 0 && sheet != nullptr && (sheet->m_CurrentCellMode & 2) != 0)) {
        textColor = cell.GetHighlightTextColor();
        backColor = cell.GetHighlightBackColor();
    }
    DrawBackground(painter, rect, backColor, row, column, &cell, current != 0, selected != 0);

    if (const QPixmap* bitmap = cell.GetBitmap(); bitmap != nullptr && !bitmap->isNull()) {
        // An overflowing cell's bitmap is placed from the cell where it begins, and the offset
        // then grows by its width so that the text follows it. Without an offset the rectangle
        // itself is shortened, which also keeps centred text off the bitmap.
        if (offset != 0) {
            const int used = DrawBitmap(painter, *bitmap, rect.adjusted(offset, 0, 0, 0), backColor);
            offset += used;
            inner.setLeft(inner.left() + used);
        } else {
            const int used = DrawBitmap(painter, *bitmap, rect, backColor);
            rect.setLeft(rect.left() + used);
            inner.setLeft(inner.left() + used);
        }
    }

    const QFontMetrics metrics = painter.fontMetrics();
    const int textWidth = metrics.horizontalAdvance(text);
    const int textHeight = metrics.height();
    const int margin = sheet != nullptr ? sheet->m_TextMargin : 4;
    int x = rect.left() + margin + offset;
    // Centre is tested before right and wins if both bits are set; neither means left.
    if (alignment & CELLALIGN_CENTER)
        x = rect.left() + (rect.width() - textWidth) / 2;
    else if (alignment & CELLALIGN_RIGHT)
        x = rect.left() + rect.width() - textWidth - margin;
    int y = rect.top() + 1;
    if (alignment & CELLALIGN_VCENTER)
        y = rect.top() + (rect.height() - textHeight) / 2;
    else if (alignment & CELLALIGN_BOTTOM)
        y = rect.top() + rect.height() - textHeight - 1;
    if (offset < 0)
        rect.setLeft(rect.left() - 1);

    painter.setPen(FromColorRef(textColor));
    // Clipped to the rectangle as it came in, not to the one moved by the bitmap. This is what
    // cuts long text at the cell's edge.
    painter.setClipRect(rectIn);
    if ((extra & (CELLTYPEEX_MULTILINE | CELLTYPEEX_ELLIPSIS)) == 0) {
        // The point is the baseline, hence the ascent added to the top of the line.
        CTableGridMirror::DrawText(painter, QPoint(x, y + metrics.ascent()), textWidth, text);
    } else if (extra & CELLTYPEEX_MULTILINE) {
        // Wrapped text starts at the top of the rectangle; the vertical alignment worked out in y
        // plays no part here. The margin is taken off the side the text leans on.
        QRect box = rect;
        int flags = Qt::TextWordWrap;
        if (alignment & CELLALIGN_CENTER) {
            flags |= Qt::AlignHCenter;
        } else if (alignment & CELLALIGN_RIGHT) {
            flags |= Qt::AlignRight;
            box.setRight(box.right() - margin - offset);
        } else {
            flags |= Qt::AlignLeft;
            box.setLeft(box.left() + margin + offset);
        }
        CTableGridMirror::DrawText(painter, box, flags, text);
    } else {
        // Shortened text begins 3 pixels in at the left, whatever the horizontal alignment, and
        // keeps the vertical one.
        QRect box = rect;
        box.setLeft(box.left() + 3);
        box.setTop(y);
        CTableGridMirror::DrawText(painter, box, Qt::AlignLeft | Qt::AlignTop,
                                   metrics.elidedText(text, Qt::ElideRight, box.width()));
    }
    painter.restore();
    return 0;
}

// Walks left to the nearest filled cell and asks whether its text is long enough to reach this
// column. With columns 50 wide and a best width of 120 in column 0, column 2 gets -100, while for
// column 3 the sum of 150 is too far and the answer is 0. originCol is set on success alone, but
// origin may be filled even when 0 comes back.
int CTableCellType::GetOverflowOrigin(QPainter& painter, int column, int row, int& originCol, CTableCell& origin)
{
    if (m_Grid == nullptr || m_Grid->GetSheet()->m_CellOverflow == 0)
        return 0;
    int found = column;
    if (m_Grid->GetSheet()->m_DataSource->FindPrevFilledCol(found, row) != 0 || found >= column || found < 0)
        return 0;
    m_Grid->GetCell(found, row, origin);
    // The other cell may be of another type, so its own type measures it and decides whether it
    // may overflow.
    CTableCellType* type = m_Grid->GetCellType(origin.IsPropertySet(CELLPROP_CELLTYPE) ? origin.GetCellType() : 0);
    QSize size(m_Grid->GetColWidth(found), m_Grid->GetRowHeight(row));
    type->GetBestSize(painter, size, origin);
    // A text that fits its own column has nothing to hand on.
    if (m_Grid->GetColWidth(found) >= size.width() || type->CanOverflow(origin) == 0)
        return 0;
    int sum = 0;
    for (int c = found; c < column; ++c) {
        sum += m_Grid->GetColWidth(c);
        if (sum > size.width())
            return 0;
    }
    originCol = found;
    return -sum;
}

QString CTableCellType::GetName() const
{
    return QStringLiteral("Normal Cell Type (default)");
}

std::array<std::uint8_t, 16> CTableCellType::GetTypeId() const
{
    // {78A705C1-F3E9-11D0-9C7B-0080C83F712F}
    return {0xC1, 0x05, 0xA7, 0x78, 0xE9, 0xF3, 0xD0, 0x11, 0x9C, 0x7B, 0x00, 0x80, 0xC8, 0x3F, 0x71, 0x2F};
}

// The event slots answer 0 and do nothing, so a derived type overrides just those it needs.
int CTableCellType::AdjustEditRect(QRect&) { return 0; }
int CTableCellType::Reserved13(long, long) { return -1; }
int CTableCellType::Reserved14(long, long) { return -1; }
int CTableCellType::OnLeftButton(int, int, int, const QRect&, const QPoint&) { return 0; }
int CTableCellType::OnRightButton(int, int, int, const QRect&, const QPoint&) { return 0; }
int CTableCellType::OnDoubleClick(int, int, const QRect&, const QPoint&) { return 0; }
int CTableCellType::OnKeyDown(int, int, int&) { return 0; }
int CTableCellType::OnKeyUp(int, int, int&) { return 0; }
int CTableCellType::OnCharTyped(int, int, int&) { return 0; }
int CTableCellType::OnMouseMove(int, int, const QPoint&, int) { return 0; }

int CTableCellType::OnDraw(QPainter& painter, const QRect& rect, int column, int row, CTableCell& cell,
                           int selected, int current)
{
    // A printed cell keeps its text to itself: the page has no redraw list.
    const bool overflow = m_Grid != nullptr && m_Grid->GetSheet()->m_CellOverflow != 0 && m_Printing == 0;
    // The empty cell must pass CanOverflow as well, so a neighbour's text shows in it only if its
    // own alignment has the left bit.
    if (overflow && CanOverflow(cell) != 0) {
        const QString* text = cell.GetDisplayText();
        if (text != nullptr && !text->isEmpty()) {
            // Its text may run into the next cell.
            m_Grid->GetAreaRedrawList().AddRange(column + 1, row);
        } else {
            CTableCell origin;
            int originCol = 0;
            const int offset = GetOverflowOrigin(painter, column, row, originCol, origin);
            if (offset != 0) {
                QRect unused;
                DrawBorder(painter, rect, unused, cell);
                // Text, font and colours come from the cell where the text begins; the rectangle,
                // column and row stay this cell's.
                DrawText(painter, rect, offset, column, row, origin, selected, current);
                // Each cell the text reaches puts the next one on the redraw list, so the text is
                // carried on column by column.
                m_Grid->GetAreaRedrawList().AddRange(column + 1, row);
                return 0;
            }
        }
    }
    QRect inner;
    DrawBorder(painter, rect, inner, cell);
    DrawText(painter, inner, 0, column, row, cell, selected, current);
    return 0;
}

int CTableCellType::OnDrawFocusRect(QPainter&, const QRect&, int, int) { return 0; }

// Scales the font by the page height over the screen height of the row: a row 20 high printed 100
// high gives 5, so a 12 pixel font prints at 60.
int CTableCellType::OnPrint(QPainter& painter, const QRect& rect, int column, int row, CTableCell& cell)
{
    int screenHeight = 0;
    if (m_Grid != nullptr)
        m_Grid->GetRowHeight(row, screenHeight);
    double scale = screenHeight > 0 ? static_cast<double>(rect.height()) / screenHeight : 1.0;
    int origin = 0;
    int colExtent = 0;
    int rowExtent = 0;
    // A joined cell's rectangle spans several rows while screenHeight is one row's, so the scale
    // is divided by the number of rows: 300 over 20 is 15, and with a rowExtent of 2 it comes back
    // to 5.
    if (cell.GetJoinPosition(origin, colExtent, rowExtent) == 0 && origin != 0)
        scale /= rowExtent + 1;
    // The corner cell covers all the top heading rows, so it needs the same correction.
    if (column < 0 && row < 0 && m_Grid != nullptr)
        scale /= std::max(1, m_Grid->GetTopHeadingRowCount());
    const QFont fallback;
    QFont printed = cellFont(m_Grid, cell, fallback);
    printed.setPixelSize(std::max(1, static_cast<int>(std::lround(QFontInfo(printed).pixelSize() * scale))));
    const QFont* before = cell.GetFont();
    // OnDraw takes the font from the cell, so the scaled one is put there for the drawing and the
    // former one is set again before returning. The printing flag and scale must be reset too, or
    // overflow would stay off on screen.
    cell.SetFont(&printed);
    m_Printing = 1;
    m_PrintScale = scale;
    OnDraw(painter, rect, column, row, cell, 0, 0);
    QRect inner;
    // Drawn once more because an overriding OnDraw need not draw the cell's own border, as the
    // push button's does not.
    DrawBorder(painter, rect, inner, cell);
    m_Printing = 0;
    m_PrintScale = 1.0;
    cell.SetFont(before);
    return 0;
}
void CTableCellType::OnSetFocus(int, int, CTableCell&) {}
void CTableCellType::OnKillFocus(int, int, CTableCell&) {}
void CTableCellType::OnColWidthChanged(int, int, int&) {}
void CTableCellType::OnColWidthChanging(int, int, int&) {}
void CTableCellType::OnRowHeightChanged(int, int, int&) {}
void CTableCellType::OnRowHeightChanging(int, int, int&) {}

// size is read before it is written: its width is where text wraps and its height is what the
// bitmap is scaled to. A text 80 x 14 with a 32 x 32 bitmap in a row 20 high gives 80 + 20 + 6 by
// 14 + 2, so 106 x 16.
int CTableCellType::GetBestSize(QPainter& painter, QSize& size, CTableCell& cell)
{
    painter.save();
    painter.setFont(cellFont(m_Grid, cell, painter.font()));
    const QFontMetrics metrics = painter.fontMetrics();
    int bitmapWidth = 0;
    if (const QPixmap* bitmap = cell.GetBitmap(); bitmap != nullptr && bitmap->height() > 0)
        bitmapWidth = bitmap->width() * size.height() / bitmap->height();
    int textWidth = 0;
    int textHeight = 0;
    const QString* text = cell.GetDisplayText();
    if (text != nullptr && !text->isEmpty()) {
        const int extra = cellExtra(cell);
        if (extra == 0 || (extra & CELLTYPEEX_SINGLELINE)) {
            textWidth = metrics.horizontalAdvance(*text);
            textHeight = metrics.height();
        } else {
            // The height of 0 is no limit, as wrapped text grows downwards from the box. The width
            // is kept at 1 or more.
            const QRect box = metrics.boundingRect(QRect(0, 0, std::max(1, size.width()), 0), Qt::TextWordWrap, *text);
            textWidth = box.width();
            textHeight = box.height();
            if (extra & CELLTYPEEX_ELLIPSIS)
                textWidth += metrics.horizontalAdvance(QStringLiteral("..."));
        }
    }
    painter.restore();
    size = QSize(textWidth + bitmapWidth + 6, textHeight + 2);
    return 0;
}

void CTableCellType::OnViewChanged(int, int, CTableCell&) {}
int CTableCellType::OnSystemColorChange() { return 0; }
int CTableCellType::OnMessage(std::intptr_t) { return 0; }

// Without a grid the answer is 0, which a caller that asks for permission takes as a refusal.
int CTableCellType::NotifyGrid(int typeId, int column, int row, int message, std::intptr_t param)
{
    return m_Grid != nullptr ? m_Grid->OnCellTypeEvent(typeId, column, row, message, param) : 0;
}
