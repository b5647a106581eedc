/*
 * Holds a table in memory as a list of rows counted from m_FirstRow, each with a list of positions
 * counted from its own firstCol, so that negative indexes can hold headings. A position is empty
 * or holds a cell, in a compact form or as a full copy. SetCell creates positions through
 * makePosition; reading, searching and sorting go through findRow and findCell, which never create
 * any. Inserting or deleting a column also shifts the grid's column mapping. The editing and
 * search methods return 0 for success and 1 for failure.
 */
#include "TableMemDataSource.h"

#include "TableGridHost.h"

#include <algorithm>
#include <climits>
#include <iterator>
#include <new>

CTableMemDataSource::~CTableMemDataSource()
{
    Empty();
}

bool CTableMemDataSource::HasRow(int row) const
{
    return findRow(row) != nullptr;
}

bool CTableMemDataSource::HasColumn(int col, int row) const
{
    const Row* r = findRow(row);
    return r != nullptr && col >= r->firstCol &&
           static_cast<long long>(col) - r->firstCol < static_cast<long long>(r->cols.size());
}

// False means that the text cannot be had without reading the whole cell, as for full copies and
// numbers; true with a null text means there is none to show. The pointer leads into the stored
// cell, so it lasts until the cell or the lists holding it are changed.
bool CTableMemDataSource::GetPlainText(int col, int row, const QString*& text)
{
    text = nullptr;
    const StoredCell* stored = findCell(col, row);
    if (stored == nullptr)
        return true;
    if (stored->full)
        return false;
    const CompactTableCell& c = stored->compact;
    if ((c.mask & CELLPROP_DATATYPE) && c.dataType == CELLDATA_NUMBER)
        return false;
    if (c.mask & CELLPROP_TEXT)
        text = &c.text;
    return true;
}

CTableMemDataSource::Row* CTableMemDataSource::findRow(int row)
{
    // Taken in 64 bits, as the difference of two ints may not fit one. The pointer returned is
    // into the vector, and adding or erasing rows can invalidate it.
    const long long index = static_cast<long long>(row) - m_FirstRow;
    if (index < 0 || index >= static_cast<long long>(m_Rows.size()))
        return nullptr;
    return &m_Rows[static_cast<std::size_t>(index)];
}

const CTableMemDataSource::Row* CTableMemDataSource::findRow(int row) const
{
    return const_cast<CTableMemDataSource*>(this)->findRow(row);
}

CTableMemDataSource::StoredCell* CTableMemDataSource::findCell(int col, int row)
{
    Row* r = findRow(row);
    if (r == nullptr)
        return nullptr;
    const long long index = static_cast<long long>(col) - r->firstCol;
    if (index < 0 || index >= static_cast<long long>(r->cols.size()))
        return nullptr;
    std::optional<StoredCell>& stored = r->cols[static_cast<std::size_t>(index)];
    return stored ? &*stored : nullptr;
}

// Extends a list indexed from first to take in index, the first node of an
// empty list being index 0, so that no gap opens.
template <typename Item>
static Item& growTo(std::vector<Item>& items, int& first, int index)
{
    if (items.empty()) {
        first = 0;
        items.resize(1);
    }
    // Asked for -2 with first at 0, it puts two empty items in front and first becomes -2; the old
    // items keep their indexes although they move.
    if (index < first) {
        std::vector<Item> before(static_cast<std::size_t>(static_cast<long long>(first) - index));
        items.insert(items.begin(), std::make_move_iterator(before.begin()), std::make_move_iterator(before.end()));
        first = index;
    }
    const long long offset = static_cast<long long>(index) - first;
    // Asked for 3 with one item at 0, it grows to four, items 1 and 2 staying empty.
    if (offset >= static_cast<long long>(items.size()))
        items.resize(static_cast<std::size_t>(offset) + 1);
    return items[static_cast<std::size_t>(offset)];
}

std::optional<CTableMemDataSource::StoredCell>& CTableMemDataSource::makePosition(int col, int row)
{
    Row& r = growTo(m_Rows, m_FirstRow, row);
    return growTo(r.cols, r.firstCol, col);
}

void CTableMemDataSource::readStored(StoredCell& stored, CTableCell& cell) const
{
    if (stored.full)
        cell.MergeFrom(*stored.full);
    else
        cell.MergeFromCompact(stored.compact);
}

const QString* CTableMemDataSource::storedDisplayText(StoredCell& stored, QString& scratch) const
{
    if (stored.full)
        return stored.full->GetDisplayText();
    const CompactTableCell& c = stored.compact;
    if (!(c.mask & CELLPROP_TEXT))
        return nullptr;
    // A number is formatted into the caller's scratch string, so the pointer returned holds until
    // the next call with that scratch.
    if (c.dataType == CELLDATA_NUMBER) {
        scratch = TableNumberText(c.value, -1, (c.mask & CELLPROP_PLAINNUMBER) != 0);
        return &scratch;
    }
    return &c.text;
}

int CTableMemDataSource::compareCells(CTableCell* first, CTableCell* second, int flags)
{
    return m_Grid != nullptr ? m_Grid->OnCompareCells(first, second, flags)
                             : TableDefaultCompareCells(first, second, flags);
}

void CTableMemDataSource::gridExtent(int& rowCount, int& colCount) const
{
    if (m_Grid != nullptr) {
        rowCount = m_Grid->GetRowCount();
        colCount = m_Grid->GetColCount();
        return;
    }
    // Without a grid, the stored rows and columns from 0 are the table.
    rowCount = m_Rows.empty() ? 0 : std::max(0, m_FirstRow + static_cast<int>(m_Rows.size()));
    colCount = 0;
    for (const Row& r : m_Rows)
        colCount = std::max(colCount, r.firstCol + static_cast<int>(r.cols.size()));
}

int CTableMemDataSource::GetLastRowIndex()
{
    return m_Rows.empty() ? 0 : m_FirstRow + static_cast<int>(m_Rows.size()) - 1;
}

int CTableMemDataSource::AppendRow()
{
    return 0;
}

int CTableMemDataSource::AppendCol()
{
    return 0;
}

int CTableMemDataSource::InsertRow(int row)
{
    // A row can be inserted only before a stored one; m_FirstRow stays, so that row and the later
    // ones are numbered one higher.
    if (findRow(row) == nullptr)
        return 1;
    m_Rows.insert(m_Rows.begin() + (static_cast<long long>(row) - m_FirstRow), Row{});
    return 0;
}

int CTableMemDataSource::InsertCol(int col)
{
    if (m_Rows.empty())
        return 1;
    if (m_Grid != nullptr) {
        const int count = m_Grid->GetColCount();
        for (int g = 0; g < count; ++g) {
            if (m_Grid->GetColTranslation(g) == col) {
                col = g;
                break;
            }
        }
    }
    // Rows that end before the column, or have no position there, are left as they are: there is
    // nothing in them to push right.
    for (Row& r : m_Rows) {
        const long long index = static_cast<long long>(col) - r.firstCol;
        if (index >= 0 && index < static_cast<long long>(r.cols.size()))
            r.cols.insert(r.cols.begin() + index, std::nullopt);
    }
    if (m_Grid != nullptr) {
        const int count = m_Grid->GetColCount();
        // The mapping follows the columns pushed right: with 0, 1, 2 and an insertion at 1 it
        // becomes 0, 2, 3.
        for (int g = 0; g < count; ++g) {
            const int mapped = m_Grid->GetColTranslation(g);
            if (mapped >= col)
                m_Grid->SetColTranslation(g, mapped + 1);
        }
    }
    return 0;
}

// Later rows move up by one. A row that is not stored is no error.
int CTableMemDataSource::DeleteRow(int row)
{
    // The row's cells go with their references to buffers and backups.
    if (findRow(row) != nullptr)
        m_Rows.erase(m_Rows.begin() + (static_cast<long long>(row) - m_FirstRow));
    if (m_Rows.empty())
        m_FirstRow = 0;
    return 0;
}

int CTableMemDataSource::DeleteCol(int col)
{
    if (m_Rows.empty())
        return 1;
    for (Row& r : m_Rows) {
        const long long index = static_cast<long long>(col) - r.firstCol;
        if (index < 0 || index >= static_cast<long long>(r.cols.size()))
            continue;
        // The row's last node stays, empty.
        if (index + 1 == static_cast<long long>(r.cols.size()))
            r.cols.back().reset();
        else
            r.cols.erase(r.cols.begin() + index);
    }
    if (m_Grid != nullptr) {
        const int count = m_Grid->GetColCount();
        for (int g = 0; g < count; ++g) {
            const int mapped = m_Grid->GetColTranslation(g);
            if (mapped >= col)
                m_Grid->SetColTranslation(g, mapped - 1);
        }
    }
    return 0;
}

// Empties the position but keeps it, so the cells to its right do not shift as they do in
// DeleteCol.
int CTableMemDataSource::DeleteCell(int col, int row)
{
    if (!HasColumn(col, row))
        return 1;
    Row* r = findRow(row);
    r->cols[static_cast<std::size_t>(static_cast<long long>(col) - r->firstCol)].reset();
    return 0;
}

int CTableMemDataSource::Empty()
{
    m_Rows.clear();
    m_FirstRow = 0;
    return 0;
}

// On failure the caller's cell is left as it came, which SortBy relies on for its missing keys.
int CTableMemDataSource::GetCell(int col, int row, CTableCell& cell)
{
    StoredCell* stored = findCell(col, row);
    if (stored == nullptr)
        return 1;
    readStored(*stored, cell);
    return 0;
}

int CTableMemDataSource::SetCell(int col, int row, CTableCell& cell)
{
    try {
        // Most cells fit the compact form: they are stored without a whole
        // copy made first.
        StoredCell stored;
        if (cell.ToCompact(stored.compact)) {
            // As a copy would: a cell without a user buffer of its own drops
            // its reference.
            cell.FreeUserBuffer();
        } else {
            stored.full = std::make_unique<CTableCell>();
            cell.CopyTo(*stored.full);
        }
        // The stored form is complete before the position is touched, so a failed copy leaves the
        // old cell in place. A far index can make the lists grow past what memory or a vector
        // allows, hence both exceptions.
        makePosition(col, row) = std::move(stored);
    } catch (const std::bad_alloc&) {
        return 1;
    } catch (const std::length_error&) {
        return 1;
    }
    return 0;
}

int CTableMemDataSource::FindFirst(QString& text, int& col, int& row, int flags)
{
    // The start lies just outside the table because FindNext steps before it looks. Forwards,
    // column -1 of row 0 becomes column 0. Backwards in 3 rows of 4 columns it becomes -2, which
    // wraps to column 3 and passes from row 0 to row 2.
    if (flags & FIND_ALL_COLUMNS) {
        col = -1;
        row = 0;
    } else {
        row = -1;
    }
    return FindNext(text, col, row, flags);
}

// Steps on from the given cell, wraps round the table's ends and comes back to the start cell
// after all the others. The position is written on success alone, so the caller can pass it back
// in for the next match.
int CTableMemDataSource::FindNext(QString& text, int& col, int& row, int flags)
{
    int rowCount = 0;
    int colCount = 0;
    gridExtent(rowCount, colCount);
    const long long lastRow = static_cast<long long>(rowCount) - 1;
    const long long lastCol = static_cast<long long>(colCount) - 1;
    const bool backwards = (flags & FIND_BACKWARDS) != 0;
    const bool allColumns = (flags & FIND_ALL_COLUMNS) != 0;
    // A grid without rows (or, searching every column, without columns) has
    // no cell to find.
    if (lastRow < 0 || (allColumns && lastCol < 0))
        return 1;

    long long c = col;
    long long r = row;
    const auto stepRow = [&] {
        r += backwards ? -1 : 1;
        if (r > lastRow)
            r = 0;
        else if (r < 0)
            r = lastRow;
    };
    // One step; true when it passed to another row.
    const auto step = [&] {
        if (!allColumns) {
            stepRow();
            return true;
        }
        c += backwards ? -1 : 1;
        if (c > lastCol || c < 0) {
            c = backwards ? lastCol : 0;
            stepRow();
            return true;
        }
        return false;
    };
    // Both sides are folded alike when case is ignored: an upper-cased copy
    // of either would turn "ß" into "SS" and miss its own text.
    const Qt::CaseSensitivity cs = (flags & FIND_IGNORE_CASE) ? Qt::CaseInsensitive : Qt::CaseSensitive;
    const QString noText;
    const auto matches = [&](const QString* cellText) {
        const QString& found = cellText != nullptr ? *cellText : noText;
        if (flags & FIND_ANYWHERE)
            return found.contains(text, cs);
        // A comparison of whole texts passes over cells without text.
        return !found.isEmpty() && found.compare(text, cs) == 0;
    };

    step();
    // A start outside the grid's rows begins the search at the grid's first
    // (searching backwards, last) row.
    if (r < 0 || r > lastRow) {
        r = backwards ? lastRow : 0;
        if (allColumns)
            c = backwards ? lastCol : 0;
    }
    QString scratch;
    // One round more than the row count, since the start row is entered twice: from row 1 of 3 the
    // search visits the rest of 1, then 2, 0 and 1 again, where the columns before the start are
    // covered.
    for (long long rowSteps = 0; rowSteps <= rowCount;) {
        const Row* current = (r >= INT_MIN && r <= INT_MAX) ? findRow(static_cast<int>(r)) : nullptr;
        // A row that is not stored has nothing to test, so it is passed in one step that counts
        // like any other.
        if (current == nullptr) {
            if (allColumns)
                c = backwards ? lastCol : 0;
            stepRow();
            ++rowSteps;
            continue;
        }
        for (;;) {
            StoredCell* stored =
                (c >= INT_MIN && c <= INT_MAX) ? findCell(static_cast<int>(c), static_cast<int>(r)) : nullptr;
            if (stored != nullptr && matches(storedDisplayText(*stored, scratch))) {
                col = static_cast<int>(c);
                row = static_cast<int>(r);
                return 0;
            }
            if (step()) {
                ++rowSteps;
                break;
            }
            // Positions past the row's stored columns hold nothing: go to the
            // row's end in one step.
            const long long rowFirst = current->firstCol;
            const long long rowLast = rowFirst + static_cast<long long>(current->cols.size()) - 1;
            if (!backwards && c > rowLast)
                c = lastCol;
            else if (backwards && c < rowFirst)
                c = 0;
        }
    }
    return 1;
}

int CTableMemDataSource::SortByColumn(int col, int flags)
{
    return SortBy(&col, 1, flags);
}

int CTableMemDataSource::SortBy(const int* cols, int count, int flags)
{
    if (count < 0 || (count > 0 && cols == nullptr))
        return 1;
    if (m_Rows.empty())
        return 0;
    // Heading rows before row 0 stay where they are.
    const std::size_t begin = m_FirstRow < 0 ? static_cast<std::size_t>(-static_cast<long long>(m_FirstRow)) : 0;
    // With m_FirstRow at -1 the sort begins at list index 1, which is row 0.
    if (begin >= m_Rows.size())
        return 0;
    const std::size_t n = m_Rows.size() - begin;
    const std::size_t keyCount = static_cast<std::size_t>(count);
    try {
        // A missing cell compares as a freshly cleared one.
        std::unique_ptr<CTableCell[]> keys(new CTableCell[n * keyCount]);
        // The keys are read once up front and lie side by side: with two sort columns, the fourth
        // sorted row has keys 6 and 7. Comparisons then need no lookup.
        for (std::size_t i = 0; i < n; ++i) {
            const int row = static_cast<int>(static_cast<long long>(begin + i) + m_FirstRow);
            for (std::size_t k = 0; k < keyCount; ++k)
                GetCell(cols[k], row, keys[i * keyCount + k]);
        }
        // The first column that tells two rows apart decides; later ones break ties.
        const auto greater = [&](std::size_t a, std::size_t b) {
            for (std::size_t k = 0; k < keyCount; ++k) {
                const int order = compareCells(&keys[a * keyCount + k], &keys[b * keyCount + k], flags);
                if (order != 0)
                    return order > 0;
            }
            return false;
        };
        // A stable merge sort of row numbers: a row moves ahead of an earlier
        // one only when the earlier is greater, and every read stays inside
        // the arrays whatever the hook answers.
        std::vector<std::size_t> order(n);
        std::vector<std::size_t> merged(n);
        for (std::size_t i = 0; i < n; ++i)
            order[i] = i;
        // Runs of 1, 2, 4 and so on are merged in pairs. Values 30, 10, 20 start as order 0, 1, 2,
        // become 1, 0, 2 and end as 1, 2, 0: order names the old row for each new place.
        for (std::size_t width = 1; width < n; width *= 2) {
            for (std::size_t low = 0; low < n; low += 2 * width) {
                const std::size_t mid = std::min(low + width, n);
                const std::size_t high = std::min(low + 2 * width, n);
                std::size_t i = low;
                std::size_t j = mid;
                std::size_t out = low;
                while (i < mid && j < high)
                    merged[out++] = greater(order[i], order[j]) ? order[j++] : order[i++];
                while (i < mid)
                    merged[out++] = order[i++];
                while (j < high)
                    merged[out++] = order[j++];
            }
            order.swap(merged);
        }
        // All memory is taken before the first row is moved, so running out of it leaves the table
        // as it was.
        std::vector<Row> sorted(n);
        for (std::size_t i = 0; i < n; ++i)
            sorted[i] = std::move(m_Rows[begin + order[i]]);
        std::move(sorted.begin(), sorted.end(), m_Rows.begin() + static_cast<long long>(begin));
    } catch (const std::bad_alloc&) {
        return 1;
    }
    return 0;
}

// Looks left from the given column, skipping that column itself and stopping at 0, for a cell with
// display text; a stored cell without text does not count. With texts in 0 and 3, a start at 3
// gives 0. The column is left alone when none is found.
int CTableMemDataSource::FindPrevFilledCol(int& col, int row)
{
    const Row* r = findRow(row);
    if (r == nullptr || r->cols.empty())
        return 1;
    const long long rowLast = static_cast<long long>(r->firstCol) + static_cast<long long>(r->cols.size()) - 1;
    long long start = col;
    if (start > rowLast) {
        if (!r->cols.back())
            return 1;
        start = rowLast;
    }
    QString scratch;
    for (long long c = start; c >= 0 && c >= r->firstCol; --c) {
        if (c == col)
            continue;
        StoredCell* stored = findCell(static_cast<int>(c), row);
        if (stored != nullptr && storedDisplayText(*stored, scratch) != nullptr) {
            col = static_cast<int>(c);
            return 0;
        }
    }
    return 1;
}
