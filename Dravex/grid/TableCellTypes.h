#pragma once
// The standard cell types beside the normal one: check boxes, side arrows
// and drop lists, which the grid registers for itself, and push buttons,
// which a table registers for its own cells. Each reads the cell's type
// extra as its style and reports what the user did through NotifyGrid.

#include "TableCell.h"
#include "TableCellType.h"

#include <QImage>
#include <QListWidget>
#include <QPen>
#include <QPointer>
#include <QStringList>

// Check box styles (cell type extra).
enum : int {
    CHECKBOX_SUNKEN = 0x100,
    CHECKBOX_RAISED = 0x200,
    CHECKBOX_ROUND = 0x400,
    CHECKBOX_BOXONLY = 0x800,
    CHECKBOX_TICK = 0x1000,
    CHECKBOX_THREESTATE = 0x2000,
    CHECKBOX_DISABLED = 0x4000,
};

// Side arrow styles; a cell without an extra shows one arrow right.
enum : int {
    ARROW_RIGHT = 0x10,
    ARROW_LEFT = 0x20,
    ARROW_DOUBLERIGHT = 0x40,
    ARROW_DOUBLELEFT = 0x80,
};

// The drop button only on the current cell.
inline constexpr int DROPLIST_CURRENTONLY = 0x200;
// No focus rectangle on the current push-button cell.
inline constexpr int BUTTON_NOFOCUSRECT = 0x10;

// What the types report (OnCellTypeEvent's message).
enum : int {
    CELLTYPEMSG_CLICKED = 1,
    CELLTYPEMSG_PRESSED = 2,
    CELLTYPEMSG_RELEASED = 3,
    CELLTYPEMSG_CHECKCHANGED = 53,
    CELLTYPEMSG_DROPPING = 100,
    CELLTYPEMSG_STORING = 101,
    CELLTYPEMSG_PICKED = 102,
    CELLTYPEMSG_STORED = 103,
};

class CTableCheckBoxType : public CTableCellType {
public:
    CTableCheckBoxType();
    QString GetName() const override;
    std::array<std::uint8_t, 16> GetTypeId() const override;
    int OnLeftButton(int column, int row, int down, const QRect& rect, const QPoint& point) override;
    int OnDoubleClick(int column, int row, const QRect& rect, const QPoint& point) override;
    int OnCharTyped(int column, int row, int& character) override;
    int OnDraw(QPainter& painter, const QRect& rect, int column, int row, CTableCell& cell, int selected,
               int current) override;
    int GetBestSize(QPainter& painter, QSize& size, CTableCell& cell) override;
    int OnSystemColorChange() override;
    // Where the box is drawn in a cell's rectangle; empty when too small.
    QRect BoxRect(const QRect& rect, const CTableCell& cell) const;
    // The value a turn gives: a value outside 32 bits or no number counts
    // as 0.
    static int NextValue(const CTableCell& cell, int extra);

private:
    void makePens();
    int turn(int column, int row, bool reportFirst);

    QPen m_ShadowPen;
    QPen m_LightPen;
    QPen m_FacePen;
    // 8 x 8 checkerboard of the face and highlight colours.
    QImage m_Pattern;
    CTableCell m_Cell;
};

class CTableArrowType : public CTableCellType {
public:
    CTableArrowType();
    QString GetName() const override;
    std::array<std::uint8_t, 16> GetTypeId() const override;
    int OnDraw(QPainter& painter, const QRect& rect, int column, int row, CTableCell& cell, int selected,
               int current) override;
    int GetBestSize(QPainter& painter, QSize& size, CTableCell& cell) override;
};

class CTableDropListType;

// The list a drop list shows under its cell: a child of the cell area with
// the control id 123, alive only while it is shown.
class CTableDropListBox : public QListWidget {
public:
    CTableDropListBox(CTableDropListType* type, QWidget* parent);
    int IsShown() const { return m_Shown; }

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;

private:
    void pick(int index);
    void close();

    CTableDropListType* m_Type;
    int m_Shown = 0;
    int m_ChoiceMade = 0;
    bool m_Closing = false;
    friend class CTableDropListType;
};

class CTableDropListType : public CTableCellType {
public:
    CTableDropListType();
    ~CTableDropListType() override;
    QString GetName() const override;
    std::array<std::uint8_t, 16> GetTypeId() const override;
    int AdjustEditRect(QRect& rect) override;
    int OnLeftButton(int column, int row, int down, const QRect& rect, const QPoint& point) override;
    int OnDoubleClick(int column, int row, const QRect& rect, const QPoint& point) override;
    int OnKeyDown(int column, int row, int& key) override;
    int OnCharTyped(int column, int row, int& character) override;
    int OnMouseMove(int column, int row, const QPoint& point, int keyFlags) override;
    int OnDraw(QPainter& painter, const QRect& rect, int column, int row, CTableCell& cell, int selected,
               int current) override;
    void OnKillFocus(int column, int row, CTableCell& cell) override;
    int GetBestSize(QPainter& painter, QSize& size, CTableCell& cell) override;

    // The choices a label offers: each ended by a newline.
    static QStringList Choices(const QString& label);
    // The list shown, or null.
    CTableDropListBox* GetListBox() const { return m_List; }
    int GetShownCol() const { return m_ShownCol; }
    int GetShownRow() const { return m_ShownRow; }
    int GetButtonWidth() const { return m_ButtonWidth; }

private:
    int showList();
    void destroyList();
    void picked(int index, const QString& text);
    void listClosed(bool choiceMade);
    friend class CTableDropListBox;

    int m_ButtonWidth = 16;
    int m_Pressed = 0;
    QRect m_ButtonRect;
    int m_ShownCol = -1;
    int m_ShownRow = -1;
    QPointer<CTableDropListBox> m_List;
};

class CTableButtonType : public CTableCellType {
public:
    CTableButtonType();
    int OnLeftButton(int column, int row, int down, const QRect& rect, const QPoint& point) override;
    int OnDoubleClick(int column, int row, const QRect& rect, const QPoint& point) override;
    int OnKeyDown(int column, int row, int& key) override;
    int OnMouseMove(int column, int row, const QPoint& point, int keyFlags) override;
    int OnDraw(QPainter& painter, const QRect& rect, int column, int row, CTableCell& cell, int selected,
               int current) override;
    void OnKillFocus(int column, int row, CTableCell& cell) override;
    int IsPressed() const { return m_Pressed; }

private:
    int m_Pressed = 0;
    int m_PressedCol = -1;
    int m_PressedRow = -1;
    QRect m_PressedRect;
};
