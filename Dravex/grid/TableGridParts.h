#pragma once
// The grid's parts as widgets with their control ids. Each knows the grid and
// the current sheet, which the grid renews when the sheet changes. Their
// drawing and input are the cell area's, headings' and bars' own; the cell
// area (TableGridArea.h) and the in-cell editors (TableGridEdit.h) are
// declared apart.

#include "TableGridPart.h"

#include <QScrollBar>
#include <QWidget>

// Keeps the arrows, Enter and Escape, and takes Tab and Backtab before the
// dialog's focus chain does, so a dialog's default button never fires from
// the grid.
bool TableGridKeepsKey(QEvent* event);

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

#include "TableGridArea.h"
#include "TableGridEdit.h"
