#pragma once
// The palette that a colour button drops down: 40 named colours, 8 a row,
// an "Automatic" cell above them and a "More Colors..." cell below that
// opens the system colour dialog. It follows the mouse and the arrow keys,
// previews the colour under it, and tells its button the result; then it
// deletes itself.

#include "render/ColorRef.h"

#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

#include <array>

namespace tsc {

class CColorButton;

struct ColorTableEntry {
    COLORREF colour;
    const char* name;
};

inline constexpr int kColorTableSize = 40;
extern const std::array<ColorTableEntry, kColorTableSize> ColorTable;

class CColorPopup : public QWidget {
public:
    static constexpr int kCustomCell = -2;     // "More Colors..."
    static constexpr int kAutomaticCell = -3;  // "Automatic"
    static constexpr int kNoCell = -1;

    CColorPopup();
    ~CColorPopup() override;

    // Shows the popup with its top-left corner at the screen point, kept on
    // the screen; false when it could not be made (nothing is shown then).
    virtual bool Create(QPoint at, COLORREF colour, CColorButton* owner, const QString& defaultText,
                        const QString& customText);

    int CellIndex(int row, int column) const;
    int CellRow(int index) const;
    int CellColumn(int index) const;
    // In the popup's coordinates; empty for no cell.
    QRect CellRect(int index) const;
    void HighlightCell(int index);
    // WM_COLOR_SELENDOK or WM_COLOR_SELENDCANCEL.
    void FinishChoice(int message);

    int CurrentCell() const { return m_nCurrentSel; }
    int ChosenCell() const { return m_nChosenColorSel; }
    COLORREF InitialColor() const { return m_crInitialColor; }
    COLORREF CurrentColor() const { return m_crColor; }
    int Margin() const { return m_nMargin; }
    int BoxSize() const { return m_nBoxSize; }
    // The colour name under a point of the popup, empty over no colour cell.
    QString ToolTipAt(QPoint pos) const;

    // A popup rectangle kept on the screen: shifted left at the right edge,
    // right at the left edge, and above its button (ownerHeight) at the bottom.
    static QRect KeepOnScreen(QRect window, const QRect& screen, int ownerHeight);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool event(QEvent* event) override;

private:
    void LayOut(QPoint at);
    void FindInitialCell();
    void PaintCell(QPainter& painter, int index);
    int CellAt(QPoint pos) const;
    int KeyTarget(int key) const;
    void Notify(int message, COLORREF colour);

    int m_nNumColors = kColorTableSize;
    int m_nNumColumns = 8;
    int m_nNumRows = 5;
    int m_nBoxSize = 18;
    int m_nMargin = 2;
    int m_nCurrentSel = kNoCell;
    int m_nChosenColorSel = kNoCell;
    QString m_strDefaultText;
    QString m_strCustomText;
    QRect m_CustomTextRect;
    QRect m_DefaultTextRect;
    QRect m_WindowRect;
    COLORREF m_crInitialColor = CLR_DEFAULT;
    COLORREF m_crColor = CLR_DEFAULT;
    QPointer<CColorButton> m_pParent;
    bool m_bChildWindowVisible = false;
    bool m_bFinished = false;
};

}  // namespace tsc
