#pragma once
// Lays a range of the current sheet's cells out on pages and prints one page
// at a time with a QPainter the host has begun on any device: a QPrinter for
// paper or a PDF file, a QPdfWriter, a preview's printer. Widths and heights
// are the grid's screen pixels, scaled so that a page holds what fits
// between its margins; the headings may repeat on every page, and each cell
// prints through its own cell type. Printing never changes the grid.

#include "TableCell.h"

#include <QRect>

#include <vector>

class CTableGrid;
class CTableGridSheetInfo;
class QPainter;

struct PageRange {
    int page = 0;
    int firstCol = 0;
    int lastCol = 0;
    int firstRow = 0;
    int lastRow = 0;
};

// Print options.
enum : int {
    PRINTOPT_TOPHEADING = 1,
    PRINTOPT_SIDEHEADING = 2,
    PRINTOPT_MARGIN_LEFT = 3,
    PRINTOPT_MARGIN_TOP = 4,
    PRINTOPT_MARGIN_RIGHT = 5,
    PRINTOPT_MARGIN_BOTTOM = 6,
    PRINTOPT_FRAMELINES = 10,
};

class CTableGridPrinter {
public:
    void SetGrid(CTableGrid* grid, CTableGridSheetInfo* sheet)
    {
        m_Grid = grid;
        m_Sheet = sheet;
    }

    // The number of pages, numbered across first, then down; 0 when the
    // margins leave no room.
    int PreparePrinting(QPainter* painter, void* printInfo, int firstCol, int firstRow, int lastCol, int lastRow);
    // 1 for a page that does not exist.
    int PrintOnePage(QPainter* painter, int page);
    int SetPrintMargin(int option, int value) { return SetPrintOption(option, value); }
    // 1 to 5000; 1 for others.
    int SetPrintScale(int percent);
    int GetPrintScale() const { return m_ScalePercent; }
    int SetPrintOption(int option, int value);
    // 1 with the value 0 for an unknown option.
    int GetPrintOption(int option, int& value) const;

    int ClearPages();
    int AddPage(int page, int firstCol, int lastCol, int firstRow, int lastRow);
    int GetPage(int page, int& firstCol, int& lastCol, int& firstRow, int& lastRow) const;
    // Column and row both negative: the whole heading corner.
    int PrintCell(QPainter* painter, const QRect& rect, int column, int row);

    int GetDivisor() const { return m_Divisor; }
    int KeepsDeviceScaling() const { return m_KeepDeviceScaling; }
    double GetHorzScale() const { return m_HorzScale; }
    double GetVertScale() const { return m_VertScale; }

private:
    // Prints the cell, or with content given the block that begins at it.
    void printCell(QPainter* painter, QRect rect, int column, int row, CTableCell* content);

    CTableGrid* m_Grid = nullptr;
    CTableGridSheetInfo* m_Sheet = nullptr;
    std::vector<PageRange> m_Pages;
    int m_PageCols = 0;
    int m_PageRows = 0;
    float m_VertScale = 1.0f;
    float m_HorzScale = 1.0f;
    int m_LeftMargin = 0;
    int m_TopMargin = 0;
    int m_Divisor = 7;
    int m_KeepDeviceScaling = 0;
    int m_ScalePercent = 100;
    int m_MarginLeftMm = 25;
    int m_MarginTopMm = 25;
    int m_MarginRightMm = 25;
    int m_MarginBottomMm = 25;
    int m_FrameLines = 1;
    int m_PrintTopHeading = 0;
    int m_PrintSideHeading = 0;
};
