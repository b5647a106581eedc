#pragma once
// The grid's parts as widgets with their control ids. Each knows the grid and
// the current sheet, which the grid renews when the sheet changes. Their
// drawing and input are the cell area's, headings' and bars' own.

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QWidget>

class CTableGrid;
class CTableGridSheetInfo;

class CTableGridPart {
public:
    virtual ~CTableGridPart() = default;
    void SetGrid(CTableGrid* grid, CTableGridSheetInfo* sheet)
    {
        m_Grid = grid;
        m_Sheet = sheet;
    }
    CTableGridSheetInfo* GetSheet() const { return m_Sheet; }

protected:
    CTableGrid* m_Grid = nullptr;
    CTableGridSheetInfo* m_Sheet = nullptr;
};

// Keeps the arrows, Enter and Escape, and takes Tab and Backtab before the
// dialog's focus chain does, so a dialog's default button never fires from
// the grid.
bool TableGridKeepsKey(QEvent* event);

class CTableGridArea : public QWidget, public CTableGridPart {
public:
    explicit CTableGridArea(QWidget* parent) : QWidget(parent) {}

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

class CTableGridColHeader : public QWidget, public CTableGridPart {
public:
    explicit CTableGridColHeader(QWidget* parent) : QWidget(parent) {}
};

class CTableGridRowHeader : public QWidget, public CTableGridPart {
public:
    explicit CTableGridRowHeader(QWidget* parent) : QWidget(parent) {}
};

class CTableGridCorner : public QWidget, public CTableGridPart {
public:
    explicit CTableGridCorner(QWidget* parent) : QWidget(parent) {}
};

class CTableGridTabs : public QWidget, public CTableGridPart {
public:
    explicit CTableGridTabs(QWidget* parent) : QWidget(parent) {}
};

class CTableGridVScrollBar : public QScrollBar, public CTableGridPart {
public:
    explicit CTableGridVScrollBar(QWidget* parent) : QScrollBar(Qt::Vertical, parent) {}
};

class CTableGridHScrollBar : public QScrollBar, public CTableGridPart {
public:
    explicit CTableGridHScrollBar(QWidget* parent) : QScrollBar(Qt::Horizontal, parent) {}
};

// The tool-tip window over cells and bars.
class CTableGridHint : public QWidget, public CTableGridPart {
public:
    explicit CTableGridHint(QWidget* parent) : QWidget(parent, Qt::ToolTip) {}
};

class CTableEdit : public QPlainTextEdit {
public:
    explicit CTableEdit(QWidget* parent) : QPlainTextEdit(parent) {}

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

class CTableMaskedEdit : public QLineEdit {
public:
    explicit CTableMaskedEdit(QWidget* parent) : QLineEdit(parent) {}

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};
