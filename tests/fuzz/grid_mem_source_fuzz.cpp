// Arbitrary operation sequences on the grid's memory data source, with a
// grid whose size and compare hook the bytes choose (the hook may answer
// anything, inconsistently). Stored cells read back as written until an
// operation moves them, a sort keeps every row's cells, and a find answers
// a stored cell inside the grid.

#include "TableCell.h"
#include "TableGridHost.h"
#include "TableGridRedrawList.h"
#include "TableMemDataSource.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

// Stands in for the grid the data source asks about size, column mapping and cell order. The row
// count is fixed, while the column mapping starts as each column mapped to itself and can be
// changed through SetColTranslation.
class FuzzGrid : public ITableGridHost {
public:
    FuzzGrid(int cols, int rows, const std::uint8_t* answers, std::size_t count)
        : m_Rows(rows), m_Answers(answers), m_AnswerCount(count)
    {
        for (int i = 0; i < cols; ++i)
            m_Translation.push_back(i);
    }

    int GetColCount() const override { return static_cast<int>(m_Translation.size()); }
    int GetRowCount() const override { return m_Rows; }
    int GetColTranslation(int column) const override
    {
        // A column outside the grid maps to itself, which keeps the vector access in range.
        return column >= 0 && column < GetColCount() ? m_Translation[static_cast<std::size_t>(column)] : column;
    }
    int SetColTranslation(int column, int mapped) override
    {
        if (column < 0 || column >= GetColCount())
            return 1;
        m_Translation[static_cast<std::size_t>(column)] = mapped;
        return 0;
    }
    int GetCurrentCol() const override { return 0; }
    int GetCurrentRow() const override { return 0; }
    int OnCompareCells(CTableCell* first, CTableCell* second, int flags) override
    {
        if (m_AnswerCount == 0)
            return ITableGridHost::OnCompareCells(first, second, flags);
        // Bytes under 128 leave the answer to the base class; the others give -2 to 2, so 128
        // gives 1 and 255 gives -2. The position runs on from call to call and wraps, so the same
        // two cells can compare differently each time.
        const std::uint8_t answer = m_Answers[m_Next++ % m_AnswerCount];
        return answer < 128 ? ITableGridHost::OnCompareCells(first, second, flags) : static_cast<int>(answer % 5) - 2;
    }
    CTableGridRedrawList& GetAreaRedrawList() override { return m_Redraw; }
    bool IsShiftHeld() const override { return false; }
    bool IsCtrlHeld() const override { return false; }

private:
    std::vector<int> m_Translation;
    int m_Rows;
    // Not owned: the bytes must outlive the grid. They are the same bytes that choose the
    // operations.
    const std::uint8_t* m_Answers;
    std::size_t m_AnswerCount;
    std::size_t m_Next = 0;
    CTableGridRedrawList m_Redraw;
};

// The range reaches below zero and past the largest grid, 11 columns by 23 rows, so operations
// also hit cells outside it.
constexpr int kLow = -4;
constexpr int kHigh = 40;

// The stored cells, walking the rows and each row's columns out from 0 as
// far as they reach (neither has gaps).
int countCells(CTableMemDataSource& source)
{
    int count = 0;
    int first = 0;
    // Rows may begin below 0, so the first one is found before counting upwards; columns are
    // handled the same way in each row.
    while (source.HasRow(first - 1))
        --first;
    for (int row = first; source.HasRow(row); ++row) {
        int col = 0;
        while (source.HasColumn(col - 1, row))
            --col;
        for (; source.HasColumn(col, row); ++col) {
            CTableCell cell;
            // Adds one only where GetCell returns 0; a position it refuses is not counted.
            count += source.GetCell(col, row, cell) == 0;
        }
    }
    return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 4)
        return 0;
    // Either size may be 0, which gives a grid without columns or rows.
    FuzzGrid grid(data[0] % 12, data[1] % 24, data + 2, size - 2);
    CTableMemDataSource source;
    source.SetGrid(&grid);
    std::size_t at = 2;
    // Past the end of the input each value reads as 0, so an operation cut short still runs to its
    // end.
    const auto next = [&]() -> int { return at < size ? data[at++] : 0; };
    // Takes the byte modulo 45 and shifts it by -4: 50 gives 5, then 1.
    const auto index = [&]() { return kLow + next() % (kHigh - kLow + 1); };
    // The step limit bounds the time a long input can take.
    for (int steps = 0; at < size && steps < 200; ++steps) {
        const int op = next() % 12;
        // Both indexes are drawn for every operation, even one that uses a single index or none,
        // so each step starts with three bytes.
        const int col = index();
        const int row = index();
        switch (op) {
        case 0:
        case 1: {
            CTableCell cell;
            // Each bit adds one property, so the cell ranges from untouched to one with text,
            // number, parameter, user buffer and backup.
            const int kind = next();
            if (kind & 1)
                cell.SetText(QString::number(next()));
            if (kind & 2)
                cell.SetNumber(next() - 100.5);
            if (kind & 4)
                cell.SetParam(next());
            if (kind & 8)
                cell.AllocUserBuffer(next() % 8);
            if (kind & 16)
                cell.SaveBackup();
            // Must succeed at every index drawn, negative ones and those outside the grid
            // included.
            if (source.SetCell(col, row, cell) != 0)
                std::abort();
            CTableCell back;
            // Compares the property mask, the parameter and the text length, not the text itself.
            if (source.GetCell(col, row, back) != 0 || back.GetPropertyMask() != cell.GetPropertyMask() ||
                back.GetParam() != cell.GetParam() || back.GetTextLength() != cell.GetTextLength())
                std::abort();
            break;
        }
        case 2:
            source.InsertRow(row);
            break;
        case 3:
            // Deleting must succeed even for a row that was never stored, while the results of the
            // inserts and the column deletion are left open.
            if (source.DeleteRow(row) != 0)
                std::abort();
            break;
        case 4:
            source.InsertCol(col);
            break;
        case 5:
            source.DeleteCol(col);
            break;
        case 6:
            source.DeleteCell(col, row);
            break;
        case 7:
        case 8: {
            QString text = (next() & 1) ? QString::number(next()) : QString();
            // These carry the start position in and the found position out.
            int foundCol = col;
            int foundRow = row;
            const int flags = next() & 15;
            const int result = op == 7 ? source.FindFirst(text, foundCol, foundRow, flags)
                                       : source.FindNext(text, foundCol, foundRow, flags);
            CTableCell cell;
            if (result == 0 && source.GetCell(foundCol, foundRow, cell) != 0)
                std::abort();
            // A hit must lie in a grid row whatever the flags; its column is held to the grid only
            // when flag 8 is set.
            if (result == 0 && (foundRow < 0 || foundRow >= grid.GetRowCount()))
                std::abort();
            if (result == 0 && (flags & 8) && (foundCol < 0 || foundCol >= grid.GetColCount()))
                std::abort();
            break;
        }
        case 9: {
            const int keys[3] = {index(), index(), index()};
            const int before = countCells(source);
            // The key count runs from 0 to 3, matching the array. The cell total must stay the
            // same even though the compare hook may contradict itself.
            if (source.SortBy(keys, next() % 4, next() & 2) != 0)
                std::abort();
            if (countCells(source) != before)
                std::abort();
            break;
        }
        case 10: {
            int found = col;
            if (source.FindPrevFilledCol(found, row) == 0) {
                CTableCell cell;
                // A hit must lie left of the starting column, not below 0, and have text to
                // display.
                if (found < 0 || found >= col || source.GetCell(found, row, cell) != 0 ||
                    cell.GetDisplayText() == nullptr)
                    std::abort();
            }
            break;
        }
        default:
            // Only operation 11 lands here. It empties the store for one byte value in sixteen, so
            // that cells mostly last long enough for later operations to meet them.
            if (next() % 16 == 0)
                source.Empty();
            (void)source.GetLastRowIndex();
            break;
        }
    }
    return 0;
}
