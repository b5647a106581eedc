/*
 * Splits columns and rows separately into bands that fit between the margins, pairs the bands into
 * numbered pages, and draws a page cell by cell. PreparePrinting measures the painter's device and
 * leaves the scales, margins and page list in members; PrintOnePage and printCell only read them,
 * so preparation comes first and has to be repeated when the device, the margins or the cell sizes
 * change. Drawing coordinates are device pixels divided by m_Divisor, which PrintOnePage
 * multiplies back through the painter, unless the host's own scaling is kept.
 */
#include "TableGridPrinter.h"

#include "TableGrid.h"

#include <QPaintDevice>
#include <QPainter>

#include <algorithm>

namespace {

// Screen pixels a millimetre, across and down.
constexpr float kScreenPixelsPerMmX = 3.79f;
constexpr float kScreenPixelsPerMmY = 3.78f;

// Right and bottom are exclusive here, while QRect's two-point constructor includes both corners.
// A box from 10 to 30 covers pixels 10 to 29, so neighbouring cells can share an edge value
// without overlapping.
QRect printerBox(int left, int top, int right, int bottom)
{
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

// Splits first..last into runs whose sizes fit into room, the lead counted
// on every run. A size wider than the room stays as its run's last; a
// narrower one that overflows starts the next run, unless it is the run's
// first, which would leave a run without any.
template <class SizeOf>
std::vector<std::pair<int, int>> splitIntoBands(int first, int last, int lead, int room, SizeOf sizeOf)
{
    // With lead 20, room 100 and sizes 50, 40, 30 the sums run 70, then 110, which closes the run
    // 0..0; the second run starts at 20 + 40 and ends at 90, giving 1..2. Sizes 50 and 150 stay
    // together as 0..1. An empty range gives no bands, and so no pages.
    std::vector<std::pair<int, int>> bands;
    int start = first;
    int sum = lead;
    for (int i = first; i <= last; ++i) {
        const int size = sizeOf(i);
        sum += size;
        if (sum <= room)
            continue;
        sum = lead;
        if (size < room && i > start) {
            bands.emplace_back(start, i - 1);
            start = i;
            sum += size;
        } else {
            bands.emplace_back(start, i);
            start = i + 1;
        }
    }
    // Items left after the last overflow form the final run; when that overflow closed on the last
    // item, start is already past it.
    if (start <= last)
        bands.emplace_back(start, last);
    return bands;
}

}  // namespace

int CTableGridPrinter::SetPrintScale(int percent)
{
    if (percent < 1 || percent > 5000)
        return 1;
    m_ScalePercent = percent;
    return 0;
}

// Margins are whole millimetres and act at the next PreparePrinting. The heading options are read
// there and again by PrintOnePage, so changing them in between prints headings the bands were not
// measured for. An unknown option changes nothing and still returns 0.
int CTableGridPrinter::SetPrintOption(int option, int value)
{
    switch (option) {
    case PRINTOPT_TOPHEADING: m_PrintTopHeading = value; break;
    case PRINTOPT_SIDEHEADING: m_PrintSideHeading = value; break;
    case PRINTOPT_MARGIN_LEFT: m_MarginLeftMm = value; break;
    case PRINTOPT_MARGIN_TOP: m_MarginTopMm = value; break;
    case PRINTOPT_MARGIN_RIGHT: m_MarginRightMm = value; break;
    case PRINTOPT_MARGIN_BOTTOM: m_MarginBottomMm = value; break;
    case PRINTOPT_FRAMELINES: m_FrameLines = value != 0 ? 1 : 0; break;
    default: break;
    }
    return 0;
}

int CTableGridPrinter::GetPrintOption(int option, int& value) const
{
    switch (option) {
    case PRINTOPT_TOPHEADING: value = m_PrintTopHeading; return 0;
    case PRINTOPT_SIDEHEADING: value = m_PrintSideHeading; return 0;
    case PRINTOPT_MARGIN_LEFT: value = m_MarginLeftMm; return 0;
    case PRINTOPT_MARGIN_TOP: value = m_MarginTopMm; return 0;
    case PRINTOPT_MARGIN_RIGHT: value = m_MarginRightMm; return 0;
    case PRINTOPT_MARGIN_BOTTOM: value = m_MarginBottomMm; return 0;
    case PRINTOPT_FRAMELINES: value = m_FrameLines; return 0;
    default: value = 0; return 1;
    }
}

int CTableGridPrinter::ClearPages()
{
    m_Pages.clear();
    m_PageCols = 0;
    m_PageRows = 0;
    return 0;
}

// A page number already in the list has its range replaced in place, which keeps numbers unique
// and lets a host alter a page after PreparePrinting.
int CTableGridPrinter::AddPage(int page, int firstCol, int lastCol, int firstRow, int lastRow)
{
    const PageRange range{page, firstCol, lastCol, firstRow, lastRow};
    for (PageRange& existing : m_Pages) {
        if (existing.page == page) {
            existing = range;
            return 0;
        }
    }
    m_Pages.push_back(range);
    return 0;
}

// When the page is not found the four outputs keep their previous values.
int CTableGridPrinter::GetPage(int page, int& firstCol, int& lastCol, int& firstRow, int& lastRow) const
{
    for (const PageRange& range : m_Pages) {
        if (range.page == page) {
            firstCol = range.firstCol;
            lastCol = range.lastCol;
            firstRow = range.firstRow;
            lastRow = range.lastRow;
            return 0;
        }
    }
    return 1;
}

int CTableGridPrinter::PreparePrinting(QPainter* painter, void*, int firstCol, int firstRow, int lastCol,
                                       int lastRow)
{
    // Cleared before any early return, so a failed preparation leaves no pages of an earlier one
    // to print.
    ClearPages();
    // A painter whose window or transform the host has set (a preview's)
    // keeps its own scaling.
    m_KeepDeviceScaling = painter->viewTransformEnabled() || !painter->worldTransform().isIdentity() ? 1 : 0;

    const QPaintDevice* device = painter->device();
    const float horzRes = static_cast<float>(device->width());
    const float vertRes = static_cast<float>(device->height());
    const float horzSize = static_cast<float>(device->widthMM());
    const float vertSize = static_cast<float>(device->heightMM());
    const float widthMm = horzSize - m_MarginLeftMm - m_MarginRightMm;
    const float heightMm = vertSize - m_MarginTopMm - m_MarginBottomMm;
    const int printableWidth = static_cast<int>(widthMm * kScreenPixelsPerMmX);
    const int printableHeight = static_cast<int>(heightMm * kScreenPixelsPerMmY);
    // Margins that leave no room, or a device without a size, print nothing.
    if (printableWidth <= 0 || printableHeight <= 0 || horzSize <= 0 || vertSize <= 0)
        return 0;

    // The returns above keep these divisions from meeting a zero. The scale is device pixels for
    // one screen pixel: 4200 pixels over 210 mm is 20 a millimetre, and 160 mm between margins
    // hold 606 screen pixels, so 20 * 160 / 606 gives about 5.28.
    m_HorzScale = horzRes / horzSize * widthMm / static_cast<float>(printableWidth);
    m_VertScale = vertRes / vertSize * heightMm / static_cast<float>(printableHeight);
    m_LeftMargin = static_cast<int>(horzRes / horzSize * static_cast<float>(m_MarginLeftMm));
    m_TopMargin = static_cast<int>(vertRes / vertSize * static_cast<float>(m_MarginTopMm));
    if (m_KeepDeviceScaling == 0) {
        // A device narrower than 450 pixels draws one to one.
        m_Divisor = std::max(1, static_cast<int>(horzRes) / 450);
        // Scales and margins shrink by the factor PrintOnePage later gives the painter, so the two
        // must stay paired. For 4200 pixels the divisor is 9: 5.28 becomes about 0.587, and a 500
        // pixel margin becomes 55, drawn at 495.
        m_HorzScale /= static_cast<float>(m_Divisor);
        m_VertScale /= static_cast<float>(m_Divisor);
        m_LeftMargin /= m_Divisor;
        m_TopMargin /= m_Divisor;
    }

    // The side heading's width is the lead of every band because it repeats on each page; it
    // counts only when it is printed.
    const auto across = splitIntoBands(firstCol, lastCol, m_PrintSideHeading != 0 ? m_Grid->GetSideHeadingWidth() : 0,
                                       printableWidth, [this](int c) { return m_Grid->GetColWidth(c); });
    const auto down = splitIntoBands(firstRow, lastRow, m_PrintTopHeading != 0 ? m_Grid->GetTopHeadingHeight() : 0,
                                     printableHeight, [this](int r) { return m_Grid->GetRowHeight(r); });
    m_PageCols = static_cast<int>(across.size());
    m_PageRows = static_cast<int>(down.size());
    // With three bands across, the second band down starts at page 1 * 3 + 0 + 1 = 4.
    for (int band = 0; band < m_PageRows; ++band)
        for (int i = 0; i < m_PageCols; ++i)
            AddPage(band * m_PageCols + i + 1, across[i].first, across[i].second, down[band].first,
                    down[band].second);
    return m_PageCols * m_PageRows;
}

int CTableGridPrinter::PrintOnePage(QPainter* painter, int page)
{
    int firstCol = 0;
    int lastCol = 0;
    int firstRow = 0;
    int lastRow = 0;
    if (GetPage(page, firstCol, lastCol, firstRow, lastRow) != 0)
        return 1;
    // Saved only after the page is found, so the early return needs no restore.
    painter->save();
    if (m_KeepDeviceScaling == 0)
        painter->scale(m_Divisor, m_Divisor);

    const int headingRows = m_PrintTopHeading != 0 ? m_Grid->GetTopHeadingRowCount() : 0;
    const int headingCols = m_PrintSideHeading != 0 ? m_Grid->GetSideHeadingColCount() : 0;
    // Headings have negative indexes and come first: two heading rows and page rows 10 to 12 give
    // -2, -1, 10, 11, 12.
    std::vector<int> rows;
    for (int r = -headingRows; r < 0; ++r)
        rows.push_back(r);
    for (int r = firstRow; r <= lastRow; ++r)
        rows.push_back(r);
    std::vector<int> cols;
    for (int c = -headingCols; c < 0; ++c)
        cols.push_back(c);
    for (int c = firstCol; c <= lastCol; ++c)
        cols.push_back(c);
    const auto rowHeight = [this](int r) {
        int height = 0;
        m_Grid->GetRowHeight(r, height);
        return height;
    };
    const auto colWidth = [this](int c) {
        int width = 0;
        m_Grid->GetColWidth(c, width);
        return width;
    };
    // The run of rows (columns) a cell lies in: the headings or the page's.
    const auto rowRunFirst = [&](int r) { return r < 0 ? -headingRows : firstRow; };
    const auto rowRunLast = [&](int r) { return r < 0 ? -1 : lastRow; };
    const auto colRunFirst = [&](int c) { return c < 0 ? -headingCols : firstCol; };
    const auto colRunLast = [&](int c) { return c < 0 ? -1 : lastCol; };

    int top = m_TopMargin;
    int right = m_LeftMargin;
    for (int r : rows) {
        const int height = rowHeight(r);
        if (height == 0)
            continue;
        // Each size is truncated by itself and added to the running edge. At scale 0.587 two 64
        // pixel columns take 37 + 37 = 74, not the 75 of one 128 pixel width.
        const int bottom = top + static_cast<int>(static_cast<float>(height) * m_VertScale);
        int left = m_LeftMargin;
        for (int c : cols) {
            const int width = colWidth(c);
            if (width == 0)
                continue;
            const int cellRight = left + static_cast<int>(static_cast<float>(width) * m_HorzScale);
            int originCol = c;
            int originRow = r;
            int blockLastCol = c;
            int blockLastRow = r;
            // Corner cells, negative both ways, are never treated as joined, since printCell draws
            // the corner as one.
            const bool joined = (c >= 0 || r >= 0) &&
                                m_Grid->GetJoinExtent(originCol, originRow, blockLastCol, blockLastRow) == 0 &&
                                (blockLastCol > originCol || blockLastRow > originRow);
            if (!joined) {
                PrintCell(painter, printerBox(left, top, cellRight, bottom), c, r);
            } else {
                // For a block over columns 2 to 6 on a page of columns 4 to 8, column 4 draws it
                // and the width stops at min(6, 8) = 6. Columns 5 and 6 draw nothing but still
                // move the left edge on.
                const int runFirstCol = colRunFirst(c);
                const int runFirstRow = rowRunFirst(r);
                // The block prints from its first cell on this page, cut to
                // the page; the grid's join stays as it is.
                const bool startsHere = (c == originCol || (c == runFirstCol && originCol < runFirstCol)) &&
                                        (r == originRow || (r == runFirstRow && originRow < runFirstRow));
                if (startsHere) {
                    const int toCol = std::min(blockLastCol, colRunLast(c));
                    const int toRow = std::min(blockLastRow, rowRunLast(r));
                    // Sizes are added with the same truncation as single cells, so the block's
                    // edges meet those of its neighbours.
                    int blockRight = cellRight;
                    for (int cc = c + 1; cc <= toCol; ++cc)
                        blockRight += static_cast<int>(static_cast<float>(colWidth(cc)) * m_HorzScale);
                    int blockBottom = bottom;
                    for (int rr = r + 1; rr <= toRow; ++rr)
                        blockBottom += static_cast<int>(static_cast<float>(rowHeight(rr)) * m_VertScale);
                    // The content comes from the block's origin, which may lie on an earlier page.
                    // The local copy's join is reset to the part shown here, such as 6 - 4 = 2
                    // further columns.
                    CTableCell content;
                    m_Grid->GetCell(originCol, originRow, content);
                    content.SetJoinPosition(1, toCol - c, toRow - r);
                    printCell(painter, printerBox(left, top, blockRight, blockBottom), c, r, &content);
                }
            }
            left = cellRight;
        }
        right = left;
        top = bottom;
    }

    // Only the left and top edges are drawn here. Pen width 0 is cosmetic, one device pixel wide
    // whatever the painter's scale.
    if (m_FrameLines != 0 && ((m_PrintTopHeading != 0 && m_Grid->GetTopHeadingRowCount() > 0) || firstRow <= lastRow)) {
        painter->setPen(QPen(Qt::black, 0));
        painter->drawLine(m_LeftMargin, m_TopMargin, m_LeftMargin, top - 1);
        painter->drawLine(m_LeftMargin, m_TopMargin, right - 1, m_TopMargin);
    }
    painter->restore();
    return 0;
}

int CTableGridPrinter::PrintCell(QPainter* painter, const QRect& rect, int column, int row)
{
    printCell(painter, rect, column, row, nullptr);
    return 0;
}

void CTableGridPrinter::printCell(QPainter* painter, QRect rect, int column, int row, CTableCell* content)
{
    // Any corner cell widens to the whole corner and prints as (-1, -1), so the rectangle passed
    // in is ignored and several heading rows or columns repaint the same area.
    if (column < 0 && row < 0) {
        const int right =
            m_LeftMargin + static_cast<int>(static_cast<float>(m_Grid->GetSideHeadingWidth()) * m_HorzScale);
        const int bottom =
            m_TopMargin + static_cast<int>(static_cast<float>(m_Grid->GetTopHeadingHeight()) * m_VertScale) - 1;
        rect = printerBox(m_LeftMargin, m_TopMargin, right, bottom);
        column = -1;
        row = -1;
    }
    CTableCell own;
    if (content == nullptr)
        m_Grid->GetCell(column, row, own);
    CTableCell& cell = content != nullptr ? *content : own;
    // A cell that sets no type of its own asks the grid with -1.
    CTableCellType* type = m_Grid->GetCellType(cell.IsPropertySet(CELLPROP_CELLTYPE) ? cell.GetCellType() : -1);
    painter->save();
    // The clip keeps a cell's drawing inside its rectangle, and the save and restore around it end
    // it before the next cell. With the host's scaling kept, the host's clip stays in force
    // instead.
    if (m_KeepDeviceScaling == 0)
        painter->setClipRect(rect, Qt::ReplaceClip);
    type->OnPrint(*painter, rect, column, row, cell);
    painter->restore();
}
