// In-cell editing from its start to its end: the editor laid over the cell,
// the sources' and hooks' say at each step, the text stored and the move on.
#include "TableGrid.h"

#include "TableGridParts.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QKeyEvent>

int CTableGrid::StartEdit()
{
    return StartEdit(m_Sheet->m_CurrentCol, m_Sheet->m_CurrentRow, 0);
}

int CTableGrid::StartEdit(int key)
{
    return StartEdit(m_Sheet->m_CurrentCol, m_Sheet->m_CurrentRow, key);
}

// Clears only the flag. The edited cell, m_ActiveEditor and m_EditHolder keep their values, which
// CancelEdit and FinishEdit still read after this call.
void CTableGrid::endEditing()
{
    m_Editing = 0;
}

// Returns 0 once the editor is shown, 2 when GotoCell refuses the cell, and 1 when no new edit
// starts for another reason.
int CTableGrid::StartEdit(int column, int row, int key)
{
    CTableGridSheetInfo& s = *m_Sheet;
    if (m_Editing != 0)
        return 1;
    // A corner cell has no window to hold an editor.
    if (column < 0 && row < 0)
        return 1;
    // Set before the selection, GotoCell and the hooks run, so a nested StartEdit returns at once.
    // The early returns below must call endEditing, or no later edit could start.
    m_Editing = 1;
    m_EditCol = column;
    m_EditRow = row;

    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    // The range is read before it is cleared, as the redraw needs the old extent.
    const bool hadRange = s.m_Selection->GetTotalRange(left, top, right, bottom) == 0;
    s.m_Selection->ClearSelection();
    if (hadRange && !(left == column && right == column && top == row && bottom == row))
        RedrawRange(left, top, right, bottom);

    if (column != s.m_CurrentCol || row != s.m_CurrentRow) {
        if (GotoCell(column, row) != 0) {
            endEditing();
            return 2;
        }
        // A joined block is edited at its origin.
        if (column >= 0 && row >= 0) {
            m_EditCol = column = s.m_CurrentCol;
            m_EditRow = row = s.m_CurrentRow;
        }
    }

    CTableCell& cell = m_EditCell;
    cell.ClearAll();
    GetCell(column, row, cell);
    CTableCellType* type = GetCellType(cell.IsPropertySet(CELLPROP_CELLTYPE) ? cell.GetCellType() : 0);
    if (type->CanEdit() == 0) {
        endEditing();
        return 1;
    }
    // A heading cell's editor sits in its heading.
    QRect rect;
    // Copies go into the call, so column and row remain those of the edit.
    int rectCol = column;
    int rectRow = row;
    if (GetCellRect(rectCol, rectRow, rect) != 0) {
        endEditing();
        return 1;
    }
    // Takes one pixel off the right and bottom: an 80 by 20 cell gets a 79 by 19 editor.
    rect.adjust(0, 0, -1, -1);
    type->AdjustEditRect(rect);
    if (cell.GetReadOnly() != 0) {
        endEditing();
        return 1;
    }

    QWidget* editor = s.m_Editor;
    const QString* mask = cell.IsPropertySet(CELLPROP_MASK) ? cell.GetMaskText() : nullptr;
    if (mask != nullptr && !mask->isEmpty()) {
        // An installed masked editor wins; an installed plain editor takes
        // masked cells too; else the built-in masked editor.
        if (s.m_MaskedEditor != m_MaskedEdit)
            editor = s.m_MaskedEditor;
        else if (s.m_Editor == m_Edit)
            editor = m_MaskedEdit;
    }
    // The data source is asked first; when it answers 0 the grid's own hook is not called.
    if (s.m_DataSource->OnBeginEdit(column, row, editor) == 0 || OnBeginEdit(column, row, editor) == 0 ||
        editor == nullptr) {
        endEditing();
        RedrawCell(column, row);
        return 1;
    }

    const QString* text = cell.GetDisplayText();
    TableSetEditorText(editor, text != nullptr ? *text : QString());
    if (const QFont* font = cell.GetFont())
        editor->setFont(*font);
    else if (s.m_DefaultFont != nullptr)
        editor->setFont(*s.m_DefaultFont);
    if (auto* base = dynamic_cast<CTableEditBase*>(editor))
        base->SetGrid(this);
    QWidget* holder = m_Area;
    if (row < 0)
        holder = m_TopHeading;
    else if (column < 0)
        holder = m_SideHeading;
    // Qt hides a widget that gets a new parent and moves it to the origin, so placing and showing
    // it come afterwards.
    if (editor->parentWidget() != holder)
        editor->setParent(holder);
    m_ActiveEditor = editor;
    m_EditHolder = holder;
    TableSetEditorMirrored(editor, m_RightToLeft);
    editor->setGeometry(MirrorOf(*holder).ToWindow(rect));
    editor->raise();
    editor->show();
    editor->setFocus(Qt::OtherFocusReason);
    // The key that started the edit is replayed as typed text, after the cell's text is in place
    // and the editor has the focus.
    if (key > 0) {
        QKeyEvent typed(QEvent::KeyPress, 0, Qt::NoModifier, QString(QChar(static_cast<char16_t>(key))));
        QCoreApplication::sendEvent(editor, &typed);
    }
    return 0;
}

// Returns 0 when the source or the hook refuses, which leaves the editor open, and 1 otherwise.
// With cont set, editing goes on at newCol, newRow.
int CTableGrid::FinishEdit(const QString& text, int cancelled, int cont, int newCol, int newRow)
{
    CTableGridSheetInfo& s = *m_Sheet;
    if (m_Finishing)
        return 1;
    // With no edit running the call counts as cancelled, so no text is stored.
    if (m_Editing == 0)
        cancelled = 1;
    QWidget* editor = m_ActiveEditor;
    if (s.m_DataSource->OnEndEdit(m_EditCol, m_EditRow, editor, text, cancelled != 0) != 1)
        return 0;
    if (OnEndEdit(m_EditCol, m_EditRow, editor, text, cancelled) == 0)
        return 0;
    if (editor != nullptr) {
        // Moving the focus and hiding the editor can bring a second call here; the flag turns it
        // away.
        m_Finishing = true;
        if (editor->hasFocus())
            m_Area->setFocus(Qt::OtherFocusReason);
        editor->hide();
        m_Finishing = false;
    }
    if (cancelled == 0) {
        CTableCell shown;
        GetCell(m_EditCol, m_EditRow, shown);
        const short type = shown.GetDataType();
        // What the source stores, not the column's defaults merged in.
        CTableCell stored;
        GetStoredCell(m_EditCol, m_EditRow, stored);
        stored.SetText(text);
        // A type in the range from number to currency is kept from the merged cell; another one is
        // stored as text.
        stored.SetDataType(type >= CELLDATA_NUMBER && type <= CELLDATA_CURRENCY ? type : static_cast<short>(CELLDATA_TEXT));
        SetCell(m_EditCol, m_EditRow, stored);

        // A text wider than its column runs on into an empty neighbour.
        const int columnWidth = GetColWidth(m_EditCol);
        // RedrawCell below covers the edited cell alone. A text 90 pixels wide in a column of 60
        // needs the wider redraw when the next cell is empty.
        if (editor != nullptr && editor->width() <= columnWidth && s.m_CellOverflow != 0 &&
            m_EditCol + 1 < s.m_ColCount) {
            CTableCell next;
            GetCell(m_EditCol + 1, m_EditRow, next);
            if (next.GetTextLength() == 0 &&
                QFontMetrics(editor->font()).horizontalAdvance(text) > columnWidth)
                RedrawAll();
        }
    }
    const int editCol = m_EditCol;
    const int editRow = m_EditRow;
    endEditing();

    if (cont != 0 && m_EditHolder == m_Area) {
        if (newCol >= 0 && newRow >= 0 && newCol < s.m_ColCount && newRow < s.m_RowCount) {
            int originCol = 0;
            int originRow = 0;
            int lastCol = 0;
            int lastRow = 0;
            if (joinedBlock(newCol, newRow, originCol, originRow, lastCol, lastRow) == 0) {
                // With columns 2 to 4 joined and edited at 2, a step to 3 becomes 5, the first
                // column past the block. A step back from 5 to 4 lands on the origin, 2.
                if (editCol == originCol && newCol > originCol && newCol <= lastCol)
                    newCol += lastCol - originCol;
                else if (newCol >= originCol && newCol <= lastCol)
                    newCol = originCol;
                if (editRow == originRow && newRow > originRow && newRow <= lastRow)
                    newRow += lastRow - originRow;
                else if (newRow >= originRow && newRow <= lastRow)
                    newRow = originRow;
            }
        }
        // Wrapping comes after the joined-block shift, which can itself run past the end: with 5
        // columns, 5 becomes 0 and -1 becomes 4. A wrapped column does not change the row.
        if (newCol < 0)
            newCol = s.m_ColCount - 1;
        else if (newCol >= s.m_ColCount)
            newCol = 0;
        if (newRow < 0)
            newRow = s.m_RowCount - 1;
        else if (newRow >= s.m_RowCount)
            newRow = 0;
        if (s.m_DataSource->OnEditNextCell(editCol, editRow, newCol, newRow) == 1 &&
            OnEditNextCell(editCol, editRow, newCol, newRow) != 0) {
            StartEdit(newCol, newRow, 0);
            return 1;
        }
    }
    RedrawCell(editCol, editRow);
    return 1;
}

// Drops the edit without asking the source or the hooks. The flag is cleared first, so a
// FinishEdit set off by the focus change counts as cancelled.
int CTableGrid::CancelEdit()
{
    if (m_Editing == 0)
        return 0;
    endEditing();
    if (m_ActiveEditor != nullptr) {
        if (m_ActiveEditor->hasFocus())
            m_Area->setFocus(Qt::OtherFocusReason);
        m_ActiveEditor->hide();
    }
    return 0;
}
