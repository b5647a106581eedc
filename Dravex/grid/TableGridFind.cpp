// Find and replace over the cell texts of the current sheet, through the
// grid's own modeless dialog.
#include "TableGrid.h"

#include "TableGridFindDialog.h"
#include "TableGridParts.h"

#include "plat/ui/MessageBox.h"

#include <QLineEdit>

namespace {

// Whether a cell's text is a hit under the find flags, as the data source
// matches it.
bool findTextMatches(const QString& cellText, const QString& search, int flags)
{
    const Qt::CaseSensitivity cs = (flags & FIND_IGNORE_CASE) ? Qt::CaseInsensitive : Qt::CaseSensitive;
    if (flags & FIND_ANYWHERE)
        return cellText.contains(search, cs);
    return !cellText.isEmpty() && cellText.compare(search, cs) == 0;
}

// A replace leaves a read-only cell as editing, pasting and cutting do.
bool replaceKeeps(CTableGrid& grid, int column, int row)
{
    CTableCell cell;
    grid.GetCell(column, row, cell);
    return cell.GetReadOnly() != 0;
}

}  // namespace

int CTableGrid::ShowFindDialog()
{
    if (m_FindDialogOpen != 0)
        return 1;
    m_FindDialogOpen = 1;
    m_FindDialog = new CTableGridFindDialog(this, false);
    m_FindDialog->show();
    return 0;
}

int CTableGrid::ShowReplaceDialog()
{
    if (m_FindDialogOpen != 0)
        return 1;
    m_FindDialogOpen = 1;
    m_FindDialog = new CTableGridFindDialog(this, true);
    m_FindDialog->show();
    return 0;
}

int CTableGrid::SetFindInAllCols(int flag)
{
    m_FindInAllCols = flag != 0 ? 1 : 0;
    return 0;
}

CTableGridFindDialog* CTableGrid::GetFindDialog() const
{
    return m_FindDialog.data();
}

int CTableGrid::FindNext(QString& text, int& column, int& row, int flags)
{
    int sourceCol = column >= 0 && column < m_Sheet->m_ColCount ? GetColTranslation(column) : column;
    const int result = m_Sheet->m_DataSource->FindNext(text, sourceCol, row, flags);
    if (result != 0)
        return result;
    // Back to the grid column that shows the data source's column.
    for (int c = 0; c < m_Sheet->m_ColCount; ++c) {
        if (GetColTranslation(c) == sourceCol) {
            column = c;
            return 0;
        }
    }
    return 1;
}

int CTableGrid::OnFindReplace(CTableGridFindDialog* dialog)
{
    if (dialog == nullptr)
        return 1;
    const int dialogFlags = dialog->GetFlags();
    if (dialogFlags & FR_DIALOGTERM) {
        m_FindDialogOpen = 0;
        update();
        RedrawAll();
        return 1;
    }
    const QString search = dialog->GetFindString();
    const QString replacement = dialog->GetReplaceString();
    int flags = 0;
    if (!(dialogFlags & FR_MATCHCASE))
        flags |= FIND_IGNORE_CASE;
    if (!(dialogFlags & FR_WHOLEWORD))
        flags |= FIND_ANYWHERE;
    if (!(dialogFlags & FR_DOWN))
        flags |= FIND_BACKWARDS;
    if (m_FindInAllCols != 0)
        flags |= FIND_ALL_COLUMNS;

    int startCol = GetCurrentCol();
    int startRow = GetCurrentRow();
    if (startCol < 0 || startCol >= GetColCount() || startRow < 0) {
        // No current cell: the search starts before the first row (after
        // the last, going up), so its first step lands on the first cell
        // (the last).
        startCol = (flags & FIND_ALL_COLUMNS) ? ((flags & FIND_BACKWARDS) ? 0 : GetColCount() - 1) : 0;
        startRow = -1;
    }

    if (dialogFlags & FR_REPLACE) {
        // Only a current cell that is a hit is replaced, unless it is
        // read-only; either way the search moves on to the next hit.
        QString current;
        if (startRow >= 0 && GetCellText(startCol, startRow, current) == 0 &&
            findTextMatches(current, search, flags) && !replaceKeeps(*this, startCol, startRow)) {
            SetCellText(startCol, startRow, replacement);
            RedrawCell(startCol, startRow);
        }
    }

    if (dialogFlags & FR_REPLACEALL) {
        // A replacement that is still a hit would be found again for ever.
        const Qt::CaseSensitivity cs = (flags & FIND_IGNORE_CASE) ? Qt::CaseInsensitive : Qt::CaseSensitive;
        if (replacement.compare(search, cs) == 0 || ((flags & FIND_ANYWHERE) && replacement.contains(search, cs)))
            return 1;
    }

    bool found = false;
    int firstCol = -1;
    int firstRow = -1;
    // The first read-only hit: the search coming back to it has been round
    // every other hit.
    int keptCol = -1;
    int keptRow = -1;
    const long long cellCount = static_cast<long long>(GetColCount()) * GetRowCount();
    long long replaced = 0;
    int column = startCol;
    int row = startRow;
    for (;;) {
        QString text = search;
        if (FindNext(text, column, row, flags) != 0)
            break;
        if (found && column == firstCol && row == firstRow)
            break;
        if (keptRow >= 0 && column == keptCol && row == keptRow)
            break;
        if (!found) {
            firstCol = column;
            firstRow = row;
        }
        found = true;
        GotoCell(column, row);
        if (!(dialogFlags & FR_REPLACEALL))
            break;
        if (replaceKeeps(*this, column, row)) {
            if (keptRow < 0) {
                keptCol = column;
                keptRow = row;
            }
        } else {
            SetCellText(column, row, replacement);
            RedrawCell(column, row);
            if (++replaced >= cellCount)
                break;
        }
    }
    if (!found) {
        plat::ui::messageBox(QStringLiteral("Item not found"), QStringLiteral("Not Found"), plat::ui::Buttons::Ok,
                             plat::ui::Icon::None, dialog);
        dialog->activateWindow();
        dialog->FindEdit()->setFocus();
    }
    return 1;
}
