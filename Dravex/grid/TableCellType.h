#pragma once
// How a cell looks and reacts: the base of every cell type and the normal
// cell type itself. It draws the background, border, bitmap and text, lets
// left-aligned text run on into empty cells to the right, and handles no
// event. A type draws alike on screen and on an image with a QPainter.

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <array>
#include <cstdint>

class CTableCell;
class CTableGrid;
class QPainter;
class QPixmap;

// Cell type extra bits the normal type reads.
enum : int {
    CELLTYPEEX_SINGLELINE = 1,
    CELLTYPEEX_MULTILINE = 2,
    CELLTYPEEX_ELLIPSIS = 4,
    CELLTYPEEX_LABEL = 8,
    CELLTYPEEX_DISABLED = 0x4000,
};

class CTableCellType {
public:
    CTableCellType() = default;
    virtual ~CTableCellType();
    CTableCellType(const CTableCellType&) = delete;
    CTableCellType& operator=(const CTableCellType&) = delete;

    // Slot order; column and row are negative for heading cells; selected
    // is 0 or the selection block's number + 1.
    virtual int DrawBitmap(QPainter& painter, const QPixmap& bitmap, const QRect& rect, std::uint32_t color);
    virtual int DrawBorder(QPainter& painter, const QRect& rect, QRect& inner, CTableCell& cell);
    virtual int DrawText(QPainter& painter, const QRect& rect, int offset, int column, int row, CTableCell& cell,
                         int selected, int current);
    virtual int DrawBackground(QPainter& painter, const QRect& rect, std::uint32_t color, int row, int column,
                               CTableCell* cell, int current, int selected);
    // Minus the distance from the origin's left edge to this cell when a
    // text on its left runs into it, else 0.
    virtual int GetOverflowOrigin(QPainter& painter, int column, int row, int& originCol, CTableCell& origin);
    virtual QString GetName() const;
    virtual std::array<std::uint8_t, 16> GetTypeId() const;
    virtual int AdjustEditRect(QRect& rect);
    virtual int Reserved13(long, long);
    virtual int Reserved14(long, long);
    virtual int OnLeftButton(int column, int row, int down, const QRect& rect, const QPoint& point);
    virtual int OnRightButton(int column, int row, int down, const QRect& rect, const QPoint& point);
    virtual int OnDoubleClick(int column, int row, const QRect& rect, const QPoint& point);
    virtual int OnKeyDown(int column, int row, int& key);
    virtual int OnKeyUp(int column, int row, int& key);
    virtual int OnCharTyped(int column, int row, int& character);
    virtual int OnMouseMove(int column, int row, const QPoint& point, int keyFlags);
    virtual int OnDraw(QPainter& painter, const QRect& rect, int column, int row, CTableCell& cell, int selected,
                       int current);
    virtual int OnDrawFocusRect(QPainter& painter, const QRect& rect, int column, int row);
    // A cell on a printed page: the font scaled to the rectangle's height,
    // drawn neither selected nor current, then its border.
    virtual int OnPrint(QPainter& painter, const QRect& rect, int column, int row, CTableCell& cell);
    virtual void OnSetFocus(int column, int row, CTableCell& cell);
    virtual void OnKillFocus(int column, int row, CTableCell& cell);
    virtual void OnColWidthChanged(int column, int row, int& width);
    virtual void OnColWidthChanging(int column, int row, int& width);
    virtual void OnRowHeightChanged(int column, int row, int& height);
    virtual void OnRowHeightChanging(int column, int row, int& height);
    virtual int GetBestSize(QPainter& painter, QSize& size, CTableCell& cell);
    virtual void OnViewChanged(int column, int row, CTableCell& cell);
    virtual int OnSystemColorChange();
    virtual int OnMessage(std::intptr_t value);
    virtual int NotifyGrid(int typeId, int column, int row, int message, std::intptr_t param);

    void SetGrid(CTableGrid* grid) { m_Grid = grid; }
    CTableGrid* GetGrid() const { return m_Grid; }
    void SetID(int id) { m_ID = id; }
    int GetID() const { return m_ID; }
    int CanEdit() const { return m_CanEdit; }
    void SetCanEdit(int flag) { m_CanEdit = flag != 0 ? 1 : 0; }
    void SetDrawLabel(int flag) { m_DrawLabel = flag; }
    int CanOverflow(const CTableCell& cell) const;
    // While OnPrint runs: 1, and the output units per screen pixel.
    int IsPrinting() const { return m_Printing; }
    double GetPrintScale() const { return m_PrintScale; }

protected:
    int m_CanEdit = 1;
    int m_DrawLabel = 0;
    int m_CanOverflow = 1;
    CTableGrid* m_Grid = nullptr;
    int m_ID = -1;
    int m_Printing = 0;
    double m_PrintScale = 1.0;
};
