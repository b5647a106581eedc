// The selected cells' texts to and from the clipboard and in drags: cells of
// a row joined by tabs, rows by line feeds, nothing after the last.
#include "TableGrid.h"

#include "TableGridParts.h"

#include <QApplication>
#include <QClipboard>
#include <QDrag>
#include <QMimeData>

#include <algorithm>

int CTableGrid::SelectionToString(QString& text, int cut)
{
    text.clear();
    int column = 0;
    int row = 0;
    bool first = true;
    int previousRow = 0;
    CTableCell cell;
    for (int more = GetFirstSelected(column, row); more == 0; more = GetNextSelected(column, row)) {
        // Without a current cell the selection names none of the sheet's.
        if (column < 0 || row < 0 || column >= GetColCount() || row >= GetRowCount())
            break;
        if (!first)
            text += row == previousRow ? QLatin1Char('\t') : QLatin1Char('\n');
        first = false;
        previousRow = row;
        if (cut == 0) {
            if (const QString* shown = GetCellText(column, row))
                text += *shown;
            continue;
        }
        cell.ClearForRead();
        GetCell(column, row, cell);
        if (const QString* shown = cell.GetDisplayText())
            text += *shown;
        if (cell.GetReadOnly() == 0) {
            cell.ClearAll();
            SetCell(column, row, cell);
        }
    }
    return 0;
}

int CTableGrid::CopySelection()
{
    QString text;
    SelectionToString(text, 0);
    const int result = CopyToClipboard(text);
    ClearSelection();
    RedrawAll();
    return result;
}

int CTableGrid::CutSelection()
{
    QString text;
    SelectionToString(text, 1);
    const int result = CopyToClipboard(text);
    ClearSelection();
    RedrawAll();
    return result;
}

int CTableGrid::CopyToClipboard(const QString& text)
{
    QGuiApplication::clipboard()->setText(text);
    return 0;
}

int CTableGrid::CopyFromClipboard(QString& text)
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (data == nullptr || !data->hasText())
        return 1;
    text = data->text();
    return 0;
}

int CTableGrid::Paste()
{
    QString text;
    // An empty text is no text to paste: the selection stays too.
    if (CopyFromClipboard(text) != 0 || text.isEmpty())
        return 1;
    PasteString(text);
    return 0;
}

int CTableGrid::PasteString(const QString& text)
{
    const int firstCol = GetCurrentCol();
    const int firstRow = GetCurrentRow();
    int lastCol = firstCol;
    int lastRow = firstRow;
    // 64-bit, so a long text never wraps past the sheet's end.
    long long column = firstCol;
    long long row = firstRow;
    CTableCell cell;
    const qsizetype length = text.size();
    // No field starts at the end of the text: the line break that ends most
    // copied text (or a last tab) clears no cell below (or beside) the block.
    for (qsizetype i = 0; i < length;) {
        qsizetype end = i;
        while (end < length && text[end] != QLatin1Char('\t') && text[end] != QLatin1Char('\r') &&
               text[end] != QLatin1Char('\n'))
            ++end;
        const QString field = text.mid(i, end - i);
        if (column >= 0 && row >= 0 && column < GetColCount() && row < GetRowCount()) {
            const int c = static_cast<int>(column);
            const int r = static_cast<int>(row);
            cell.ClearAll();
            GetStoredCell(c, r, cell);
            if (cell.GetReadOnly() == 0) {
                cell.SetText(field);
                SetCell(c, r, cell);
            }
            if (!field.isEmpty()) {
                lastCol = std::max(lastCol, c);
                lastRow = std::max(lastRow, r);
            }
        }
        if (end >= length)
            break;
        if (text[end] == QLatin1Char('\t')) {
            ++column;
        } else {
            if (text[end] == QLatin1Char('\r') && end + 1 < length && text[end + 1] == QLatin1Char('\n'))
                ++end;
            column = firstCol;
            ++row;
        }
        i = end + 1;
    }
    ClearSelection();
    SelectRange(firstCol, firstRow, lastCol, lastRow);
    RedrawAll();
    return 0;
}

int CTableGrid::StartDragDrop()
{
    if (QWidget::mouseGrabber() == m_Area)
        m_Area->releaseMouse();
    QString text;
    SelectionToString(text, 0);
    auto* data = new QMimeData;
    data->setText(text);
    auto* drag = new QDrag(m_Area);
    drag->setMimeData(data);
    drag->exec(Qt::CopyAction);
    drag->deleteLater();
    return 0;
}

int CTableGrid::DragDropTarget(int flag)
{
    m_Area->setAcceptDrops(flag != 0);
    return 0;
}
