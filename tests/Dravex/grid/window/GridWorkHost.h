#pragma once
// A grid a user works in, offscreen in an active dialog: its cell area
// exactly the size asked for (no scroll bars), and hooks that record their
// calls. Key and mouse events come from Qt Test or as the events a
// platform sends.

#include "GridTestHost.h"
#include "TableGridParts.h"

#include <QDialog>
#include <QStringList>
#include <QMouseEvent>
#include <QPainter>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

inline std::string gridCellName(int column, int row)
{
    return std::to_string(column) + "," + std::to_string(row);
}

// A cell type a test made on the heap and added: the grid destroys it when
// it is removed, as a program removes the types it added.
struct AddedCellType {
    CTableGrid& grid;
    int index;
    ~AddedCellType() { grid.RemoveCellType(index); }
};

class WorkGrid : public CTableGrid {
public:
    std::vector<std::string> calls;
    std::vector<QRect> focusRects;
    int helpId = 0;
    int refuseEndEdit = 0;
    int refuseMove = 0;
    int menuSection = 0;
    int refuseResizeCol = -1;
    std::vector<std::string> headingCalls;
    std::vector<std::string> typeEvents;
    int refuseDrop = 0;
    int refuseStore = 0;
    QString scrollHint;
    std::vector<std::string> scrolled;

    std::string current() const { return gridCellName(GetCurrentCol(), GetCurrentRow()); }

    void OnPastLastRow(int count, int past, int found) override
    {
        calls.push_back("past " + std::to_string(count) + " " + std::to_string(past) + " " + std::to_string(found));
    }
    int OnAllowMove(int, int, int, int) override { return refuseMove != 0 ? 0 : 1; }
    void OnCurrentColChanged(int oldCol, int newCol) override
    {
        calls.push_back("col " + std::to_string(oldCol) + " " + std::to_string(newCol));
    }
    void OnCurrentRowChanged(int oldRow, int newRow) override
    {
        calls.push_back("row " + std::to_string(oldRow) + " " + std::to_string(newRow));
    }
    void OnCurrentCellChanged(int, int newCol, int, int newRow) override
    {
        calls.push_back("cell " + gridCellName(newCol, newRow));
    }
    void OnTopRowChanged(int oldRow, int newRow) override
    {
        calls.push_back("top " + std::to_string(oldRow) + " " + std::to_string(newRow));
    }
    void OnLeftColChanged(int oldCol, int newCol) override
    {
        calls.push_back("left " + std::to_string(oldCol) + " " + std::to_string(newCol));
    }
    void OnCellClick(int column, int row, int down, const QRect&, const QPoint&, int) override
    {
        calls.push_back("click " + gridCellName(column, row) + " " + std::to_string(down));
    }
    void OnCellRightClick(int column, int row, int down, const QRect&, const QPoint&, int) override
    {
        calls.push_back("right " + gridCellName(column, row) + " " + std::to_string(down) + " at " + current());
    }
    int OnBeforeMenu(int column, int row, int section) override
    {
        menuSection = section;
        // The menu itself would open; the test only needs to know when.
        calls.push_back("menu " + gridCellName(column, row) + " at " + current());
        return 0;
    }
    void OnDrawFocusRect(QPainter* painter, const QRect& rect) override
    {
        focusRects.push_back(rect);
        CTableGrid::OnDrawFocusRect(painter, rect);
    }
    int OnGetHelpId(int column, int row, int section) override
    {
        calls.push_back("help " + gridCellName(column, row) + " " + std::to_string(section));
        return helpId;
    }
    int OnCellTypeEvent(int, int column, int row, int message, std::intptr_t param) override
    {
        std::string value = std::to_string(param);
        if (message == 100)
            value = reinterpret_cast<QStringList*>(param)->join(QLatin1Char('|')).toStdString();
        else if (message == 101 || message == 103)
            value = reinterpret_cast<QString*>(param)->toStdString();
        typeEvents.push_back(std::to_string(message) + " " + gridCellName(column, row) + " " + value);
        if (message == 100)
            return refuseDrop != 0 ? 0 : 1;
        if (message == 101)
            return refuseStore != 0 ? 0 : 1;
        return 1;
    }
    int OnAllowColResize(int column) override { return column == refuseResizeCol ? 0 : 1; }
    void OnTopHeadingClick(int column, int row, int down, const QRect&, const QPoint&, int handled) override
    {
        headingCalls.push_back("top " + gridCellName(column, row) + " " + std::to_string(down) + " " +
                               std::to_string(handled));
    }
    void OnSideHeadingClick(int column, int row, int down, const QRect&, const QPoint&, int handled) override
    {
        headingCalls.push_back("side " + gridCellName(column, row) + " " + std::to_string(down) + " " +
                               std::to_string(handled));
    }
    void OnSideHeadingRightClick(int column, int row, int down, const QRect&, const QPoint&, int handled) override
    {
        headingCalls.push_back("side right " + gridCellName(column, row) + " " + std::to_string(down) + " " +
                               std::to_string(handled));
    }
    void OnCornerClick(int down, const QRect&, const QPoint&, int handled) override
    {
        headingCalls.push_back("corner " + std::to_string(down) + " " + std::to_string(handled));
    }
    void OnColMoved(int from, int to) override
    {
        headingCalls.push_back("moved " + std::to_string(from) + " " + std::to_string(to));
    }
    void OnViewScrolled(int section, int oldValue, int newValue) override
    {
        scrolled.push_back(std::to_string(section) + " " + std::to_string(oldValue) + " " + std::to_string(newValue));
    }
    int OnGetVScrollHint(int row, QString& text) override
    {
        text = scrollHint.isEmpty() ? QString() : scrollHint.arg(row);
        return 1;
    }
    int OnGetHScrollHint(int column, QString& text) override
    {
        text = scrollHint.isEmpty() ? QString() : scrollHint.arg(column);
        return 1;
    }
    int OnEndEdit(int column, int row, QWidget*, const QString& text, int cancelled) override
    {
        calls.push_back("end " + gridCellName(column, row) + " " + text.toStdString() + " " + std::to_string(cancelled));
        return refuseEndEdit != 0 ? 0 : 1;
    }
    int OnEditNextCell(int oldCol, int oldRow, int& newCol, int& newRow) override
    {
        calls.push_back("next " + gridCellName(oldCol, oldRow) + " to " + gridCellName(newCol, newRow));
        return 1;
    }
};

struct WorkHost {
    QApplication& app = gridTestApp();
    std::unique_ptr<QDialog> dialog = std::make_unique<QDialog>();
    WorkGrid* grid = nullptr;
    QWidget* area = nullptr;

    // The area is width x height: the headings keep their 40 and 20 pixels.
    WorkHost(int cols, int rows, int width = 260, int height = 180)
    {
        dialog->resize(width + 60, height + 40);
        grid = new WorkGrid;
        grid->SetVScrollWidth(0);
        grid->SetHScrollHeight(0);
        grid->CreateGrid(QRect(0, 0, width + 40, height + 20), dialog.get(), kGridPlaceholderId);
        grid->SetColCount(cols);
        grid->SetRowCount(rows);
        grid->AdjustLayout();
        area = grid->GetCellArea();
        dialog->show();
        dialog->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog.get(), 60000));  // the limit only guards against a hang
        area->setFocus();
        settle();
        grid->calls.clear();
        grid->focusRects.clear();
    }

    CTableGridSheetInfo& sheet() { return *grid->GetSheet(); }

    // The middle of a cell, in the area's pixels.
    QPoint at(int column, int row)
    {
        QRect rect;
        grid->GetCellRect(column, row, rect);
        return rect.center();
    }

    void send(QEvent::Type type, QPoint point, Qt::MouseButton button, Qt::MouseButtons buttons,
              Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QMouseEvent event(type, QPointF(point), QPointF(area->mapToGlobal(point)), button, buttons, modifiers);
        QApplication::sendEvent(area, &event);
    }
    // A move with the left button held, as the platform sends it.
    void dragTo(QPoint point) { send(QEvent::MouseMove, point, Qt::NoButton, Qt::LeftButton); }

    void wheel(int delta)
    {
        const QPoint point(10, 10);
        QWheelEvent event(QPointF(point), QPointF(area->mapToGlobal(point)), QPoint(), QPoint(0, delta),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(area, &event);
    }

    void settle() { QCoreApplication::processEvents(); }
};
